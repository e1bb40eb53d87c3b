// The fields of the current driver record that the enclosure simulations read and write,
// reached by their byte offsets in the record (the offsets are the file's): decimal texts of
// 11 bytes, and 32-bit ints and floats. A text with a range (a Thiele-Small text, an enclosure
// text of records/enclosure_box_texts.h, or one of records/driver_record_texts.h: the tails,
// import adjustments and model texts) reads as its number only when the range accepts the
// whole text (a blank one as 0, "not given"); a refused one reads as NaN, which every
// simulation's checks decline, also where 0 would be a valid value (Rg, the offset). The other
// texts are parsed with atof semantics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "records/enclosure_box_texts.h"
#include "records/driver_record.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"

namespace kv {

// Byte offsets of the fields read by the enclosure simulations.
enum EnclosureDriverField : int32_t {
  kFieldRe = 1024,
  kFieldQes = 1035,
  kFieldLe = 1057,
  kFieldBl = 1068,
  kFieldEfficiency = 1101,
  kFieldQms = 1112,
  kFieldVas = 1123,
  kFieldDiameter = 1134,
  kFieldXmax = 1156,
  kFieldMms = 1167,
  kFieldFs = 1178,
  kFieldGapHeight = 1200,
  kFieldCoilHeight = 1211,
  kFieldRvc = 1222,
  kFieldRmt = 1233,
  kFieldRtot = 1244,
  kFieldKtmp = 1255,
  kFieldMagnetType = 1266,  // a 20-byte text
  kFieldZmin = 1286,
  kFieldPin = 1297,
  kFieldRg = 1319,
  kFieldModelLe1k = 1513,
  kFieldModelZe10k = 1524,
  kFieldModelR1 = 1535,  // R1..R4 at 1535 + 22 n, L1..L4 at 1546 + 22 n
  kFieldModelL1 = 1546,
  kFieldModelR5 = 1623,
  kFieldModelKr = 1634,  // Kr, Xr, Ki, Xi 11 bytes apart
  kFieldCrossoverOn = 25808,
  kFieldBlSlope = 25816,
  kFieldCasSlope = 25820,
  kFieldCasType = 25824,
  kFieldIncludeBl = 25828,
  kFieldIncludeCas = 25832,
  kFieldIncludePortZ = 25836,
  kFieldIncludeTemperature = 25840,
  kFieldMotorModel = 25844,
  kFieldSemiLeb = 27436,  // floats: Leb (mH), Ke (sH), Le (mH), Rss (ohm)
  kFieldSemiKe = 27440,
  kFieldSemiLe = 27444,
  kFieldSemiRss = 27448,
  kFieldIncludeLe = 27476,
  kFieldFemBox = 27480,
  kFieldPortResonances = 27484,
  kFieldVoiceCoilModel = 27500,
  kFieldRearVb = 27516,
  kFieldFrontVb = 27527,
  kFieldRearQb = 27538,
  kFieldFrontQb = 27549,
  kFieldRearFb = 27560,
  kFieldFrontFb = 27571,
  kFieldRadiatorFp = 27582,
  kFieldPortQp = 27593,  // also the passive radiator's Qp
  kFieldRadiatorVap = 27604,
  kFieldRadiatorDiameter = 27615,
  kFieldLineLength = 27626,    // m
  kFieldLineStuffing = 27637,  // kg/m^3
  kFieldLineTaper = 27648,     // line area / cone area
  kFieldPortDiameter = 27765,
  kFieldDualPortDiameter = 27776,
  kFieldQuadPortDiameter = 27787,
  kFieldLastType = 27944,
  kFieldBoxDiffraction = 28076,
  kFieldIsobaric = 28140,
  kFieldConfiguration = 28144,
  kFieldRadiatorCount = 28152,  // int
};
constexpr int32_t kDriverTextBytes = 11;
constexpr int32_t kMagnetTypeBytes = 20;

inline char* DriverField(DriverRecord& r, int32_t offset) {
  return reinterpret_cast<char*>(&r) + offset;
}
inline const char* DriverField(const DriverRecord& r, int32_t offset) {
  return reinterpret_cast<const char*>(&r) + offset;
}
// The range of the Thiele-Small, enclosure or other ranged record text at record `offset`, or
// null for any other field.
inline const DriverTextRange* DriverFieldRange(int32_t offset) {
  constexpr int32_t kBase = int32_t(offsetof(DriverRecord, parameters));
  if (offset >= kBase && offset < kBase + int32_t(sizeof(DriverParameterTexts)))
    return FindDriverTextRange(size_t(offset - kBase));
  if (const DriverTextRange* range = FindEnclosureTextRange(offset)) return range;
  if (offset < 0) return nullptr;
  return FindDriverRecordTextRange(size_t(offset));
}
inline double DriverTextValue(const DriverRecord& r, int32_t offset) {
  if (const DriverTextRange* range = DriverFieldRange(offset)) {
    double value = 0.0;
    if (!DriverTextFault(*range, FieldText(DriverField(r, offset), kDriverTextBytes), &value)
             .empty())
      return std::numeric_limits<double>::quiet_NaN();
    return value;
  }
  return ParseFieldNumber(DriverField(r, offset), kDriverTextBytes);
}
inline void SetDriverText(DriverRecord& r, int32_t offset, const char* text) {
  CopyFieldText(DriverField(r, offset), kDriverTextBytes, text);
}
inline int32_t DriverInt(const DriverRecord& r, int32_t offset) {
  int32_t v;
  std::memcpy(&v, DriverField(r, offset), sizeof v);
  return v;
}
inline void SetDriverInt(DriverRecord& r, int32_t offset, int32_t v) {
  std::memcpy(DriverField(r, offset), &v, sizeof v);
}
inline float DriverFloat(const DriverRecord& r, int32_t offset) {
  float v;
  std::memcpy(&v, DriverField(r, offset), sizeof v);
  return v;
}
inline void SetDriverFloat(DriverRecord& r, int32_t offset, float v) {
  std::memcpy(DriverField(r, offset), &v, sizeof v);
}

}  // namespace kv
