// Desktop backend: window, presenting and event translation (see window.h).
#include "app/desktop/window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/canvas.h"

namespace qv::desktop {

static_assert(sizeof(Rgba) == 4, "the canvas's pixels are uploaded as packed RGBA bytes");

namespace {

constexpr double kMaxScaleUnlimited = 1e9;

// The whole-pixel letterbox as SDL takes it.
SDL_Rect pixel_box(const Letterbox& b) {
  return {static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.w), static_cast<int>(b.h)};
}

// A renderer that draws with the CPU: SDL's own software renderer, or a GL whose driver
// rasterises on the CPU. Either way a full-window present costs far more than the pixels
// that changed.
bool rasterises_on_cpu(const SDL_RendererInfo& info) {
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* name = get_string(kGlRenderer);
  if (name == nullptr) return false;
  const std::string gl = reinterpret_cast<const char*>(name);
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (gl.find(cpu) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

DesktopWindow::~DesktopWindow() {
  if (stretch_ != nullptr) SDL_FreeSurface(stretch_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool DesktopWindow::open(bool fullscreen, std::string& error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Made for OpenGL from the start: otherwise the GL renderer recreates the window, which
  // costs a hide, a show and (full screen) a wait for the window manager.
  window_ = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kLogicalWidth,
                             kLogicalHeight, flags | SDL_WINDOW_OPENGL);
  if (window_ == nullptr) {
    window_ = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kLogicalWidth,
                               kLogicalHeight, flags);
  }
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kLogicalWidth / 8, kLogicalHeight / 8);
  SDL_GetWindowSize(window_, &win_w_, &win_h_);
  SDL_GetWindowSizeInPixels(window_, &out_w_, &out_h_);
  return true;
}

double DesktopWindow::natural_scale(double min_scale, double max_scale) const {
  return render_scale_for(out_w_, out_h_, min_scale, max_scale);
}

bool DesktopWindow::create_renderer(std::string& error) {
  // No PRESENTVSYNC: frames are paced by our own clock, not by the display.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    renderer_name_ = info.name ? info.name : "";
    max_texture_w_ = info.max_texture_width;
    max_texture_h_ = info.max_texture_height;
    if (rasterises_on_cpu(info)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      max_texture_w_ = max_texture_h_ = 0;
      cpu_present_ = true;
      renderer_name_ = "window surface (no GPU: " + renderer_name_ + ")";
      // The window's own pixels, not a texture that SDL would draw with the same renderer.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (SDL_GetWindowSurface(window_) == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
      }
    }
  }
  refresh_geometry();
  return true;
}

double DesktopWindow::max_texture_scale() const {
  double s = kMaxScaleUnlimited;
  if (max_texture_w_ > 0) s = std::min(s, static_cast<double>(max_texture_w_) / kLogicalWidth);
  if (max_texture_h_ > 0) s = std::min(s, static_cast<double>(max_texture_h_) / kLogicalHeight);
  return s;
}

bool DesktopWindow::create_texture(int width, int height, std::string& error) {
  if (cpu_present_) {
    tex_w_ = width;
    tex_h_ = height;
    box_ = fit_pixel_letterbox(out_w_, out_h_, tex_w_, tex_h_);
    return true;
  }
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  // RGBA32 is the byte order R, G, B, A in memory (ABGR8888 on this little-endian machine),
  // the canvas's own layout, so rows are copied without conversion.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture_ == nullptr) {
    error = std::string("cannot create the canvas texture: ") + SDL_GetError();
    return false;
  }
  tex_w_ = width;
  tex_h_ = height;
  box_ = fit_pixel_letterbox(out_w_, out_h_, tex_w_, tex_h_);
  return true;
}

void DesktopWindow::refresh_geometry() {
  SDL_GetWindowSize(window_, &win_w_, &win_h_);
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &out_w_, &out_h_) != 0) {
    SDL_GetWindowSizeInPixels(window_, &out_w_, &out_h_);
  }
  if (tex_w_ > 0) box_ = fit_pixel_letterbox(out_w_, out_h_, tex_w_, tex_h_);
  full_redraw_ = true;
}

