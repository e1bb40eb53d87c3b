// Preferences record and "KV_Pref_10.pre": the defaults at the offsets of the
// file layout, pack and unpack, byte-identical round trips, and damaged files
// (missing, short, long, bad codes and texts) handled without harm.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/preferences_start_reading.h"
#include "platform/file_io.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives each test a temporary directory and a freshly defaulted record, so that a test can change
// working values, pack them, write the file and read it back without touching another test's data.
// Three kinds of state take part: the working globals, the global record that holds the file's
// image, and the file's bytes. Pack moves working values into the record and unpack moves them
// back. A test that wants proof of a read therefore sets the globals and the record back to
// defaults first, or the old values would pass for read ones.
class PreferencesTest : public ::testing::Test {
 protected:
  // The buffers are allocated once and shared by the suite's tests. The record pointer and the
  // calibration curves keep what the last test wrote, which is why SetUp puts them back one by
  // one.
  static void SetUpTestSuite() { ASSERT_EQ(AllocateGlobalBuffers(), 0); }
  static void TearDownTestSuite() { FreeGlobalBuffers(); }

  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a string literal.
    char tmpl[] = "/tmp/kv_prefs_XXXXXX";
    // A failure here leaves SetUp at once and the test body does not run, but googletest still
    // calls TearDown, which then works with an empty dir_.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The trailing slash belongs to the base directory: MissingFileKeepsTheDefaults expects the
    // path tried to equal file_ exactly, which is the directory, one slash and the file name.
    std::snprintf(BaseDirectory, sizeof BaseDirectory, "%s/", dir_.c_str());
    file_ = dir_ + "/KV_Pref_10.pre";
    // A fresh start: built-in working values, the record as allocated, the defaults.
    InitPreferenceWorkingValues();
    // The current driver's dB per division, which a read of the file sets and the defaults take
    // in, as a fresh start holds it: a read by an earlier test leaves no value of its own behind.
    if (CurrentDriverRecord != nullptr)
      CopyFieldText(CurrentDriverRecord->box_plot_scale_texts[1], "5");
    // The order matters: SetDefaultPreferences leaves settings such as the speed of sound as it
    // finds them, so the working values have to be the built-in ones and the record reset before
    // the defaults go in.
    ResetPreferencesRecord(Record());
    // Both curves have 1500 points and live outside the record. UnpackRestoresWhatPackStored
    // leaves a value in the last point of the second one, which would otherwise enter a later
    // test's packed record.
    std::memset(CalibrationCurveWork[0], 0, sizeof(float) * 1500);
    std::memset(CalibrationCurveWork[1], 0, sizeof(float) * 1500);
    SetDefaultPreferences(Record());
  }
  void TearDown() override {
    // FailedSaveKeepsTheOldFile ends with a failure step still set. Clearing it here keeps that
    // step out of the next test's file work.
    plat::SetFileFailureForTest(plat::FileStep::None);
    DIR* d = opendir(dir_.c_str());
    // rmdir removes an empty directory only, so every entry goes first, including a temporary file
    // that a failed save may leave beside the preferences file. A null directory handle skips the
    // loop.
    while (dirent* e = d ? readdir(d) : nullptr) {
      std::string n = e->d_name;
      if (n != "." && n != "..") std::remove((dir_ + "/" + n).c_str());
    }
    if (d) closedir(d);
    rmdir(dir_.c_str());
  }

  // The reference is valid between SetUpTestSuite and TearDownTestSuite, while the global buffers
  // exist.
  static PreferencesRecord& Record() { return *PreferencesRecordPtr; }
  static const uint8_t* Raw() { return reinterpret_cast<const uint8_t*>(PreferencesRecordPtr); }

  // A file that cannot be opened gives an empty vector, the same as a file of no bytes. Callers
  // that need the difference compare the size or the contents with a known record.
  Bytes FileBytes() const {
    Bytes b;
    FILE* f = std::fopen(file_.c_str(), "rb");
    if (!f) return b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return b;
  }
  // Opening with "wb" cuts an existing file to nothing, so each case of a table replaces the file
  // of the case before. A failed ASSERT leaves this helper but not the test that called it.
  void PutFile(const Bytes& b) const {
    FILE* f = std::fopen(file_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so nothing is passed to fwrite for it. The
    // file is still created, with a length of 0.
    if (!b.empty()) {
      ASSERT_EQ(std::fwrite(b.data(), 1, b.size(), f), b.size());
    }
    std::fclose(f);
  }
  // The copy is a snapshot: later reads and packs change the record but not these bytes. It can be
  // compared with the file directly because the file is the record's image, byte for byte.
  static Bytes RecordBytes() { return Bytes(Raw(), Raw() + sizeof(PreferencesRecord)); }

  // A fresh start's file of the defaults with `stored` over the 11-byte text at `at` (cut to
  // the field), a good field beside it (frequency range code 1 = 5), written as the file.
  Bytes DefaultsWithText(size_t at, const char* stored) {
    // The case before has left its values in the globals and the record, and a refused field falls
    // back to the value held before the read. Without this reset the fallback could be the last
    // case's text instead of the default.
    InitPreferenceWorkingValues();
    ResetPreferencesRecord(Record());
    SetDefaultPreferences(Record());
    Bytes file = RecordBytes();
    // The default at offset 4 is 7, so finding 5 in FrequencyRangeCodes[1] afterwards proves that
    // the file was read and that one refused text did not stop the rest.
    const int32_t code = 5;
    std::memcpy(file.data() + 4, &code, 4);
    // Clearing all 11 bytes first keeps the default's tail from showing behind a shorter text.
    // "343.20" leaves five zero bytes after it, while "1.000000001" has exactly 11 characters and
    // leaves no terminator at all, which is the case the unterminated entries need.
    std::memset(file.data() + at, 0, 11);
    std::memcpy(file.data() + at, stored, std::min<size_t>(std::strlen(stored), 11));
    PutFile(file);
    return file;
  }
  // What the read of such a file left: the text as stored when `refusal` is null; otherwise
  // the refusal said and `fallback` over the field, nothing else of the record changed.
  static void ExpectTextReadOrDefault(Bytes file, size_t at, int32_t text, const char* stored,
                                      const char* refusal, const char* fallback,
                                      const std::string& message) {
    // The caller passes a text index and a byte offset that must name the same field: the index
    // checks the working copy, the offset is used to patch the expected record.
    if (refusal == nullptr) {
      EXPECT_EQ(message, "");
      EXPECT_STREQ(Preferences.generalTexts[text], stored);
      EXPECT_TRUE(RecordBytes() == file);
      return;
    }
    EXPECT_EQ(message, testing::InvalidPreferencesMessage(refusal));
    EXPECT_STREQ(Preferences.generalTexts[text], fallback);
    // The parameter is the function's own copy, so it can be turned into the expected record: zero
    // the field, put the fallback in, and compare the whole record. That catches a repair that
    // spills into a neighbouring field or leaves old characters after the terminator.
    std::memset(file.data() + at, 0, 11);
    std::memcpy(file.data() + at, fallback, std::strlen(fallback));
    EXPECT_TRUE(RecordBytes() == file);
  }

  std::string dir_;
  std::string file_;
};

