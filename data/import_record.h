// The imports into a driver record, all or nothing: each reads the file text into scratch
// curves or texts and copies them into the record only when the whole import succeeded;
// any refusal leaves the record as it was. The converter dialogs call these and show the
// message of a refusal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/driver_record.h"
#include "data/import_parse.h"
#include "data/import_resample.h"

namespace kv {

// The three members of the column converter design.
enum class ColumnConverter : int32_t { kImp = 0, kLms = 1, kClio = 2 };

// Import source codes of the record's import source word.
constexpr int32_t kImportSourceImp = 1;
constexpr int32_t kImportSourceLms = 2;
constexpr int32_t kImportSourceClio = 3;
constexpr int32_t kImportSourceClioThieleSmall = 4;
constexpr int32_t kImportSourceDaasMagnitude = 5;
constexpr int32_t kImportSourceDaasPhase = 6;
constexpr int32_t kImportSourceDaasThieleSmall = 7;
constexpr int32_t kImportSourceLmsThieleSmall = 8;

enum class ImportStatus : int32_t {
  kImported = 0,
  kNoEfficiency,     // IMP amplitude import with an efficiency of 0 or less
  kBadColumns,       // no frequency column within total columns 2..5
  kNoRows,           // the text holds no complete row (or pair)
  kNoDataInRange,    // rows exist, but none lies on the frequency grid
  kNoParameters,     // no Thiele-Small key with a value
  kTooFewNumbers,    // fewer than twelve numbers for the DAAS Thiele-Small import
  kLevelOutOfRange,  // a level above kMaxImportLevelDb: no measurement holds it
  kParameterRefused,  // a Thiele-Small value outside its text's range (DriverTextFault)
  kCorrectionRefused,  // a correction text its range refuses (CorrectionTextsFault)
  kNotANumber,        // a run of number characters in the data that is not one number
  kNameRefused,       // a CLIO series file name that gives no angle, or one out of range
};

// The highest level an import takes, dB: far above any sound a measurement can record, and
// low enough that its pressure 10^(L/20) stays finite in float and its square in double.
constexpr double kMaxImportLevelDb = 500.0;
// True when every level of the curve is at most kMaxImportLevelDb.
bool LevelsWithinRange(std::span<const float> level_db);

// The correction edits as typed, each read whole against the range of the record text it is
// stored in (Efficiency 1W/1m, Import Delay, Import Level Scale).
struct CorrectionTexts {
  std::string_view efficiency;  // dB at 1 W / 1 m
  std::string_view delay;       // ms
  std::string_view scale;       // dB
};

// The first refusal among the three texts (DriverTextFault of each one's range), or "". An
// import with a refused text changes nothing (kCorrectionRefused).
std::string CorrectionTextsFault(const CorrectionTexts& texts);
// The values of the three texts once CorrectionTextsFault has accepted them (a blank one 0).
AmplitudeCorrection CorrectionsOf(const CorrectionTexts& texts, bool add_efficiency);

// Copies the three correction texts into the record (efficiency, import delay, import
// level scale); a text its range refuses leaves the record's text as it was. The dialogs'
// Cancel does this too.
void StoreCorrectionTexts(DriverRecord& record, const CorrectionTexts& texts);

// The values of the last grid point computed (748), for the dialog's readouts.
struct ImportReadout {
  double frequency = 0.0;
  double magnitude = 0.0;
  double phase = 0.0;
};

// "Amplitude" (SPL dB and phase; the corrections are stored) or "Impedance" (magnitude and
// phase) of a column converter. On success the two curves are replaced whole, the import
// source is the member's and DriverPlotMode becomes 0 (amplitude) or 1 (impedance). A run
// in the data that is not one number refuses the import (kNotANumber) and its
// ImportNumberFaultText goes to `refusal`.
ImportStatus ImportColumnCurve(ColumnConverter converter, bool amplitude,
                               std::span<const char> text, const ImportColumnSettings& settings,
                               const CorrectionTexts& corrections, const FrequencyGridArray& grid,
                               DriverRecord& record, ImportReadout* readout = nullptr,
                               std::string* refusal = nullptr);

// One curve of the DAAS converter; the SPL buttons also store the corrections. Source 5
// after a magnitude, 6 after a phase; DriverPlotMode 0 after SPL, 1 after impedance.
// `readout` gets point 748 of the imported curve as its magnitude or phase. A run that is
// not one number refuses the import as ImportColumnCurve does.
ImportStatus ImportDaasCurve(DaasCurve curve, std::span<const char> text,
                             const CorrectionTexts& corrections, const FrequencyGridArray& grid,
                             DriverRecord& record, ImportReadout* readout = nullptr,
                             std::string* refusal = nullptr);

// Thiele-Small import of a converter (LMS: 14 keys, source 8; CLIO: 12 keys, source 4;
// DAAS: see ImportDaasThieleSmall). Only the texts named by the keys change. A value that its
// text's range refuses, or one that is not one number, refuses the whole import
// (kParameterRefused, the record unchanged) and its refusal goes to `refusal`.
ImportStatus ImportKeyedThieleSmall(ColumnConverter converter, std::span<const char> text,
                                    DriverRecord& record, std::string* refusal = nullptr);
ImportStatus ImportDaasThieleSmall(std::span<const char> text, DriverRecord& record,
                                   std::string* refusal = nullptr);

}  // namespace kv
