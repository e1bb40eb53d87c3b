// Preferences record: built-in working values, defaults, the copy rules
// between record and working values, the checks a record read from disk must
// pass, and the file "KV_Pref_10.pre" in the base directory.
#include "store/preferences.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "numerics/frequency_ranges.h"
#include "platform/file_io.h"
#include "records/blcas_text_ranges.h"
#include "records/import_column_ranges.h"
#include "records/plot_scale_texts.h"
#include "records/record_text.h"
#include "records/whole_value_text.h"
#include "records/volterra_parameter_ranges.h"
#include "store/global_store.h"

namespace kv {

int32_t FrequencyRangeCodes[4] = {2, 7, 1, 2};
int32_t RoomPlotRangeCodes[2] = {0, 0};
int32_t RoomNodeLimit = kRoomNodeCapacity;
WindowRect WindowGeometryTable[kWindowGeometryCount] = {};
PenEntry PenColourTable[kPenCount] = {};
int32_t PenSelection[kPenCount] = {};

const PenEntry& CurvePenEntry(int32_t entry) {
  return PenColourTable[std::clamp(entry + 1, 1, kPenCount - 1)];
}
PreferenceSettings Preferences = {};

namespace {

constexpr WindowRect kDefaultRects[kDefaultWindowRectCount] = {
    {0, 0, 900, 500},      // 0
    {150, 450, 820, 230},  // 1
    {0, 0, 900, 500},      // 2
    {0, 0, 1016, 720},     // 3
    {0, 0, 675, 455},      // 4
    {0, 460, 675, 255},    // 5
    {660, 60, 355, 652},   // 6
    {0, 0, 900, 500},      // 7
    {150, 450, 500, 400},  // 8
    {0, 0, 1016, 720},     // 9
    {10, 400, 800, 400},   // 10
    {10, 400, 600, 300},   // 11
    {650, 300, 600, 300},  // 12
    {10, 400, 600, 300},   // 13
    {650, 300, 600, 300},  // 14
    {0, 290, 600, 200},    // 15
    {0, 290, 800, 400},    // 16
    {0, 290, 600, 300},    // 17
    {0, 290, 800, 400},    // 18
    {0, 0, 1016, 720},     // 19
    {10, 400, 600, 300},   // 20
    {10, 400, 600, 300},   // 21
    {10, 400, 600, 300},   // 22
    {650, 300, 600, 300},  // 23
    {650, 300, 600, 300},  // 24
    {550, 0, 460, 360},    // 25
    {0, 0, 460, 360},      // 26
    {0, 345, 460, 360},    // 27
    {550, 345, 460, 360},  // 28
    {300, 150, 460, 360},  // 29
    {530, 370, 600, 500},  // 30
    {0, 0, 900, 600},      // 31
    {200, 450, 600, 300},  // 32
    {0, 0, 650, 350},      // 33
    {0, 360, 650, 350},    // 34
    {700, 50, 500, 300},   // 35
    {0, 0, 650, 350},      // 36
    {0, 360, 650, 350},    // 37
    {700, 50, 500, 300},   // 38
    {0, 0, 750, 350},      // 39
    {0, 360, 750, 350},    // 40
    {800, 50, 500, 300},   // 41
    {0, 0, 650, 350},      // 42
    {0, 360, 650, 350},    // 43
    {700, 40, 500, 300},   // 44
    {560, 0, 400, 300},    // 45
    {0, 330, 650, 370},    // 46
    {0, 0, 550, 300},      // 47
    {700, 200, 500, 300},  // 48
    {10, 10, 400, 300},    // 49
    {200, 10, 650, 370},   // 50
    {100, 10, 650, 370},   // 51
    {100, 10, 650, 370},   // 52
    {100, 10, 250, 250},   // 53
    {100, 10, 250, 250},   // 54
    {480, 10, 450, 350},   // 55
    {850, 50, 460, 360},   // 56
    {10, 10, 450, 350},    // 57
    {10, 370, 500, 500},   // 58
    {100, 350, 300, 250},  // 59
    {100, 350, 300, 250},  // 60
    {400, 350, 300, 250},  // 61
    {350, 50, 850, 350},   // 62
    {350, 50, 850, 650},   // 63
    {100, 100, 300, 250},  // 64
    {100, 100, 300, 250},  // 65
    {400, 350, 300, 250},  // 66
    {400, 350, 300, 250},  // 67
    {400, 350, 300, 250},  // 68
    {400, 350, 300, 250},  // 69
    {400, 350, 300, 250},  // 70
    {400, 350, 300, 250},  // 71
    {400, 350, 300, 250},  // 72
    {400, 350, 300, 250},  // 73
    {400, 350, 300, 250},  // 74
    {400, 350, 300, 250},  // 75
    {400, 350, 300, 250},  // 76
    {410, 350, 300, 250},  // 77
    {420, 350, 300, 250},  // 78
    {200, 100, 300, 250},  // 79
    {0, 360, 650, 350},    // 80
    {100, 100, 650, 350},  // 81
    {100, 100, 650, 350},  // 82
    {100, 100, 650, 350},  // 83
    {100, 100, 650, 350},  // 84
    {100, 100, 650, 350},  // 85
    {100, 100, 500, 300},  // 86
};

// PenColourTable built in: red, green, blue, thickness 1, style 1 solid.
constexpr PenEntry kDefaultPens[kPenCount] = {
    {142, 185, 210, 1, 1}, {196, 0, 0, 1, 1},     {0, 164, 0, 1, 1},     {0, 0, 196, 1, 1},
    {196, 0, 196, 1, 1},   {96, 0, 0, 1, 1},      {128, 128, 0, 1, 1},   {0, 196, 255, 1, 1},
    {228, 128, 0, 1, 1},   {0, 128, 128, 1, 1},   {128, 128, 128, 1, 1}, {128, 228, 0, 1, 1},
    {76, 154, 255, 1, 1},  {196, 196, 196, 1, 1}, {0, 0, 0, 1, 1},       {0, 164, 0, 1, 1},
    {164, 0, 0, 1, 1},     {0, 0, 164, 1, 1},     {128, 128, 128, 1, 1},
};
constexpr int32_t kDefaultPenSelected = 1;  // "SPL Curve"

constexpr int32_t kBuiltInIntegerSettings[10] = {3, 10, 5, 10, 1, 0, 0, 10, 10, 4};
constexpr float kRecordIntegerSettings[10] = {3.0f, 10.0f, 3.0f, 10.0f, 0, 0, 0, 0, 0, 0};
constexpr const char* kBuiltInGeneralTexts[5] = {"0.0", "0.0", "200", "344.00", "0.00"};

// Byte offset of the dB-per-division text inside a DriverRecord.
constexpr size_t kDriverPlotResolutionOffset = 28807;
constexpr size_t kTextField = 11;

// Bounded copy into a fixed field: never reads past `src`'s own field size
// (`srcSize`), always leaves `dst` terminated.
void CopyText(char* dst, size_t dstSize, const char* src, size_t srcSize) {
  size_t n = strnlen(src, srcSize);
  if (n >= dstSize) n = dstSize - 1;
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, dstSize - n);
}

template <size_t N>
void SetText(char (&dst)[N], const char* text) {
  CopyText(dst, N, text, std::strlen(text) + 1);
}

void PutFloat(uint32_t& word, float v) {
  std::memcpy(&word, &v, sizeof v);
}

// Words of the BlCasModel block: a float where the default is written with a
// decimal point, an int32 where it is a whole count.
struct ModelWord {
  bool isFloat;
  float value;
};
constexpr ModelWord kBlCasModelDefaults[24] = {
    {true, 20.0f},    {false, 200},      {true, 10.0f}, {true, 0.0f},  {false, 50},
    {true, -0.02f},   {false, 1000},     {false, 0},    {false, 0},    {true, -0.0005f},
    {false, 500},     {true, 0.0f},      {false, 200},  {true, 10.0f}, {true, 0.0f},
    {false, 50},      {true, -0.00002f}, {false, 1},    {false, 0},    {false, 0},
    {true, -0.0015f}, {false, 5750},     {true, 0.0f},  {false, 200},
};

// Largest float that converts to int32 without overflow is just below 2^31.
bool FitsInt32(float v) {
  return std::isfinite(v) && v >= -2147483648.0f && v < 2147483648.0f;
}

uint8_t* DriverPlotResolutionText() {
  return CurrentDriverRecord
             ? reinterpret_cast<uint8_t*>(CurrentDriverRecord) + kDriverPlotResolutionOffset
             : nullptr;
}

}  // namespace

