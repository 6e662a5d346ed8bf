// Desktop backend: `quorvane`, the app in an SDL2 window on Linux desktops and tablets.
//
// Implements: start-up of the services and the app, the event loop with drift-free frame
// pacing, background (minimised or hidden: no frames, Home delivered first), the
// command line, screenshots on quit and on SIGUSR1, the lap list's pictures (written off the
// frame thread into the settings folder), the house interstitial and the house video over
// the window, the exit question drawn over the running clock, the app end on SIGTERM,
// SIGHUP, a closed or destroyed window and a lost display, a render scale that follows the
// window's size (art rebuilt in the background, the old picture scaled meanwhile), the art
// of the other screens drawn ahead off the frame thread once the clock shows. Lacks:
// banner adverts (an inert stand-in).
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/common/ad_stand_ins.h"
#include "app/common/fonts.h"
#include "app/common/question_panel.h"
#include "app/common/frame_pacer.h"
#include "app/common/house_interstitial.h"
#include "app/desktop/options.h"
#include "app/desktop/sound_player.h"
#include "app/desktop/system_calendar.h"
#include "app/desktop/system_services.h"
#include "app/desktop/vibration_player.h"
#include "app/desktop/window.h"
#include "app/desktop/x11_guard.h"
#include "app/common/house_video.h"
#include "art/art.h"
#include "core/app.h"
#include "core/language.h"
#include "app/common/disk_file_store.h"
#include "runtime/picture_writer.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"

namespace qv::desktop {
namespace {

volatile std::sig_atomic_t g_screenshot_requested = 0;
volatile std::sig_atomic_t g_hangup = 0;

void on_sigusr1(int) { g_screenshot_requested = 1; }
// A closed terminal or session ends the app as SIGTERM does (SDL turns that one into a quit).
void on_sighup(int) { g_hangup = 1; }

double monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// What the first screen draws; the rest is built after the first frame is shown.
void build_art(ImageLibrary& images, double scale) { art::build_first(images, scale, art::default_digit_font(), true); }

// The first screen's art and the canvas (at scale 3 a 33 MB framebuffer to clear), made on
// threads of their own from the moment the render scale is known: with --scale before SDL
// starts, otherwise once the window tells its size.
struct FirstPicture {
  ImageLibrary images;
  std::unique_ptr<Canvas> canvas;
  double scale = 0;
  std::jthread art_builder, canvas_maker;
  void start(double s) {
    scale = s;
    art_builder = std::jthread([this] { build_art(images, scale); });
    canvas_maker = std::jthread([this] { canvas = std::make_unique<Canvas>(scale); });
  }
  void finish() {
    if (art_builder.joinable()) art_builder.join();
    if (canvas_maker.joinable()) canvas_maker.join();
  }
};

std::string settings_dir(const Options& o) {
  if (!o.data_dir.empty()) return o.data_dir;
  if (char* pref = SDL_GetPrefPath("Quorvane", "Quorvane")) {
    std::string dir = pref;
    SDL_free(pref);
    return dir;
  }
  std::fprintf(stderr, "quorvane: no preference folder (%s); keeping settings in the current directory\n",
               SDL_GetError());
  return ".";
}

// Art for a new render scale, drawn on a worker thread while the frames go on with the old.
struct ArtRebuild {
  double scale = 0;
  std::unique_ptr<ImageLibrary> images;
  std::atomic<bool> done{false};
  std::jthread worker;

  explicit ArtRebuild(double s) : scale(s), images(std::make_unique<ImageLibrary>()) {
    worker = std::jthread([this] {
      build_art(*images, scale);
      done = true;
    });
  }
};

// The art of the other screens, drawn ahead on a thread of its own a group at a time once
// the clock shows: a group takes up to some 160 ms at scale 3, which on the frame thread
// would hold up frames and input. The frame thread takes in each finished group (a screen
// that needs one sooner builds it on use, and keeps its own). Stops at the budget, as the
// frame thread would, counting what the frame thread held when it started.
struct ArtAhead {
  double scale = 0;
  std::mutex lock;
  std::vector<std::unique_ptr<ImageLibrary>> finished;  // under `lock`
  std::atomic<bool> done{false};
  std::jthread worker;

