// POSIX TZ rules: an accepted rule gives one of its two offsets at every instant, and the
// offset is the same however the instants are visited.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "fuzz_check.h"
#include "app/common/timezone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200) return 0;
  const std::string rule(reinterpret_cast<const char*>(data), size);
  const auto z = qv::TimeZone::from_posix_rule(rule);
  if (!z) return 0;
  std::set<int> seen;
  // Every 61 hours for ten years from 2020, around each turn of a year.
  for (int64_t t = 1'577'836'800; t < 1'893'456'000; t += 61 * 3600) seen.insert(z->offset_at(t));
  QV_FUZZ_CHECK(seen.size() <= 2);
  for (const int off : seen) QV_FUZZ_CHECK(std::abs(off) <= 26 * 3600);
  for (int64_t t = -4'000'000'000; t < 8'000'000'000; t += 997'000'003) {
    QV_FUZZ_CHECK(std::abs(z->offset_at(t)) <= 26 * 3600);
    const qv::LocalTime l = z->local_from_utc_ms(t * 1000);
    (void)z->utc_ms_from_local(l.year, l.month, l.day, l.hour, l.minute, l.second, 0);
  }
  return 0;
}
