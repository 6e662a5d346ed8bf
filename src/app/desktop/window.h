// Desktop backend: the SDL window, presenting the canvas, and the translation of SDL's events
// into the runtime's own pointer and key events.
//
// Implements: a resizable (or full-screen) window, the canvas in a streaming texture updated
// only where it changed, letterboxing at any window size, mouse and touch as the one pointer,
// the key map. Without a GPU (no GL, or a GL that rasterises on the CPU such as llvmpipe in
// a virtual machine) the texture is skipped: the changed rectangles are copied straight into
// the window's own surface and only they are sent to the display. The render scale is
// the frontend's to choose (main.cpp follows the window's pixel size); between a resize and
// the art for the new scale, SDL's linear scaling stretches the texture to the window.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/common/letterbox.h"
#include "runtime/component.h"
#include "runtime/runtime.h"

namespace qv::desktop {

// What one SDL event means to the app, in the runtime's terms. No SDL type passes this.
struct DesktopEvent {
  enum class Kind {
    None,
    Pointer,            // `pointer`, logical coordinates
    Key,                // `key`, `down`
    Quit,               // the user closed the window or the system asks us to end
    Background,         // minimised or hidden: stop running frames
    Foreground,         // back on screen
    Redraw,             // exposed or resized: present again
    ToggleFullscreen,   // F11
    Confirm,            // Enter (down): answers an open question with Yes
    ControllerAdded,    // `device`: joystick device index
    ControllerRemoved,  // `device`: joystick instance id
  };
  Kind kind = Kind::None;
  PointerEvent pointer;
  Key key = Key::Back;
  bool down = false;
  int device = 0;
};

class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Opens the window; false (with a message) when that fails.
  bool open(bool fullscreen, std::string& error);
  // Pixels per logical unit that fill the window as it opened.
  double natural_scale(double min_scale, double max_scale) const;
  // Creates the renderer (slow: a GL driver starts), after open.
  bool create_renderer(std::string& error);
  // The largest render scale whose canvas fits in one texture of the renderer.
  double max_texture_scale() const;
  // Creates the texture for a canvas of this pixel size.
  bool create_texture(int width, int height, std::string& error);

  // Takes the rectangles the last frame changed (into the texture, or noted for the surface).
  void upload(const Canvas& canvas);
  // Shows the canvas letterboxed, shifted by (dx, dy) logical units.
  void present(double dx = 0, double dy = 0);
  // Re-reads the window's size (after a resize).
  void refresh_geometry();

  // The one function that turns an SDL event into the app's terms.
  DesktopEvent translate(const SDL_Event& e);
  // Ends a press that is still down (the window leaves the screen mid-touch): true and the
  // release to queue, or false when the pointer is up.
  bool cancel_pointer(PointerEvent& release);
  void toggle_fullscreen();
  // Minimised or hidden.
  bool off_screen() const;

  SDL_Window* sdl_window() const { return window_; }
  const Letterbox& letterbox() const { return box_; }
  const char* renderer_name() const { return renderer_name_.c_str(); }

 private:
  // Window points to logical units (undoing the letterbox).
  void to_logical(double wx, double wy, double& lx, double& ly) const;
  void present_texture(const SDL_Rect& dest);
  void present_surface(const SDL_Rect& dest);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::string renderer_name_;
  // The CPU path: the canvas's pixels, the rectangles changed since the last present, and
  // whether the whole window must be drawn again (first show, expose, resize, shake).
  bool cpu_present_ = false;
  const Bitmap* pixels_ = nullptr;
  std::vector<SDL_Rect> pending_;
  bool full_redraw_ = true;
  SDL_Rect last_dest_{};
  SDL_Surface* stretch_ = nullptr;  // the canvas scaled to the letterbox, for scaled output
  int max_texture_w_ = 0, max_texture_h_ = 0;
  int tex_w_ = 0, tex_h_ = 0;
  int win_w_ = 0, win_h_ = 0;  // points
  int out_w_ = 0, out_h_ = 0;  // pixels
  Letterbox box_;
  double last_x_ = -1, last_y_ = -1;  // logical position of the last pointer event

  // Who owns the one pointer: nobody, the mouse, or one finger.
  enum class PointerOwner { None, Mouse, Finger } owner_ = PointerOwner::None;
  SDL_FingerID finger_ = 0;
};

}  // namespace qv::desktop