  ArtAhead(double s, size_t held_bytes) : scale(s) {
    worker = std::jthread([this, held_bytes](std::stop_token stop) {
      const art::LaterArt later(scale);
      size_t held = held_bytes;
      for (size_t g = 0; g < later.groups() && held < art::kArtAheadBudget && !stop.stop_requested(); ++g) {
        auto group = std::make_unique<ImageLibrary>();
        later.build(g, *group);
        held += group->bytes();
        const std::lock_guard<std::mutex> hold(lock);
        finished.push_back(std::move(group));
      }
      done = true;
    });
  }
  void hand_over(ImageLibrary& images) {
    const std::lock_guard<std::mutex> hold(lock);
    for (auto& group : finished) images.adopt(*group);
    finished.clear();
  }
};

// Written beside the target and renamed over it, so a reader never sees half a file.
bool save_screenshot(const Canvas& canvas, const std::string& path) {
  const std::string tmp = path + ".tmp";
  bool ok = canvas.save_png(tmp);
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "quorvane: cannot write the screenshot %s\n", path.c_str());
  }
  return ok;
}

// Everything that lives between SDL_Init and SDL_Quit, so that it is all gone before SDL is.
int run_app(const Options& opts, std::chrono::steady_clock::time_point started, FirstPicture& first) {
  DesktopWindow window;
  std::string error;
  auto give_up = [&error] {
    std::fprintf(stderr, "quorvane: %s\n", error.c_str());
    return 1;
  };
  if (!window.open(opts.fullscreen, error)) return give_up();
  // The scale that fills the window, within what one texture holds; --scale fixes it.
  auto fitting_scale = [&window] {
    const double fit = window.natural_scale(kMinScale, kMaxScale);
    const double texture = window.max_texture_scale();
    return texture > 0 ? std::max(kMinScale, std::min(fit, texture)) : fit;
  };
  // The art is drawn while the window and the GL driver start: the two are the bulk of the
  // start-up.
  if (first.scale <= 0) first.start(window.natural_scale(kMinScale, kMaxScale));
  double scale = first.scale;
  ImageLibrary& images = first.images;
  if (!window.create_renderer(error)) return give_up();
  first.finish();
  Canvas& canvas = *first.canvas;
  if (scale > window.max_texture_scale()) {
    scale = std::max(kMinScale, window.max_texture_scale());
    canvas.set_render_scale(scale);
    images.clear();
    build_art(images, scale);
  }
  if (!window.create_texture(canvas.pixel_width(), canvas.pixel_height(), error)) return give_up();

  DesktopSystem system(opts.locale);
  if (!system.text_font().empty() && !canvas.set_font_file(system.text_font())) {
    std::fprintf(stderr, "quorvane: cannot read the font %s\n", system.text_font().c_str());
  }

  SystemCalendar calendar(TimeZone::system_local());
  DiskFileStore files(settings_dir(opts));
  files.set_failure_log([](const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "quorvane: cannot save %s: %s\n", path.c_str(), reason.c_str());
  });
  files.remove_stale_temporaries();
  // Lap list pictures go beside the settings, encoded off the frame thread.
  PictureWriter pictures(files, PictureWriter::Mode::Worker);
  pictures.on_first_written = [](const std::string& path) {
    std::printf("quorvane: saved the lap list picture %s; later ones go beside it\n", path.c_str());
    std::fflush(stdout);
  };
  SdlSoundPlayer sound;
  DesktopVibration vibration;
  InertBanner banner("the desktop");
  LocalInterstitialService interstitial;
  LocalRewardedVideoService rewarded;
  DiskFileStore languages(system.language_dir(), /*read_only=*/true);
  const Services services{&calendar, &files, &sound, &vibration, &banner,
                          &interstitial, &rewarded, &system, &languages, &pictures};

  Runtime rt(canvas, images, opts.fps);
  interstitial.attach(rt);
  rewarded.attach(rt);
  App app(rt, services);
  register_screens(app);
  rt.goto_screen(kFirstScreen);

  // The exit question is drawn over the clock, which runs on beneath it; its answer reaches
  // the app in the next frame's service phase, like any platform event.
  QuestionPanel question(question_fonts(system.language(), system.region()));
  const QuestionLabels labels = load_question_labels(&languages, system.language(), system.region());
  rt.add_overlay([&question](Canvas& c) { question.draw(c); });
  system.set_question_handler([&](const std::string& text, std::function<void(bool)> answered) {
    // A press still down belongs to the app: it ends here, as when the window is hidden,
    // so that nothing stays held under the question.
    if (!question.is_open()) {
      PointerEvent release;
      if (window.cancel_pointer(release)) rt.queue_pointer(release);
    }
    question.open({text, labels.yes, labels.no}, [&rt, answered = std::move(answered)](bool yes) {
      rt.post([answered, yes] { answered(yes); });
    });
  });
  // The display can vanish with no event to read; the app still ends as the platform ends it.
  guard_x11_display(window.sdl_window(), [&rt] {
    if (!rt.ended()) rt.end_app();
  });

  // A lag of over a quarter second (a stall, a modal dialog) is not made up frame by frame.
  FramePacer pacer(opts.fps, static_cast<int>(opts.fps / 4));
  bool quit = false;
  bool size_changed = false;
  std::unique_ptr<ArtRebuild> rebuild;
  // Drawing ahead for the current scale; one stopped at a scale change finishes its group
  // as `retired`, so the frame thread never waits for it.
  std::unique_ptr<ArtAhead> ahead, retired;
  bool background = false;
  bool entering_background = false;  // Home is queued; the next frame delivers it
  bool need_present = true;
  bool presented_once = false;
  long long frames_run = 0;
  // Moves between frames collapse into the last one: only the position matters.
  bool move_pending = false;
  PointerEvent pending_move;
  auto flush_move = [&] {
    if (move_pending) rt.queue_pointer(pending_move);
    move_pending = false;
  };

  auto handle = [&](const SDL_Event& sdl_event) {
    const DesktopEvent e = window.translate(sdl_event);
    using Kind = DesktopEvent::Kind;
    // An open question takes the pointer and the keys going down: Enter is Yes, Escape
    // (Back) is No. Keys going up still reach the app, so none stays held; everything else
    // (closing, hiding, full screen) works as usual.
    if (question.is_open()) {
      if (e.kind == Kind::Pointer) {
        question.pointer(e.pointer);
        return;
      }
      if (e.kind == Kind::Confirm || (e.kind == Kind::Key && e.down && e.key == Key::Back)) {
        question.answer(e.kind == Kind::Confirm);
        return;
      }
      if (e.kind == Kind::Key && e.down) return;
    }
    switch (e.kind) {
      case Kind::Pointer: {
        // The house interstitial, while up, takes the pointer before the app.
        PointerEvent pointer = e.pointer;
        if (interstitial.take_pointer(pointer)) {
          need_present = true;
          break;
        }
        if (pointer.kind == PointerEvent::Kind::Move) {
          pending_move = pointer;
          move_pending = true;
        } else {
          flush_move();
          rt.queue_pointer(pointer);
        }
        break;
      }
      case Kind::Key:
        if (interstitial.take_key(e.key, e.down)) break;
        rt.queue_key(e.key, e.down);
        break;
      case Kind::Quit:
        quit = true;
        break;
      case Kind::Background:
        // Leaving the screen is the phone's Home: the app hears it before frames stop.
        if (!background && !entering_background) {
          PointerEvent release;
          if (window.cancel_pointer(release)) {
            flush_move();
            rt.queue_pointer(release);
          }
          rt.queue_key(Key::Home, true);
          rt.queue_key(Key::Home, false);
          entering_background = true;
        }
        break;
      case Kind::Foreground:
        if (background || entering_background) {
          background = entering_background = false;
          system.set_window_visible(true);
          // Missed time is the app's to catch up by its clock; frames restart from now.
          pacer.restart();
        }
        need_present = true;
        break;
      case Kind::Redraw:
        if (sdl_event.type == SDL_WINDOWEVENT && sdl_event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          size_changed = true;
        need_present = true;
        break;
      case Kind::ToggleFullscreen:
        window.toggle_fullscreen();
        size_changed = true;
        need_present = true;
        break;
      case Kind::Confirm:
        break;
      case Kind::ControllerAdded:
        vibration.controller_added(e.device);
        break;
      case Kind::ControllerRemoved:
        vibration.controller_removed(e.device);
        break;
      case Kind::None:
        break;
    }
  };

  auto must_quit = [] { return g_hangup != 0 || x11_window_gone(); };
  while (!quit) {
    SDL_Event sdl_event;
    while (!quit && SDL_PollEvent(&sdl_event)) handle(sdl_event);
    if (must_quit()) quit = true;
    if (quit) break;

    // A new window size wants a new render scale: its art is drawn off the frame thread;
    // until it is ready the window scales the old picture. A size that changes again while
    // the art is drawn is taken up when that build is done.
    if (opts.scale <= 0 && size_changed && rebuild == nullptr) {
      size_changed = false;
      const double wanted = fitting_scale();
      if (std::fabs(wanted - scale) > 1e-3) rebuild = std::make_unique<ArtRebuild>(wanted);
    }
    const bool rebuilt = rebuild != nullptr && rebuild->done;

    // One frame per iteration at most, so input is read between the frames of a lag.
    if (!background && pacer.take_due(monotonic_ms(), 1) > 0) {
      // The new art replaces the old just before a frame, which repaints all of it.
      if (rebuilt) {
        rebuild->worker.join();
        if (std::fabs(rebuild->scale - fitting_scale()) > 1e-3) {
          size_changed = true;  // the window moved on meanwhile: build again
        } else if (window.create_texture(static_cast<int>(std::lround(kLogicalWidth * rebuild->scale)),
                                         static_cast<int>(std::lround(kLogicalHeight * rebuild->scale)), error)) {
          images = std::move(*rebuild->images);
          if (ahead != nullptr) {
            ahead->worker.request_stop();
            retired = std::move(ahead);  // a retired one still running is waited for here: rare
          }
          canvas.set_render_scale(rebuild->scale);
          scale = rebuild->scale;
        } else {
          std::fprintf(stderr, "quorvane: %s; keeping scale %.3g\n", error.c_str(), scale);
          window.create_texture(canvas.pixel_width(), canvas.pixel_height(), error);
        }
        rebuild.reset();
      }
      flush_move();
      const bool changed = rt.run_frame();
      ++frames_run;
      if (changed) {
        window.upload(canvas);
        need_present = true;
      }
      if (entering_background) {
        entering_background = false;
        background = true;
        system.set_window_visible(false);
      }
      if (system.end_requested() || (opts.frames > 0 && frames_run >= opts.frames)) quit = true;
    }

    const int64_t now_ms = static_cast<int64_t>(SDL_GetTicks64());
    if (vibration.tick(now_ms)) need_present = true;
    sound.tick(now_ms);
    if (g_screenshot_requested) {
      g_screenshot_requested = 0;
      save_screenshot(canvas, opts.screenshot.empty() ? files.path_of("quorvane-screenshot.png") : opts.screenshot);
    }
    if (need_present && !background) {
      double dx = 0, dy = 0;
      vibration.shake_offset(now_ms, dx, dy);
      window.present(dx, dy);
      need_present = false;
      if (!presented_once) {
        presented_once = true;
        if (opts.timing) {
          const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
          std::printf("first frame presented after %.1f ms (renderer %s, scale %.3g)\n", ms, window.renderer_name(), scale);
          std::fflush(stdout);
        }
        // Controllers matter only for rumble; looking for them waits until the clock shows.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
          std::fprintf(stderr, "quorvane: no game controller support (%s)\n", SDL_GetError());
        }
      }
    } else if (presented_once && rebuild == nullptr) {
      if (ahead == nullptr && images.pending() && images.bytes() < art::kArtAheadBudget)
        ahead = std::make_unique<ArtAhead>(scale, images.bytes());
      if (ahead != nullptr) ahead->hand_over(images);
      if (retired != nullptr && retired->done) retired.reset();
    }
    if (quit) break;

    // Sleep until the next frame is due, waking early for input. In the background there
    // is nothing due; a slow wake keeps signals and window events answered.
    const double wait = background ? 250 : pacer.wait_ms(monotonic_ms());
    if (wait > 0) {
      const int wait_ms = static_cast<int>(std::ceil(wait));
      // With a joystick attached SDL's event wait polls every millisecond; a plain sleep
      // then costs less, and input waits at most until the frame that reads it anyway.
      if (SDL_NumJoysticks() > 0) {
        SDL_Delay(static_cast<Uint32>(wait_ms));
      } else if (SDL_WaitEventTimeout(&sdl_event, wait_ms)) {
        handle(sdl_event);
      }
    }
  }

  if (!rt.ended()) rt.end_app();
  if (!opts.screenshot.empty() && !save_screenshot(canvas, opts.screenshot)) return 1;
  return 0;
}