std::string CalibrationTextFault(const char* text, double* db) {
  return ValueTextFault("Calibration", text, -kLevelOffsetLimitDb, kLevelOffsetLimitDb, "dB", db);
}

std::string DelayReadText(float ms) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", double(ms));
  for (int digits = 6; digits <= 9 && float(std::strtod(text, nullptr)) != ms; ++digits)
    std::snprintf(text, sizeof text, "%.*g", digits, double(ms));
  return text;
}

std::string DelayReadValueFault(float ms) {
  char text[40];
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, double(ms));
    if (!std::isfinite(ms) || float(std::strtod(text, nullptr)) == ms) break;
  }
  // The value itself against the range: its shortest text may round onto an end.
  if (ms >= kDelayReadLowestMs && ms <= kDelayReadHighestMs) return {};
  return ValueTextFault("Delay Read", text, kDelayReadLowestMs, kDelayReadHighestMs, "ms");
}

std::string SpeedOfSoundTextFault(const char* text, double* metresPerSecond) {
  return ValueTextFault("Speed of Sound", text, kSpeedOfSoundLowest, kSpeedOfSoundHighest, "m/s",
                        metresPerSecond);
}

std::string TsPageTextFault(TsPageText which, const char* text, double* value) {
  static constexpr struct {
    const char* name;
    double low, high;
    const char* unit;
  } kRanges[] = {
      {"Test Vb", 0.01, 10000.0, "lt"},
      {"Test M", 0.01, 10000.0, "g"},
      {"Fl", kRangeStartHz.front(), kRangeStopHz.back(), "Hz"},
      {"Fh", kRangeStartHz.front(), kRangeStopHz.back(), "Hz"},
  };
  const auto& r = kRanges[std::clamp(int32_t(which), 0, 3)];
  return ValueTextFault(r.name, text, r.low, r.high, r.unit, value);
}

double CheckedSpeedOfSound() {
  static double lastAccepted = 344.0;
  double c = 0.0;
  const std::string text(FieldText(Preferences.generalTexts[kSpeedOfSoundText]));
  if (SpeedOfSoundTextFault(text.c_str(), &c).empty()) lastAccepted = c;
  return lastAccepted;
}

std::string CsdWindowWidthTextFault(const char* text, int32_t* samples) {
  constexpr const char* kName = "CSD Window Width";
  double v = 0.0;
  std::string fault =
      WholeValueTextFault(kName, text, 1.0, double(kCsdWindowWidthLongest), "samples", true, &v);
  if (fault.empty() && samples != nullptr) *samples = int32_t(v);
  return fault;
}

WindowRect DefaultWindowRect(int32_t index) {
  if (index < 0 || index >= kDefaultWindowRectCount) return WindowRect{0, 0, 0, 0};
  return kDefaultRects[index];
}

void InitPreferenceWorkingValues() {
  const int32_t codes[4] = {2, 7, 1, 2};
  std::memcpy(FrequencyRangeCodes, codes, sizeof codes);
  RoomPlotRangeCodes[0] = 0;
  RoomPlotRangeCodes[1] = 0;
  RoomNodeLimit = kRoomNodeCapacity;  // every FEM preset fits (the largest has 1344 nodes)
  std::memset(WindowGeometryTable, 0, sizeof WindowGeometryTable);
  std::memcpy(PenColourTable, kDefaultPens, sizeof PenColourTable);
  for (int32_t k = 0; k < kPenCount; ++k) PenSelection[k] = k == kDefaultPenSelected ? 1 : 0;
  Preferences = PreferenceSettings{};
  Preferences.dataChannelSign = 1;
  Preferences.referenceChannelSign = 1;
  Preferences.mixerControl = 0;
  Preferences.waveInDevice = 0;
  Preferences.waveOutDevice = 0;
  for (int32_t i = 0; i < 5; ++i) SetText(Preferences.generalTexts[i], kBuiltInGeneralTexts[i]);
  std::memcpy(Preferences.integerSettings, kBuiltInIntegerSettings, sizeof kBuiltInIntegerSettings);
  Preferences.automaticMultiplot = 1;
  Preferences.swapCardInputs = 0;
  Preferences.cadCompareLabels = 1;
  Preferences.sampleWidth = 0;
  Preferences.useMlsAsTransfer = 0;
}

