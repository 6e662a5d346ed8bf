// Start-up over any settings files: every stored setting loads inside what its form allows,
// and the first frames run, however damaged the files are.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/headless/fake_services.h"
#include "core/app.h"
#include "core/settings_store.h"
#include "fuzz_check.h"
#include "runtime/canvas.h"
#include "runtime/runtime.h"
#include "screens/catalogue.h"

namespace {

// Input: records of [file byte][length byte][content], the file picked among the stored
// settings, the suspension record and the English language file.
std::vector<std::string> file_names() {
  std::vector<std::string> names;
  for (const qv::StoredSetting& s : qv::stored_settings()) names.push_back(s.file);
  names.push_back("luxtime.ini");
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<std::string> names = file_names();
  qv::FakePlatform platform;
  platform.calendar = qv::FakeCalendar(qv::TimeZone(), int64_t{1'772'366'400} * 1'000'000);
  for (size_t i = 0; i + 2 <= size;) {
    const std::string& name = names[data[i] % names.size()];
    const size_t len = std::min<size_t>(data[i + 1], size - i - 2);
    platform.memory_files.files()[name] = std::string(reinterpret_cast<const char*>(data + i + 2), len);
    i += 2 + len;
  }

  qv::AppState loaded;
  qv::SettingsStore(platform.memory_files).load_all(loaded);
  for (const qv::StoredSetting& s : qv::stored_settings()) {
    const double v = *loaded.field(s.field);
    QV_FUZZ_CHECK(std::isfinite(v));
    switch (s.form) {
      case qv::StoredSetting::Form::Flag:
        QV_FUZZ_CHECK(v == 0 || v == 1);
        break;
      case qv::StoredSetting::Form::Colour:
        QV_FUZZ_CHECK(v >= 0 && v <= 16777215 && v == std::trunc(v));
        break;
      case qv::StoredSetting::Form::Base64:
        QV_FUZZ_CHECK(std::fabs(v) < 9007199254740992.0);
        break;
      case qv::StoredSetting::Form::Number:
      case qv::StoredSetting::Form::Position:
        QV_FUZZ_CHECK(std::fabs(v) <= 1e9);
        break;
    }
  }

  qv::Canvas canvas(0.25);
  qv::ImageLibrary images;
  qv::Runtime rt(canvas, images, 60);
  qv::App app(rt, platform.services());
  qv::register_screens(app);
  rt.goto_screen(qv::kFirstScreen);
  for (int frame = 0; frame < 3; ++frame) {
    platform.calendar.advance_us(16'667);
    rt.run_frame();
  }
  QV_FUZZ_CHECK(std::isfinite(app.state.luxtime_backup) && std::isfinite(app.state.luxyear_backup));
  rt.end_app();
  return 0;
}
