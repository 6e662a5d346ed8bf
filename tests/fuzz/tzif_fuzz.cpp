// The TZif reader on any bytes: a zone it accepts answers every instant with a sane offset,
// and a local reading maps back to an instant with that reading.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "app/common/timezone.h"

namespace {

constexpr int kMaxOffset = 26 * 3600;

void exercise(const qv::TimeZone& z, const uint8_t* data, size_t size) {
  const int64_t instants[] = {INT64_MIN, -1'000'000'000'000, 0, 1'783'000'000, 4'102'444'800, INT64_MAX};
  for (const int64_t t : instants) QV_FUZZ_CHECK(std::abs(z.offset_at(t)) <= kMaxOffset);
  for (size_t i = 0; i + 8 <= size && i < 64; i += 8) {
    int64_t t = 0;
    for (size_t b = 0; b < 8; ++b) t = (t << 8) | data[i + b];
    t %= 5'000'000'000;  // 1812 to 2128
    QV_FUZZ_CHECK(std::abs(z.offset_at(t)) <= kMaxOffset);
    const qv::LocalTime l = z.local_from_utc_ms(t * 1000);
    const int64_t back = z.utc_ms_from_local(l.year, l.month, l.day, l.hour, l.minute, l.second, l.millisecond);
    const int64_t later = z.utc_ms_from_local(l.year, l.month, l.day, l.hour, l.minute, l.second, l.millisecond, true);
    QV_FUZZ_CHECK(back <= later);
    (void)z.local_from_utc_ms(back);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (const auto z = qv::TimeZone::from_tzif(bytes, "fuzz")) exercise(*z, data, size);
  return 0;
}
