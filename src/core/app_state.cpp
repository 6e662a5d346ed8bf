/*
 * Resets the shared state record and gives access to its number fields by name. The resets and the
 * name table expand the same field lists that declare the members, so a field added to a list is
 * covered by both. Lookup by name goes through a table of offsets filled by for_each_field.
 */
#include "core/app_state.h"

#include <map>

namespace qv {

void AppState::reset_colours() {
#define QV_RESET(name, start) name = start;
  QV_COLOUR_FIELDS(QV_RESET)
#undef QV_RESET
}

void AppState::reset_others(double now) {
#define QV_RESET(name, start) name = start;
  QV_NUMBER_FIELDS(QV_RESET)
#undef QV_RESET
  new_ss = now;
  // The field list above has just set new_ss and imsi to 0, so the current second must be written
  // after it.
  imsi = now;
  for (int h = 0; h < kHourIndices; ++h) {
    time_on[h] = h >= 8 ? 1 : 0;
    vibrate_time_on[h] = h >= 8 ? 1 : 0;
  }
  bannerId.clear();
}

void AppState::clear_laps() {
  stop_hr_lap.fill(0);
  stop_mm_lap.fill(0);
  stop_ss_lap.fill(0);
  stop_s_lap.fill(0);
}

void AppState::for_each_field(const std::function<void(const std::string&, double&)>& visit) {
#define QV_VISIT(name, start) visit(#name, name);
  QV_COLOUR_FIELDS(QV_VISIT)
  QV_NUMBER_FIELDS(QV_VISIT)
#undef QV_VISIT
  for (int h = 0; h < kHourIndices; ++h) visit("time_on" + std::to_string(h), time_on[h]);
  for (int h = 0; h < kHourIndices; ++h) visit("vibrate_time_on" + std::to_string(h), vibrate_time_on[h]);
  // Starts at 1 because index 0 holds no lap; it therefore has no name and field() cannot reach
  // it.
  for (int n = 1; n <= kLapSlots; ++n) {
    const std::string i = std::to_string(n);
    visit("stop_hr_lap" + i, stop_hr_lap[n]);
    visit("stop_mm_lap" + i, stop_mm_lap[n]);
    visit("stop_ss_lap" + i, stop_ss_lap[n]);
    visit("stop_s_lap" + i, stop_s_lap[n]);
  }
}

namespace {
// Offsets of every field from the start of a record, built once.
const std::map<std::string, std::ptrdiff_t, std::less<>>& offsets() {
  static const std::map<std::string, std::ptrdiff_t, std::less<>> table = [] {
    std::map<std::string, std::ptrdiff_t, std::less<>> t;
    AppState probe;
    auto* base = reinterpret_cast<char*>(&probe);
    probe.for_each_field([&](const std::string& name, double& v) {
      // The offset holds for every AppState, since std::array keeps its elements inside the record
      // itself. A container with heap storage would break this.
      t[name] = reinterpret_cast<char*>(&v) - base;
    });
    return t;
  }();
  return table;
}
}  // namespace

double* AppState::field(std::string_view name) {
  const auto& t = offsets();
  auto it = t.find(name);
  if (it == t.end()) return nullptr;
  return reinterpret_cast<double*>(reinterpret_cast<char*>(this) + it->second);
}

// The cast is harmless because the lookup only computes an address and writes nothing to the
// record.
const double* AppState::field(std::string_view name) const { return const_cast<AppState*>(this)->field(name); }

}  // namespace qv