// memcpy reads four bytes in the host's byte order, as the program's own record holds them, with
// no need for an aligned pointer. Nothing checks the range: off + 4 must lie within the buffer.
int32_t IntAt(const uint8_t* p, size_t off) {
  int32_t v;
  std::memcpy(&v, p + off, 4);
  return v;
}
float FloatAt(const uint8_t* p, size_t off) {
  float v;
  std::memcpy(&v, p + off, 4);
  return v;
}
// Overwrites four bytes in place and does not grow the vector, so off + 4 must not exceed its
// size. Tests that shorten the file call this before the resize.
void PutInt(Bytes& b, size_t off, int32_t v) {
  std::memcpy(b.data() + off, &v, 4);
}
// The bit pattern is copied as it is, which lets the tests put NaN and the infinities into a file.
void PutFloat(Bytes& b, size_t off, float v) {
  std::memcpy(b.data() + off, &v, 4);
}

// The file a program writes that found no preferences file: the defaults of
// the layout table, checked at their byte offsets.
TEST_F(PreferencesTest, FreshRecordHoldsTheDefaultsAtTheirOffsets) {
  // The record receives the working values here. The screen of 1900 by 1000 is larger than the
  // window sizes checked below, so the rectangles arrive as the default table has them.
  PackPreferences(Record(), 1900, 1000);
  const uint8_t* r = Raw();
  struct IntField {
    size_t offset;
    int32_t value;
  };
  // Offsets follow fixed strides. Pen k starts at 76 + 20 * k with red, green, blue, thickness and
  // style, so pen 2's green is at 76 + 40 + 4 = 120 and pen 18's red at 436. Window i starts at
  // 1028 + 16 * i with x, y, width and height, so entry 1's width is at 1028 + 16 + 8 = 1052. The
  // thumb at 15940 comes from (0.01 + 0.0015) / 0.02 * 10000 = 5750.
  const IntField ints[] = {
      {0, 2},
      {4, 7},
      {8, 1},
      {12, 2},
      {16, 0},
      {20, 1},
      {72, 0},
      {76, 142},
      {80, 185},
      {84, 210},
      {88, 1},
      {92, 1},
      {96, 196},
      {100, 0},
      {116, 0},
      {120, 164},
      {136, 0},
      {144, 196},
      {148, 1},
      {152, 1},
      {156, 196},
      {164, 196},
      {436, 128},
      {556, 1},
      {560, 1},
      {564, 1},
      {568, 0},
      {580, 3},
      {592, 0},
      {596, 1},
      {600, 1},
      {604, 0},
      {608, 0},
      {612, 0},
      {988, 2},
      {992, 3},
      {996, 0},
      {1004, 0},
      {1008, 0},
      {1012, 1},
      {2592, 1},  // the sweep page's length index, "131072"
      {1016, 1000},
      {1020, 1},
      {1024, 1},
      {1028, 0},
      {1032, 0},
      {1036, 900},
      {1040, 500},
      {1044, 150},
      {1048, 450},
      {1052, 820},
      {1056, 230},
      {1028 + 16 * 32, 200},
      {1028 + 16 * 32 + 4, 450},
      {1028 + 16 * 86, 100},
      {1028 + 16 * 86 + 8, 500},
      {1028 + 16 * 86 + 12, 300},
      {1028 + 16 * 87, 0},
      {1028 + 16 * 96 + 12, 0},
      {2580, 0},
      {2584, 1},
      {2596, 1350},
      {2600, 0},
      {2604, 0},
      {2608, 1},
      {2612, 0},
      {2616, 0},
      {2620, 5},
      {2624, 5},
      {14928, 10},
      {14932, 0},
      {14936, 5},
      {14940, 0},
      {14944, 1},
      {15096, 0},
      {15104, 1},
      {15116, 1},
      {15124, 2},
      {15128, 2},
      {15136, 1},
      {15184, 0},
      {15188, 1},
      {15200, 1},
      {15208, 115},
      {15212, 325},
      {15216, 8192},
      {15220, 8192},
      {15224, 0},
      {15228, 1},
      {15236, 1},
      {15240, 0},
      {15260, 0},
      {15264, 1},
      {15272, 4},
      {15320, 0},
      {15324, 1},
      {15328, 10},
      {15732, 0},
      {15736, 0},
      {15756, 1},
      {15764, 0},
      {15816, 2},
      {15832, 1},
      {15836, 1},
      {15840, 1},
      {15860, 200},
      {15872, 50},
      {15880, 1000},
      {15896, 500},
      {15904, 200},
      {15916, 50},
      {15924, 1},
      {15940, 5750},  // B4 -0.0015 on a bar from +0.01 to -0.01
      {15948, 200},
  };
  for (const IntField& f : ints) EXPECT_EQ(IntAt(r, f.offset), f.value) << "offset " << f.offset;

  // Floats need their own table because IntAt would return their raw bits. The entries at 2628 and
  // 14624 are the ends of the two calibration curves: 2 * 1500 floats from 2628 put the last one
  // at 2628 + 2999 * 4 = 14624, right before the text at 14628.
  struct FloatField {
    size_t offset;
    float value;
  };
  // 948: the built-in integer working values, packed as floats.
  const FloatField floats[] = {
      {948, 3.0f},        {952, 10.0f},      {956, 5.0f},       {960, 10.0f},
      {964, 1.0f},        {968, 0.0f},       {972, 0.0f},       {976, 10.0f},
      {980, 10.0f},       {984, 4.0f},       {2588, 3.0f},      {2628, 0.0f},
      {14624, 0.0f},
      {14948, 1.0f},      {15740, 0.0018f},  {15744, -0.0021f}, {15748, -0.000013f},
      {15752, 0.00098f},  {15760, 9999.0f},  {15784, 2.5f},     {15800, 20.0f},
      {15856, 20.0f},     {15864, 10.0f},    {15868, 0.0f},     {15876, -0.02f},
      {15892, -0.0005f},  {15900, 0.0f},     {15908, 10.0f},    {15912, 0.0f},
      {15920, -0.00002f}, {15936, -0.0015f}, {15944, 0.0f},
  };
  // EXPECT_EQ compares floats exactly, which is right here: the expected literals are floats too,
  // so a default that reached the record with another rounding shows as a difference.
  for (const FloatField& f : floats)
    EXPECT_EQ(FloatAt(r, f.offset), f.value) << "offset " << f.offset;

  struct TextField {
    size_t offset;
    const char* text;
  };
  // The short texts from 616 to 660 stand 11 bytes apart, terminator included. The path at 671
  // takes 128 bytes, so the next one begins at 799. These offsets are not multiples of four, so a
  // changed text length would shift everything behind it.
  const TextField texts[] = {
      {616, "0.0"},      {627, "0.0"},     {638, "200"},        {649, "344.00"},
      {660, "0.00"},     {671, "**"},      {799, "**"},         {927, "0.0"},
      {14628, ""},       {14756, ""},      {14884, "1000.0"},   {14895, "4000.0"},
      {14906, "400.0"},  {14917, "2.0"},   {14952, "180.0"},    {14963, "0.00"},
      {14974, "6.10"},   {14985, "5"},     {14996, "5"},        {15007, "0.0"},
      {15018, "0.0"},    {15029, "500.0"}, {15040, "30.0"},     {15051, "12.0"},
      {15062, "3000.0"}, {15073, "18.0"},  {15084, "0.0"},      {15140, "0.0"},
      {15151, "30000"},  {15162, ""},      {15173, "0.0"},      {15248, "3"},
      {15276, "17.0"},   {15287, "50.0"},  {15298, "5000.0"},   {15309, "10000.0"},
      {15332, "4.9"},    {15353, "82.0"},  {15374, "-20000.0"}, {15458, "0.0015"},
      {15689, "-15.0"},  {15710, "100.0"}, {15772, "2.50"},     {15788, "20.00"},
      {15804, "2"},      {15820, "40.0"},  {15844, "0.000125"},
  };
  for (const TextField& f : texts) {
    // The comparison stops at the first zero byte, so what follows the terminator inside a field
    // is not checked here.
    EXPECT_STREQ(reinterpret_cast<const char*>(r + f.offset), f.text) << "offset " << f.offset;
  }
}

