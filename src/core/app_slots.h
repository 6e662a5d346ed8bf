// Typed slots: room in the app context for a piece of state that a layer above core owns.
// Core never names the type; the owning layer asks for it by type and gets the one instance
// of this app, default-constructed on first use and living as long as the app.
//
// Use, in the owning layer's header:
//   struct ClockBook { ... };
//   inline ClockBook& clock_book(App& app) { return app.slot<ClockBook>(); }
// Give each slot a type of its own (a struct deriving from a shared one is enough).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace qv {

class AppSlots {
 public:
  template <class T>
  T& get() {
    const size_t i = index_of<T>();
    if (i >= slots_.size()) slots_.resize(i + 1);
    if (!slots_[i]) slots_[i] = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>&>(*slots_[i]).value;
  }

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <class T>
  struct Holder final : Base {
    T value{};
  };
  // One small index per slot type, the same in every app: lookups are a vector index.
  static size_t next_index() {
    static size_t count = 0;
    return count++;
  }
  template <class T>
  static size_t index_of() {
    static const size_t index = next_index();
    return index;
  }
  std::vector<std::unique_ptr<Base>> slots_;
};

}  // namespace qv