namespace {
// The working values hold their built-in values before main() runs.
[[maybe_unused]] const bool g_workingValuesReady = (InitPreferenceWorkingValues(), true);
}  // namespace

void ResetPreferencesRecord(PreferencesRecord& r) {
  std::memset(&r, 0, sizeof r);
  // Settings of screens that keep no working copy of their own: the record
  // is their home, so it starts with their built-in values.
  r.essSampleRate = 1;
  r.essLengthIndex = 1;
  r.delayReadMs = 3.0f;
  r.instrumentChoices[0] = 5;
  r.instrumentChoices[1] = 5;
  const char* meas[4] = {"1000.0", "4000.0", "400.0", "2.0"};
  for (int i = 0; i < 4; ++i) SetText(r.measurementTexts[i], meas[i]);
  const int32_t words[5] = {10, 0, 5, 0, 1};
  std::memcpy(r.measurementWords, words, sizeof words);
  r.measurementFactor = 1.0f;
  const char* meas2[3] = {"180.0", "0.00", "6.10"};
  for (int i = 0; i < 3; ++i) SetText(r.measurementTexts2[i], meas2[i]);
  SetText(r.driverPlotResolution, "5");
  SetText(r.plotScaleText, "5");
  const char* mls[8] = {"0.0", "0.0", "500.0", "30.0", "12.0", "3000.0", "18.0", "0.0"};
  for (int i = 0; i < 8; ++i) SetText(r.mlsProcessTexts[i], mls[i]);
  const int32_t mlsSettings[11] = {0, 0, 1, 0, 0, 1, 1, 2, 2, 1, 1};
  std::memcpy(r.mlsSettings, mlsSettings, sizeof mlsSettings);
  const char* win[4] = {"0.0", "30000", "", "0.0"};
  for (int i = 0; i < 4; ++i) SetText(r.windowTexts[i], win[i]);
  const int32_t impulse[4] = {0, 1, 0, 0};
  std::memcpy(r.impulseViewSettings, impulse, sizeof impulse);
  const int32_t scope[7] = {1, 1, 115, 325, 8192, 8192, 0};
  std::memcpy(r.oscilloscopeSettings, scope, sizeof scope);
  const int32_t instr[5] = {1, 1, 1, 0, 0};
  std::memcpy(r.instrumentSwitches, instr, sizeof instr);
  SetText(r.instrumentText, "3");
  const int32_t instrSettings[4] = {0, 1, 0, 4};
  std::memcpy(r.instrumentSettings, instrSettings, sizeof instrSettings);
  const char* ts[4] = {"17.0", "50.0", "5000.0", "10000.0"};
  for (int i = 0; i < 4; ++i) SetText(r.tsPageTexts[i], ts[i]);
  const int32_t measSwitches[3] = {0, 1, 10};
  std::memcpy(r.measurementSwitches, measSwitches, sizeof measSwitches);
  const char* volterra[19] = {"4.9",       "82.0",   "-20000.0", "28.8", "-6067.0",
                              "9000000.0", "0.0015", "0.0873",   "10.0", "2.6",
                              "0.014",     "7.4",    "17.0",     "17.0", "15.0",
                              "5.0",       "200.0",  "-15.0",    "100.0"};
  for (int i = 0; i < 19; ++i) SetText(r.volterraTexts[i], volterra[i]);
  r.volterraSwitches[0] = 0;
  r.volterraSwitches[1] = 0;
  const float fitted[4] = {0.0018f, -0.0021f, -0.000013f, 0.00098f};
  std::memcpy(r.volterraFitted, fitted, sizeof fitted);
  r.blCasSpare15756 = 1;
  r.blCasSystemGain = 9999.0f;
  r.blCasSaveNonlinear = 0;
  r.blCasSaveLinear = 0;
  SetText(r.blCasLinearVin.text, "2.50");
  r.blCasLinearVin.value = 2.5f;
  SetText(r.blCasNonlinearVin.text, "20.00");
  r.blCasNonlinearVin.value = 20.0f;
  SetText(r.blCasSkipTransitions.text, "2");
  r.blCasSkipTransitions.value = 2;
  SetText(r.blCasSimulationFrequencyText, "40.0");
  r.blCasSpare15832 = 1;
  r.blCasIncludeCas = 1;
  r.blCasIncludeBl = 1;
  SetText(r.blCasTimeStepText, "0.000125");
  for (int i = 0; i < 24; ++i) {
    if (kBlCasModelDefaults[i].isFloat) {
      PutFloat(r.blCasModelWords[i], kBlCasModelDefaults[i].value);
    } else {
      r.blCasModelWords[i] =
          static_cast<uint32_t>(static_cast<int32_t>(kBlCasModelDefaults[i].value));
    }
  }
}

// Copies the working values into the record's mirrored fields (not the
// window rectangles, not the ten integer settings, not the calibration
// curves: their copy rules differ between Pack and the defaults).
static void CopyWorkingValues(PreferencesRecord& r) {
  std::memcpy(r.rangeCodes, FrequencyRangeCodes, sizeof r.rangeCodes);
  std::memcpy(r.roomPlotRangeCodes, RoomPlotRangeCodes, sizeof r.roomPlotRangeCodes);
  r.roomNodeLimit = RoomNodeLimit;
  std::memcpy(r.penSelection, PenSelection, sizeof r.penSelection);
  std::memcpy(r.pens, PenColourTable, sizeof r.pens);
  r.dataChannelSign = Preferences.dataChannelSign;
  r.referenceChannelSign = Preferences.referenceChannelSign;
  r.mixerControl = Preferences.mixerControl;
  r.waveInDevice = Preferences.waveInDevice;
  r.waveOutDevice = Preferences.waveOutDevice;
  for (int i = 0; i < 5; ++i) {
    CopyText(r.generalTexts[i], kTextField, Preferences.generalTexts[i], kTextField);
  }
  r.swapCardInputs = Preferences.swapCardInputs;
  r.cadCompareLabels = Preferences.cadCompareLabels;
  r.sampleWidth = Preferences.sampleWidth;
  r.useMlsAsTransfer = Preferences.useMlsAsTransfer;
  r.automaticMultiplot = Preferences.automaticMultiplot;
  if (const uint8_t* text = DriverPlotResolutionText(); text && text[0] != 0) {
    CopyText(r.driverPlotResolution, kTextField, reinterpret_cast<const char*>(text), kTextField);
  }
}