TEST_F(PreferencesTest, UnpackRestoresWhatPackStored) {
  // Each value set here differs from its built-in one. A field that pack or unpack forgot would
  // come back as the default and fail below.
  FrequencyRangeCodes[0] = 4;
  FrequencyRangeCodes[3] = 6;
  RoomPlotRangeCodes[1] = 5;
  RoomNodeLimit = 900;
  WindowGeometryTable[90] = {12, 34, 560, 780};
  PenColourTable[18] = {1, 2, 3, 4, 3};
  // Entry 1 is the pen selected by default. It is cleared before entry 7 is set because one
  // selected pen is the valid state; the damaged file test shows a file with two being repaired.
  PenSelection[1] = 0;
  PenSelection[7] = 1;
  Preferences.dataChannelSign = -1;
  Preferences.waveOutDevice = 3;
  std::strcpy(Preferences.generalTexts[kSpeedOfSoundText], "343.20");
  Preferences.integerSettings[kCadAutoMode] = 1;
  // Integer settings are stored as floats, whose 24-bit precision holds integers exactly up to
  // 2^24. The next one, 16777217, would come back as 16777216, so this is the largest value of the
  // unbroken exact range.
  Preferences.integerSettings[kPlayerSetting] = 16777216;  // 2^24 survives as a float
  Preferences.integerSettings[kDigitalFilterSetting2] = -7;
  Preferences.sampleWidth = 1;
  // The last point of the second curve, so a copy that is one element or one curve short is
  // noticed.
  CalibrationCurveWork[1][1499] = -12.5f;
  PackPreferences(Record(), 1900, 1000);

  // Without this step the checks below would pass even if unpack did nothing, since the globals
  // would still hold the values set above. The curve point is cleared by hand for the same reason.
  InitPreferenceWorkingValues();
  CalibrationCurveWork[1][1499] = 0.0f;
  UnpackPreferences(Record());
  EXPECT_EQ(FrequencyRangeCodes[0], 4);
  EXPECT_EQ(FrequencyRangeCodes[3], 6);
  EXPECT_EQ(RoomPlotRangeCodes[1], 5);
  EXPECT_EQ(RoomNodeLimit, 900);
  EXPECT_EQ(WindowGeometryTable[90].height, 780);
  EXPECT_EQ(PenColourTable[18].style, 3);
  EXPECT_EQ(PenSelection[7], 1);
  EXPECT_EQ(PenSelection[1], 0);
  EXPECT_EQ(Preferences.dataChannelSign, -1);
  EXPECT_EQ(Preferences.waveOutDevice, 3);
  EXPECT_STREQ(Preferences.generalTexts[kSpeedOfSoundText], "343.20");
  EXPECT_EQ(Preferences.integerSettings[kCadAutoMode], 1);
  EXPECT_EQ(Preferences.integerSettings[kPlayerSetting], 16777216);
  EXPECT_EQ(Preferences.integerSettings[kDigitalFilterSetting2], -7);
  EXPECT_EQ(Preferences.sampleWidth, 1);
  EXPECT_EQ(CalibrationCurveWork[1][1499], -12.5f);
}

