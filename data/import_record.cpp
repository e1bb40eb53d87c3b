// All-or-nothing imports into the driver record: scratch curves and texts first, the
// record only after every check passed.
#include "data/import_record.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "data/import_thiele_small.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"

namespace kv {

namespace {

// Imports curves and Thiele-Small parameters into a driver record. The curve imports check the
// correction texts, parse the file, resample onto the frequency grid and check the levels before
// copying arrays, while the parameter imports read into a scratch set of texts and apply it at the
// end. Each early return comes before the first write to the record's fields, so new checks belong
// above those writes. CorrectionTextsFault must run before CorrectionsOf and StoreCorrectionTexts,
// which turn a refused text into 0 or skip it without reporting.
constexpr size_t kLastComputedPoint = kFrequencyGridPoints - 2;  // 748

// The range is looked up by the field's byte offset and dereferenced at once, so the range table
// must hold an entry for this field.
const DriverTextRange& EfficiencyRange() {
  return *FindDriverTextRange(offsetof(DriverParameterTexts, efficiency));
}
// `k` picks one of the adjoining fixed-size texts: 0 is the delay and 1 the scale.
const DriverTextRange& ImportAdjustRange(int32_t k) {
  return *FindDriverRecordTextRange(offsetof(DriverRecord, import_adjust_texts) +
                                    size_t(k) * kDriverParameterTextSize);
}

// A correction text's value once CorrectionTextsFault has accepted it (a blank text is 0).
double CorrectionValue(const DriverTextRange& range, std::string_view text) {
  double value = 0.0;
  // A refused text counts as 0 whatever the check left in `value`.
  return DriverTextFault(range, text, &value).empty() ? value : 0.0;
}

// Stores `text` into `field` when its range accepts it.
void StoreAccepted(char* field, const DriverTextRange& range, std::string_view text) {
  if (DriverTextFault(range, text).empty()) CopyFieldText(field, kDriverParameterTextSize, text);
}

int32_t CurveSourceOf(ColumnConverter converter) {
  switch (converter) {
    case ColumnConverter::kImp:
      return kImportSourceImp;
    case ColumnConverter::kLms:
      return kImportSourceLms;
    case ColumnConverter::kClio:
      return kImportSourceClio;
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return kImportSourceImp;
}

void CopyCurve(float (&to)[kDriverCurvePoints],
               const std::array<float, kFrequencyGridPoints>& from) {
  // The copy length comes from the destination, so a shorter source array would be read past its
  // end.
  static_assert(kDriverCurvePoints == kFrequencyGridPoints);
  std::memcpy(to, from.data(), sizeof to);
}

ImportStatus NotANumber(const ImportNumberFault& fault, std::string* refusal) {
  if (refusal != nullptr) *refusal = ImportNumberFaultText(fault);
  return ImportStatus::kNotANumber;
}

}  // namespace

// The negated comparison makes a NaN count as out of range, which `level > kMaxImportLevelDb`
// would let through. Only the upper limit is checked.
bool LevelsWithinRange(std::span<const float> level_db) {
  for (const float level : level_db)
    if (!(level <= kMaxImportLevelDb)) return false;
  return true;
}

AmplitudeCorrection CorrectionsOf(const CorrectionTexts& texts, bool add_efficiency) {
  AmplitudeCorrection c;
  c.efficiency_db = CorrectionValue(EfficiencyRange(), texts.efficiency);
  c.delay_ms = CorrectionValue(ImportAdjustRange(0), texts.delay);
  c.scale_db = CorrectionValue(ImportAdjustRange(1), texts.scale);
  c.add_efficiency = add_efficiency;
  return c;
}

// Gives the first fault in the order efficiency, delay, scale; an empty string means that all
// three were accepted.
std::string CorrectionTextsFault(const CorrectionTexts& texts) {
  std::string fault = DriverTextFault(EfficiencyRange(), texts.efficiency);
  if (fault.empty()) fault = DriverTextFault(ImportAdjustRange(0), texts.delay);
  if (fault.empty()) fault = DriverTextFault(ImportAdjustRange(1), texts.scale);
  return fault;
}

void StoreCorrectionTexts(DriverRecord& record, const CorrectionTexts& texts) {
  StoreAccepted(record.parameters.efficiency, EfficiencyRange(), texts.efficiency);
  StoreAccepted(record.import_adjust_texts[0], ImportAdjustRange(0), texts.delay);
  StoreAccepted(record.import_adjust_texts[1], ImportAdjustRange(1), texts.scale);
}

ImportStatus ImportColumnCurve(ColumnConverter converter, bool amplitude,
                               std::span<const char> text, const ImportColumnSettings& settings,
                               const CorrectionTexts& corrections, const FrequencyGridArray& grid,
                               DriverRecord& record, ImportReadout* readout,
                               std::string* refusal) {
  // The texts are checked for impedance imports too, although only the amplitude path uses and
  // stores them.
  if (!CorrectionTextsFault(corrections).empty()) return ImportStatus::kCorrectionRefused;
  const bool imp = converter == ColumnConverter::kImp;
  const AmplitudeCorrection correction = CorrectionsOf(corrections, imp);
  // Only the IMP converter adds the efficiency to the level, so only it needs one above zero. A
  // blank text reads as 0 and is refused here.
  if (amplitude && imp && !(correction.efficiency_db > 0.0)) return ImportStatus::kNoEfficiency;
  if (!ColumnSettingsUsable(settings)) return ImportStatus::kBadColumns;
  ImportNumberFault fault;
  const std::vector<ImportRow> rows = ReadColumnRows(text, settings, &fault);
  // `line` is 0 until NumberFaultAt fills it with a number from 1 up. A fault also leaves `rows`
  // empty, so this test must come before the one for no rows, or the reason would be lost.
  if (fault.line != 0) return NotANumber(fault, refusal);
  if (rows.empty()) return ImportStatus::kNoRows;

  std::array<float, kFrequencyGridPoints> magnitude;
  std::array<float, kFrequencyGridPoints> phase;
  const int32_t filled = amplitude ? ResampleAmplitude(rows, grid, correction, magnitude, phase)
                                   : ResampleImpedance(rows, grid, magnitude, phase);
  if (filled == 0) return ImportStatus::kNoDataInRange;
  // The ceiling applies to levels only; impedance values are stored without it.
  if (amplitude && !LevelsWithinRange(magnitude)) return ImportStatus::kLevelOutOfRange;

  if (amplitude) {
    StoreCorrectionTexts(record, corrections);
    CopyCurve(record.curves.spl_db, magnitude);
    CopyCurve(record.curves.spl_phase, phase);
  } else {
    CopyCurve(record.curves.impedance, magnitude);
    CopyCurve(record.curves.impedance_phase, phase);
  }
  record.import_source = CurveSourceOf(converter);
  // 0 goes with the sound pressure curves and 1 with the impedance curves, as in ImportDaasCurve.
  record.driver_plot_mode = amplitude ? 0 : 1;
  if (readout != nullptr)
    *readout = {grid[kLastComputedPoint], magnitude[kLastComputedPoint], phase[kLastComputedPoint]};
  return ImportStatus::kImported;
}

ImportStatus ImportDaasCurve(DaasCurve curve, std::span<const char> text,
                             const CorrectionTexts& corrections, const FrequencyGridArray& grid,
                             DriverRecord& record, ImportReadout* readout,
                             std::string* refusal) {
  // The two flags split the four curves both ways: `spl` decides the correction texts and the plot
  // mode, `magnitude` the import source and the readout field.
  const bool spl = curve == DaasCurve::kSplMagnitude || curve == DaasCurve::kSplPhase;
  const bool magnitude =
      curve == DaasCurve::kSplMagnitude || curve == DaasCurve::kImpedanceMagnitude;
  if (!CorrectionTextsFault(corrections).empty()) return ImportStatus::kCorrectionRefused;
  ImportNumberFault fault;
  const std::vector<ImportPair> pairs = ReadPlainPairs(text, &fault);
  if (fault.line != 0) return NotANumber(fault, refusal);
  if (pairs.empty()) return ImportStatus::kNoRows;
  std::array<float, kFrequencyGridPoints> values;
  // Efficiency is not added for these files, yet its text still has to be valid and is stored with
  // the other two for the SPL curves.
  if (ResampleDaas(pairs, grid, curve, CorrectionsOf(corrections, false), values) == 0)
    return ImportStatus::kNoDataInRange;
  if (curve == DaasCurve::kSplMagnitude && !LevelsWithinRange(values))
    return ImportStatus::kLevelOutOfRange;

  if (spl) StoreCorrectionTexts(record, corrections);
  // One import replaces one array only, so the matching magnitude or phase keeps what an earlier
  // import or edit left there.
  switch (curve) {
    case DaasCurve::kSplMagnitude:
      CopyCurve(record.curves.spl_db, values);
      break;
    case DaasCurve::kSplPhase:
      CopyCurve(record.curves.spl_phase, values);
      break;
    case DaasCurve::kImpedanceMagnitude:
      CopyCurve(record.curves.impedance, values);
      break;
    case DaasCurve::kImpedancePhase:
      CopyCurve(record.curves.impedance_phase, values);
      break;
  }
  record.import_source = magnitude ? kImportSourceDaasMagnitude : kImportSourceDaasPhase;
  record.driver_plot_mode = spl ? 0 : 1;
  // Only the frequency and the value of the imported kind are written; the other readout field
  // keeps what the caller had in it.
  if (readout != nullptr) {
    readout->frequency = grid[kLastComputedPoint];
    (magnitude ? readout->magnitude : readout->phase) = values[kLastComputedPoint];
  }
  return ImportStatus::kImported;
}

ImportStatus ImportKeyedThieleSmall(ColumnConverter converter, std::span<const char> text,
                                    DriverRecord& record, std::string* refusal) {
  // IMP has no keyed parameter reader here, and without this return it would be read as CLIO,
  // since the code below only tells LMS from the rest.
  if (converter == ColumnConverter::kImp) return ImportStatus::kNoParameters;
  ThieleSmallTexts scratch = ThieleSmallTextsOf(record);
  const bool lms = converter == ColumnConverter::kLms;
  const int32_t stored =
      lms ? ReadLmsThieleSmall(text, scratch) : ReadClioThieleSmall(text, scratch);
  // The refusal is tested before the count, so a refused parameter is reported as such even when
  // nothing was stored.
  if (!scratch.refusal.empty()) {
    if (refusal != nullptr) *refusal = scratch.refusal;
    return ImportStatus::kParameterRefused;
  }
  if (stored == 0) return ImportStatus::kNoParameters;
  ApplyThieleSmallTexts(record, scratch);
  record.import_source = lms ? kImportSourceLmsThieleSmall : kImportSourceClioThieleSmall;
  return ImportStatus::kImported;
}

ImportStatus ImportDaasThieleSmall(std::span<const char> text, DriverRecord& record,
                                   std::string* refusal) {
  ThieleSmallTexts scratch = ThieleSmallTextsOf(record);
  // The count is tested first here, unlike in ImportKeyedThieleSmall: a result of 0 means too few
  // numbers whatever `scratch.refusal` holds.
  if (ReadDaasThieleSmall(text, scratch) == 0) return ImportStatus::kTooFewNumbers;
  if (!scratch.refusal.empty()) {
    if (refusal != nullptr) *refusal = scratch.refusal;
    return ImportStatus::kParameterRefused;
  }
  // The first write to the record; both returns above leave it with its old parameters and import
  // source.
  ApplyThieleSmallTexts(record, scratch);
  record.import_source = kImportSourceDaasThieleSmall;
  return ImportStatus::kImported;
}

}  // namespace kv