int32_t SetDefaultPreferences(PreferencesRecord& r) {
  // 1. The working values as they are now.
  CopyWorkingValues(r);
  // 2. Record-only defaults.
  const int32_t import[10] = {1, 1, 1, 0, 0, 0, 3, 0, 0, 0};
  std::memcpy(r.importSettings, import, sizeof import);
  SetText(r.lastDriverPath, "**");
  SetText(r.lastProjectPath, "**");
  SetText(r.spareText, "0.0");
  std::memcpy(r.integerSettings, kRecordIntegerSettings, sizeof kRecordIntegerSettings);
  r.nonLinearStart = 2;
  r.nonLinearStop = 3;
  std::memset(r.nonLinearSwitches, 0, sizeof r.nonLinearSwitches);
  r.switch1012 = 1;
  r.waveletSetting = 1000;
  r.automaticMultiplot = 1;
  r.switch1024 = 1;
  std::memset(r.mlsTargetFilePath, 0, sizeof r.mlsTargetFilePath);
  std::memset(r.calibrationFilePath, 0, sizeof r.calibrationFilePath);
  std::memset(r.calibrationCurves, 0, sizeof r.calibrationCurves);
  // 3. and 4. Default rectangles, then the whole table into the record.
  for (int32_t i = 0; i < kDefaultWindowRectCount; ++i) WindowGeometryTable[i] = kDefaultRects[i];
  std::memcpy(r.windowGeometry, WindowGeometryTable, sizeof r.windowGeometry);
  return 0;
}

void UnpackPreferences(const PreferencesRecord& r) {
  std::memcpy(FrequencyRangeCodes, r.rangeCodes, sizeof r.rangeCodes);
  std::memcpy(RoomPlotRangeCodes, r.roomPlotRangeCodes, sizeof r.roomPlotRangeCodes);
  RoomNodeLimit = r.roomNodeLimit;
  std::memcpy(PenSelection, r.penSelection, sizeof r.penSelection);
  std::memcpy(PenColourTable, r.pens, sizeof r.pens);
  Preferences.dataChannelSign = r.dataChannelSign;
  Preferences.referenceChannelSign = r.referenceChannelSign;
  Preferences.mixerControl = r.mixerControl;
  Preferences.waveInDevice = r.waveInDevice;
  Preferences.waveOutDevice = r.waveOutDevice;
  for (int i = 0; i < 5; ++i) {
    CopyText(Preferences.generalTexts[i], kTextField, r.generalTexts[i], kTextField);
  }
  for (int i = 0; i < 10; ++i) {
    // Truncated toward zero; a value no int32 can hold keeps the working value.
    if (FitsInt32(r.integerSettings[i])) {
      Preferences.integerSettings[i] = static_cast<int32_t>(r.integerSettings[i]);
    }
  }
  Preferences.automaticMultiplot = r.automaticMultiplot;
  std::memcpy(WindowGeometryTable, r.windowGeometry, sizeof WindowGeometryTable);
  Preferences.swapCardInputs = r.swapCardInputs;
  Preferences.cadCompareLabels = r.cadCompareLabels;
  Preferences.sampleWidth = r.sampleWidth;
  Preferences.useMlsAsTransfer = r.useMlsAsTransfer;
  for (int c = 0; c < 2; ++c) {
    if (CalibrationCurveWork[c]) {
      std::memcpy(CalibrationCurveWork[c], r.calibrationCurves[c], sizeof r.calibrationCurves[c]);
    }
  }
  if (uint8_t* text = DriverPlotResolutionText()) {
    CopyText(reinterpret_cast<char*>(text), kTextField, r.driverPlotResolution, kTextField);
  }
}

// The pack rule for one rectangle; true when something changed.
static bool ClampRect(WindowRect& w, int32_t usableWidth, int32_t usableHeight) {
  const WindowRect before = w;
  if (w.x < 0) w.x = 0;
  if (w.y < 0) w.y = 0;
  if (w.width < 0) w.width = 50;
  if (w.height < 0) w.height = 50;
  if (usableWidth > 0) {
    if (w.x > usableWidth) w.x = 0;
    if (w.width > usableWidth) w.width = usableWidth;
  }
  if (usableHeight > 0) {
    if (w.y > usableHeight) w.y = 0;
    if (w.height > usableHeight) w.height = usableHeight;
  }
  return std::memcmp(&before, &w, sizeof w) != 0;
}

void PackPreferences(PreferencesRecord& r, int32_t usableWidth, int32_t usableHeight) {
  for (int32_t i = 0; i < kWindowGeometryCount; ++i) {
    ClampRect(WindowGeometryTable[i], usableWidth, usableHeight);
  }
  std::memcpy(r.windowGeometry, WindowGeometryTable, sizeof r.windowGeometry);
  CopyWorkingValues(r);
  for (int i = 0; i < 10; ++i)
    r.integerSettings[i] = static_cast<float>(Preferences.integerSettings[i]);
  for (int c = 0; c < 2; ++c) {
    if (CalibrationCurveWork[c]) {
      std::memcpy(r.calibrationCurves[c], CalibrationCurveWork[c], sizeof r.calibrationCurves[c]);
    }
  }
}

namespace {

// Checks of a record read from disk. Each check names the field it guards;
// a field that fails takes the previous record's bytes back.
class Repairer {
 public:
  Repairer(PreferencesRecord& r, const PreferencesRecord& prev) : r_(r), prev_(prev) {}

