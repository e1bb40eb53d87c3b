// E-series rounding. The bins' bounds are doubles: those that are not exact in single
// precision (1.1, 1.35, ...) decide against the single-precision mantissa, so 1.65 held as a
// float lies just below its bound and stays in the lower bin.
#include "crossover/solver/e_series.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "records/circuit_image.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {
namespace {

struct SeriesBin {
  double below;  // upper bound, exclusive; the lower bound is the previous bin's
  float value;   // preferred mantissa
};

// Mantissas from 1.0 upwards; the top bin gives 10.0, 1.0 of the next decade.
constexpr SeriesBin kE12Bins[] = {
    {1.1, 1.0f}, {1.35, 1.2f}, {1.65, 1.5f}, {2.0, 1.8f}, {2.45, 2.2f}, {3.0, 2.7f},  {3.6, 3.3f},
    {4.3, 3.9f}, {5.15, 4.7f}, {6.3, 5.6f},  {7.5, 6.8f}, {9.1, 8.2f},  {10.0, 10.0f}};

constexpr SeriesBin kE24Bins[] = {
    {1.05, 1.0f}, {1.15, 1.1f}, {1.25, 1.2f}, {1.35, 1.3f}, {1.55, 1.5f},
    {1.7, 1.6f},  {1.9, 1.8f},  {2.1, 2.0f},  {2.3, 2.2f},  {2.55, 2.4f},
    {2.85, 2.7f}, {3.15, 3.0f}, {3.45, 3.3f}, {3.75, 3.6f}, {4.1, 3.9f},
    {4.5, 4.3f},  {4.9, 4.7f},  {5.35, 5.1f}, {5.85, 5.6f}, {6.6, 6.2f},
    {7.15, 6.8f}, {7.85, 7.5f}, {8.65, 8.2f}, {9.55, 9.1f}, {10.0, 10.0f}};

// Splits x into mantissa and exponent through its decimal text and looks the mantissa up. For E12,
// 4567 prints as 4.567000E+03, its mantissa 4.5670 falls in the bin from 4.3 to 5.15, and the
// result is 4.7 * 10^3 = 4700. Zero, negative and non-finite input comes back unchanged, as no bin
// matches it.
float NearestSeriesValue(float x, std::span<const SeriesBin> bins) {
  if (!std::isfinite(x)) return x;
  char text[32];
  std::snprintf(text, sizeof text, "%E", static_cast<double>(x));  // "d.ddddddE+xx"
  const char* e = std::strchr(text, 'E');
  if (e == nullptr || e - text < 6) return x;
  char mantissa_text[7];
  // Cutting keeps the mantissa below 10: 9.99999 becomes 9.9999 and still finds the top bin, where
  // rounding would give 10.000 and match none.
  std::memcpy(mantissa_text, text, 6);  // digit, point and four decimals, cut not rounded
  mantissa_text[6] = '\0';
  const float m = static_cast<float>(std::atof(mantissa_text));
  const int exponent = std::atoi(e + 1);
  double low = 1.0;
  for (const SeriesBin& bin : bins) {
    const double md = m;
    if (md >= low && md < bin.below)
      return static_cast<float>(std::pow(10.0, exponent) * static_cast<double>(bin.value));
    // Must follow the test, since this bin's upper bound is the next one's lower bound.
    low = bin.below;
  }
  return x;
}

// What the walk does with an element type: snap these parameters in order, or check.
enum class Check : uint8_t { None, Driver, Variable, Amplifier, SuperComponent };
// The snap list ends at its first -1, so a type that only needs checking starts with -1.
struct TypeRule {
  int32_t snap[3];  // parameter numbers to snap, -1 ends
  Check check;
};

// Indexes into an element's parameters. They hold for the snapped types only; CheckFails reads the
// same positions with other meanings, such as parameter 2 as the driver type.
constexpr int32_t kR = 0;
constexpr int32_t kL = 1;
constexpr int32_t kC = 2;
constexpr int32_t kDriverTypeLast = 5;
constexpr int32_t kSuperDelay = 11;

TypeRule RuleFor(int32_t type) {
  switch (type) {
    case 1:
    case 2:
      return {{kR, -1, -1}, Check::None};
    case 3:
    case 4:
      return {{kC, -1, -1}, Check::None};
    case 5:
    case 6:
    case 8:
    case 24:
      return {{kL, kR, -1}, Check::None};
    case 7:
    case 10:
    case 22:
    case 23:
      return {{kC, kR, -1}, Check::None};
    case 9:
    case 11:
    case 12:
    case 13:
      return {{kC, kL, kR}, Check::None};
    case 14:
      return {{-1, -1, -1}, Check::Driver};
    case 16:
    case 19:
      return {{-1, -1, -1}, Check::Variable};
    case 20:
    case 21:
    case 28:
    case 30:
    case 31:
    case 32:
      return {{-1, -1, -1}, Check::Amplifier};
    case 27:
      return {{-1, -1, -1}, Check::SuperComponent};
    // Any type not listed is neither snapped nor checked, so its values pass through without an
    // error.
    default:
      return {{-1, -1, -1}, Check::None};
  }
}

// True means the element is in error. Zero fails as well as a negative value, except for the
// driver type, parameter 0 of a super component and its delay.
bool CheckFails(Check check, const float* p) {
  switch (check) {
    case Check::Driver:
      return p[2] < 0.0f || p[2] > static_cast<float>(kDriverTypeLast);
    case Check::Variable:
      return p[0] <= 0.0f || p[1] <= 0.0f;
    case Check::Amplifier:
      return p[2] <= 0.0f || p[1] <= 0.0f || p[0] <= 0.0f;
    case Check::SuperComponent:
      return p[2] <= 0.0f || p[1] <= 0.0f || p[0] < 0.0f || p[kSuperDelay] < 0.0f;
    case Check::None:
      return false;
  }
  return false;
}

// Walks the whole list even after an error, so the valid values are still rounded when it returns
// 1, and one warning covers all errors.
int32_t RoundComponents(float (*nearest)(float)) {
  if (CadElements == nullptr || CadValueRecords == nullptr) return 0;
  bool error = false;
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    const CadElementRecord* element = CadElements[i];
    CadValueRecord* values = CadValueRecords[i];
    // The first missing record or type below 1 ends the list; nothing after it is touched.
    if (element == nullptr || values == nullptr || element->type < 1) break;
    const TypeRule rule = RuleFor(element->type);
    float* p = values->parameters;
    for (const int32_t k : rule.snap) {
      if (k < 0) break;
      // A zero or negative value stays as it is, and the element's remaining parameters are still
      // snapped.
      if (p[k] <= 0.0f) {
        error = true;
        continue;
      }
      p[k] = nearest(p[k]);
      // Only the snapped parameter is copied, which keeps the backup in step without overwriting
      // its other values.
      if (BackupValueRecords != nullptr && BackupValueRecords[i] != nullptr)
        BackupValueRecords[i]->parameters[k] = p[k];
    }
    if (CheckFails(rule.check, p)) error = true;
  }
  if (!error) return 0;
  WarnFromFrame("Component Value Error (NEGATIVE)");
  return 1;
}

}  // namespace

// Coarser than E24: 5000 becomes 4700 here and 5100 there.
float NearestE12Value(float x) {
  return NearestSeriesValue(x, kE12Bins);
}

float NearestE24Value(float x) {
  return NearestSeriesValue(x, kE24Bins);
}

int32_t RoundComponentsToE12() {
  return RoundComponents(NearestE12Value);
}

// Values already rounded to E12 stay put, because each of them is also an E24 value.
int32_t RoundComponentsToE24() {
  return RoundComponents(NearestE24Value);
}

}  // namespace kv
