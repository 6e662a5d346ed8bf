// The INI reader and writer on any text: a file reads the same after a rewrite, a key set
// reads back, and numbers survive their text form.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/ini.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const qv::IniDocument doc = qv::IniDocument::parse(text);
  const std::string once = doc.serialize();
  const qv::IniDocument again = qv::IniDocument::parse(once);
  QV_FUZZ_CHECK(again.serialize() == once);
  for (const char* section : {"", "time", "lux", "data"}) {
    for (const char* key : {"global.time_on9", "time", "year", "rhfem"}) {
      QV_FUZZ_CHECK(doc.get(section, key) == again.get(section, key));
    }
  }

  qv::IniDocument edited = doc;
  edited.set_number("time", "global.time_on9", 1);
  edited.set_text("data", "rhfem", text.substr(0, 40));
  const qv::IniDocument back = qv::IniDocument::parse(edited.serialize());
  QV_FUZZ_CHECK(back.get("time", "global.time_on9") == "1");
  QV_FUZZ_CHECK(back.get("data", "rhfem") == edited.get("data", "rhfem"));

  if (size >= sizeof(double)) {
    double v;
    std::memcpy(&v, data, sizeof v);
    if (std::isfinite(v)) QV_FUZZ_CHECK(qv::parse_number(qv::format_number(v)) == v);
  }
  (void)qv::parse_number(text);
  return 0;
}
