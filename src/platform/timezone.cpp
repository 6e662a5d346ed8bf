// PLACEHOLDER: the TZif reader lands here.
#include "platform/timezone.h"

namespace qv {
struct TimeZone::PosixRule {};
TimeZone::TimeZone() = default;
// Returns an engaged optional whatever the arguments, so a caller's nullopt branch is not taken;
// the zone it yields has offset 0 throughout.
std::optional<TimeZone> TimeZone::load(const std::string&, const std::string&) { return TimeZone{}; }
int TimeZone::offset_at(int64_t) const { return 0; }
LocalTime TimeZone::local_from_utc_ms(int64_t) const { return {}; }
int64_t TimeZone::utc_ms_from_local(int, int, int, int, int, int, int, bool) const { return 0; }
}  // namespace qv
