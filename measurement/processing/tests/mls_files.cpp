// The MLS page's files and imports: the impulse file through a real run and
// back, hand-built files of every layout, the settings record, WAV and text
// impulses written by the test, and every refusal leaving the impulses as
// they were.
#include "measurement/processing/mls_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "measurement/processing/ess_file.h"
#include "measurement/processing/mls_import.h"
#include "measurement/processing/tests/mls_run_fixture.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/testing/file_bytes.h"
#include "platform/wav.h"
#include "platform/filedialog.h"
#include "resources/dialog_import_txt_ir.h"
#include "store/side_files_state.h"

namespace kv {
namespace {

using testing::MlsRunTest;

// The shared prefix keeps these files together in the test directory. The same name gives the same
// path again, so a later case overwrites the file of an earlier one.
std::string TempPath(const std::string& name) {
  return std::string(::testing::TempDir()) + "kv55_" + name;
}

// Binary mode keeps CR LF pairs and control bytes as given, and truncation drops the tail of a
// longer file left at the same path. The stream closes on return, so the path can be read at once.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  return plat::testing::FileBytes(path);
}

// Clears the whole slot before copying, so a short text is followed by zeros and not by the filler
// around it. A text as long as the slot gets no terminator, and a longer one is cut at `width`, so
// it can't spill into the next slot.
void PutSlot(std::vector<uint8_t>& b, size_t at, size_t width, const char* text) {
  std::memset(b.data() + at, 0, width);
  std::memcpy(b.data() + at, text, std::min(width, std::strlen(text)));
}

// An impulse file of `size` bytes with the given slot texts (the long ones
// only where the layout has them).
std::vector<uint8_t> ImpulseFile(size_t size, const char* rate, const char* length,
                                 const char* format = "0", const char* resistor = "180.00",
                                 const char* factor = "1.000000") {
  // The filler is the letter Z in ASCII, so a parser that read a slot at a wrong offset would meet
  // letters instead of zeros or digits.
  std::vector<uint8_t> b(size, 0x5a);
  // The slots start right behind the recording. The threshold tells the two recordings apart: the
  // 24-bit one alone takes 2107999 bytes, the 16-bit one 1053999.
  const size_t n = size > 2000000 ? kImpulseRecording24 : kImpulseRecording16;
  PutSlot(b, n, 4, rate);
  PutSlot(b, n + 4, 4, length);
  if (size == kImpulseFileLong16 || size == kImpulseFileLong24) {
    PutSlot(b, n + 8, 4, format);
    PutSlot(b, n + 12, 8, resistor);
    PutSlot(b, n + 20, 8, factor);
  }
  return b;
}

// The layout has to be worked out from the byte count. The offsets in the table are written as
// plain numbers and not as the header's constants, so a change to a constant shows up here.
TEST(ImpulseFileLayouts, EveryRecognisedSizeReadsItsSlots) {
  struct Case {
    size_t size;
    int32_t format24;
    size_t n;
    bool longLayout;
  } cases[] = {{kImpulseFileLong16, 0, 1053999, true},
               {kImpulseFileShort16, 0, 1053999, false},
               {kImpulseFileLong24, 1, 2107999, true},
               {kImpulseFileShort24, 1, 2107999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The format text agrees with the size in each row. Rate 3 and length 4 differ, so swapped
    // slots would be noticed, and 8.25 has an exact float value, which allows the plain comparison
    // below.
    const std::vector<uint8_t> b =
        ImpulseFile(c.size, "3", "4", c.format24 != 0 ? "1" : "0", "8.25", "1.000000");
    ImpulseFileContent content;
    ASSERT_TRUE(ParseImpulseFile(b.data(), b.size(), &content));
    EXPECT_EQ(content.format24, c.format24);
    EXPECT_EQ(content.recordingBytes, c.n);
    EXPECT_EQ(content.longLayout, c.longLayout);
    EXPECT_EQ(content.sampleRate, 3);
    EXPECT_EQ(content.length, 4);
    // The short layouts have no format, resistor or factor slots, so nothing is expected of those
    // fields for them.
    if (c.longLayout) {
      EXPECT_EQ(content.formatSlot, c.format24);
      EXPECT_EQ(content.referenceResistor, 8.25f);
      // "1.000000" fills its 8 bytes with no terminator.
      EXPECT_EQ(content.zinCalibrationFactor, 1.0f);
    }
  }
}

// Each row spoils one thing and leaves the rest valid, so a refusal can come from that one cause.
// Rate 8 and length 6 are the first indices past the ends of their lists, 0 to 7 and 0 to 5.
TEST(ImpulseFileLayouts, SlotsOutOfRangeAndOtherSizesAreRefused) {
  struct Case {
    const char* name;
    size_t size;
    const char *rate, *length, *format, *resistor, *factor;
  } cases[] = {
      {"rate 8", kImpulseFileLong16, "8", "2", "0", "180.00", "1.000000"},
      {"rate -1", kImpulseFileLong16, "-1", "2", "0", "180.00", "1.000000"},
      {"length 6", kImpulseFileShort16, "5", "6", "0", "180.00", "1.000000"},
      {"length empty", kImpulseFileShort24, "5", "", "0", "180.00", "1.000000"},
      {"format 2", kImpulseFileLong24, "5", "2", "2", "180.00", "1.000000"},
      {"resistor inf", kImpulseFileLong16, "5", "2", "0", "inf", "1.000000"},
      {"factor nan", kImpulseFileLong16, "5", "2", "0", "180.00", "nan"},
      {"factor 1e39", kImpulseFileLong16, "5", "2", "0", "180.00", "1e39"},
      // The number slots are read whole.
      {"resistor with more", kImpulseFileLong16, "5", "2", "0", "180.00x", "1.000000"},
      {"resistor no number", kImpulseFileLong16, "5", "2", "0", "ohms", "1.000000"},
      {"factor with more", kImpulseFileLong16, "5", "2", "0", "180.00", "1.0abc"},
      {"size", kImpulseFileLong16 + 1, "5", "2", "0", "180.00", "1.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row with the extra byte is all zeros and ignores its slot texts, since its size alone
    // must get it refused.
    const std::vector<uint8_t> b =
        c.size == kImpulseFileLong16 + 1
            ? std::vector<uint8_t>(c.size, 0)
            : ImpulseFile(c.size, c.rate, c.length, c.format, c.resistor, c.factor);
    ImpulseFileContent content;
    // A mark that no accepted file could leave, because rate indices end at 7. It must survive the
    // call: a refused parse may not write part of its result into the caller's structure.
    content.sampleRate = 77;
    EXPECT_FALSE(ParseImpulseFile(b.data(), b.size(), &content));
    EXPECT_EQ(content.sampleRate, 77);
  }
}

// The page keeps several numbers as text while the record stores them as floats, so the round trip
// goes text, float, text, float. The texts are already written with each field's own number of
// decimals, and the numbers have exact float values.
TEST(MeasurementSettingsRecord, RoundTripsByteForByteAndRefusesEveryFieldOutOfRange) {
  MlsAcquisitionSettings s;
  s.autoRun = 1;
  s.cycleCount = 7;
  s.sampleRate = 3;
  s.length = 4;
  s.smoothing = 1;
  s.windowType = 6;
  s.impulseZoom = 5;
  s.matchedFilterMode = 2;
  s.outputLevel = 64;
  std::strcpy(s.windowWidthText, "12000.0");
  std::strcpy(s.referenceResistorText, "47.50");
  std::strcpy(s.leadResistanceText, "0.1250");
  s.zinCalibrationFactor = 1.0625f;
  MeasurementSettingsExtra e{1, 2.5f, 0.75f};
  uint8_t first[kMeasurementSettingsBytes];
  PackMeasurementSettings(s, e, first);
  // The table's offsets, read by hand.
  auto word = [&](size_t at) {
    int32_t v;
    // Copying the four bytes avoids reading an int32_t through a pointer into a byte array, which
    // would break the aliasing rules and might be misaligned.
    std::memcpy(&v, first + at, 4);
    return v;
  };
  auto real = [&](size_t at) {
    float v;
    std::memcpy(&v, first + at, 4);
    return v;
  };
  // Fixed offsets pin the layout on disk. If packing and unpacking both moved a field to the same
  // new place, the round trip below would still succeed and just these lines would fail.
  EXPECT_EQ(word(8), 7);
  EXPECT_EQ(word(12), 3);
  EXPECT_EQ(word(28), 4);
  EXPECT_EQ(word(52), 1);
  EXPECT_EQ(word(104), 2);
  EXPECT_EQ(real(108), 12000.0f);
  EXPECT_EQ(real(128), 2.5f);
  EXPECT_EQ(real(148), 1.0625f);
  EXPECT_EQ(real(152), 47.5f);
  EXPECT_EQ(real(168), 0.125f);

  MlsAcquisitionSettings back;
  MeasurementSettingsExtra eBack;
  ASSERT_TRUE(UnpackMeasurementSettings(first, sizeof first, &back, &eBack));
  // The texts are rebuilt from floats with a fixed number of decimals: one for the window width,
  // two for the reference resistor, four for the lead resistance. A text entered as 47.5 would
  // therefore come back as 47.50.
  EXPECT_STREQ(back.windowWidthText, "12000.0");
  EXPECT_STREQ(back.referenceResistorText, "47.50");
  EXPECT_STREQ(back.leadResistanceText, "0.1250");
  // This text was not set above, so it shows the form a default takes after the trip: zero with
  // six decimals.
  EXPECT_STREQ(back.pulseDelayText, "0.000000");
  EXPECT_EQ(back.windowType, 6);
  EXPECT_EQ(eBack.delayReadMs, 2.5f);
  uint8_t second[kMeasurementSettingsBytes];
  PackMeasurementSettings(back, eBack, second);
  // Neither array is initialised, so equality also depends on the pack writing every byte of the
  // record, including those that belong to no field. A gap would carry stack contents into the
  // file.
  EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);

  struct Bad {
    size_t offset;
    // Float fields are spoilt through their bit patterns: 0x7fc00000 is a NaN and 0x7f800000 is
    // positive infinity. The other rows are plain integers just outside a list or a count, such as
    // 0 and 11 for the cycle count at offset 8.
    int32_t word;
  } bad[] = {{12, 8}, {12, -1}, {28, 6}, {32, 6}, {56, 10}, {68, 7}, {8, 0}, {8, 11},
             {104, 4}, {108, 0x7fc00000}, {148, 0x7f800000}, {128, 0x7fc00000},
             // Switches other than 0 and 1 (the matched filter runs only for 1).
             {0, 2}, {52, -1}, {96, 2}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.offset);
    uint8_t copy[kMeasurementSettingsBytes];
    // Starts from the good record each time, so a single bad word is the sole reason for the
    // refusal.
    std::memcpy(copy, first, sizeof copy);
    std::memcpy(copy + b.offset, &b.word, 4);
    MlsAcquisitionSettings untouched;
    // A valid rate index, but not the 3 the record holds. Had the unpack copied fields before
    // finding the bad one, the value would have changed.
    untouched.sampleRate = 6;
    EXPECT_FALSE(UnpackMeasurementSettings(copy, sizeof copy, &untouched, &eBack));
    EXPECT_EQ(untouched.sampleRate, 6);
  }
  // One byte short of the 272 a record takes; the length is checked even though the contents are
  // good.
  EXPECT_FALSE(UnpackMeasurementSettings(first, 271, &back, &eBack));
}

// Covers what counts as a number in free text: a run of characters needs a digit to be one, words
// are skipped, and tabs, blanks and line breaks all separate.
TEST(TextImpulseScan, TokenRules) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<float> values;
  } cases[] = {
      {"CR LF lines, the last one too", "1.5\r\n2.5\r\n3.5\r\n", {1.5f, 2.5f, 3.5f}},
      {"no final line break", "1\n2\n3", {1.0f, 2.0f, 3.0f}},
      {"exponents and signs", "-1e-3 +2E2\t.5", {-0.001f, 200.0f, 0.5f}},
      {"words between", "time 0.1 level -3 end", {0.1f, -3.0f}},
      {"runs without a digit are no numbers", "- . e E +", {}},
      {"a long tail of text keeps no zeros", "7 and then a long trailing remark", {7.0f}},
      // Read whole whatever the length: 5e-41 written with 40 zeros, times 1e41, is 5 (cut at
      // 38 characters it would read 0).
      {"a 47-character number", "0." + std::string(40, '0') + "5e41 1", {5.0f, 1.0f}},
      // 1e39 is past the float range: kept as an infinity, which the import then refuses.
      {"40 digits", "1" + std::string(39, '0'), {HUGE_VALF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer starts with a value none of the cases expects, so a count that is right while its
    // values were not stored still fails the test.
    std::vector<float> v(16, -99.0f);
    std::string fault;
    const int32_t n = ScanTextImpulse(c.text.data(), c.text.size(), v.data(), 16, &fault);
    // Words without a digit are passed over in silence and are no fault, so the text stays empty
    // for all these cases.
    EXPECT_EQ(fault, "");
    ASSERT_EQ(n, int32_t(c.values.size()));
    // The comparison is exact: the text has to round to the same float as the literal, as -1e-3
    // does to -0.001f.
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(v[size_t(i)], c.values[size_t(i)]) << i;
  }
  // At most the given count.
  std::string many;
  // Writes 0 to 299 into a buffer with room for 256. The scan has to stop at the limit, so the
  // last value kept is 255 and the remaining 44 are dropped without writing past the end.
  for (int32_t i = 0; i < 300; ++i) many += std::to_string(i) + " ";
  std::vector<float> v(256);
  EXPECT_EQ(ScanTextImpulse(many.data(), many.size(), v.data(), 256), 256);
  EXPECT_EQ(v[255], 255.0f);
}

// ---- Through the run --------------------------------------------------------------

// A WAV file: PCM (tag 1) or float (tag 3), the given channels, bits and rate,
// `data` as stored.
std::vector<uint8_t> WavBytes(uint16_t tag, uint16_t channels, uint16_t bits,
                              const std::vector<uint8_t>& data, uint32_t rate = 48000) {
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int n) {
    // Lowest byte first, the byte order of RIFF files, whatever the machine's own order is.
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto tagText = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tagText("RIFF");
  // The RIFF size leaves out its own eight bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36. The samples therefore begin at byte 44, with the data size at byte 40. No
  // pad byte is added for odd data; the caller has to append it.
  put(uint32_t(36 + data.size()), 4);
  tagText("WAVE");
  tagText("fmt ");
  put(16, 4);
  put(tag, 2);
  put(channels, 2);
  put(rate, 4);
  // Bytes per second: for 48000 Hz, two channels and 16 bits this is 192000, and the frame size
  // below is 4.
  put(rate * channels * bits / 8, 4);
  put(channels * bits / 8, 2);
  put(bits, 2);
  tagText("data");
  put(uint32_t(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// Sample k of the test's impulse in 16-bit units.
int16_t Sample16(int32_t k) {
  // A decaying cosine whose largest value is the first, 20000 at k = 0, followed by about 18791 at
  // k = 1. It stays inside the 16-bit range, and its changing signs also exercise negative
  // samples.
  return int16_t(std::lround(20000.0 * std::exp(-k / 60.0) * std::cos(k * 0.3)));
}

// The impulse channels, the settings and the run's figures are globals shared by all tests, so
// each test starts from a cleared state. A typical case marks the channels, takes a snapshot with
// Channels(), imports through RunFrom(), then compares the messages and the snapshot.
class MlsFiles : public MlsRunTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, so that what is cleared and set here has the last word.
    MlsRunTest::SetUp();
    ClearMeasuredCurves();
    plat::ClearFileDialogRecord();
    plat::ClearMessageBoxRecord();
    // Off to begin with, so that a test can make a live run. RunFrom() turns it on and leaves it
    // on.
    MlsSettings.useSavedBuffer = 0;
  }

  // A run from a file: the chooser answers `path`.
  void RunFrom(const std::string& path, MlsRunKind kind = MlsRunKind::Spl) {
    // Both the switch and the queued answer must be in place before the start: the run asks for
    // its file while StartMlsRun() is executing.
    MlsSettings.useSavedBuffer = 1;
    plat::QueueFileAnswer(path);
    // False is the result for an accepted file as well as for a refused one, so callers have to
    // judge the outcome by the messages and the channels. No device may be left busy either way.
    EXPECT_FALSE(StartMlsRun(page_, kind, true));
    EXPECT_FALSE(MlsDeviceBusy());
  }

  std::vector<std::string> Messages() const {
    // Gives all texts since the record was last cleared, so a loop over cases has to clear it
    // before each run.
    return plat::ShownMessageTexts();
  }

  // The impulses as bytes (what a refusal must leave).
  std::string Channels() const {
    // Takes both channels at 600000 floats each, then the settings. Peak indices and the sample
    // width preference are not part of the snapshot, so tests that care about them check them
    // separately.
    std::string s(reinterpret_cast<const char*>(ImpulseRefChannel), 600000 * sizeof(float));
    s.append(reinterpret_cast<const char*>(ImpulseInChannel), 600000 * sizeof(float));
    // The switch is set in a copy, not in the live settings. Without it, a snapshot taken before
    // RunFrom() would differ from one taken after it through the switch alone.
    MlsAcquisitionSettings settings = MlsSettings;
    settings.useSavedBuffer = 1;  // what a run from a file needs
    s.append(reinterpret_cast<const char*>(&settings), sizeof settings);
    return s;
  }
};

// Saves a live run in each sample width, wipes the results, then replays the file. The comparison
// is on bytes, so the replay has to go through the same arithmetic on the same samples, with no
// rounding on the way to disk.
TEST_F(MlsFiles, ASavedRecordingReadBackGivesTheSameImpulsesBitForBit) {
  for (int32_t width : {0, 1}) {
    SCOPED_TRACE(width);
    Preferences.sampleWidth = width;
    MlsSettings.outputLevel = 50;
    MlsSettings.length = 1;
    plat::VirtualDutSettings dut;
    dut.delaySamples = 30;
    dut.gain = 0.5;
    plat::SetVirtualDutSettings(dut);
    ASSERT_TRUE(RunSpl());
    // Makes sure the live run found an impulse; two silent channels would otherwise compare equal
    // and prove nothing.
    ASSERT_NE(MlsRun.refPeakIndex, 0);
    // Copies are needed because the globals are cleared before the file is read back.
    const std::vector<float> ref(ImpulseRefChannel, ImpulseRefChannel + 300000);
    const std::vector<float> in(ImpulseInChannel, ImpulseInChannel + 300000);
    // The meter's reading of the live capture (peak over full scale).
    const float liveMeter = MlsRun.refPeakLevel / MlsRun.meterDivisor;
    ASSERT_GT(liveMeter, 0.0f);
    const std::string path = TempPath(width ? "run24.res" : "run16.res");
    // Changed after the run and before the save, so the file has to take the text as it stands
    // when it is written.
    std::strcpy(MlsSettings.referenceResistorText, "47.0");
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(SaveImpulseResponseFile());
    EXPECT_EQ(ReadBytes(path).size(), width ? kImpulseFileLong24 : kImpulseFileLong16);

    ClearImpulseResponses();
    // Both settings now differ from those saved, so the values expected below can come from
    // nowhere but the file.
    MlsSettings.length = 3;
    std::strcpy(MlsSettings.referenceResistorText, "1.0");
    RunFrom(path);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(MlsSettings.length, 1);
    // The file keeps the resistor with two decimals, so 47.0 comes back as 47.00.
    EXPECT_STREQ(MlsSettings.referenceResistorText, "47.00");
    ASSERT_NE(MlsRun.refPeakIndex, 0);
    EXPECT_EQ(std::memcmp(ref.data(), ImpulseRefChannel, ref.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(in.data(), ImpulseInChannel, in.size() * sizeof(float)), 0);
    // The same recording replayed shows the same meter as it did live, in both formats.
    EXPECT_FLOAT_EQ(MlsRun.refPeakLevel / MlsRun.meterDivisor, liveMeter);
    // The next width begins with a live run, which needs the switch off again.
    MlsSettings.useSavedBuffer = 0;
  }
}

// The same import path is taken with a wrong size, a bad slot, a width that disagrees with the
// preference, a flag that disagrees with the size, and numbers out of range. All must be settled
// before anything is stored.
TEST_F(MlsFiles, RefusedImpulseFilesChangeNothing) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The preference the file meets: 0 for 16 bits, 1 for 24 bits.
    int32_t width;
    // Compared character for character, including the double space that some of the width messages
    // have and one has not.
    const char* message;
  } cases[] = {
      {"other size", std::vector<uint8_t>(1000, 0), 0, kNotRecognizedText},
      {"rate slot 9", ImpulseFile(kImpulseFileLong16, "9", "2"), 0, kNotRecognizedText},
      {"16-bit long with the switch on", ImpulseFile(kImpulseFileLong16, "5", "2"), 1,
       "MLS Is Set To 24bit"},
      {"16-bit short with the switch on", ImpulseFile(kImpulseFileShort16, "5", "2"), 1,
       "MLS  Is Set To 24bit"},
      {"24-bit with the switch off", ImpulseFile(kImpulseFileLong24, "5", "2", "1"), 0,
       "MLS  Is Set To 16bit"},
      // A flag that contradicts the size would switch the card to the other format, and the
      // next "Save IR" would store the recording in a layout it is not in.
      {"16-bit file flagged 24 bits", ImpulseFile(kImpulseFileLong16, "5", "2", "1"), 0,
       kImpulseFlag24In16Text},
      {"24-bit file flagged 16 bits", ImpulseFile(kImpulseFileLong24, "5", "2", "0"), 1,
       kImpulseFlag16In24Text},
      // Numbers outside what the page's edits take.
      {"resistor 1e38", ImpulseFile(kImpulseFileLong16, "5", "2", "0", "1e38"), 0,
       "Reference Resistor 1e+38 Out Of Range (0.1-10000 ohm)"},
      {"resistor 0.05", ImpulseFile(kImpulseFileLong16, "5", "2", "0", "0.05"), 0,
       "Reference Resistor 0.05 Out Of Range (0.1-10000 ohm)"},
      {"factor 2.3e-38", ImpulseFile(kImpulseFileLong16, "5", "2", "0", "180.00", "2.3e-38"), 0,
       "Zin Calibration Factor 2.3e-38 Out Of Range (0.5-2)"},
      {"factor 2.5", ImpulseFile(kImpulseFileLong16, "5", "2", "0", "180.00", "2.500000"), 0,
       "Zin Calibration Factor 2.5 Out Of Range (0.5-2)"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences.sampleWidth = c.width;
    // Non-zero contents are needed here: if the channel were all zeros, an import that cleared it
    // before refusing would go unnoticed.
    std::fill_n(ImpulseInChannel, 1000, 3.0f);
    MlsRun.refPeakIndex = MlsRun.inPeakIndex = 60;
    // The extension is in capitals here and in small letters in the saved run above; both must
    // lead to the impulse file reader.
    const std::string path = TempPath("bad.RES");
    WriteBytes(path, c.bytes);
    const std::string before = Channels();
    plat::ClearMessageBoxRecord();
    RunFrom(path);
    // Comparing the whole list also proves that no second box followed the first.
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(Channels() == before);
    EXPECT_EQ(MlsRun.refPeakIndex, 60);
    // The width is a preference outside the snapshot. A file of the other format must not switch
    // it.
    EXPECT_EQ(Preferences.sampleWidth, c.width);
  }
}

TEST_F(MlsFiles, UnknownExtensionsAndCancelledChoosersChangeNothing) {
  std::fill_n(ImpulseInChannel, 1000, 3.0f);
  const std::string path = TempPath("impulse.dat");
  WriteBytes(path, std::vector<uint8_t>(3000, 1));
  const std::string before = Channels();
  RunFrom(path);
  EXPECT_EQ(Messages(), std::vector<std::string>{kNotRecognizedText});
  plat::ClearMessageBoxRecord();
  MlsSettings.useSavedBuffer = 1;
  // An empty answer stands for a chooser that was cancelled. RunFrom() can queue nothing but a
  // path, so the run is started directly here, this time as an impedance run.
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_FALSE(StartMlsRun(page_, MlsRunKind::Impedance, true));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Channels() == before);
}

// The three files carry the same impulse in different forms, so one set of expected values serves
// for all.
TEST_F(MlsFiles, WavImpulsesOfBothFormatsAndTheRightChannel) {
  const int32_t count = 1000;
  std::vector<uint8_t> mono24, mono16, stereo16;
  for (int32_t k = 0; k < count; ++k) {
    // Times 256 moves a 16-bit sample to the top of the 24-bit range: 20000 becomes 5120000. The
    // import has to scale it back to 16-bit units to meet the expected 20000.
    const int32_t v24 = int32_t(Sample16(k)) * 256;
    for (int i = 0; i < 3; ++i) mono24.push_back(uint8_t(v24 >> (8 * i)));
    for (int i = 0; i < 2; ++i) mono16.push_back(uint8_t(uint16_t(Sample16(k)) >> (8 * i)));
    // The left channel is the impulse at half size with its sign turned, -10000 against 20000 at
    // the start, so taking the wrong channel, or a mix of both, fails at the first sample.
    const int16_t left = int16_t(-Sample16(k) / 2);
    for (int i = 0; i < 2; ++i) stereo16.push_back(uint8_t(uint16_t(left) >> (8 * i)));
    for (int i = 0; i < 2; ++i) stereo16.push_back(uint8_t(uint16_t(Sample16(k)) >> (8 * i)));
  }
  ASSERT_EQ(mono24.size(), 3000u);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // The answer to the channel question of a stereo file, where No picks the right channel; 0
    // means that no such question is expected.
    int32_t answer;
  } cases[] = {{"24-bit mono", WavBytes(1, 1, 24, mono24), 0},
               {"16-bit mono", WavBytes(1, 1, 16, mono16), 0},
               {"16-bit stereo, No", WavBytes(1, 2, 16, stereo16), plat::kAnswerNo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("impulse.WAV");
    WriteBytes(path, c.file);
    // Fills more than the import covers, so the zeros expected before and after the impulse must
    // have been written by the import.
    std::fill_n(ImpulseInChannel, 3000, 7.0f);
    plat::ClearMessageBoxRecord();
    // Answers are used in the order queued: first the box describing the file, then the channel
    // question.
    plat::QueueMessageBoxAnswer(plat::kAnswerOk);
    if (c.answer != 0) plat::QueueMessageBoxAnswer(c.answer);
    RunFrom(path);
    ASSERT_GE(Messages().size(), 1u);
    // Searching backwards from position 0 can match nowhere but at the start, so this is a test
    // for a prefix.
    EXPECT_EQ(Messages()[0].rfind("WAV File ", 0), 0u) << Messages()[0];
    // A WAV impulse is placed behind 50 zeros: sample k lands at index 50 + k, and index 1050,
    // just past the last of 1000 samples, is zero again.
    for (int32_t k = 0; k < 50; ++k) ASSERT_EQ(ImpulseInChannel[k], 0.0f) << k;
    for (int32_t k = 0; k < count; ++k) ASSERT_EQ(ImpulseInChannel[50 + k], float(Sample16(k))) << k;
    EXPECT_EQ(ImpulseInChannel[50 + count], 0.0f);
    // The file brings the input channel alone; the reference is a spike made by the import.
    EXPECT_EQ(ImpulseRefChannel[51], 32000.0f);
    EXPECT_EQ(MlsRun.refPeakIndex, 1);
    EXPECT_EQ(MlsRun.inPeakIndex, 1);
    // The impulse decays from its first sample, so the peak level is that sample, 20000.
    EXPECT_EQ(MlsRun.inPeakLevel, float(Sample16(0)));
  }
}

// The impulse is analysed at the rate the file was recorded at, whatever the page was set to:
// every rate of the list is taken, another refused with the channels and the rate unchanged.
TEST_F(MlsFiles, WavImportTakesTheRateTheFileWasRecordedAt) {
  std::vector<uint8_t> mono16;
  for (int32_t k = 0; k < 300; ++k)
    for (int i = 0; i < 2; ++i) mono16.push_back(uint8_t(uint16_t(Sample16(k)) >> (8 * i)));
  // The order matters: a rate's place in this table is the index the import must store, so 48000
  // gives 5.
  const uint32_t listed[] = {11025, 12000, 22050, 24000, 44100, 48000, 96000, 192000};
  for (int32_t index = 0; index < 8; ++index) {
    SCOPED_TRACE(listed[index]);
    // The page never starts at the file's own rate, so an import that left the setting alone would
    // fail in each round.
    MlsSettings.sampleRate = index == 5 ? 6 : 5;  // the page at another rate
    const std::string path = TempPath("rate.wav");
    WriteBytes(path, WavBytes(1, 1, 16, mono16, listed[index]));
    plat::ClearMessageBoxRecord();
    plat::QueueMessageBoxAnswer(plat::kAnswerOk);
    RunFrom(path);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Sampling = " + std::to_string(listed[index])), std::string::npos)
        << Messages()[0];
    EXPECT_EQ(MlsSettings.sampleRate, index);
    EXPECT_EQ(MlsRateHz(MlsSettings), listed[index]);
    EXPECT_EQ(ImpulseInChannel[50], float(Sample16(0)));
  }
  // Ordinary audio rates that the list lacks. They must be refused and not moved to the nearest
  // listed rate, which would shift every frequency of the analysis.
  for (const uint32_t rate : {8000u, 32000u, 88200u, 176400u}) {
    SCOPED_TRACE(rate);
    MlsSettings.sampleRate = 5;
    const std::string path = TempPath("odd.wav");
    WriteBytes(path, WavBytes(1, 1, 16, mono16, rate));
    std::fill_n(ImpulseInChannel, 1000, 3.0f);
    // The snapshot includes the settings, and with them the sample rate.
    const std::string before = Channels();
    plat::ClearMessageBoxRecord();
    RunFrom(path);
    EXPECT_EQ(Messages(), std::vector<std::string>{"WAV File Sampling " + std::to_string(rate) +
                                                   " Hz Is Not In The Sample Rate List"});
    EXPECT_TRUE(Channels() == before);
    EXPECT_EQ(MlsSettings.sampleRate, 5);
  }
}

TEST_F(MlsFiles, WavFilesThatCannotBeImported) {
  // 1200 zero bytes, enough for 300 float samples, so it is the format and not a lack of data that
  // gets the file refused.
  std::vector<uint8_t> data(4 * 300, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // The last row is one value past the limit: 1071951 samples of two bytes against the 1071950
    // allowed.
    std::string message;
  } cases[] = {
      {"not a WAV", std::vector<uint8_t>(200, 'x'), plat::WavResultText(plat::WavResult::NotWav)},
      {"float", WavBytes(3, 1, 32, data), plat::WavResultText(plat::WavResult::UnsupportedFormat)},
      {"8-bit", WavBytes(1, 1, 8, data), plat::WavResultText(plat::WavResult::UnsupportedFormat)},
      {"three channels", WavBytes(1, 3, 16, std::vector<uint8_t>(600, 0)),
       plat::WavResultText(plat::WavResult::UnsupportedFormat)},
      {"too long", WavBytes(1, 1, 16, std::vector<uint8_t>(2 * 1071951, 0)),
       "The WAV File Holds 1071951 Values\nAt Most 1071950 Values Can Be Imported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("bad.wav");
    WriteBytes(path, c.file);
    std::fill_n(ImpulseInChannel, 1000, 3.0f);
    const std::string before = Channels();
    plat::ClearMessageBoxRecord();
    RunFrom(path);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(Channels() == before);
  }
  // A file that is not there.
  plat::ClearMessageBoxRecord();
  // No test writes this name, so opening the file fails, which has a message of its own, apart
  // from the one for an unreadable format.
  RunFrom(TempPath("missing.wav"));
  EXPECT_EQ(Messages(), std::vector<std::string>{kWavOpenFailedText});
}

// A file shorter than its 'data' chunk states is read as the whole samples it holds, said
// first: a chunk stating 4,000 bytes over 2,000 (1,000 samples, 2,000 bytes lacking), one cut
// inside a sample (1,001 of 2,000 bytes: 500 samples, 1,000 bytes lacking). An empty chunk, or
// one without a whole sample, is refused and the impulse held stays.
TEST_F(MlsFiles, WavFilesShorterThanTheirDataChunkAreSaidOrRefused) {
  std::vector<uint8_t> mono16;
  for (int32_t k = 0; k < 1000; ++k)
    for (int i = 0; i < 2; ++i) mono16.push_back(uint8_t(uint16_t(Sample16(k)) >> (8 * i)));
  std::vector<uint8_t> over = WavBytes(1, 1, 16, mono16);
  // 4000 is 0x0FA0, stored as A0 0F. The upper two bytes of the size word are zero already, so two
  // bytes are enough to double the stated size.
  over[40] = uint8_t(4000 & 0xFF), over[41] = uint8_t(4000 >> 8);  // the data size word
  std::vector<uint8_t> cut = WavBytes(1, 1, 16, mono16);
  // Keeps the 44 header bytes and 1001 bytes of data, which is 500 samples and one half of the
  // next. The header still states 2000.
  cut.resize(44 + 1001);
  struct Short {
    const char* name;
    std::vector<uint8_t> file;
    int32_t samples;
    const char* word;
  } shortFiles[] = {
      {"4000 stated, 2000 held", over, 1000,
       "The WAV File Lacks 2000 Of The 4000 Bytes Its 'data' Chunk States\n"
       "Only The 1000 Whole Samples It Holds Are Read"},
      // 1,001 of the 2,000 bytes held: 999 lack, the last held byte half a sample.
      {"cut inside a sample", cut, 500,
       "The WAV File Lacks 999 Of The 2000 Bytes Its 'data' Chunk States\n"
       "Only The 500 Whole Samples It Holds Are Read"},
  };
  for (const Short& c : shortFiles) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("short.wav");
    WriteBytes(path, c.file);
    std::fill_n(ImpulseInChannel, 3000, 7.0f);
    plat::ClearMessageBoxRecord();
    // Two boxes are expected in this order: the warning about the missing bytes, then the usual
    // description of the file.
    plat::QueueMessageBoxAnswer(plat::kAnswerOk);
    plat::QueueMessageBoxAnswer(plat::kAnswerOk);
    RunFrom(path);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], c.word);
    // The description counts the bytes of the whole samples read, 2000 and 1000, and not the size
    // the chunk states.
    EXPECT_EQ(Messages()[1].rfind("WAV File " + std::to_string(2 * c.samples) + " Bytes", 0), 0u)
        << Messages()[1];
    for (int32_t k = 0; k < c.samples; ++k)
      ASSERT_EQ(ImpulseInChannel[50 + k], float(Sample16(k))) << k;
    // In the cut file this is where the half sample would land; it must be dropped and not
    // completed with a made-up byte.
    EXPECT_EQ(ImpulseInChannel[50 + c.samples], 0.0f);
  }
  std::vector<uint8_t> oneByte = WavBytes(1, 1, 16, std::vector<uint8_t>{0x12});
  // The pad is not part of the chunk. Taken as data it would complete a sample of 0x0012, and the
  // file would be accepted with one value.
  oneByte.push_back(0);  // the pad byte of an odd chunk
  for (const auto& [name, file] :
       {std::pair<const char*, std::vector<uint8_t>>{"empty", WavBytes(1, 2, 16, {})},
        {"one byte of a sample", oneByte},
        {"empty, 24-bit", WavBytes(1, 1, 24, {})}}) {
    SCOPED_TRACE(name);
    const std::string path = TempPath("empty.wav");
    WriteBytes(path, file);
    std::fill_n(ImpulseInChannel, 1000, 3.0f);
    const std::string before = Channels();
    plat::ClearMessageBoxRecord();
    RunFrom(path);
    EXPECT_EQ(Messages(), std::vector<std::string>{"The WAV File's 'data' Chunk Holds No Whole Sample"});
    EXPECT_TRUE(Channels() == before);
  }
}