void DesktopWindow::upload(const Canvas& canvas) {
  const Bitmap& fb = canvas.pixels();
  if (fb.width != tex_w_ || fb.height != tex_h_) return;
  pixels_ = &fb;
  // The canvas's boxes are whole pixels within its framebuffer, the texture's size here.
  for (const PixelBox& b : canvas.dirty_rects()) {
    const SDL_Rect area{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    if (cpu_present_) {
      pending_.push_back(area);
    } else if (texture_ != nullptr) {
      SDL_UpdateTexture(texture_, &area, &fb.pixels[static_cast<size_t>(b.y0) * fb.width + b.x0],
                        fb.width * static_cast<int>(sizeof(Rgba)));
    }
  }
}

void DesktopWindow::present(double dx, double dy) {
  if (cpu_present_) {
    // The surface's size is the truth here (some systems give it in points, not pixels).
    const SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface != nullptr && (surface->w != out_w_ || surface->h != out_h_)) {
      out_w_ = surface->w;
      out_h_ = surface->h;
      box_ = fit_pixel_letterbox(out_w_, out_h_, tex_w_, tex_h_);
      full_redraw_ = true;
    }
  }
  const double ppu = box_.pixels_per_unit();
  SDL_Rect dest = pixel_box(box_);
  dest.x += static_cast<int>(std::lround(dx * ppu));
  dest.y += static_cast<int>(std::lround(dy * ppu));
  if (cpu_present_) {
    present_surface(dest);
  } else {
    present_texture(dest);
  }
}

void DesktopWindow::present_texture(const SDL_Rect& dest) {
  // Without a GPU every pixel of a present costs CPU: the bars are cleared only when there
  // are any, and a 1:1 copy samples one texel.
  const bool covers = dest.x <= 0 && dest.y <= 0 && dest.x + dest.w >= out_w_ && dest.y + dest.h >= out_h_;
  if (!covers || texture_ == nullptr) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  if (texture_ != nullptr) {
    const bool one_to_one = dest.w == tex_w_ && dest.h == tex_h_;
    SDL_SetTextureScaleMode(texture_, one_to_one ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  }
  SDL_RenderPresent(renderer_);
}

void DesktopWindow::present_surface(const SDL_Rect& dest) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || pixels_ == nullptr) return;
  const Bitmap& fb = *pixels_;
  const bool one_to_one = dest.w == tex_w_ && dest.h == tex_h_;
  const bool moved = dest.x != last_dest_.x || dest.y != last_dest_.y || dest.w != last_dest_.w || dest.h != last_dest_.h;
  const bool full = full_redraw_ || moved || !one_to_one;
  if (!full && pending_.empty()) return;

  // Copies a rectangle of the canvas to the window at the letterbox's place, clipped to the
  // window; returns the window rectangle written.
  auto copy = [&](const SDL_Rect& from) {
    SDL_Rect to{dest.x + from.x, dest.y + from.y, from.w, from.h};
    SDL_Rect clipped;
    const SDL_Rect window_area{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&to, &window_area, &clipped)) return SDL_Rect{0, 0, 0, 0};
    const int sx = clipped.x - dest.x, sy = clipped.y - dest.y;
    SDL_ConvertPixels(clipped.w, clipped.h, SDL_PIXELFORMAT_RGBA32, &fb.pixels[static_cast<size_t>(sy) * fb.width + sx],
                      fb.width * static_cast<int>(sizeof(Rgba)), surface->format->format,
                      static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(clipped.y) * surface->pitch +
                          static_cast<size_t>(clipped.x) * surface->format->BytesPerPixel,
                      surface->pitch);
    return clipped;
  };

  if (!full) {
    std::vector<SDL_Rect> sent;
    sent.reserve(pending_.size());
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const SDL_Rect& r : pending_) {
      const SDL_Rect written = copy(r);
      if (written.w > 0 && written.h > 0) sent.push_back(written);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
  } else {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (one_to_one) {
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      copy(SDL_Rect{0, 0, tex_w_, tex_h_});
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
      // Stretched in the canvas's own format, then converted: the conversion costs the
      // window's pixels rather than the canvas's, and the copy is window-sized. A linear
      // stretch treats every byte of a pixel alike, so the order changes nothing seen.
      // A stretch must stay inside the window, so a shake does not move a scaled picture.
      const SDL_Rect inside = pixel_box(box_);
      if (stretch_ == nullptr || stretch_->w != inside.w || stretch_->h != inside.h) {
        if (stretch_ != nullptr) SDL_FreeSurface(stretch_);
        stretch_ = SDL_CreateRGBSurfaceWithFormat(0, inside.w, inside.h, 32, SDL_PIXELFORMAT_RGBA32);
      }
      SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(fb.pixels.data()), tex_w_, tex_h_, 32,
                                                               fb.width * static_cast<int>(sizeof(Rgba)),
                                                               SDL_PIXELFORMAT_RGBA32);
      if (canvas != nullptr && stretch_ != nullptr && SDL_SoftStretchLinear(canvas, nullptr, stretch_, nullptr) == 0) {
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        SDL_ConvertPixels(inside.w, inside.h, SDL_PIXELFORMAT_RGBA32, stretch_->pixels, stretch_->pitch,
                          surface->format->format,
                          static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(inside.y) * surface->pitch +
                              static_cast<size_t>(inside.x) * surface->format->BytesPerPixel,
                          surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      } else if (canvas != nullptr) {
        SDL_Rect to = inside;
        SDL_BlitScaled(canvas, nullptr, surface, &to);  // no linear stretch to be had
      }
      if (canvas != nullptr) SDL_FreeSurface(canvas);
    }
    SDL_UpdateWindowSurface(window_);
  }
  pending_.clear();
  full_redraw_ = false;
  last_dest_ = dest;
}