  // int32 words [first, first + count) of the record each within lo..hi;
  // a word outside takes its previous value, its neighbours stay.
  void Ints(const int32_t* first, int32_t count, int32_t lo, int32_t hi, const char* label) {
    for (int32_t i = 0; i < count; ++i) {
      if (first[i] < lo || first[i] > hi) Restore(first + i, sizeof(int32_t), label);
    }
  }
  // Floats [first, first + count): when one is not finite the whole field takes its
  // previous bytes.
  void Floats(const float* first, size_t count, const char* label) {
    for (size_t i = 0; i < count; ++i) {
      if (!std::isfinite(first[i])) {
        Restore(first, count * sizeof(float), label);
        return;
      }
    }
  }
  // A word within lo..hi, else its previous value with the refusal naming it:
  // "<name> <word> Out Of Range (<lo>-<hi>)".
  void Word(const int32_t* word, int32_t lo, int32_t hi, const char* name) {
    if (*word < lo || *word > hi) Restore(word, sizeof(int32_t), OutOfRange(name, *word, lo, hi).c_str());
  }
  void Sign(const int32_t* word, const char* label) {
    if (*word != 1 && *word != -1) Restore(word, sizeof(int32_t), label);
  }
  // Texts of `size` bytes each: every one must end inside its field.
  void Texts(const char* first, int32_t count, size_t size, const char* label) {
    for (int32_t i = 0; i < count; ++i) {
      if (std::memchr(first + i * size, 0, size) == nullptr) {
        Restore(first, count * size, label);
        return;
      }
    }
  }
  void Restore(const void* field, size_t size, const char* label) {
    const auto* base = reinterpret_cast<const uint8_t*>(&r_);
    size_t offset = static_cast<size_t>(static_cast<const uint8_t*>(field) - base);
    std::memcpy(reinterpret_cast<uint8_t*>(&r_) + offset,
                reinterpret_cast<const uint8_t*>(&prev_) + offset, size);
    Note(label);
  }
  void Note(const char* label) {
    if (report_.find(label) != std::string::npos) return;
    report_ += label;
    report_ += "\n";
  }
  const std::string& report() const { return report_; }

 private:
  PreferencesRecord& r_;
  const PreferencesRecord& prev_;
  std::string report_;
};


// The check of a ranged text field of the file, read whole: up to its end, or all of its bytes
// when it has none, which is more than its edit holds whatever they read as and is refused with
// the same message, naming them.
std::string FieldTextFault(std::string (*check)(const char*, double*), const char* field) {
  const std::string whole(FieldText(field, kTextField));
  std::string fault = check(whole.c_str(), nullptr);
  if (!fault.empty() || whole.size() < kTextField) return fault;
  fault = check("", nullptr);  // "<name>  Out Of Range (<low>-<high> <unit>)"
  const size_t at = fault.find(" Out Of Range (");
  return fault.substr(0, at) + whole + fault.substr(at);
}

// The words the sound-card instruments keep: each within what its control sets, else the
// previous value with the refusal naming it (an instrument would otherwise take the nearest end
// without a word, and write that back at exit). A waveform 5 is an old file's kind the
// instruments play as pink noise; any word beyond the kinds' codes is refused.
void CheckInstrumentWords(Repairer& fix, PreferencesRecord& r) {
  const struct {
    const int32_t* word;
    int32_t lo, hi;
    const char* name;
  } kWords[] = {
      {&r.instrumentChoices[0], 0, 7, "Spectrum Rate Index"},
      {&r.instrumentChoices[1], 0, 7, "Scope Rate Index"},
      {&r.measurementWords[0], 0, 100, "Generator Level 1"},
      {&r.measurementWords[1], 0, 100, "Generator Level 2"},
      {&r.oscilloscopeSettings[0], 0, 1, "Scope Show Ch 1"},
      {&r.oscilloscopeSettings[1], 0, 1, "Scope Show Ch 2"},
      {&r.oscilloscopeSettings[2], 11, 429, "Scope Y1"},
      {&r.oscilloscopeSettings[3], 11, 429, "Scope Y2"},
      {&r.oscilloscopeSettings[4], 0, 16384, "Scope Trigger 1"},
      {&r.oscilloscopeSettings[5], 0, 16384, "Scope Trigger 2"},
      {&r.oscilloscopeSettings[6], 0, 200, "Scope Delay"},
      {&r.instrumentSwitches[0], 0, 8, "Generator Waveform"},
      {&r.instrumentSwitches[1], 0, 1, "Scope Sync Channel"},
      {&r.instrumentSwitches[2], 0, 1, "Scope Slope"},
      {&r.instrumentSwitches[3], 0, 1, "Read WAV File"},
      {&r.instrumentSwitches[4], 0, 1, "Bass Recording"},
  };
  for (const auto& w : kWords) fix.Word(w.word, w.lo, w.hi, w.name);
}

// The texts the Volterra and BL/Cas screens compute with, each read whole within the range
// its screen checks it by; a refused one takes its previous text back (with the value the
// BL/Cas record keeps beside it), and the refusal names it.
void CheckMeasurementScreenTexts(Repairer& fix, PreferencesRecord& r) {
  constexpr size_t kVolterraField = sizeof r.volterraTexts[0];
  for (int32_t k = 0; k < kVolterraParameterRangeCount + kVolterraSettingRangeCount; ++k) {
    const VolterraParameterRange& range =
        k < kVolterraParameterRangeCount ? kVolterraParameterRanges[k]
                                         : kVolterraSettingRanges[k - kVolterraParameterRangeCount];
    const std::string text(FieldText(r.volterraTexts[k], kVolterraField));
    if (std::string fault = VolterraRangeTextFault(range, text.c_str()); !fault.empty())
      fix.Restore(r.volterraTexts[k], kVolterraField, fault.c_str());
  }
  // The model's level offset ("SPL"), a level as every "Add dB".
  char* splOffset = r.mlsProcessTexts[kModelLevelOffsetText];
  if (std::string fault = ValueTextFault("SPL", std::string(FieldText(splOffset, kTextField)).c_str(),
                                         -kLevelOffsetLimitDb, kLevelOffsetLimitDb, "dB");
      !fault.empty())
    fix.Restore(splOffset, kTextField, fault.c_str());
  // The BL/Cas texts. A drive voltage and the transitions keep their value beside their text:
  // the screen shows the text and the runs read the value, so the value holds to the text's
  // range and must be the number the text reads as (the screen stores them together); a file
  // where they differ has been altered, and the pair takes its previous bytes back.
  namespace bt = blcas_texts;
  const struct {
    char* text;
    size_t size;
    const BlCasTextRange& range;
    float* value;
    int32_t* count;
  } kBlCasTexts[] = {
      {r.blCasSimulationFrequencyText, sizeof r.blCasSimulationFrequencyText,
       bt::kSimulationFrequency, nullptr, nullptr},
      {r.blCasTimeStepText, sizeof r.blCasTimeStepText, bt::kTimeStep, nullptr, nullptr},
      {r.blCasLinearVin.text, sizeof r.blCasLinearVin.text, bt::kLinearVin,
       &r.blCasLinearVin.value, nullptr},
      {r.blCasNonlinearVin.text, sizeof r.blCasNonlinearVin.text, bt::kNonlinearVin,
       &r.blCasNonlinearVin.value, nullptr},
      {r.blCasSkipTransitions.text, sizeof r.blCasSkipTransitions.text, bt::kSkipTransitions,
       nullptr, &r.blCasSkipTransitions.value},
  };
  for (const auto& b : kBlCasTexts) {
    const std::string text(FieldText(b.text, b.size));
    double number = 0.0;
    std::string fault = BlCasTextFault(b.range, text.c_str(), &number);
    const bool paired = b.value != nullptr || b.count != nullptr;
    const double stored = b.value != nullptr ? double(*b.value)
                          : b.count != nullptr ? double(*b.count)
                                               : 0.0;
    // The stored value as the fewest digits that read back as it.
    char shown[40];
    for (int digits = 6; digits <= 17; ++digits) {
      std::snprintf(shown, sizeof shown, "%.*g", digits, stored);
      const double back = std::strtod(shown, nullptr);
      if (std::isnan(stored) || (b.value != nullptr ? float(back) == *b.value : back == stored))
        break;
    }
    if (fault.empty() && paired && !(stored >= b.range.low && stored <= b.range.high))
      fault = BlCasTextFault(b.range, shown);
    if (fault.empty() && paired) {
      const bool same = b.value != nullptr ? *b.value == float(number) : stored == number;
      if (!same)
        fault = std::string(b.range.name) + " " + text + " Differs From Its Stored Value " + shown;
    }
    if (!fault.empty()) fix.Restore(b.text, b.size + (paired ? 4 : 0), fault.c_str());
  }
}

// A stored rectangle no screen can have: beyond this the file is damaged.
constexpr int32_t kGeometryLimit = 100000;

}  // namespace

