// The text impulse scan of the MLS page: the count stays within the limit, a
// refused text gives no numbers, a number past the float range is one the
// import's check names, and a text of the numbers written back scans to the
// same count.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "measurement/processing/ess_file.h"

KV_FUZZ_TARGET(mls_text_scan) {
  using namespace kv;
  constexpr int32_t kMax = 4096;
  std::vector<float> values(kMax);
  std::string fault;
  const int32_t count = ScanTextImpulse(reinterpret_cast<const char*>(data), size, values.data(),
                                        kMax, &fault);
  if (count < 0 || count > kMax) return "count " + std::to_string(count);
  if (!fault.empty()) {
    if (count != 0) return "a refused text gave " + std::to_string(count) + " numbers";
    return std::string();
  }
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(values[size_t(i)])) {
      if (ScaledTextImpulseFault(values.data(), count, 1.0f).empty())
        return std::string("a number that is not finite passes the import's check");
      return std::string();
    }
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.9g\r\n", double(values[size_t(i)]));
    text += line;
  }
  std::vector<float> again(kMax);
  if (ScanTextImpulse(text.data(), text.size(), again.data(), kMax) != count)
    return std::string("the written numbers scanned to another count");
  return std::string();
}