TEST_F(PreferencesTest, PackClampsWindowRectanglesToTheUsableScreen) {
  struct Case {
    WindowRect in, out;
  };
  // The cases show the rules. A negative x or y becomes 0, and so does one beyond the screen: 1001
  // on a width of 1000 gives 0, while 1000 itself stays. A negative size becomes 50 and a size
  // over the screen is cut to it, 1500 to 1000. Position and size are judged apart, so x 1000 with
  // width 300 is left alone.
  const int32_t W = 1000, H = 700;
  const Case cases[] = {
      {{10, 20, 300, 200}, {10, 20, 300, 200}},       {{-5, -1, 300, 200}, {0, 0, 300, 200}},
      {{10, 20, -3, -300}, {10, 20, 50, 50}},         {{1001, 701, 300, 200}, {0, 0, 300, 200}},
      {{1000, 700, 300, 200}, {1000, 700, 300, 200}}, {{10, 20, 1500, 900}, {10, 20, 1000, 700}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) WindowGeometryTable[i] = cases[i].in;
  PackPreferences(Record(), W, H);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const WindowRect& got = Record().windowGeometry[i];
    const WindowRect& want = cases[i].out;
    EXPECT_EQ(got.x, want.x) << i;
    EXPECT_EQ(got.y, want.y) << i;
    EXPECT_EQ(got.width, want.width) << i;
    EXPECT_EQ(got.height, want.height) << i;
    // Pack changes its source as well as the record, so the working table and the record agree
    // after a save.
    EXPECT_EQ(WindowGeometryTable[i].x, want.x) << "the working rectangle is repaired in place";
  }
}

TEST_F(PreferencesTest, RestoreDefaultsResetsRectanglesAndRecordOnlyFieldsButKeepsSettings) {
  // This text lives in the working settings, which restoring defaults leaves alone. The driver
  // path and the wavelet setting below are kept in the record alone, so they do go back.
  std::strcpy(Preferences.generalTexts[kSpeedOfSoundText], "340.00");
  WindowGeometryTable[5] = {1, 2, 3, 4};
  std::strcpy(Record().lastDriverPath, "/home/x/woofer.WFR");
  Record().waveletSetting = 7;
  SetDefaultPreferences(Record());
  // The checks on the record come after a pack because that is the step that brings the surviving
  // working settings into it.
  PackPreferences(Record(), 1900, 1000);
  EXPECT_EQ(WindowGeometryTable[5].x, 0);
  EXPECT_EQ(WindowGeometryTable[5].y, 460);
  EXPECT_STREQ(Record().lastDriverPath, "**");
  EXPECT_EQ(Record().waveletSetting, 1000);
  EXPECT_STREQ(Record().generalTexts[kSpeedOfSoundText], "340.00");
}

TEST_F(PreferencesTest, WrittenReadAndWrittenAgainIsByteIdentical) {
  // Change working values and settings that only the record keeps.
  FrequencyRangeCodes[1] = 5;
  WindowGeometryTable[40] = {7, 8, 640, 480};
  std::strcpy(Preferences.generalTexts[kOutputDelayText], "256");
  // From here the values go straight into the record, as they have no working copy. Pack must
  // leave them alone, or they would be lost on each save.
  std::strcpy(Record().volterraTexts[3], "31.5");
  std::strcpy(Record().lastProjectPath, "/data/p.HIF");
  Record().oscilloscopeSettings[4] = 4096;
  // The spare byte and the odd bit pattern in word 7 have to survive a read and a save unchanged
  // and without a message.
  Record().spare478[10] = 0x5A;
  Record().blCasModelWords[7] = 0xDEADBEEF;
  PackPreferences(Record(), 1900, 1000);
  // The string starts with text in it so that the emptiness check proves the write clears the
  // message on success.
  std::string message = "x";
  ASSERT_EQ(WritePreferencesFile(Record(), &message), 1);
  EXPECT_TRUE(message.empty());
  const Bytes first = FileBytes();
  // The last integer of the layout is at 15948, and 15948 + 4 gives this size.
  ASSERT_EQ(first.size(), 15952u);
  EXPECT_EQ(first, RecordBytes());

  // A new start: defaults, then the file.
  InitPreferenceWorkingValues();
  ResetPreferencesRecord(Record());
  SetDefaultPreferences(Record());
  ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
  EXPECT_TRUE(message.empty()) << message;
  EXPECT_EQ(FrequencyRangeCodes[1], 5);
  EXPECT_EQ(WindowGeometryTable[40].width, 640);
  EXPECT_STREQ(Preferences.generalTexts[kOutputDelayText], "256");
  EXPECT_STREQ(Record().volterraTexts[3], "31.5");

  PackPreferences(Record(), 1900, 1000);
  ASSERT_EQ(WritePreferencesFile(Record(), &message), 1);
  // The second file comes from values that went from file to record to globals and back, so
  // equality shows that neither direction alters or drops a byte.
  EXPECT_EQ(FileBytes(), first);
}

TEST_F(PreferencesTest, MissingFileKeepsTheDefaults) {
  const Bytes before = RecordBytes();
  std::string message;
  EXPECT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesNotOpened);
  EXPECT_EQ(message, "Unable To OPEN Preferences File");
  EXPECT_EQ(RecordBytes(), before);
  EXPECT_EQ(FrequencyRangeCodes[0], 2);
  // PathBuffer is left holding the full path that was tried, even though the open failed.
  EXPECT_EQ(std::string(PathBuffer), file_);
}

TEST_F(PreferencesTest, ShortFileFillsWhatItHasAndTheRestKeepsItsDefaults) {
  Bytes file = RecordBytes();
  PutInt(file, 0, 3);
  PutInt(file, 4, 6);
  PutInt(file, 608, 2);  // input device
  file.resize(1000);     // ends inside the window table
  PutFile(file);
  std::string message;
  ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
  EXPECT_NE(message.find("Incomplete"), std::string::npos) << message;
  EXPECT_NE(message.find("1000 Of 15952"), std::string::npos) << message;
  EXPECT_EQ(FrequencyRangeCodes[0], 3);
  EXPECT_EQ(FrequencyRangeCodes[1], 6);
  EXPECT_EQ(Preferences.waveInDevice, 2);
  // Entry 1's rectangle starts at 1028 + 16 = 1044 and the node limit is at 2596, both past the
  // 1000 bytes supplied, so they keep their defaults. The device at 608 lies within them and is
  // taken from the file.
  EXPECT_EQ(WindowGeometryTable[1].x, 150);
  EXPECT_STREQ(Record().generalTexts[kSpeedOfSoundText], "344.00");
  EXPECT_EQ(Record().roomNodeLimit, 1350);

  // An empty file reads nothing and changes nothing.
  InitPreferenceWorkingValues();
  // The first half has left codes 3 and 6 behind, so the defaults are put back before the snapshot
  // that the empty file must leave unchanged.
  SetDefaultPreferences(Record());
  const Bytes before = RecordBytes();
  PutFile(Bytes{});
  // An empty file counts as read, with an "Incomplete" style count of 0 bytes in the message; a
  // file that cannot be opened returns kPreferencesNotOpened instead.
  ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
  EXPECT_NE(message.find("0 Of 15952"), std::string::npos) << message;
  EXPECT_EQ(RecordBytes(), before);
}

