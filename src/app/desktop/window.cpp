// Desktop backend: window, presenting and event translation (see window.h).
#include "app/desktop/window.h"

#include <algorithm>
#include <cmath>

#include "runtime/canvas.h"

namespace qv::desktop {

static_assert(sizeof(Rgba) == 4, "the canvas's pixels are uploaded as packed RGBA bytes");

namespace {
constexpr double kMaxScaleUnlimited = 1e9;
}  // namespace

DesktopWindow::~DesktopWindow() {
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
  box_ = fit_letterbox(out_w_, out_h_, tex_w_, tex_h_);
  return true;
}

void DesktopWindow::refresh_geometry() {
  SDL_GetWindowSize(window_, &win_w_, &win_h_);
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &out_w_, &out_h_) != 0) {
    SDL_GetWindowSizeInPixels(window_, &out_w_, &out_h_);
  }
  if (tex_w_ > 0) box_ = fit_letterbox(out_w_, out_h_, tex_w_, tex_h_);
}

void DesktopWindow::upload(const Canvas& canvas) {
  const Bitmap& fb = canvas.pixels();
  if (texture_ == nullptr || fb.width != tex_w_ || fb.height != tex_h_) return;
  for (const Rect& r : canvas.dirty_rects()) {
    const int x0 = std::clamp(static_cast<int>(std::floor(r.left)), 0, tex_w_);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.top)), 0, tex_h_);
    const int x1 = std::clamp(static_cast<int>(std::ceil(r.right())), 0, tex_w_);
    const int y1 = std::clamp(static_cast<int>(std::ceil(r.bottom())), 0, tex_h_);
    if (x1 <= x0 || y1 <= y0) continue;
    const SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
    SDL_UpdateTexture(texture_, &area, &fb.pixels[static_cast<size_t>(y0) * fb.width + x0],
                      fb.width * static_cast<int>(sizeof(Rgba)));
  }
}

void DesktopWindow::present(double dx, double dy) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) {
    const double ppu = box_.pixels_per_unit();
    const SDL_Rect dest{box_.x + static_cast<int>(std::lround(dx * ppu)), box_.y + static_cast<int>(std::lround(dy * ppu)),
                        box_.w, box_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  }
  SDL_RenderPresent(renderer_);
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
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          refresh_geometry();
          out.kind = Kind::Redraw;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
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
