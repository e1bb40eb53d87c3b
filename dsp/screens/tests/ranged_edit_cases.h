// The table of texts a ranged number edit refuses, shared by the screen tests that type each
// one into the edit, leave it and read the message back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace dsp_test {

// One edit: its id, the name its messages give, the range as they write it ("(1-96000 Hz)"),
// texts just outside the range with the number as the message names it, and the range's ends.
struct RangedEdit {
  int32_t id;
  const char* name;
  const char* range;
  std::vector<std::pair<const char*, const char*>> out;  // typed, as named
  std::vector<const char*> ends;
};

// Each text the edit refuses, with its message: no number, more than one, not finite, too
// large for a double's %g to name as typed, and the edit's own texts just outside its range.
// `blank` false leaves out the empty text (a field where blank means "not given").
inline std::vector<std::pair<std::string, std::string>> RefusedTexts(const RangedEdit& f,
                                                                     bool blank = true) {
  std::vector<std::pair<std::string, std::string>> refused;  // typed, message
  for (const char* t : {"nan", "inf", "1e300", "", "abc", "5x", "7 7"}) {
    if (!blank && *t == '\0') continue;
    const std::string shown = std::string(t) == "1e300" ? "1e+300" : t;
    refused.emplace_back(t, std::string(f.name) + " " + shown + " Out Of Range " + f.range);
  }
  for (const auto& [t, shown] : f.out)
    refused.emplace_back(t, std::string(f.name) + " " + shown + " Out Of Range " + f.range);
  return refused;
}

}  // namespace dsp_test
}  // namespace kv
