// The component label texts and the default optimise flags, built by one walk over the element
// list with a fixed table of entries per element type.
#include "store/cad_labels.h"

#include <cstdio>
#include <string>

#include "store/cad_store.h"
#include "records/record_text.h"
#include "store/global_store.h"

namespace kv {

namespace {

enum class Flag : int8_t { Off = 0, On = 1, Fixed = 2 };

// One adjustable value of an element: designator letter, parameter, format, suffix, flag.
struct Entry {
  char letter;
  int8_t parameter;
  bool two_decimals;  // "%.2f" instead of "%f"
  const char* suffix;
  Flag flag;
};

constexpr Entry kR = {'R', 0, false, " ohm", Flag::On};
constexpr Entry kC = {'C', 2, false, " uF", Flag::On};
constexpr Entry kL = {'L', 1, false, " mH", Flag::On};
constexpr Entry kGain = {'A', 0, false, " Ku", Flag::Off};

class LabelWriter {
 public:
  int32_t count() const { return n_; }

  void Value(const Entry& e, const CadValueRecord& v) {
    if (n_ < kComponentLabelCount) {
      char number[64];
      std::snprintf(number, sizeof number, e.two_decimals ? "%.2f" : "%f",
                    double(v.parameters[e.parameter]));
      number[8] = '\0';  // the printed number keeps its first 8 characters
      char text[kComponentLabelBytes + 64];
      std::snprintf(text, sizeof text, "%c%d = %s%s", e.letter, n_, number, e.suffix);
      Store(text);
      int32_t& flag = ComponentOptimizeFlags[n_];
      if (e.flag == Flag::Fixed)
        flag = kOptimizeFixed;
      else if (flag == kOptimizeFixed)
        flag = e.flag == Flag::On ? kOptimizeOn : kOptimizeOff;
    }
    ++n_;
  }

  // A text that names no adjustable value; its flag is always 9999.
  void Fixed(const std::string& text) {
    if (n_ < kComponentLabelCount) {
      Store(text.c_str());
      ComponentOptimizeFlags[n_] = kOptimizeFixed;
    }
    ++n_;
  }

 private:
  void Store(const char* text) {
    if (ComponentLabels[n_] != nullptr)
      CopyFieldText(ComponentLabels[n_], kComponentLabelBytes, text);
  }
  int32_t n_ = 0;
};

void ElementEntries(LabelWriter& out, const CadElementRecord& el, const CadValueRecord& v) {
  if (IsAmplifierType(el.type)) {
    out.Value(kGain, v);
    return;
  }
  switch (el.type) {
    case kCadResistorV:
    case kCadResistorH:
      out.Value(kR, v);
      break;
    case kCadCapacitorV:
    case kCadCapacitorH:
      out.Value(kC, v);
      break;
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
      out.Value(kL, v);
      out.Value(kR, v);
      break;
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      out.Value(kC, v);
      out.Value(kR, v);
      break;
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      out.Value(kC, v);
      out.Value(kL, v);
      out.Value(kR, v);
      break;
    case kCadDriver:
      out.Fixed(DriverDesignatorText(el.driver_kind, out.count()));
      break;
    case kCadVariableResistorH:
      out.Value({'R', 0, false, " Kr", Flag::On}, v);
      break;
    case kCadVariableInductorH:
      out.Value({'L', 0, false, " Ki", Flag::On}, v);
      break;
    case kCadSuperComponent: {
      switch (SuperComponentEntriesOf(v.parameters[3])) {
        case SuperComponentEntries::Gain:
          out.Value(kGain, v);
          break;
        case SuperComponentEntries::NotImplemented: {
          char text[48];
          std::snprintf(text, sizeof text, "T%d = Not Implemented", out.count());
          out.Fixed(text);
          break;
        }
        case SuperComponentEntries::GainAndDelay:
          out.Value(kGain, v);
          out.Value({'T', 11, false, " ms", Flag::Off}, v);
          break;
        case SuperComponentEntries::None:
          break;
      }
      break;
    }
    case kCadFilterModule: {
      out.Value({'F', 13, true, " Ku[dB]", Flag::Off}, v);
      out.Value({'F', 6, true, " Hz[Fo]", Flag::Off}, v);
      out.Value({'F', 11, false, " Del[ms]", Flag::Fixed}, v);
      const int32_t numbers = FilterModuleNumberCount(v.parameters[3]);
      if (numbers == 5) out.Value({'F', 9, false, " [Q]", Flag::Off}, v);
      if (numbers >= 4) out.Value({'F', 10, true, " Ku[dB]", Flag::Off}, v);
      break;
    }
    default:
      break;  // input, marker and grounds hold no value
  }
}

}  // namespace

const DriverRecord* DriverRecordOfKind(int32_t kind) {
  if (kind < 0 || kind > kDriverSlotCount) return nullptr;
  return kind == 0 ? CurrentDriverRecord : DriverSlotRecords[kind - 1];
}

std::string DriverDesignatorText(int32_t kind, int32_t number) {
  static constexpr char kLetters[kDriverSlotCount + 1] = {'D', 'W', 'U', 'M', 'T', 'S'};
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
  if (!(alignment > -1.0f && alignment < 16.0f)) return SuperComponentEntries::None;
  const int32_t a = static_cast<int32_t>(alignment);  // truncated toward zero
  if (a == 15) return SuperComponentEntries::GainAndDelay;
  if ((a >= 8 && a <= 11) || a == 13) return SuperComponentEntries::NotImplemented;
  return SuperComponentEntries::Gain;
}

int32_t FilterModuleNumberCount(float type) {
  if (type == 3.0f) return 5;
  if (type == 4.0f || type == 5.0f || type == 6.0f || type == 7.0f) return 4;
  return 3;
}

bool FilterModuleTypeKnown(float type) {
  return type >= 0.0f && type <= 7.0f && type == static_cast<float>(static_cast<int32_t>(type));
}

int32_t BuildComponentLabels() {
  if (ComponentLabels == nullptr) return 0;
  for (int32_t i = 0; i < kComponentLabelCount; ++i)
    if (ComponentLabels[i] != nullptr)
      CopyFieldText(ComponentLabels[i], kComponentLabelBytes, "***");
  if (!CadTablesExist()) return 0;
  LabelWriter out;
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; ++e)
    ElementEntries(out, *CadElements[e], *CadValueRecords[e]);
  return out.count() < kComponentLabelCount ? out.count() : kComponentLabelCount;
}

}  // namespace kv
