// The preferences record (`PreferencesRecord`, 15,952 bytes, also the file
// "KV_Pref_10.pre" byte for byte), the shell's working values it mirrors, and
// the routines that default, unpack, pack, read and write it. Settings of
// screens that do not keep a working copy of their own live in the record
// itself, so a file always comes back byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

namespace kv {

constexpr const char* kPreferencesFile = "KV_Pref_10.pre";
constexpr int32_t kPreferencesRecordSize = 15952;
constexpr int32_t kWindowGeometryCount = 97;
constexpr int32_t kDefaultWindowRectCount = 87;  // entries 0..86 have defaults
constexpr int32_t kPenCount = 19;
constexpr int32_t kStoredPenSelectionCount = 15;
constexpr int32_t kRangeCodeCount = 8;        // rows of every start and stop list
constexpr int32_t kSoundDeviceRowCount = 64;  // rows of the device name tables
constexpr int32_t kRoomNodeCapacity = 1350;   // largest node count the room matrices hold
constexpr int32_t kCalibrationPoints = 750;

struct WindowRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct PenEntry {
  int32_t red;        // 0..255
  int32_t green;      // 0..255
  int32_t blue;       // 0..255
  int32_t thickness;  // 1..4 pixels
  int32_t style;      // 1 solid, 2 dotted, 3 dashed (0 draws solid too)
};

// A 12-byte text with the value it stands for.
struct BlCasRangeFloat {
  char text[12];
  float value;
};
struct BlCasRangeInt {
  char text[12];
  int32_t value;
};

// Offsets are the file's; the comments name the working value a field mirrors
// or say that the record itself is the setting's home.
struct PreferencesRecord {
  int32_t rangeCodes[4];               // 0: FrequencyRangeCodes
  int32_t penSelection[15];            // 16: selection flags of pens 0..14
  PenEntry pens[19];                   // 76: PenColourTable
  // 456: the From and To texts of the stepped sweeps (Volterra screen, THD/IMD analyser), in
  // bytes that were spare: an empty text reads as the initial one.
  char sweepRangeTexts[2][11];         // 456
  uint8_t spare478[34];                // 478
  // 512: the decay page's kept values, in bytes that were spare: 0 (and an empty text) is the
  // initial value, as a file of an older version reads; any other value is stored as value + 1,
  // a text as its characters. Time step, burst sweep, envelope and resolution; burst frequency
  // and cycles.
  int32_t csdKeptWords[4];             // 512
  char csdKeptTexts[2][11];            // 528
  uint8_t spare550[6];                 // 550
  int32_t importSettings[10];          // 556: ImportColumnSettings; 584..592 three words no one reads, kept as read
  int32_t dataChannelSign;             // 596: 1 normal, -1 inverted
  int32_t referenceChannelSign;        // 600
  int32_t mixerControl;                // 604: 1 the program sets the mixer lines
  int32_t waveInDevice;                // 608
  int32_t waveOutDevice;               // 612
  char generalTexts[5][11];            // 616: two texts, output delay, speed of sound, calibration
  char lastDriverPath[128];            // 671: record only; text of "Last Driver File"
  char lastProjectPath[128];           // 799: record only; text of "Last Project File"
  char spareText[21];                  // 927
  float integerSettings[10];           // 948: ten integer working values stored as floats
  int32_t nonLinearStart;              // 988: start row of the non-linear screen, 0..7
  int32_t nonLinearStop;               // 992: stop row of the non-linear screen, 0..7
  int32_t nonLinearSwitches[4];        // 996: ESS plots, THD plots, scale 0..3, a fourth word
  int32_t switch1012;                  // 1012: record only
  int32_t waveletSetting;              // 1016: record only
  int32_t automaticMultiplot;          // 1020
  int32_t switch1024;                  // 1024: record only
  WindowRect windowGeometry[97];       // 1028: WindowGeometryTable
  int32_t swapCardInputs;              // 2580
  int32_t cadCompareLabels;            // 2584
  float delayReadMs;                   // 2588: "Delay Read" of the measurement pages, ms
  int32_t essLengthIndex;              // 2592: record only; length index of the sweep page
  int32_t roomNodeLimit;               // 2596: RoomNodeLimit
  int32_t sampleWidth;                 // 2600: 0 16-bit, 1 24-bit
  int32_t useMlsAsTransfer;            // 2604
  int32_t essSampleRate;               // 2608: SampleRateIndex of the sweep page
  int32_t roomPlotRangeCodes[2];       // 2612: RoomPlotRangeCodes
  int32_t instrumentChoices[2];        // 2620
  float calibrationCurves[2][750][2];  // 2628: microphone first; (level, phase) per grid point
  char mlsTargetFilePath[128];         // 14628: record only
  char calibrationFilePath[128];       // 14756: record only
  char measurementTexts[4][11];        // 14884
  int32_t
      measurementWords[5];  // 14928: generator level, instrument, SampleRateIndex, window, unused
  float measurementFactor;  // 14948
  char measurementTexts2[3][11];    // 14952
  char driverPlotResolution[11];    // 14985: dB per division of the current DriverRecord
  char plotScaleText[11];           // 14996: second CAD_Scales text
  char mlsProcessTexts[8][11];      // 15007
  uint8_t spare15095;               // 15095
  int32_t mlsSettings[11];          // 15096
  char windowTexts[4][11];          // 15140
  int32_t impulseViewSettings[4];   // 15184
  int32_t oscilloscopeSettings[7];  // 15200
  int32_t instrumentSwitches[5];    // 15228
  char instrumentText[12];          // 15248
  int32_t instrumentSettings[4];    // 15260
  char tsPageTexts[4][11];          // 15276
  int32_t measurementSwitches[3];   // 15320
  char volterraTexts[19][21];       // 15332
  uint8_t spare15731;               // 15731
  int32_t volterraSwitches[2];      // 15732
  float volterraFitted[4];          // 15740
  int32_t blCasSpare15756;                // 15756: kept, not read
  float blCasSystemGain;                  // 15760: above 9000 not determined
  int32_t blCasSaveNonlinear;             // 15764: 0/1
  int32_t blCasSaveLinear;                // 15768: 0/1
  BlCasRangeFloat blCasLinearVin;         // 15772: V
  BlCasRangeFloat blCasNonlinearVin;      // 15788: V
  BlCasRangeInt blCasSkipTransitions;     // 15804: 0..20
  char blCasSimulationFrequencyText[12];  // 15820: Hz
  int32_t blCasSpare15832;                // 15832: kept, not read
  int32_t blCasIncludeCas;                // 15836: 1 on
  int32_t blCasIncludeBl;                 // 15840: 1 on
  char blCasTimeStepText[12];             // 15844: s
  // 15856: Vin, the two curve factors and the BlCasModel terms, each term followed by its
  // scroll position (BlCasModelWord names them); the others the fit's ranges (float) and
  // steps (int32), kept and not read.
  uint32_t blCasModelWords[24];
};

static_assert(sizeof(PreferencesRecord) == 15952);
static_assert(std::is_standard_layout_v<PreferencesRecord>);
static_assert(std::is_trivially_copyable_v<PreferencesRecord>);
static_assert(alignof(PreferencesRecord) == 4);
static_assert(offsetof(PreferencesRecord, rangeCodes) == 0);
static_assert(offsetof(PreferencesRecord, penSelection) == 16);
static_assert(offsetof(PreferencesRecord, pens) == 76);
static_assert(offsetof(PreferencesRecord, sweepRangeTexts) == 456);
static_assert(offsetof(PreferencesRecord, spare478) == 478);
static_assert(offsetof(PreferencesRecord, csdKeptWords) == 512);
static_assert(offsetof(PreferencesRecord, csdKeptTexts) == 528);
static_assert(offsetof(PreferencesRecord, spare550) == 550);
static_assert(offsetof(PreferencesRecord, importSettings) == 556);
static_assert(offsetof(PreferencesRecord, dataChannelSign) == 596);
static_assert(offsetof(PreferencesRecord, referenceChannelSign) == 600);
static_assert(offsetof(PreferencesRecord, mixerControl) == 604);
static_assert(offsetof(PreferencesRecord, waveInDevice) == 608);
static_assert(offsetof(PreferencesRecord, waveOutDevice) == 612);
static_assert(offsetof(PreferencesRecord, generalTexts) == 616);
static_assert(offsetof(PreferencesRecord, generalTexts) + 11 == 627);
static_assert(offsetof(PreferencesRecord, generalTexts) + 22 == 638);
static_assert(offsetof(PreferencesRecord, generalTexts) + 33 == 649);
static_assert(offsetof(PreferencesRecord, generalTexts) + 44 == 660);
static_assert(offsetof(PreferencesRecord, lastDriverPath) == 671);
static_assert(offsetof(PreferencesRecord, lastProjectPath) == 799);
static_assert(offsetof(PreferencesRecord, spareText) == 927);
static_assert(offsetof(PreferencesRecord, integerSettings) == 948);
static_assert(offsetof(PreferencesRecord, nonLinearStart) == 988);
static_assert(offsetof(PreferencesRecord, nonLinearStop) == 992);
static_assert(offsetof(PreferencesRecord, nonLinearSwitches) == 996);
static_assert(offsetof(PreferencesRecord, switch1012) == 1012);
static_assert(offsetof(PreferencesRecord, waveletSetting) == 1016);
static_assert(offsetof(PreferencesRecord, automaticMultiplot) == 1020);
static_assert(offsetof(PreferencesRecord, switch1024) == 1024);
static_assert(offsetof(PreferencesRecord, windowGeometry) == 1028);
static_assert(sizeof(WindowRect) * 97 == 1552);
static_assert(offsetof(PreferencesRecord, swapCardInputs) == 2580);
static_assert(offsetof(PreferencesRecord, cadCompareLabels) == 2584);
static_assert(offsetof(PreferencesRecord, delayReadMs) == 2588);
static_assert(offsetof(PreferencesRecord, essLengthIndex) == 2592);
static_assert(offsetof(PreferencesRecord, roomNodeLimit) == 2596);
static_assert(offsetof(PreferencesRecord, sampleWidth) == 2600);
static_assert(offsetof(PreferencesRecord, useMlsAsTransfer) == 2604);
static_assert(offsetof(PreferencesRecord, essSampleRate) == 2608);
static_assert(offsetof(PreferencesRecord, roomPlotRangeCodes) == 2612);
static_assert(offsetof(PreferencesRecord, instrumentChoices) == 2620);
static_assert(offsetof(PreferencesRecord, calibrationCurves) == 2628);
static_assert(offsetof(PreferencesRecord, mlsTargetFilePath) == 14628);
static_assert(offsetof(PreferencesRecord, calibrationFilePath) == 14756);
static_assert(offsetof(PreferencesRecord, measurementTexts) == 14884);
static_assert(offsetof(PreferencesRecord, measurementWords) == 14928);
static_assert(offsetof(PreferencesRecord, measurementFactor) == 14948);
static_assert(offsetof(PreferencesRecord, measurementTexts2) == 14952);
static_assert(offsetof(PreferencesRecord, driverPlotResolution) == 14985);
static_assert(offsetof(PreferencesRecord, plotScaleText) == 14996);
static_assert(offsetof(PreferencesRecord, mlsProcessTexts) == 15007);
static_assert(offsetof(PreferencesRecord, spare15095) == 15095);
static_assert(offsetof(PreferencesRecord, mlsSettings) == 15096);
static_assert(offsetof(PreferencesRecord, windowTexts) == 15140);
static_assert(offsetof(PreferencesRecord, impulseViewSettings) == 15184);
static_assert(offsetof(PreferencesRecord, oscilloscopeSettings) == 15200);
static_assert(offsetof(PreferencesRecord, instrumentSwitches) == 15228);
static_assert(offsetof(PreferencesRecord, instrumentText) == 15248);
static_assert(offsetof(PreferencesRecord, instrumentSettings) == 15260);
static_assert(offsetof(PreferencesRecord, tsPageTexts) == 15276);
static_assert(offsetof(PreferencesRecord, measurementSwitches) == 15320);
static_assert(offsetof(PreferencesRecord, volterraTexts) == 15332);
static_assert(offsetof(PreferencesRecord, spare15731) == 15731);
static_assert(offsetof(PreferencesRecord, volterraSwitches) == 15732);
static_assert(offsetof(PreferencesRecord, blCasSpare15756) == 15756);
static_assert(offsetof(PreferencesRecord, blCasLinearVin) == 15772);
static_assert(offsetof(PreferencesRecord, blCasSimulationFrequencyText) == 15820);
static_assert(offsetof(PreferencesRecord, blCasSpare15832) == 15832);
static_assert(offsetof(PreferencesRecord, blCasIncludeBl) == 15840);
static_assert(offsetof(PreferencesRecord, blCasTimeStepText) == 15844);
static_assert(offsetof(PreferencesRecord, blCasModelWords) == 15856);

// The words of blCasModelWords: floats, and ints for the scroll positions (Position).
enum BlCasModelWord : int32_t {
  kBlCasVinWord = 0,
  kBlCasVinPositionWord = 1,
  kBlCasBlCurveFactorWord = 2,
  kBlCasA1Word = 3,
  kBlCasA1PositionWord = 4,
  kBlCasA2Word = 5,
  kBlCasA2PositionWord = 6,
  kBlCasA4Word = 9,
  kBlCasA4PositionWord = 10,
  kBlCasAsWord = 11,
  kBlCasAsPositionWord = 12,
  kBlCasCasCurveFactorWord = 13,
  kBlCasB1Word = 14,
  kBlCasB1PositionWord = 15,
  kBlCasB2Word = 16,
  kBlCasB2PositionWord = 17,
  kBlCasB4Word = 20,
  kBlCasB4PositionWord = 21,
  kBlCasBsWord = 22,
  kBlCasBsPositionWord = 23,
};

// Indices of generalTexts.
constexpr int32_t kOutputDelayText = 2;
constexpr int32_t kSpeedOfSoundText = 3;
constexpr int32_t kCalibrationDbText = 4;
// Index of mlsProcessTexts that holds the Volterra model's level offset ("SPL").
constexpr int32_t kModelLevelOffsetText = 1;

// What a level added to measured SPL may be: the preferences' "Calibration" and the measurement
// pages' "Add dB". A measurement's levels lie within +-200 dB; far beyond, pressures
// 10^(L / 20) leave what a float holds (from about 680 dB) and the views would draw infinities.
constexpr double kLevelOffsetLimitDb = 200.0;

// The check of a "Calibration" text (the edit's, the file's, the working value's before a
// conversion adds it): "" when the whole text, blanks around it aside, is one finite number
// within +-kLevelOffsetLimitDb, with the number stored in `db` when given; else
// "Calibration <value> Out Of Range (-200-200 dB)" and `db` untouched. `text` ends inside its
// field.
std::string CalibrationTextFault(const char* text, double* db = nullptr);

// The speed of sound in air (m/s) that the acoustic calculations take: vent lengths, delays shown
// as distances, the acoustic distance of an impulse, the added-volume method's Vas. In dry air
// c = 331.3 sqrt(1 + T / 273.15) m/s: 306 m/s at -40 degrees C and 366 m/s at +60 degrees C, and
// humidity adds less than 1 %. 300 to 400 m/s holds every air a loudspeaker is built or measured
// in, with room to spare, and refuses a slipped decimal point (34.4, 3440) or another unit
// (1128 ft/s).
constexpr double kSpeedOfSoundLowest = 300.0;
constexpr double kSpeedOfSoundHighest = 400.0;

// The check of a "Speed of Sound" text (the edit's, the file's): "" when the whole text, blanks
// around it aside, is one finite number within the range, with the number stored in
// `metresPerSecond` when given; else "Speed of Sound <value> Out Of Range (300-400 m/s)" and
// `metresPerSecond` untouched. `text` ends inside its field.
std::string SpeedOfSoundTextFault(const char* text, double* metresPerSecond = nullptr);

// The speed of sound every acoustic calculation takes, in m/s: the working "Speed of Sound" text
// (Preferences.generalTexts[kSpeedOfSoundText]) when SpeedOfSoundTextFault takes it, else the
// last speed it took (the built-in 344 m/s before any), so that no calculation sees a speed
// outside air whatever the text holds.
double CheckedSpeedOfSound();

// "Delay Read" of the MLS and sweep pages (the record's float at byte 2588, the measurement
// pages' switch for it the fourth non-linear word): the first milliseconds of a capture that
// the conversion drops. Half a second is the most a capture drops, 96,000 frames at 192 kHz.
constexpr double kDelayReadLowestMs = 0.0;
constexpr double kDelayReadHighestMs = 500.0;

// The check of a stored "Delay Read" in ms: "" when it lies within the range, else
// "Delay Read <value> Out Of Range (0-500 ms)", the value written with the fewest digits (at
// least six) that read back as it.
std::string DelayReadValueFault(float ms);
// The text that shows a "Delay Read" in ms: "%.2f" as the pages write it where that text reads
// back as the value itself, else the fewest digits that do ("12.345"), so that the value a page
// shows is the value the conversion drops.
std::string DelayReadText(float ms);

// The decay page's window width in samples (the record's word at byte 1016): its slices shorten
// the window from there, within the longest impulse a measurement page holds (the longest MLS).
constexpr int32_t kCsdWindowWidthLongest = 262143;

// The check of a "CSD Window Width" text (the page's edit): "" when the whole text, blanks around
// it aside, is one whole number of samples within 1 to kCsdWindowWidthLongest, with the number
// stored in `samples` when given; else "CSD Window Width <value> Out Of Range (1-262143 samples)"
// and `samples` untouched.
std::string CsdWindowWidthTextFault(const char* text, int32_t* samples = nullptr);

// The T/S page's four texts (tsPageTexts): the test box of the added-volume method ("Test Vb",
// litres), the mass added to the cone ("Test M", grams), and the band of the voice-coil fit
// ("Fl", "Fh", Hz). A test box of 0.01 l (a tweeter's rear chamber) to 10,000 l (10 m^3, past any
// box a woofer is measured in) and a mass of 0.01 g (a dome's) to 10,000 g (beyond a large woofer's
// cone) hold every driver; the band lies within the widest frequency range the plots take,
// 1 to 100,000 Hz. A value of 0 or below gives no compliance or moving mass at all.
enum TsPageText : int32_t { kTsTestVolume = 0, kTsTestMass = 1, kTsFl = 2, kTsFh = 3 };

// The check of a T/S page text (the edit's, the file's, the working one before a method reads
// it): "" when the whole text, blanks around it aside, is one finite number within the text's
// range, with the number stored in `value` when given; else "<name> <value> Out Of Range
// (<low>-<high> <unit>)", as "Test Vb 1e+300 Out Of Range (0.01-10000 lt)", and `value` untouched.
// `text` ends inside its field.
std::string TsPageTextFault(TsPageText which, const char* text, double* value = nullptr);

// Indices of the ten integer settings stored as floats at byte 948.
enum IntegerSetting : int32_t {
  kVolterraSetting1 = 0,
  kVolterraSetting2 = 1,
  kBlCasSampleRateIndex = 2,
  kBlCasVolume = 3,
  kShowCadNodes = 4,
  kCycleColour = 5,
  kCadAutoMode = 6,  // automatic node numbering: 1 AUTO, 0 MANUAL
  kPlayerSetting = 7,
  kDigitalFilterSetting1 = 8,
  kDigitalFilterSetting2 = 9,
};

// The settings of the shell and of the preferences and pen colour windows,
// that is the working values this record mirrors and that exist already.
// Screens read and change them directly; the record gets them on Pack.
struct PreferenceSettings {
  int32_t dataChannelSign;
  int32_t referenceChannelSign;
  int32_t mixerControl;
  int32_t waveInDevice;
  int32_t waveOutDevice;
  char generalTexts[5][11];
  int32_t integerSettings[10];
  int32_t automaticMultiplot;
  int32_t swapCardInputs;
  int32_t cadCompareLabels;
  int32_t sampleWidth;
  int32_t useMlsAsTransfer;
};

// Working values (user-interface thread). Built-in values until
// InitPreferenceWorkingValues or UnpackPreferences change them.
extern int32_t FrequencyRangeCodes[4];  // system start, system stop, enclosure start, stop
extern int32_t RoomPlotRangeCodes[2];   // start and stop codes of the room model plots
extern int32_t RoomNodeLimit;           // largest node count the room mesh builders accept
extern WindowRect WindowGeometryTable[kWindowGeometryCount];
extern PenEntry PenColourTable[kPenCount];
// Curve pen k of the table: row k + 1, since row 0 is the plots' background.
// An entry past the table takes its last row.
const PenEntry& CurvePenEntry(int32_t entry);
extern int32_t PenSelection[kPenCount];  // one flag set: the pen being edited
extern PreferenceSettings Preferences;

// Puts the built-in values into every working value above (start-up sets
// them before the defaults: range codes 2, 7, 1, 2, room plot codes 0, 0,
// node limit 100; window rectangles all zero).
void InitPreferenceWorkingValues();

// A fresh record as the allocator leaves it: zero bytes, except that the
// settings whose only home is the record get their built-in values.
void ResetPreferencesRecord(PreferencesRecord& record);

// Fills the record with defaults: the working values as they are now, the
// record-only defaults, and the default window rectangles (also written into
// the working WindowGeometryTable). Returns 0.
int32_t SetDefaultPreferences(PreferencesRecord& record);

// Copies the record's mirrored fields into the working values.
void UnpackPreferences(const PreferencesRecord& record);

// Repairs the working window rectangles against the usable screen extents
// (width and height in pixels; 0 = not known, then only negative values are
// repaired) and copies every working value into the record.
void PackPreferences(PreferencesRecord& record, int32_t usableWidth, int32_t usableHeight);

// Result of ReadPreferencesFile.
enum PreferencesReadResult : int32_t {
  kPreferencesNotOpened = 0,  // missing or unreadable: defaults stay
  kPreferencesRead = 1,       // read (maybe with repairs, see the message) and unpacked
  kPreferencesRefused = 2,    // not a preferences file (too long): defaults stay
};

// Reads BaseDirectory + "KV_Pref_10.pre" into the record, checks every code,
// index and text it holds, puts the previous value back into any field that
// cannot be trusted, and unpacks it. A file shorter than the record fills
// what it has; the rest keeps its previous values. `message` receives the text
// to show ("Unable To OPEN Preferences File" and the others), or stays empty.
int32_t ReadPreferencesFile(PreferencesRecord& record, int32_t usableWidth, int32_t usableHeight,
                            std::string* message);

// The pure part of the read: the bytes of a preferences file (at most the record's size;
// a shorter file fills what it has, the rest keeps `previous`) checked and repaired into
// `checked` as the read would take them. Returns kPreferencesRead, or kPreferencesRefused for
// more bytes than the record has (`checked` then untouched); `message` as for the read. No
// working value changes.
int32_t CheckPreferencesImage(std::span<const uint8_t> bytes, const PreferencesRecord& previous,
                              int32_t usableWidth, int32_t usableHeight, PreferencesRecord& checked,
                              std::string* message);

// Writes the record whole as BaseDirectory + "KV_Pref_10.pre" (the caller
// packs first). Returns 1 when written, else 0 with the message
// "Unable To SAVE Preferences File"; the old file then stays as it was.
int32_t WritePreferencesFile(const PreferencesRecord& record, std::string* message);

// Checks the codes, indices and texts of a record read from a file and puts
// the value of `previous` back into each field that fails; geometry is
// clamped. Returns a text naming what was repaired, empty when nothing was.
std::string RepairPreferencesRecord(PreferencesRecord& record, const PreferencesRecord& previous,
                                    int32_t usableWidth, int32_t usableHeight);

// Default window rectangle of entry i (0..96; entries 87..96 are zero).
WindowRect DefaultWindowRect(int32_t index);

}  // namespace kv
