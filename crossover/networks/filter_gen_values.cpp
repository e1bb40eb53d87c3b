// The plan record of the special filter generators, the class of each filter type and the
// standard validation by class that the table-driven generators share.
#include "crossover/networks/filter_gen_values.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "records/record_text.h"

namespace kv {

// Keeps a plan's values as an ordered list of row, field and number, and supplies the input checks
// the generators share. Set narrows each value to float without testing it, so an overflow is only
// found by AllFinite; on a full list it asserts, or drops the write where asserts are off. Value
// searches from the end, so the latest write wins. CheckStandardFilterInputs converts the texts
// that the type's class needs, writes the results into the caller's inputs and returns the first
// failing message.
void FilterPlan::Set(int32_t row, int32_t field, long double value) {
  assert(count < kFilterPlanMaxWrites);
  if (count >= kFilterPlanMaxWrites) return;
  writes[count++] = {row, field, static_cast<float>(value)};
}

bool PlanWritesFinite(const FilterValueWrite* writes, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!std::isfinite(writes[i].value)) return false;
  return true;
}

bool FilterPlan::AllFinite() const {
  return PlanWritesFinite(writes.data(), count);
}

float FilterPlan::Value(int32_t row, int32_t field, bool* written) const {
  for (int32_t i = count - 1; i >= 0; --i) {
    if (writes[i].row == row && writes[i].field == field) {
      if (written) *written = true;
      return writes[i].value;
    }
  }
  if (written) *written = false;
  // A stored NaN would look the same as no write, so only `written` tells them apart.
  return std::numeric_limits<float>::quiet_NaN();
}

FilterClass FilterTypeClass(int32_t type) {
  // Band-pass: 8-11, 18-20, 25, 26, 29-40, 43, 44; high-pass: 4-7, 15-17, 23, 24, 27, 41, 45.
  if ((type >= 8 && type <= 11) || (type >= 18 && type <= 20) || type == 25 || type == 26 ||
      (type >= 29 && type <= 40) || type == 43 || type == 44)
    return FilterClass::BandPass;
  if ((type >= 4 && type <= 7) || (type >= 15 && type <= 17) || type == 23 || type == 24 ||
      type == 27 || type == 41 || type == 45)
    return FilterClass::HighPass;
  // Everything not listed lands here, including numbers outside 0 to 46, so callers must check the
  // range themselves.
  return FilterClass::LowPass;
}

float ConvertFilterText(std::string_view text) {
  // The whole text, one finite number a float holds; anything else is not given (0), which the
  // checks below ask for again.
  const std::string whole(text.substr(0, text.find('\0')));
  double value = 0.0;
  if (!ValueTextFault("", whole.c_str(), -double(FLT_MAX), double(FLT_MAX), "", &value).empty())
    return 0.0f;
  // The limits above keep this cast from overflowing. Negative numbers do get through and are
  // refused by the callers' `> 0` tests.
  return static_cast<float>(value);
}

const char* CheckStandardFilterInputs(int32_t type, FilterGenInputs& in) {
  if (!(in.r_load > 0)) return kMsgEnterRLoad;
  switch (FilterTypeClass(type)) {
    case FilterClass::LowPass:
      in.f_low = ConvertFilterText(in.low_text);
      if (!(in.f_low > 0)) return kMsgEnterLowPass;
      // Required by class, not by type, so a passive low-pass is refused without Ro as well.
      if (!(in.ro > 0)) return kMsgEnterRo;
      return nullptr;
    case FilterClass::HighPass:
      in.f_high = ConvertFilterText(in.high_text);
      if (!(in.f_high > 0)) return kMsgEnterHighPass;
      if (!(in.co > 0)) return kMsgEnterCo;
      return nullptr;
    case FilterClass::BandPass:
      in.f_high = ConvertFilterText(in.high_text);
      in.f_low = ConvertFilterText(in.low_text);
      if (!(in.f_high > 0) || !(in.f_low > 0)) return kMsgEnterCutOff;
      // The high-pass cut-off is the band's lower edge; equal cut-offs are refused, so the
      // bandwidth below stays positive. 500 and 5000 Hz give a centre of about 1581 Hz and a
      // bandwidth of 4500 Hz.
      if (!(in.f_high < in.f_low)) return kMsgHighBelowLow;
      if (!(in.ro > 0)) return kMsgEnterRo;
      if (!(in.co > 0)) return kMsgEnterCo;
      in.fc = static_cast<float>(std::sqrt(static_cast<long double>(in.f_high) * in.f_low));
      in.bandwidth = in.f_low - in.f_high;
      return nullptr;
  }
  return nullptr;
}

}  // namespace kv