int run(const Options& opts, std::chrono::steady_clock::time_point started) {
  // At once: a request that arrives while the app is still starting is kept, not fatal.
  std::signal(SIGUSR1, on_sigusr1);
  std::signal(SIGHUP, on_sighup);
  FirstPicture first;
  if (opts.scale > 0) first.start(opts.scale);
  SDL_SetHint(SDL_HINT_APP_NAME, "Quorvane");
  // SDL turns the screen saver off for every window by default; the app decides that.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "quorvane: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }

  const int status = run_app(opts, started, first);
  // With the window destroyed by another client, SDL's teardown would send requests for it
  // under Xlib's default handler, which ends the process with status 1; the app has ended
  // properly by now, and the process exit closes the connection anyway.
  if (!x11_window_gone()) SDL_Quit();
  return status;
}

}  // namespace
}  // namespace qv::desktop

#if defined(__SANITIZE_ADDRESS__)
// Sanitised builds: SDL opens and closes system libraries at run time (X11 extensions,
// D-Bus), and some leave blocks at exit whose callers the leak checker cannot name once the
// library is gone. The shared code's leaks are checked by the unit tests; ASAN_OPTIONS
// still overrides this.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const qv::desktop::ParsedOptions parsed = qv::desktop::parse_options(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "quorvane: %s\nTry 'quorvane --help' for the options.\n", parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(qv::desktop::usage_text(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("quorvane %s\n", QV_VERSION);
    return 0;
  }
  return qv::desktop::run(parsed.options, started);
}
