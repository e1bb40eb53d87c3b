// The component label texts and the default optimise flags, built by one walk over the element
// list with a fixed table of entries per element type.
#include "store/cad_labels.h"

#include <cstdio>
#include <string>

#include "records/record_text.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Gives the schematic's adjustable values running numbers, label texts and default optimise flags.
// BuildComponentLabels resets the texts and runs the walk, which asks ComponentValueEntriesOf what
// each element holds and adds up the counts. WriteComponentLabel then fills ComponentLabels and
// ComponentOptimizeFlags for the numbers below 256. A number depends only on position: a change in
// how many entries an element adds renumbers everything after it, and a change in their order
// swaps numbers within it.
enum class LabelFlag : int8_t { Off = 0, On = 1, Fixed = 2 };

// How the labels show a number of each kind: designator letter, format, suffix, default flag.
struct LabelStyle {
  char letter;
  bool two_decimals;  // "%.2f" instead of "%f"
  const char* suffix;
  LabelFlag flag;
};

// WriteComponentLabel handles Driver and NotImplemented before it asks for a style, so the '?'
// style is a fallback that also locks the number.
LabelStyle LabelStyleOf(ComponentValueKind kind) {
  using K = ComponentValueKind;
  switch (kind) {
    case K::Resistance:
      return {'R', false, " ohm", LabelFlag::On};
    case K::Capacitance:
      return {'C', false, " uF", LabelFlag::On};
    case K::Inductance:
      return {'L', false, " mH", LabelFlag::On};
    case K::Gain:
      return {'A', false, " Ku", LabelFlag::Off};
    // The solvers refuse variable parts: their numbers stay locked.
    case K::VariableResistance:
      return {'R', false, " Kr", LabelFlag::Fixed};
    case K::VariableInductance:
      return {'L', false, " Ki", LabelFlag::Fixed};
    case K::SuperDelay:
      return {'T', false, " ms", LabelFlag::Off};
    case K::FilterGain:
      return {'F', true, " Ku[dB]", LabelFlag::Off};
    case K::FilterFrequency:
      return {'F', true, " Hz[Fo]", LabelFlag::Off};
    case K::FilterDelay:
      return {'F', false, " Del[ms]", LabelFlag::Fixed};
    case K::FilterQ:
      return {'F', false, " [Q]", LabelFlag::Off};
    case K::FilterShelfGain:
      return {'F', true, " Ku[dB]", LabelFlag::Off};
    case K::Driver:
    case K::NotImplemented:
      break;
  }
  return {'?', false, "", LabelFlag::Fixed};
}

// The number is not range-checked here; the loop in BuildComponentLabels keeps it below
// kComponentLabelCount. A slot without a buffer is skipped.
void StoreLabelText(int32_t number, const char* text) {
  if (ComponentLabels[number] != nullptr)
    CopyFieldText(ComponentLabels[number], kComponentLabelBytes, text);
}

// The text and default flag of number `n`, entry `e` of `element`.
void WriteComponentLabel(int32_t n, const ComponentValueEntry& e, const CadElementRecord& element,
                         const CadValueRecord& v) {
  // A reference, because the old flag is read at the end to decide whether the default applies.
  int32_t& flag = ComponentOptimizeFlags[n];
  // Both kinds without a value must return before the parameter is read: their parameter index is
  // -1.
  if (e.kind == ComponentValueKind::Driver) {
    StoreLabelText(n, DriverDesignatorText(element.driver_kind, n).c_str());
    flag = kOptimizeFixed;
    return;
  }
  if (e.kind == ComponentValueKind::NotImplemented) {
    char text[48];
    std::snprintf(text, sizeof text, "T%d = Not Implemented", n);
    StoreLabelText(n, text);
    flag = kOptimizeFixed;
    return;
  }
  const LabelStyle style = LabelStyleOf(e.kind);
  char number[64];
  std::snprintf(number, sizeof number, style.two_decimals ? "%.2f" : "%f",
                double(v.parameters[e.parameter]));
  // 12.5 prints as "12.500000" and is cut to "12.50000". A shorter text such as "3.00" ends before
  // this byte and stays whole.
  number[8] = '\0';  // the printed number keeps its first 8 characters
  char text[kComponentLabelBytes + 64];
  std::snprintf(text, sizeof text, "%c%d = %s%s", style.letter, n, number, style.suffix);
  StoreLabelText(n, text);
  // A fixed kind locks its number on each build. The On or Off default only replaces a 9999 left
  // by an earlier fixed value: when a driver's number passes to a resistor it becomes 1, while a
  // flag already at 0 or 1 is kept.
  if (style.flag == LabelFlag::Fixed)
    flag = kOptimizeFixed;
  else if (flag == kOptimizeFixed)
    flag = style.flag == LabelFlag::On ? kOptimizeOn : kOptimizeOff;
}

}  // namespace

const DriverRecord* DriverRecordOfKind(int32_t kind) {
  if (kind < 0 || kind > kDriverSlotCount) return nullptr;
  return kind == 0 ? CurrentDriverRecord : DriverSlotRecords[kind - 1];
}