void DesktopWindow::to_logical(double wx, double wy, double& lx, double& ly) const {
  // Mouse and touch arrive in window points; the letterbox is in output pixels.
  const double px = win_w_ > 0 ? wx * out_w_ / win_w_ : wx;
  const double py = win_h_ > 0 ? wy * out_h_ / win_h_ : wy;
  lx = box_.logical_x(px);
  ly = box_.logical_y(py);
}

bool DesktopWindow::off_screen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

bool DesktopWindow::cancel_pointer(PointerEvent& release) {
  if (owner_ == PointerOwner::None) return false;
  owner_ = PointerOwner::None;
  release = {PointerEvent::Kind::Release, last_x_, last_y_};
  return true;
}

void DesktopWindow::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  refresh_geometry();
}

DesktopEvent DesktopWindow::translate(const SDL_Event& e) {
  using Kind = DesktopEvent::Kind;
  DesktopEvent out;
  auto pointer = [&out, this](PointerEvent::Kind kind, double wx, double wy) {
    out.kind = Kind::Pointer;
    out.pointer.kind = kind;
    to_logical(wx, wy, out.pointer.x, out.pointer.y);
    last_x_ = out.pointer.x;
    last_y_ = out.pointer.y;
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      out.kind = Kind::Quit;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      out.kind = Kind::Background;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      out.kind = Kind::Foreground;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // Judged by the window's state now rather than by the event: creating the renderer
        // hides and shows the window once, which must not count as leaving the screen.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          if (off_screen()) out.kind = Kind::Background;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (!off_screen()) out.kind = Kind::Foreground;
          full_redraw_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          refresh_geometry();
          out.kind = Kind::Redraw;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          full_redraw_ = true;
          out.kind = Kind::Redraw;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      out.down = e.type == SDL_KEYDOWN;
      out.kind = Kind::Key;
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          out.key = Key::Back;
          break;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
          out.key = Key::Shift;
          break;
        case SDLK_SPACE:
          out.key = Key::Space;
          break;
        case SDLK_LEFT:
          out.key = Key::Left;
          break;
        case SDLK_RIGHT:
          out.key = Key::Right;
          break;
        case SDLK_F11:
          out.kind = out.down ? Kind::ToggleFullscreen : Kind::None;
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          out.kind = out.down ? Kind::Confirm : Kind::None;
          break;
        default:
          out.kind = Kind::None;
          break;
      }
      break;
    }
    // SDL repeats every touch as a mouse event too; touches are taken from the finger
    // events below, so the mouse copies (which == SDL_TOUCH_MOUSEID) are dropped.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (owner_ != PointerOwner::None) break;
      owner_ = PointerOwner::Mouse;
      pointer(PointerEvent::Kind::Press, e.button.x, e.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (owner_ != PointerOwner::Mouse) break;
      owner_ = PointerOwner::None;
      pointer(PointerEvent::Kind::Release, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == PointerOwner::Finger) break;
      pointer(PointerEvent::Kind::Move, e.motion.x, e.motion.y);
      break;
    // A second finger while one is down is ignored: the app has one pointer.
    case SDL_FINGERDOWN:
      if (owner_ != PointerOwner::None) break;
      owner_ = PointerOwner::Finger;
      finger_ = e.tfinger.fingerId;
      pointer(PointerEvent::Kind::Press, e.tfinger.x * win_w_, e.tfinger.y * win_h_);
      break;
    case SDL_FINGERMOTION:
      if (owner_ != PointerOwner::Finger || e.tfinger.fingerId != finger_) break;
      pointer(PointerEvent::Kind::Move, e.tfinger.x * win_w_, e.tfinger.y * win_h_);
      break;
    case SDL_FINGERUP:
      if (owner_ != PointerOwner::Finger || e.tfinger.fingerId != finger_) break;
      owner_ = PointerOwner::None;
      pointer(PointerEvent::Kind::Release, e.tfinger.x * win_w_, e.tfinger.y * win_h_);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      out.kind = Kind::ControllerAdded;
      out.device = e.cdevice.which;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      out.kind = Kind::ControllerRemoved;
      out.device = e.cdevice.which;
      break;
    default:
      break;
  }
  return out;
}

}  // namespace qv::desktop