std::string RepairPreferencesRecord(PreferencesRecord& r, const PreferencesRecord& prev,
                                    int32_t usableWidth, int32_t usableHeight) {
  Repairer fix(r, prev);
  fix.Ints(r.rangeCodes, 4, 0, kRangeCodeCount - 1, "Frequency Ranges");
  fix.Ints(r.roomPlotRangeCodes, 2, 0, kRangeCodeCount - 1, "Frequency Ranges");

  int32_t selected = 0;
  bool flagsValid = true;
  for (int32_t k = 0; k < kStoredPenSelectionCount; ++k) {
    if (r.penSelection[k] != 0 && r.penSelection[k] != 1) flagsValid = false;
    selected += r.penSelection[k] == 1 ? 1 : 0;
  }
  if (!flagsValid || selected > 1)
    fix.Restore(r.penSelection, sizeof r.penSelection, "Graph Colours");
  for (int32_t k = 0; k < kPenCount; ++k) {
    const PenEntry& p = r.pens[k];
    bool ok = p.red >= 0 && p.red <= 255 && p.green >= 0 && p.green <= 255 && p.blue >= 0 &&
              p.blue <= 255 && p.thickness >= 1 && p.thickness <= 4 && p.style >= 0 && p.style <= 3;
    if (!ok) fix.Restore(&r.pens[k], sizeof(PenEntry), "Graph Colours");
  }

  fix.Sign(&r.dataChannelSign, "Sound Card Settings");
  fix.Sign(&r.referenceChannelSign, "Sound Card Settings");
  fix.Ints(&r.mixerControl, 1, 0, 1, "Sound Card Settings");
  fix.Ints(&r.waveInDevice, 1, 0, kSoundDeviceRowCount - 1, "Sound Card Devices");
  fix.Ints(&r.waveOutDevice, 1, 0, kSoundDeviceRowCount - 1, "Sound Card Devices");
  fix.Ints(&r.sampleWidth, 1, 0, 1, "Sound Card Settings");
  fix.Ints(&r.swapCardInputs, 1, 0, 1, "Sound Card Settings");
  fix.Ints(&r.useMlsAsTransfer, 1, 0, 1, "Measurement Settings");
  fix.Ints(&r.cadCompareLabels, 1, 0, 1, "Program Options");
  fix.Ints(&r.automaticMultiplot, 1, 0, 1, "Program Options");
  fix.Ints(&r.roomNodeLimit, 1, 1, kRoomNodeCapacity, "FEM Node Limit");
  fix.Ints(&r.nonLinearSwitches[2], 1, 0, 3, "Non-Linear Screen Settings");
  fix.Ints(&r.nonLinearSwitches[0], 1, 0, 1, "Non-Linear Screen Settings");
  fix.Ints(&r.nonLinearStart, 1, 0, 7, "Non-Linear Screen Settings");
  fix.Ints(&r.nonLinearStop, 1, 0, 7, "Non-Linear Screen Settings");
  fix.Ints(&r.essSampleRate, 1, 0, 7, "Measurement Settings");
  fix.Ints(&r.essLengthIndex, 1, 0, 2, "Measurement Settings");
  // The delay the conversions drop from a capture, within what a capture can drop.
  if (std::string fault = DelayReadValueFault(r.delayReadMs); !fault.empty())
    fix.Restore(&r.delayReadMs, sizeof r.delayReadMs, fault.c_str());
  fix.Ints(&r.nonLinearSwitches[3], 1, 0, 1, "Measurement Settings");
  fix.Ints(&r.measurementWords[2], 1, 0, 7, "Measurement Settings");
  CheckInstrumentWords(fix, r);
  // The converters' column settings, each word within what its edit takes and the parser reads.
  for (int32_t k = 0; k <= import_columns::kTotalColumnsWord; ++k) {
    if (std::string fault = ImportColumnWordFault(k, r.importSettings[k]); !fault.empty())
      fix.Restore(&r.importSettings[k], sizeof(int32_t), fault.c_str());
  }
  // The decay page's window in samples: its slices shorten it from there, within the longest
  // impulse a page holds.
  fix.Ints(&r.waveletSetting, 1, 1, kCsdWindowWidthLongest, "CSD Window Width");

  // These mirror working values that exist before any file is read: a value
  // no int32 can hold gives way to the working value.
  for (int i = 0; i < 10; ++i) {
    if (!FitsInt32(r.integerSettings[i])) {
      r.integerSettings[i] = static_cast<float>(Preferences.integerSettings[i]);
      fix.Note("Program Options");
    }
  }

  fix.Floats(&r.calibrationCurves[0][0][0], sizeof r.calibrationCurves / sizeof(float),
             "Calibration Curves");
  fix.Floats(&r.measurementFactor, 1, "Measurement Settings");
  fix.Floats(r.volterraFitted, 4, "Non-Linear Parameters");
  // The corner index of the harmonic slope correction, then its slope as a float's bits.
  fix.Ints(&r.volterraSwitches[0], 1, 0, 749, "Non-Linear Parameters");
  float slope;
  std::memcpy(&slope, &r.volterraSwitches[1], sizeof slope);
  if (!std::isfinite(slope)) fix.Restore(&r.volterraSwitches[1], 4, "Non-Linear Parameters");
  fix.Floats(&r.blCasSystemGain, 1, "Non-Linear Parameters");
  for (int32_t i = 0; i < 24; ++i) {
    if (!kBlCasModelDefaults[i].isFloat) continue;
    float value;
    std::memcpy(&value, &r.blCasModelWords[i], sizeof value);
    if (!std::isfinite(value)) fix.Restore(&r.blCasModelWords[i], 4, "Non-Linear Parameters");
  }
  // The BL/Cas screen's rate index and volume and the thumbs of its bars (its drive voltages and
  // skip count with their texts, below).
  const struct {
    int32_t setting;
    float maximum;
  } kBlCasSettingRanges[] = {{kBlCasSampleRateIndex, 7.0f}, {kBlCasVolume, 100.0f}};
  for (const auto& range : kBlCasSettingRanges) {
    const float v = r.integerSettings[range.setting];
    if (!(v >= 0.0f && v <= range.maximum)) {
      r.integerSettings[range.setting] = static_cast<float>(Preferences.integerSettings[range.setting]);
      fix.Note("Non-Linear Parameters");
    }
  }
  // Vin's thumb, then each term's thumb beside its value.
  const struct {
    int32_t word, maximum;
  } kBlCasThumbRanges[] = {
      {kBlCasVinPositionWord, 1000}, {kBlCasA1PositionWord, 100},  {kBlCasA2PositionWord, 10000},
      {kBlCasA4PositionWord, 10000}, {kBlCasAsPositionWord, 400},  {kBlCasB1PositionWord, 100},
      {kBlCasB2PositionWord, 10000}, {kBlCasB4PositionWord, 10000}, {kBlCasBsPositionWord, 400}};
  for (const auto& thumb : kBlCasThumbRanges)
    fix.Ints(reinterpret_cast<int32_t*>(&r.blCasModelWords[thumb.word]), 1, 0, thumb.maximum,
             "Non-Linear Parameters");

  for (int32_t i = 0; i < kWindowGeometryCount; ++i) {
    WindowRect& w = r.windowGeometry[i];
    if (w.x < 0 || w.y < 0 || w.width < 0 || w.height < 0 || w.x > kGeometryLimit ||
        w.y > kGeometryLimit || w.width > kGeometryLimit || w.height > kGeometryLimit) {
      fix.Note("Window Positions");
    }
    ClampRect(w, usableWidth, usableHeight);
  }

  // The calibration is added to every measured level, the speed of sound taken by every
  // acoustic calculation: each is read whole, as its edit takes it, and a refused one is named
  // with its range (one that fills its field without an end too).
  const struct {
    int32_t index;
    std::string (*check)(const char*, double*);
  } kRangedTexts[] = {{kCalibrationDbText, CalibrationTextFault},
                      {kSpeedOfSoundText, SpeedOfSoundTextFault}};
  for (const auto& t : kRangedTexts) {
    if (std::string fault = FieldTextFault(t.check, r.generalTexts[t.index]); !fault.empty())
      fix.Restore(r.generalTexts[t.index], kTextField, fault.c_str());
  }
  fix.Texts(&r.generalTexts[0][0], 5, 11, "Environment Values");
  fix.Texts(r.lastDriverPath, 1, 128, "Last Driver File");
  fix.Texts(r.lastProjectPath, 1, 128, "Last Project File");
  fix.Texts(r.spareText, 1, 21, "Program Options");
  fix.Texts(r.mlsTargetFilePath, 1, 128, "Target File Name");
  fix.Texts(r.calibrationFilePath, 1, 128, "Calibration File Name");
  fix.Texts(&r.measurementTexts[0][0], 4, 11, "Measurement Settings");
  fix.Texts(&r.measurementTexts2[0][0], 3, 11, "Measurement Settings");
  fix.Texts(r.driverPlotResolution, 1, 11, "Plot Scales");
  fix.Texts(r.plotScaleText, 1, 11, "Plot Scales");
  // The two SPL resolutions the scale dialogs copy here, each read whole within its kind: the
  // driver's plots' and the crossover's.
  const struct {
    char* text;
    const PlotScaleRange& range;
  } resolutions[] = {{r.driverPlotResolution, plot_scales::kDriverDbPerDivision},
                     {r.plotScaleText, plot_scales::kDbPerDivision}};
  for (const auto& [text, range] : resolutions) {
    if (std::string fault = PlotScaleTextFault(range, text); !fault.empty())
      fix.Restore(text, kTextField, fault.c_str());
  }
  fix.Texts(&r.mlsProcessTexts[0][0], 8, 11, "Measurement Settings");
  fix.Texts(&r.windowTexts[0][0], 4, 11, "Measurement Settings");
  fix.Texts(r.instrumentText, 1, 12, "Instrument Settings");
  // The decay page's burst texts: empty (the page's own start-up text) or read whole within
  // what the tone-burst run takes: 1 to 10 cycles, a tone inside the widest frequency range.
  fix.Texts(&r.csdKeptTexts[0][0], 2, 11, "Tone Burst Settings");
  const struct {
    char* text;
    const char* name;
    double low, high;
    const char* unit;
  } kBurstTexts[] = {{r.csdKeptTexts[0], "Burst Frequency", kRangeStartHz.front(),
                      kRangeStopHz.back(), "Hz"},
                     {r.csdKeptTexts[1], "Burst Cycles", 1.0, 10.0, ""}};
  for (const auto& b : kBurstTexts) {
    if (b.text[0] == '\0') continue;
    if (std::string fault = ValueTextFault(b.name, b.text, b.low, b.high, b.unit);
        !fault.empty())
      fix.Restore(b.text, kTextField, fault.c_str());
  }
  fix.Texts(&r.tsPageTexts[0][0], 4, 11, "Measurement Settings");
  // The T/S page's methods take them as they stand: each read whole, within its range.
  for (int32_t k = kTsTestVolume; k <= kTsFh; ++k) {
    if (std::string fault = TsPageTextFault(TsPageText(k), r.tsPageTexts[k]); !fault.empty())
      fix.Restore(r.tsPageTexts[k], kTextField, fault.c_str());
  }
  fix.Texts(&r.volterraTexts[0][0], 19, 21, "Non-Linear Parameters");
  fix.Texts(r.blCasLinearVin.text, 1, 12, "Non-Linear Parameters");
  fix.Texts(r.blCasNonlinearVin.text, 1, 12, "Non-Linear Parameters");
  fix.Texts(r.blCasSkipTransitions.text, 1, 12, "Non-Linear Parameters");
  fix.Texts(r.blCasSimulationFrequencyText, 1, 12, "Non-Linear Parameters");
  fix.Texts(r.blCasTimeStepText, 1, 12, "Non-Linear Parameters");
  CheckMeasurementScreenTexts(fix, r);
  return fix.report();
}