TEST_F(MlsFiles, TextImpulseThroughTheImportDialog) {
  const std::string path = TempPath("impulse.txt");
  const std::string text = "1.5\r\n2.5\r\n3.5\r\n";
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  // The dialog takes control until it closes, so its input has to be queued before the run starts.
  // The action fills in the edits, then sends the command of the import button.
  plat::QueueDialogAction([](plat::Hwnd dialog) {
    plat::SetDlgItemText(dialog, kTxtIrInputEdit, "2");
    plat::SetDlgItemText(dialog, kTxtIrReferenceEdit, "500");
    plat::SetDlgItemText(dialog, kTxtIrBinEdit, "7");
    plat::SendMessage(dialog, plat::Msg::Command, plat::MakeWParam(kTxtIrImportButton, 0), 0);
  });
  RunFrom(path);
  EXPECT_EQ(TxtImpulseImportValues.point_count, 3);
  // Three lines of five bytes each, the CR LF included.
  EXPECT_EQ(TxtImpulseImportValues.file_length, 15);
  // Each value is multiplied by the input factor 2, so 1.5 becomes 3. Text values start at index
  // 0, unlike WAV samples, which start at 50.
  EXPECT_EQ(ImpulseInChannel[0], 3.0f);
  EXPECT_EQ(ImpulseInChannel[1], 5.0f);
  EXPECT_EQ(ImpulseInChannel[2], 7.0f);
  // The reference spike takes both its height and its position from the dialog: 500 at bin 7.
  EXPECT_EQ(ImpulseRefChannel[7], 500.0f);
  EXPECT_EQ(MlsRun.refPeakIndex, 1);
  EXPECT_EQ(MlsRun.meterDivisor, 604.0f);
}