TEST_F(PreferencesTest, OversizedFileIsRefusedAndChangesNothing) {
  Bytes file = RecordBytes();
  // 5 is a valid code, so finding the default 2 afterwards shows that the file was refused for its
  // length before anything was taken from it. One extra byte, 15953 against 15952, is enough.
  PutInt(file, 0, 5);
  file.push_back(0);
  PutFile(file);
  const Bytes before = RecordBytes();
  std::string message;
  EXPECT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRefused);
  EXPECT_NE(message.find("NOT Recognized"), std::string::npos) << message;
  EXPECT_NE(message.find("15953"), std::string::npos) << message;
  EXPECT_EQ(RecordBytes(), before);
  EXPECT_EQ(FrequencyRangeCodes[0], 2);
}

// One damaged field per case: the file is read, the field takes the value it
// had before (the default), the other fields come from the file, and the
// message names what was repaired.
TEST_F(PreferencesTest, DamagedFieldsKeepTheirDefaultsAndAreNamed) {
  // The damage and check members are plain function pointers. Lambdas convert to them only when
  // they capture nothing, so both work through their argument, globals and statics.
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    void (*check)();
    const char* label;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A lambda without captures cannot use the local nan at run time, but it can read a static, so
  // the value is handed over through this one.
  static float s_nan;
  s_nan = nan;
  const Case cases[] = {
      {"system start code 8", [](Bytes& b) { PutInt(b, 0, 8); },
       [] { EXPECT_EQ(FrequencyRangeCodes[0], 2); }, "Frequency Ranges"},
      {"enclosure stop code -1", [](Bytes& b) { PutInt(b, 12, -1); },
       [] { EXPECT_EQ(FrequencyRangeCodes[3], 2); }, "Frequency Ranges"},
      {"room plot code 99", [](Bytes& b) { PutInt(b, 2616, 99); },
       [] { EXPECT_EQ(RoomPlotRangeCodes[1], 0); }, "Frequency Ranges"},
      {"pen style 7", [](Bytes& b) { PutInt(b, 76 + 20 * 3 + 16, 7); },
       [] {
         EXPECT_EQ(PenColourTable[3].style, 1);
         EXPECT_EQ(PenColourTable[3].blue, 196);
       },
       "Graph Colours"},
      {"pen thickness 0", [](Bytes& b) { PutInt(b, 76 + 20 * 18 + 12, 0); },
       [] { EXPECT_EQ(PenColourTable[18].thickness, 1); }, "Graph Colours"},
      {"pen red 300", [](Bytes& b) { PutInt(b, 76, 300); },
       [] { EXPECT_EQ(PenColourTable[0].red, 142); }, "Graph Colours"},
      {"two pens selected", [](Bytes& b) { PutInt(b, 16, 1); },
       [] {
         // Entry 1 is selected by default, so writing 1 at offset 16 selects entries 0 and 1
         // together. The previous selection has to win as a whole.
         EXPECT_EQ(PenSelection[0], 0);
         EXPECT_EQ(PenSelection[1], 1);
       },
       "Graph Colours"},
      {"input device 64", [](Bytes& b) { PutInt(b, 608, 64); },
       [] { EXPECT_EQ(Preferences.waveInDevice, 0); }, "Sound Card Devices"},
      {"output device -5", [](Bytes& b) { PutInt(b, 612, -5); },
       [] { EXPECT_EQ(Preferences.waveOutDevice, 0); }, "Sound Card Devices"},
      {"channel sign 0", [](Bytes& b) { PutInt(b, 596, 0); },
       [] { EXPECT_EQ(Preferences.dataChannelSign, 1); }, "Sound Card Settings"},
      {"node limit beyond the matrices", [](Bytes& b) { PutInt(b, 2596, 5000); },
       [] { EXPECT_EQ(RoomNodeLimit, 1350); }, "FEM Node Limit"},
      {"integer setting NaN", [](Bytes& b) { PutFloat(b, 972, s_nan); },
       [] { EXPECT_EQ(Preferences.integerSettings[kCadAutoMode], 0); }, "Program Options"},
      {"integer setting 1e10", [](Bytes& b) { PutFloat(b, 956, 1e10f); },
       [] { EXPECT_EQ(Preferences.integerSettings[kBlCasSampleRateIndex], 5); }, "Program Options"},
      {"speed of sound without its end", [](Bytes& b) { std::memset(b.data() + 649, '9', 11); },
       [] { EXPECT_STREQ(Preferences.generalTexts[kSpeedOfSoundText], "344.00"); },
       "Speed of Sound 1e+11 Out Of Range (300-400 m/s)"},
      {"output delay without its end", [](Bytes& b) { std::memset(b.data() + 638, '9', 11); },
       [] { EXPECT_STREQ(Preferences.generalTexts[kOutputDelayText], "200"); },
       "Environment Values"},
      {"last driver path without its end", [](Bytes& b) { std::memset(b.data() + 671, 'A', 128); },
       [] { EXPECT_STREQ(PreferencesRecordPtr->lastDriverPath, "**"); }, "Last Driver File"},
      {"negative window", [](Bytes& b) { PutInt(b, 1028 + 16 * 2, -40); },
       [] { EXPECT_EQ(WindowGeometryTable[2].x, 0); }, "Window Positions"},
      {"CSD window of 0 samples", [](Bytes& b) { PutInt(b, 1016, 0); },
       [] { EXPECT_EQ(PreferencesRecordPtr->waveletSetting, 1000); }, "CSD Window Width"},
      {"CSD window longer than any impulse", [](Bytes& b) { PutInt(b, 1016, 262144); },
       [] { EXPECT_EQ(PreferencesRecordPtr->waveletSetting, 1000); }, "CSD Window Width"},
      {"ESS sample rate 8", [](Bytes& b) { PutInt(b, 2608, 8); },
       [] { EXPECT_EQ(PreferencesRecordPtr->essSampleRate, 1); }, "Measurement Settings"},
      {"non-linear scale 4", [](Bytes& b) { PutInt(b, 1004, 4); },
       [] { EXPECT_EQ(PreferencesRecordPtr->nonLinearSwitches[2], 0); },
       "Non-Linear Screen Settings"},
      {"non-linear start code 9", [](Bytes& b) { PutInt(b, 988, 9); },
       [] { EXPECT_EQ(PreferencesRecordPtr->nonLinearStart, 2); }, "Non-Linear Screen Settings"},
      {"non-linear stop code -1", [](Bytes& b) { PutInt(b, 992, -1); },
       [] { EXPECT_EQ(PreferencesRecordPtr->nonLinearStop, 3); }, "Non-Linear Screen Settings"},
      {"F4/F5 flag 2", [](Bytes& b) { PutInt(b, 996, 2); },
       [] { EXPECT_EQ(PreferencesRecordPtr->nonLinearSwitches[0], 0); },
       "Non-Linear Screen Settings"},
      {"corner index 750", [](Bytes& b) { PutInt(b, 15732, 750); },
       [] { EXPECT_EQ(PreferencesRecordPtr->volterraSwitches[0], 0); }, "Non-Linear Parameters"},
      {"slope NaN", [](Bytes& b) { PutFloat(b, 15736, s_nan); },
       [] { EXPECT_EQ(PreferencesRecordPtr->volterraSwitches[1], 0); }, "Non-Linear Parameters"},
      {"BL/Cas rate index 8", [](Bytes& b) { PutFloat(b, 956, 8.0f); },
       [] { EXPECT_EQ(Preferences.integerSettings[kBlCasSampleRateIndex], 5); }, "Non-Linear Parameters"},
      {"BL/Cas volume 101", [](Bytes& b) { PutFloat(b, 960, 101.0f); },
       [] { EXPECT_EQ(Preferences.integerSettings[kBlCasVolume], 10); }, "Non-Linear Parameters"},
      {"BL/Cas skip 21", [](Bytes& b) { PutInt(b, 15816, 21); },
       [] { EXPECT_EQ(PreferencesRecordPtr->blCasSkipTransitions.value, 2); },
       "Transitions 21 Out Of Range (0-20)"},
      {"erase lines -1", [](Bytes& b) { PutInt(b, 556 + 5 * 4, -1); },
       [] { EXPECT_EQ(PreferencesRecordPtr->importSettings[5], 0); },
       "Erase Lines -1 Out Of Range (0-67108864 lines)"},
      {"BL/Cas gain NaN", [](Bytes& b) { PutFloat(b, 15760, s_nan); },
       [] { EXPECT_EQ(PreferencesRecordPtr->blCasSystemGain, 9999.0f); }, "Non-Linear Parameters"},
      {"A2 thumb 10001", [](Bytes& b) { PutInt(b, 15856 + 6 * 4, 10001); },
       [] { EXPECT_EQ(PreferencesRecordPtr->blCasModelWords[6], 1000u); }, "Non-Linear Parameters"},
  };
  // Each case starts from defaults because the expected value is the one held before the read. The
  // read still reports success: a damaged field costs that field, not the file. The label is
  // searched for within the message, so other text around it does not matter here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitPreferenceWorkingValues();
    ResetPreferencesRecord(Record());
    SetDefaultPreferences(Record());
    Bytes file = RecordBytes();
    PutInt(file, 4, 5);  // a good field beside the damaged one
    c.damage(file);
    PutFile(file);
    std::string message;
    ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
    c.check();
    EXPECT_EQ(FrequencyRangeCodes[1], 5);
    EXPECT_NE(message.find("Invalid Settings"), std::string::npos) << message;
    EXPECT_NE(message.find(c.label), std::string::npos) << message;
  }
}