// PathBuffer = BaseDirectory + the file name; false when it does not fit.
static bool BuildPreferencesPath() {
  const size_t dirLength = strnlen(BaseDirectory, sizeof BaseDirectory);
  const size_t nameLength = std::strlen(kPreferencesFile);
  if (dirLength + nameLength + 1 > sizeof PathBuffer) return false;
  std::memcpy(PathBuffer, BaseDirectory, dirLength);
  std::memcpy(PathBuffer + dirLength, kPreferencesFile, nameLength + 1);
  return true;
}

int32_t CheckPreferencesImage(std::span<const uint8_t> bytes, const PreferencesRecord& previous,
                              int32_t usableWidth, int32_t usableHeight, PreferencesRecord& checked,
                              std::string* message) {
  if (message) message->clear();
  if (bytes.size() > sizeof(PreferencesRecord)) {
    if (message) {
      *message = "Preferences File Is NOT Recognized\n(" + std::to_string(bytes.size()) +
                 " Bytes Instead Of " + std::to_string(kPreferencesRecordSize) +
                 ")\n\nDefault Settings Are Used";
    }
    return kPreferencesRefused;
  }
  // A short file fills what it has; the rest keeps the previous values.
  checked = previous;
  if (!bytes.empty()) std::memcpy(&checked, bytes.data(), bytes.size());
  const std::string repaired =
      RepairPreferencesRecord(checked, previous, usableWidth, usableHeight);
  if (message) {
    if (bytes.size() < sizeof(PreferencesRecord)) {
      *message = "Preferences File Is Incomplete\n(" + std::to_string(bytes.size()) + " Of " +
                 std::to_string(kPreferencesRecordSize) +
                 " Bytes)\n\nMissing Settings Keep Their Defaults";
    }
    if (!repaired.empty()) {
      if (!message->empty()) *message += "\n\n";
      *message +=
          "Preferences File Holds Invalid Settings:\n" + repaired + "\nThese Keep Their Defaults";
    }
  }
  return kPreferencesRead;
}