// A text impulse with a value beyond the float range, as written or once the input factor
// scales it, is refused whole, naming the value; the channels stay as they were.
TEST_F(MlsFiles, TextImpulseScaledBeyondTheFloatRangeIsRefused) {
  // The largest float is about 3.4e38. 3e38 fits by itself but not times 10; 1e39 is infinite as
  // soon as it is read, and a factor of 0.5 can't bring -1E300 back either.
  const struct {
    const char* value;
    const char* factor;
    const char* message;
  } cases[] = {
      {"3e38", "10", "Value 2 (3e+38) Times The Input Factor 10 Is Not A Finite Number\n"
                     "Nothing Was Imported"},
      {"1e39", "1", "Value 2 (inf) Times The Input Factor 1 Is Not A Finite Number\n"
                    "Nothing Was Imported"},
      {"-1E300", "0.5", "Value 2 (-inf) Times The Input Factor 0.5 Is Not A Finite Number\n"
                        "Nothing Was Imported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string path = TempPath("huge.txt");
    // The bad value stands between two good ones, so the message has to count from one, and the
    // good value before it must not have been stored.
    const std::string text = std::string("1\r\n") + c.value + "\r\n2\r\n";
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    std::fill_n(ImpulseInChannel, 1000, 3.0f);
    MlsRun.refPeakIndex = MlsRun.inPeakIndex = 60;
    const std::string before = Channels();
    plat::ClearMessageBoxRecord();
    plat::QueueDialogAction([factor = c.factor](plat::Hwnd dialog) {
      plat::SetDlgItemText(dialog, kTxtIrInputEdit, factor);
      plat::SendMessage(dialog, plat::Msg::Command, plat::MakeWParam(kTxtIrImportButton, 0), 0);
    });
    RunFrom(path);
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(Channels() == before);
    EXPECT_EQ(MlsRun.refPeakIndex, 60);
  }
}

// A run with a digit that is not one number refuses the file before the dialog: the
// message names the line and the word, and the channels and peaks stay as they were.
TEST_F(MlsFiles, TextImpulseWithARunThatIsNotOneNumberIsRefusedNamingItsLine) {
  const struct {
    // The texts differ in line ends on purpose: CR LF counts as one break, and LF or CR alone
    // counts as one too, so the line number comes out right for each.
    const char* text;
    const char* message;
  } cases[] = {
      {"0.5\r\n1.2.3\r\n0.25\r\n", "Line 2: 1.2.3 Is Not A Number"},
      {"time level\n0 0.5\n1 12-5\n", "Line 3: 12-5 Is Not A Number"},
      {"0.5\r1e5e3\r", "Line 2: 1e5e3 Is Not A Number"},
      {"date 2024-01-05\n0.5\n", "Line 1: 2024-01-05 Is Not A Number"},
      {"0.5 3e\n", "Line 1: 3e Is Not A Number"},
      {"0.5\n-1.5v2.5.\n", "Line 2: -1.5v2.5. Is Not A Number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = TempPath("bad.txt");
    WriteBytes(path, std::vector<uint8_t>(c.text, c.text + std::strlen(c.text)));
    std::fill_n(ImpulseInChannel, 1000, 3.0f);
    MlsRun.refPeakIndex = MlsRun.inPeakIndex = 60;
    const std::string before = Channels();
    plat::ClearMessageBoxRecord();
    // The marks show that the import dialog was not reached: they would be overwritten by the
    // file's own length and count. No dialog action is queued for the same reason.
    TxtImpulseImportValues.file_length = 7;  // the dialog's figures, set only before it shows
    TxtImpulseImportValues.point_count = 7;
    RunFrom(path);
    EXPECT_EQ(TxtImpulseImportValues.file_length, 7);
    EXPECT_EQ(TxtImpulseImportValues.point_count, 7);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(c.message) +
                                                   "\nNothing Was Imported"});
    EXPECT_TRUE(Channels() == before);
    EXPECT_EQ(MlsRun.refPeakIndex, 60);
  }
}