std::string DriverDesignatorText(int32_t kind, int32_t number) {
  static constexpr char kLetters[kDriverSlotCount + 1] = {'D', 'W', 'U', 'M', 'T', 'S'};
  // Checked here as well, since a null record does not tell a bad kind from a record not loaded,
  // and the kind indexes kLetters below.
  if (kind < 0 || kind > kDriverSlotCount) return {};
  const DriverRecord* record = DriverRecordOfKind(kind);
  std::string model;
  if (record != nullptr)
    model = std::string(
        FieldText(record->parameters.driver_model, sizeof record->parameters.driver_model));
  char text[kComponentLabelBytes + 64];
  std::snprintf(text, sizeof text, "%c%d %s", kLetters[kind], number, model.c_str());
  return text;
}

SuperComponentEntries SuperComponentEntriesOf(float alignment) {
  // Written as a negated range so that NaN is refused too, before the cast, which is undefined for
  // values an int cannot hold. -0.5 passes and truncates to 0, giving a gain; 15.9 counts as 15.
  if (!(alignment > -1.0f && alignment < 16.0f)) return SuperComponentEntries::None;
  const int32_t a = static_cast<int32_t>(alignment);  // truncated toward zero
  if (a == 15) return SuperComponentEntries::GainAndDelay;
  if ((a >= 8 && a <= 11) || a == 13) return SuperComponentEntries::NotImplemented;
  return SuperComponentEntries::Gain;
}

int32_t FilterModuleNumberCount(float type) {
  // The codes are compared exactly, so 3.5 is no type 3 and gets the three common numbers.
  if (type == 3.0f) return 5;
  if (type == 4.0f || type == 5.0f || type == 6.0f || type == 7.0f) return 4;
  return 3;
}

bool FilterModuleTypeKnown(float type) {
  // The range tests come first so that the cast only sees 0 to 7; NaN fails them. 2.5 truncates to
  // 2, differs from itself and is refused.
  return type >= 0.0f && type <= 7.0f && type == static_cast<float>(static_cast<int32_t>(type));
}

int32_t ComponentValueEntriesOf(const CadElementRecord& element, const CadValueRecord& values,
                                ComponentValueEntry* out) {
  using K = ComponentValueKind;
  int32_t n = 0;
  // Appends without a bound check. The longest list, a type 3 filter module, has 5 entries, which
  // is exactly kMaxComponentEntriesPerElement; a longer one needs that constant raised.
  const auto add = [&](K kind, int8_t parameter) { out[n++] = {kind, parameter}; };
  if (IsAmplifierType(element.type)) {
    add(K::Gain, 0);
    return n;
  }
  switch (element.type) {
    case kCadResistorV:
    case kCadResistorH:
      add(K::Resistance, 0);
      break;
    case kCadCapacitorV:
    case kCadCapacitorH:
      add(K::Capacitance, 2);
      break;
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      add(K::Inductance, 1);
      add(K::Resistance, 0);
      break;
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      add(K::Capacitance, 2);
      add(K::Resistance, 0);
      break;
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      // The order of the calls is the order of the numbers: if the first free number is 7, this
      // element becomes C7, L8 and R9.
      add(K::Capacitance, 2);
      add(K::Inductance, 1);
      add(K::Resistance, 0);
      break;
    case kCadDriver:
      add(K::Driver, -1);
      break;
    case kCadVariableResistorH:
      add(K::VariableResistance, 0);
      break;
    case kCadVariableInductorH:
      // Read from parameter 0, unlike the plain inductance, which sits in parameter 1.
      add(K::VariableInductance, 0);
      break;
    case kCadSuperComponent:
      switch (SuperComponentEntriesOf(values.parameters[3])) {
        case SuperComponentEntries::Gain:
          add(K::Gain, 0);
          break;
        case SuperComponentEntries::NotImplemented:
          add(K::NotImplemented, -1);
          break;
        case SuperComponentEntries::GainAndDelay:
          add(K::Gain, 0);
          add(K::SuperDelay, 11);
          break;
        case SuperComponentEntries::None:
          break;
      }
      break;
    case kCadFilterModule: {
      add(K::FilterGain, 13);
      add(K::FilterFrequency, 6);
      add(K::FilterDelay, 11);
      // With 10 as the first number, type 3 puts Q at F13 and the second gain at F14; types 4 to 7
      // have no Q, so their second gain is F13.
      const int32_t numbers = FilterModuleNumberCount(values.parameters[3]);
      if (numbers == 5) add(K::FilterQ, 9);
      if (numbers >= 4) add(K::FilterShelfGain, 10);
      break;
    }
    default:
      break;  // input, marker and grounds hold no value
  }
  return n;
}

int32_t BuildComponentLabels() {
  // Without the label table the flags are left alone as well.
  if (ComponentLabels == nullptr) return 0;
  // The walk only writes numbers in use, so texts of a longer earlier list would otherwise remain.
  for (int32_t i = 0; i < kComponentLabelCount; ++i)
    if (ComponentLabels[i] != nullptr)
      CopyFieldText(ComponentLabels[i], kComponentLabelBytes, "***");
  int32_t count = 0;
  WalkComponentNumbers(
      [&](int32_t e, const ComponentValueEntry* entries, int32_t n, int32_t first) {
        // The limit can fall inside an element: three values starting at 254 label 254 and 255
        // only, while the count still goes to 257.
        for (int32_t k = 0; k < n && first + k < kComponentLabelCount; ++k)
          WriteComponentLabel(first + k, entries[k], *CadElements[e], *CadValueRecords[e]);
        count = first + n;
      });
  // The walk counts on past the table, so 257 is returned as 256.
  return count < kComponentLabelCount ? count : kComponentLabelCount;
}

}  // namespace kv
