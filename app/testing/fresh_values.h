// Program-wide values as a new process holds them. A test program starts the program many
// times in one process, and a value no start sets (a counter, a page's settings, a run's state)
// keeps what the last test left: the next test then sees an earlier test's state, and passes or
// fails with the order the tests run in. A list of such values is copied before the first test
// runs (only the static initialisers have run then) and written back by each fixture before it
// starts the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace kv::testing {

// One value of the list: where it lives and its size.
struct FreshValue {
  void* live;
  size_t size;
};

// A value of a type that a copy of its bytes restores (no pointers to heap, no handles).
template <typename T>
FreshValue Fresh(T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  return FreshValue{&value, sizeof value};
}

class FreshValues : public ::testing::Environment {
 public:
  explicit FreshValues(std::vector<FreshValue> (*list)()) : list_(list) {}
  // Before the first test: the copies.
  void SetUp() override {
    kept_.clear();
    for (const FreshValue& v : list_()) {
      const auto* bytes = static_cast<const uint8_t*>(v.live);
      kept_.emplace_back(v, std::vector<uint8_t>(bytes, bytes + v.size));
    }
  }
  // Every value of the list back to its copy.
  void Restore() const {
    for (const auto& [value, bytes] : kept_) std::memcpy(value.live, bytes.data(), value.size);
  }

 private:
  std::vector<FreshValue> (*list_)();
  std::vector<std::pair<FreshValue, std::vector<uint8_t>>> kept_;
};

// Registers the list with the test program; the environment lives as long as the program.
inline FreshValues* KeepFreshValues(std::vector<FreshValue> (*list)()) {
  return static_cast<FreshValues*>(::testing::AddGlobalTestEnvironment(new FreshValues(list)));
}

}  // namespace kv::testing