// Numbers of a settings file outside the range their edits take, or that their fields cannot
// show whole (a value that is not zero shown as zero), are refused naming the field and the
// range, nothing applied; the numbers that fit read back as their whole texts.
TEST_F(MlsFiles, SettingsNumbersOutsideTheirEditsOrFieldsAreRefusedNamingTheField) {
  const std::string path = TempPath("fields.mes");
  // The base record comes from a real save of the current settings, so all its fields are
  // acceptable and each case below has a single bad float.
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(SaveMlsSettingsFile());
  const std::vector<uint8_t> saved = ReadBytes(path);
  ASSERT_EQ(saved.size(), 272u);
  // Works on a copy, so the saved record stays good for the next case.
  auto withFloat = [&](size_t offset, float value) {
    std::vector<uint8_t> b = saved;
    std::memcpy(b.data() + offset, &value, 4);
    return b;
  };
  struct Case {
    size_t offset;
    float value;
    // The message gives the value as read, the range and the unit. For a value too small to show,
    // it gives the field's smallest step instead: 0.001 dB with two decimals would read 0.00.
    const char* message;
  } cases[] = {
      {108, 1e12f, "Window Width 1e+12 Out Of Range (16-262143 samples)"},
      {108, -2.1e9f, "Window Width -2.1e+09 Out Of Range (16-262143 samples)"},
      {136, -2.1e9f, "Add dB -2.1e+09 Out Of Range (-200-200 dB)"},
      {136, 700.0f, "Add dB 700 Out Of Range (-200-200 dB)"},
      {136, -99999.5f, "Add dB -99999.5 Out Of Range (-200-200 dB)"},
      {136, 200.01f, "Add dB 200.01 Out Of Range (-200-200 dB)"},
      {148, 2.3e-38f, "Zin Calibration Factor 2.3e-38 Out Of Range (0.5-2)"},
      {148, 1.39e10f, "Zin Calibration Factor 1.39e+10 Out Of Range (0.5-2)"},
      {128, -1e30f, "Delay Read -1e+30 Out Of Range (0-500 ms)"},
      {120, -1e30f, "Pulse Delay -1e+30 Out Of Range (-99.999999-999.999999 ms)"},
      {168, 1e5f, "Lead Resistance 100000 Out Of Range (0-1000 ohm)"},
      // Within the range but shown as zero by the field.
      {136, 0.001f, "Add dB 0.001 Below The Field's Resolution (0.01)"},
      {168, 0.00001f, "Lead Resistance 1e-05 Below The Field's Resolution (0.0001)"},
  };
  const MlsAcquisitionSettings settings = MlsSettings;
  // The delay lives in the preferences record and not in MlsSettings, so it needs its own copy to
  // prove that a refused load left it alone.
  const float delay = DelayReadMs(*PreferencesRecordPtr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    WriteBytes(path, withFloat(c.offset, c.value));
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(path);
    EXPECT_FALSE(LoadMlsSettingsFile());
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(MlsSettings == settings);
    EXPECT_EQ(DelayReadMs(*PreferencesRecordPtr), delay);
  }
  // Inside the ranges: each reads back as its whole text.
  std::vector<uint8_t> fits = withFloat(108, 262143.0f);
  // These values, with the window width of 262143, sit exactly on the ends of their ranges, so the
  // limits themselves must be accepted.
  const float factor = 0.5f, addDb = -200.0f, delayMs = 500.0f;
  std::memcpy(fits.data() + 148, &factor, 4);
  std::memcpy(fits.data() + 136, &addDb, 4);
  std::memcpy(fits.data() + 128, &delayMs, 4);
  WriteBytes(path, fits);
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(LoadMlsSettingsFile());
  EXPECT_TRUE(Messages().empty());
  // The widest values still have to fit their text fields whole, with the decimals each field
  // uses.
  EXPECT_STREQ(MlsSettings.windowWidthText, "262143.0");
  EXPECT_STREQ(MlsSettings.addDbText, "-200.00");
  EXPECT_EQ(MlsSettings.zinCalibrationFactor, 0.5f);
  EXPECT_EQ(DelayReadMs(*PreferencesRecordPtr), 500.0f);
}