int32_t ReadPreferencesFile(PreferencesRecord& record, int32_t usableWidth, int32_t usableHeight,
                            std::string* message) {
  if (message) message->clear();
  if (!BuildPreferencesPath()) {
    if (message) *message = "Unable To OPEN Preferences File";
    return kPreferencesNotOpened;
  }
  std::vector<uint8_t> bytes(sizeof(PreferencesRecord));
  const plat::ReadResult got = plat::ReadWholeFile(PathBuffer, bytes.data(), bytes.size());
  if (got.status != plat::FileStatus::Ok) {
    if (message) *message = "Unable To OPEN Preferences File";
    return kPreferencesNotOpened;
  }
  if (got.fileSize > static_cast<int64_t>(sizeof(PreferencesRecord))) {
    if (message) {
      *message = "Preferences File Is NOT Recognized\n(" + std::to_string(got.fileSize) +
                 " Bytes Instead Of " + std::to_string(kPreferencesRecordSize) +
                 ")\n\nDefault Settings Are Used";
    }
    return kPreferencesRefused;
  }
  bytes.resize(got.bytesRead);
  auto checked = std::make_unique<PreferencesRecord>();
  const int32_t result =
      CheckPreferencesImage(bytes, record, usableWidth, usableHeight, *checked, message);
  if (result != kPreferencesRead) return result;
  record = *checked;
  UnpackPreferences(record);
  return kPreferencesRead;
}

int32_t WritePreferencesFile(const PreferencesRecord& record, std::string* message) {
  if (message) message->clear();
  if (!BuildPreferencesPath() ||
      plat::WriteWholeFileAtomic(PathBuffer, &record, sizeof record) != plat::FileStatus::Ok) {
    if (message) *message = "Unable To SAVE Preferences File";
    return 0;
  }
  return 1;
}

}  // namespace kv