// The calibration text at 660 is read whole: one finite number within +-200 dB is taken as it
// stands; any other keeps the default "0.00" with a message naming the field and the range, and
// every other byte of the file is read as it is.
TEST_F(PreferencesTest, CalibrationIsReadWholeOrKeepsItsDefaultWithTheRange) {
  // Two ranges of limits meet in this field: the value must lie within +-200, and the text must
  // leave room for its terminator. "1.000000001" is a good number but has 11 characters, so it is
  // refused. "1e300" is echoed as 1e+300 and not as inf, so the value is not narrowed to a float
  // on the way.
  constexpr size_t kCalibrationAt = 660;
  const struct {
    const char* stored;
    const char* refusal;  // null: read as it stands
  } cases[] = {
      {"3.0000e+01", nullptr},
      {"1.2345e-02", nullptr},
      {" -12.5 ", nullptr},
      {"-200", nullptr},
      {"200", nullptr},
      {"nan", "Calibration nan Out Of Range (-200-200 dB)"},
      {"inf", "Calibration inf Out Of Range (-200-200 dB)"},
      {"-inf", "Calibration -inf Out Of Range (-200-200 dB)"},
      {"1e300", "Calibration 1e+300 Out Of Range (-200-200 dB)"},
      {"1000", "Calibration 1000 Out Of Range (-200-200 dB)"},
      {"-1e30", "Calibration -1e+30 Out Of Range (-200-200 dB)"},
      {"-200.00001", "Calibration -200.00001 Out Of Range (-200-200 dB)"},
      {"abc", "Calibration abc Out Of Range (-200-200 dB)"},
      {"", "Calibration  Out Of Range (-200-200 dB)"},
      {"30 dB", "Calibration 30 dB Out Of Range (-200-200 dB)"},
      // Eleven characters fill the field without an end: more than the edit holds, whatever
      // they read as.
      {"3.0000e+01x", "Calibration 3.0000e+01x Out Of Range (-200-200 dB)"},
      {"1.000000001", "Calibration 1.000000001 Out Of Range (-200-200 dB)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
    const Bytes file = DefaultsWithText(kCalibrationAt, c.stored);
    std::string message;
    ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
    EXPECT_EQ(FrequencyRangeCodes[1], 5);
    // For an accepted text the helper expects the stored characters themselves, so " -12.5 " keeps
    // its blanks and "3.0000e+01" is not rewritten as 30.
    ExpectTextReadOrDefault(file, kCalibrationAt, kCalibrationDbText, c.stored, c.refusal, "0.00",
                            message);
  }
}

// The speed of sound at 649 is read whole, as the calibration: a speed in air (300-400 m/s) as it
// stands, any other text the previous value with the field and range named; nothing else changes.
TEST_F(PreferencesTest, SpeedOfSoundIsReadWholeOrKeepsItsDefaultWithTheRange) {
  // Both ends, 300 and 400, are accepted, and 299.999 and 400.0001 are not. "344.0000001" lies
  // inside the range but fills all 11 bytes, so it is refused like the unterminated calibration
  // texts.
  constexpr size_t kSpeedAt = 649;
  const struct {
    const char* stored;
    const char* refusal;  // null: read as it stands
  } cases[] = {
      {"343.20", nullptr},
      {"3.4315e+02", nullptr},
      {"300", nullptr},
      {"400", nullptr},
      {"299.999", "Speed of Sound 299.999 Out Of Range (300-400 m/s)"},
      {"400.0001", "Speed of Sound 400.0001 Out Of Range (300-400 m/s)"},
      {"34.4", "Speed of Sound 34.4 Out Of Range (300-400 m/s)"},
      {"-344", "Speed of Sound -344 Out Of Range (300-400 m/s)"},
      {"nan", "Speed of Sound nan Out Of Range (300-400 m/s)"},
      {"inf", "Speed of Sound inf Out Of Range (300-400 m/s)"},
      {"1e300", "Speed of Sound 1e+300 Out Of Range (300-400 m/s)"},
      {"344abc", "Speed of Sound 344abc Out Of Range (300-400 m/s)"},
      {"", "Speed of Sound  Out Of Range (300-400 m/s)"},
      {"344.0000001", "Speed of Sound 344.0000001 Out Of Range (300-400 m/s)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
    const Bytes file = DefaultsWithText(kSpeedAt, c.stored);
    std::string message;
    ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
    EXPECT_EQ(FrequencyRangeCodes[1], 5);
    ExpectTextReadOrDefault(file, kSpeedAt, kSpeedOfSoundText, c.stored, c.refusal, "344.00",
                            message);
  }
}

// The plot scale resolutions (dB per division, 1 to 100) and the decay page's burst texts (an
// empty text for the page's own start-up one, else a tone of 1 to 100,000 Hz and 1 to 10
// cycles) are read whole: a refused one is named in the start-up message and keeps its
// default, nothing else of the record changed.
TEST_F(PreferencesTest, PlotScalesAndBurstTextsAreReadWholeWithinTheirRanges) {
  // The two resolutions have different ranges: "0.5" is refused at 14996, where 1 is the least,
  // and read at 14985, where 0.001 is. The fallback is used for refused texts only; for the burst
  // texts it is empty, which means 11 zero bytes in the expected record.
  const struct {
    size_t at;
    const char* stored;
    const char* refusal;  // null: read as stored
    const char* fallback;
  } cases[] = {
      {14996, "nan", "SPL Resolution nan Out Of Range (1-100 dB)", "5"},
      {14996, "0", "SPL Resolution 0 Out Of Range (1-100 dB)", "5"},
      {14996, "1e300", "SPL Resolution 1e+300 Out Of Range (1-100 dB)", "5"},
      {14996, "5x", "SPL Resolution 5x Out Of Range (1-100 dB)", "5"},
      {14996, "100", nullptr, ""},
      {14996, "0.5", "SPL Resolution 0.5 Out Of Range (1-100 dB)", "5"},  // the crossover's: 1 dB at least
      {14985, "", "SPL Resolution  Out Of Range (0.001-1000 dB)", "5"},
      {14985, "-5", "SPL Resolution -5 Out Of Range (0.001-1000 dB)", "5"},
      {14985, "1.0", nullptr, ""},
      {14985, "0.5", nullptr, ""},  // a driver's finer scale, as its own dialog keeps it
      {14985, "1000", nullptr, ""},
      {528, "inf", "Burst Frequency inf Out Of Range (1-100000 Hz)", ""},
      {528, "0", "Burst Frequency 0 Out Of Range (1-100000 Hz)", ""},
      {528, "1000abc", "Burst Frequency 1000abc Out Of Range (1-100000 Hz)", ""},
      {528, "100000", nullptr, ""},
      {539, "11", "Burst Cycles 11 Out Of Range (1-10)", ""},
      {539, "7 7", "Burst Cycles 7 7 Out Of Range (1-10)", ""},
      {539, "", nullptr, ""},
      {539, "10", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + " \"" + c.stored + "\"");
    Bytes file = DefaultsWithText(c.at, c.stored);
    std::string message;
    ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
    EXPECT_EQ(FrequencyRangeCodes[1], 5);
    if (c.refusal == nullptr) {
      EXPECT_EQ(message, "");
      EXPECT_TRUE(RecordBytes() == file);
      continue;
    }
    EXPECT_EQ(message, testing::InvalidPreferencesMessage(c.refusal));
    // The expected record is built from the file's bytes, with the refused field cleared and its
    // fallback written in, so every other byte has to match the file. A fallback of "" copies
    // nothing and leaves the zeros.
    std::memset(file.data() + c.at, 0, 11);
    std::memcpy(file.data() + c.at, c.fallback, std::strlen(c.fallback));
    EXPECT_TRUE(RecordBytes() == file);
  }
}

// The three words after the converters' column settings (584, 588, 592) are read by nothing:
// whatever a file holds there is read without a word and written back byte for byte.
TEST_F(PreferencesTest, TheWordsAfterTheColumnSettingsRoundTripAsTheyAre) {
  Bytes file = RecordBytes();
  // The values are ones that a range check would be likely to stop, the lowest int32 and -1 among
  // them, so a silent read shows that no such check applies to these words.
  PutInt(file, 584, std::numeric_limits<int32_t>::min());
  PutInt(file, 588, -1);
  PutInt(file, 592, 0x7A5A3C1E);
  PutFile(file);
  std::string message;
  ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
  EXPECT_EQ(message, "");
  EXPECT_TRUE(RecordBytes() == file);
  PackPreferences(Record(), 1900, 1000);
  ASSERT_EQ(WritePreferencesFile(Record(), &message), 1);
  const Bytes written = FileBytes();
  // The sizes are asserted first because the next comparison walks up to byte 595 in both vectors.
  ASSERT_EQ(written.size(), file.size());
  EXPECT_TRUE(std::equal(written.begin() + 584, written.begin() + 596, file.begin() + 584));
  // The constants are compared again on their own, so the test does not rest only on two buffers
  // agreeing with each other.
  EXPECT_EQ(IntAt(written.data(), 584), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(IntAt(written.data(), 592), 0x7A5A3C1E);
}

// "Delay Read" (the float at 2588) is read within the 0-500 ms a capture can drop: a stored
// value outside keeps the default 3 ms and start-up names it with the value as stored; its
// switch (the word at 1008) is 0 or 1. The ends and a value of more digits than the pages'
// "%.2f" are read as they stand.
TEST_F(PreferencesTest, DelayReadIsReadWithinWhatACaptureCanDrop) {
  const float inf = std::numeric_limits<float>::infinity();
  // 500.00003f is the next float above 500, where neighbouring floats are 2^-15 apart, so the
  // upper limit is tested to the last bit. NaN is false in both a "below 0" and an "above 500"
  // test and needs to be refused all the same. The messages show the shortest digits that identify
  // the float: -0.01, not -0.00999999978.
  const struct {
    float stored;
    const char* refusal;  // null: read as it stands
  } cases[] = {
      {0.0f, nullptr},
      {500.0f, nullptr},
      {12.345f, nullptr},
      {600.0f, "Delay Read 600 Out Of Range (0-500 ms)"},
      {500.00003f, "Delay Read 500.00003 Out Of Range (0-500 ms)"},
      {-0.01f, "Delay Read -0.01 Out Of Range (0-500 ms)"},
      {1e30f, "Delay Read 1e+30 Out Of Range (0-500 ms)"},
      {std::numeric_limits<float>::quiet_NaN(), "Delay Read nan Out Of Range (0-500 ms)"},
      {inf, "Delay Read inf Out Of Range (0-500 ms)"},
      {-inf, "Delay Read -inf Out Of Range (0-500 ms)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    InitPreferenceWorkingValues();
    ResetPreferencesRecord(Record());
    SetDefaultPreferences(Record());
    Bytes file = RecordBytes();
    PutInt(file, 4, 5);  // a good field beside it
    PutFloat(file, 2588, c.stored);
    PutFile(file);
    std::string message;
    ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
    EXPECT_EQ(FrequencyRangeCodes[1], 5);
    if (c.refusal == nullptr) {
      EXPECT_EQ(message, "");
      EXPECT_TRUE(RecordBytes() == file);
      continue;
    }
    EXPECT_EQ(message, testing::InvalidPreferencesMessage(c.refusal));
    EXPECT_EQ(Record().delayReadMs, 3.0f);
    // Restoring the default in the expected bytes lets the whole record be compared, the good
    // field at offset 4 included.
    PutFloat(file, 2588, 3.0f);
    EXPECT_TRUE(RecordBytes() == file);
  }
  // Offset 1008 is 996 + 3 * 4, the fourth of the switches. The values tried are the nearest ones
  // outside 0 and 1 on either side.
  for (const int32_t on : {-1, 2}) {
    SCOPED_TRACE(on);
    ResetPreferencesRecord(Record());
    SetDefaultPreferences(Record());
    Bytes file = RecordBytes();
    PutInt(file, 1008, on);
    PutFile(file);
    std::string message;
    ASSERT_EQ(ReadPreferencesFile(Record(), 1900, 1000, &message), kPreferencesRead);
    EXPECT_NE(message.find("Measurement Settings"), std::string::npos) << message;
    EXPECT_EQ(Record().nonLinearSwitches[3], 0);
  }
}

TEST_F(PreferencesTest, WindowsBeyondASmallerScreenAreClampedQuietly) {
  Bytes file = RecordBytes();
  PutInt(file, 1028 + 16 * 3 + 8, 1016);  // width of entry 3
  PutInt(file, 1028 + 16 * 6, 660);       // x of entry 6
  PutFile(file);
  std::string message;
  // The screen is now 800 by 600, smaller than the one the file was made for. Entry 3 shrinks from
  // 1016 by 720 to 800 by 600. Entry 6 keeps x 660 because that is still on the screen, though its
  // width of 355 reaches past the edge. No message appears, unlike for a negative position, which
  // counts as damage.
  ASSERT_EQ(ReadPreferencesFile(Record(), 800, 600, &message), kPreferencesRead);
  EXPECT_TRUE(message.empty()) << message;
  EXPECT_EQ(WindowGeometryTable[3].width, 800);
  EXPECT_EQ(WindowGeometryTable[3].height, 600);
  EXPECT_EQ(WindowGeometryTable[6].x, 660);
}

TEST_F(PreferencesTest, FailedSaveKeepsTheOldFile) {
  // A null message pointer is accepted by the write.
  ASSERT_EQ(WritePreferencesFile(Record(), nullptr), 1);
  const Bytes old = FileBytes();
  // The record has to differ from the saved file, or an overwritten file would look the same as
  // one left alone.
  FrequencyRangeCodes[0] = 0;
  PackPreferences(Record(), 1900, 1000);
  // The steps run from opening to the final rename. A short write or a failed flush would already
  // have damaged a file written in place, so the old bytes surviving each step is what the test
  // demands.
  for (plat::FileStep step :
       {plat::FileStep::Open, plat::FileStep::Write, plat::FileStep::ShortWrite,
        plat::FileStep::Flush, plat::FileStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    plat::SetFileFailureForTest(step);
    std::string message;
    EXPECT_EQ(WritePreferencesFile(Record(), &message), 0);
    EXPECT_EQ(message, "Unable To SAVE Preferences File");
    EXPECT_EQ(FileBytes(), old);
  }
}

TEST_F(PreferencesTest, DefaultWindowRectanglesFollowTheTable) {
  struct Case {
    int32_t index;
    WindowRect rect;
  };
  const Case cases[] = {
      {0, {0, 0, 900, 500}},      {3, {0, 0, 1016, 720}},     {6, {660, 60, 355, 652}},
      {21, {10, 400, 600, 300}},  {24, {650, 300, 600, 300}}, {52, {100, 10, 650, 370}},
      {54, {100, 10, 250, 250}},  {60, {100, 350, 300, 250}}, {70, {400, 350, 300, 250}},
      {76, {400, 350, 300, 250}}, {77, {410, 350, 300, 250}}, {83, {100, 100, 650, 350}},
      {86, {100, 100, 500, 300}}, {87, {0, 0, 0, 0}},         {96, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The working table is read as SetUp left it, with no pack in between, so these are the
    // default rectangles before any clamping to a screen.
    const WindowRect& w = WindowGeometryTable[c.index];
    EXPECT_EQ(w.x, c.rect.x) << c.index;
    EXPECT_EQ(w.y, c.rect.y) << c.index;
    EXPECT_EQ(w.width, c.rect.width) << c.index;
    EXPECT_EQ(w.height, c.rect.height) << c.index;
  }
}

}  // namespace
}  // namespace kv