// Goes once round from page to file and back, then checks that a bad record and a cancelled
// chooser leave the page alone.
TEST_F(MlsFiles, SettingsFileSavedChangedAndLoadedBack) {
  MlsSettings.length = 4;
  MlsSettings.cycleCount = 3;
  std::strcpy(MlsSettings.longWindowText, "300.0");
  MlsSettings.zinCalibrationFactor = 1.05f;
  const std::string path = TempPath("settings.mes");
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(SaveMlsSettingsFile());
  const std::vector<uint8_t> saved = ReadBytes(path);
  ASSERT_EQ(saved.size(), 272u);
  // After a save, the global record and the file hold the same 272 bytes.
  EXPECT_EQ(std::memcmp(saved.data(), MeasurementSettings, 272), 0);

  // Every setting checked later is moved away from its saved value first, so a load that did
  // nothing would fail.
  MlsSettings.length = 0;
  MlsSettings.cycleCount = 1;
  std::strcpy(MlsSettings.longWindowText, "9");
  MlsSettings.zinCalibrationFactor = 1.0f;
  plat::QueueFileAnswer(path);
  ASSERT_TRUE(LoadMlsSettingsFile());
  EXPECT_EQ(MlsSettings.length, 4);
  EXPECT_EQ(MlsSettings.cycleCount, 3);
  EXPECT_STREQ(MlsSettings.longWindowText, "300.00");
  // 1.05 has no exact binary form, but the record holds the same float that was set, so plain
  // equality is right.
  EXPECT_EQ(MlsSettings.zinCalibrationFactor, 1.05f);
  // Saved again: the same bytes.
  const std::string again = TempPath("settings2.mes");
  plat::QueueFileAnswer(again);
  ASSERT_TRUE(SaveMlsSettingsFile());
  // Loading and saving again must not drift: the texts rebuilt from the record have to give the
  // same floats once more.
  EXPECT_EQ(ReadBytes(again), saved);

  // A record with a length index of 7 is refused whole, naming the list's range.
  std::vector<uint8_t> bad = saved;
  // Byte 28 is the lowest byte of the length word, which held 4, so the whole word becomes 7.
  bad[28] = 7;
  WriteBytes(path, bad);
  // Neither the 4 of the good record nor the bad 7, so any write to the length would show.
  MlsSettings.length = 2;
  plat::QueueFileAnswer(path);
  EXPECT_FALSE(LoadMlsSettingsFile());
  // Nothing has cleared the message record since the test began, so this also shows that the
  // earlier saves and loads were silent.
  EXPECT_EQ(Messages(), std::vector<std::string>{"MLS Length 7 Out Of Range (0-5)"});
  EXPECT_EQ(MlsSettings.length, 2);
  // Cancelled: nothing.
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_FALSE(LoadMlsSettingsFile());
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace kv
