// Desktop backend: the system services on SDL.
//
// Implements: the yes/no question (handed to the frontend, which draws it over the running
// clock), screen-saver control, a network
// query from the interfaces that are up, random numbers, store links through the system's URL
// handler, ending the app, the OS's language and region, the text font and the language files.
// Lacks: adverts (app/common's house interstitial and inert stand-ins take their place).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "app/common/locale.h"
#include "platform/services.h"

namespace qv::desktop {

class DesktopSystem : public SystemServices {
 public:
  // `locale_override` empty: the system's preferred locale.
  explicit DesktopSystem(const std::string& locale_override);

  using QuestionHandler = std::function<void(const std::string& text, std::function<void(bool)> answered)>;
  void set_question_handler(QuestionHandler handler) { question_ = std::move(handler); }

  void ask_question(const std::string& text, std::function<void(bool)> answered) override;
  void set_screen_power_saving(bool enabled) override;
  bool network_connected() const override;
  double random_unit() override;
  void open_store_link(const std::string& url) override;
  void end_app() override { end_requested_ = true; }
  OsType os_type() const override { return OsType::Desktop; }
  std::string language() const override { return locale_.language; }
  std::string region() const override { return locale_.region; }
  std::string text_font() const override { return font_; }
  // Where the shipped language files are: beside the executable, else the source tree.
  const std::string& language_dir() const { return language_dir_; }

  bool end_requested() const { return end_requested_; }
  // The screen saver is held off only while the window is on screen.
  void set_window_visible(bool visible);

 private:
  void apply_screen_saver();

  QuestionHandler question_;
  LocaleCodes locale_;
  std::string font_;
  std::string language_dir_;
  std::mt19937_64 random_;
  bool end_requested_ = false;
  bool power_saving_ = true;
  bool visible_ = true;
  mutable int64_t network_checked_ms_ = -1;
  mutable bool network_cached_ = false;
};

}  // namespace qv::desktop
