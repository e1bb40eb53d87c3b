// The impulse set's file: the record's start-up values, the reader's refusals (sizes, every
// header word out of its table, a sample that is not finite) leaving everything untouched,
// "Save IRs" and "Load IRs" through the real chooser, reader and writer with the answers
// queued, and a failed save keeping the old file.
#include "directivity/processing/turntable_ir_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "directivity/processing/tests/turntable_set_fixture.h"
#include "platform/file_io.h"
#include "platform/testing/file_bytes.h"

namespace kv {
namespace {

using testing::TurntableSetTest;
// By the offsets used below the image is 3,000,060 bytes: 74 impulse slots of 40,000 bytes each
// from 0, the reference impulse at 2,960,000, and 60 bytes of header words from 3,000,000. The
// tests address the fields by these literal offsets, so a change to the record's layout shows up
// here as a failure.
constexpr size_t kSetBytes = sizeof(TurntableIrSetRecord);

// Copies the record's raw memory, so the result stays fixed when the record changes later and
// comparing two of them is bitwise. A change of sign on a zero or of a NaN's bits counts as a
// difference, which comparing floats would not show.
std::vector<uint8_t> BytesOf(const TurntableIrSetRecord& set) {
  const auto* p = reinterpret_cast<const uint8_t*>(&set);
  return std::vector<uint8_t>(p, p + kSetBytes);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  return plat::testing::FileBytes(path);
}

// Replaces any file already at the path. The stream closes as the function returns, so the bytes
// are there for a load that follows at once.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Gives a test its own folder and removes it with its contents at the end of the scope, also when
// a failed ASSERT returns from the test early.
class TempFolder {
 public:
  TempFolder() {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/kv_ans_XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// With no box recorded this gives an empty text, so a missing message fails as a plain text
// mismatch instead of calling back() on an empty list.
std::string LastBoxText() {
  const auto& boxes = plat::ShownMessageBoxes();
  return boxes.empty() ? std::string() : boxes.back().text;
}

// ---- The record and the pure reader --------------------------------------------------------

TEST_F(TurntableSetTest, StartUpSetIsZeroButLengthAndPlaneWords) {
  const std::vector<uint8_t> b = BytesOf(*TurntableIrSet);
  for (size_t i = 0; i < kSetBytes; ++i) {
    // The two words with a start-up value other than zero are left out here and read as integers
    // after the loop.
    if (i >= 3000028 && i < 3000032) continue;
    if (i >= 3000044 && i < 3000048) continue;
    // ASSERT ends the test at the first wrong byte; EXPECT could report up to three million of
    // them.
    ASSERT_EQ(b[i], 0) << "byte " << i;
  }
  int32_t length = 0, plane = 0;
  std::memcpy(&length, b.data() + 3000028, 4);
  std::memcpy(&plane, b.data() + 3000044, 4);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(plane, 1);
}

TEST_F(TurntableSetTest, ReaderRefusesEveryWordOutsideItsTableAndLeavesTheSet) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One four-byte word to plant in a good image. isFloat picks whether f or i is copied to the
  // offset, and the other member is ignored.
  struct Case {
    const char* name;
    size_t offset;
    bool isFloat;
    float f;
    int32_t i;
  };
  // Index words are tried just outside both ends of their range, for example length -1 and 6,
  // where 0 to 5 pass. The rate is an index too but is stored as a float. The slot 73 offset, 73 *
  // 40000 + 39996 = 2959996, is the last impulse sample, directly before the reference at 2960000.
  const Case cases[] = {
      {"rate -1", 3000008, true, -1.0f, 0},       {"rate 8", 3000008, true, 8.0f, 0},
      {"rate NaN", 3000008, true, nan, 0},        {"smoothing -1", 3000016, false, 0, -1},
      {"smoothing 6", 3000016, false, 0, 6},      {"length -1", 3000028, false, 0, -1},
      {"length 6", 3000028, false, 0, 6},         {"start code -1", 3000032, false, 0, -1},
      {"start code 8", 3000032, false, 0, 8},     {"stop code -1", 3000036, false, 0, -1},
      {"stop code 8", 3000036, false, 0, 8},      {"stride 2", 3000040, false, 0, 2},
      {"stride -1", 3000040, false, 0, -1},       {"plane 2", 3000044, false, 0, 2},
      {"plane -1", 3000044, false, 0, -1},        {"source 7", 3000048, false, 0, 7},
      {"source -1", 3000048, false, 0, -1},       {"width inf", 3000000, true, inf, 0},
      {"width NaN", 3000000, true, nan, 0},       {"offset -inf", 3000012, true, -inf, 0},
      {"slot 0 sample NaN", 4, true, nan, 0},     {"slot 73 sample inf", 73 * 40000 + 39996, true, inf, 0},
      {"reference sample NaN", 2960000, true, nan, 0},
  };
  // A saved set carries the page's width; the start-up block's 0 is no width to convert with.
  TurntableIrSet->header.windowWidth = 30000.0f;
  std::vector<uint8_t> good = BytesOf(*TurntableIrSet);
  // On the heap, because a record of three million bytes is too large to put on the stack without
  // care.
  auto out = std::make_unique<TurntableIrSetRecord>();
  // A pattern that is neither zero nor a valid set: if the reader cleared or partly filled the
  // block before refusing, the comparison with the sentinel would show it.
  std::memset(out.get(), 0xA5, kSetBytes);
  const std::vector<uint8_t> sentinel = BytesOf(*out);
  // An empty text means accepted; any other text is the refusal to show.
  ASSERT_EQ(ParseTurntableIrSet(good.data(), good.size(), out.get()), "");
  EXPECT_EQ(BytesOf(*out), good);
  // The accepted parse has just overwritten the block, so the pattern is put back. Once is enough
  // for both loops that follow, since a refusal must not write to it.
  std::memset(out.get(), 0xA5, kSetBytes);
  for (const Case& c : cases) {
    // Each case starts from the good image again, so the planted word is the one reason for its
    // refusal.
    std::vector<uint8_t> bad = good;
    if (c.isFloat)
      std::memcpy(bad.data() + c.offset, &c.f, 4);
    else
      std::memcpy(bad.data() + c.offset, &c.i, 4);
    EXPECT_EQ(ParseTurntableIrSet(bad.data(), bad.size(), out.get()), kAnsiIrNotRecognizedText)
        << c.name;
    // Compared inside EXPECT_TRUE so that a failure prints the case name and not two vectors of
    // three million bytes.
    EXPECT_TRUE(BytesOf(*out) == sentinel) << c.name;
  }
  // The numbers the page shows: a window width a conversion can use, a level offset within a
  // measurement's +-200 dB whose "%.2f" reads back whole; never cut to fit.
  const struct {
    size_t offset;
    float value;
    const char* refusal;
  } fields[] = {
      {3000000, 0.0f, "Window Width 0 Out Of Range (16-262143 samples)"},
      {3000000, -480.0f, "Window Width -480 Out Of Range (16-262143 samples)"},
      {3000000, 1.0f, "Window Width 1 Out Of Range (16-262143 samples)"},
      {3000000, 1e12f, "Window Width 1e+12 Out Of Range (16-262143 samples)"},
      {3000000, -2.1e9f, "Window Width -2.1e+09 Out Of Range (16-262143 samples)"},
      {3000000, 262144.0f, "Window Width 262144 Out Of Range (16-262143 samples)"},
      // A width counts samples: one with a fraction is refused, never cut to 480.
      {3000000, 480.5f, "Window Width 480.5 Out Of Range (16-262143 samples)"},
      {3000000, 480.25f, "Window Width 480.25 Out Of Range (16-262143 samples)"},
      {3000012, 1e12f, "Add dB 1e+12 Out Of Range (-200-200 dB)"},
      {3000012, -2.1e9f, "Add dB -2.1e+09 Out Of Range (-200-200 dB)"},
      {3000012, 0.001f, "Add dB 0.001 Below The Field's Resolution (0.01)"},
  };
  // A finite number out of range gets a text naming the field and the value, while NaN or infinity
  // in the same words got the general text above. The 0.001 case lies within +-200 but would be
  // shown as "0.00" and read back as 0.
  for (const auto& f : fields) {
    std::vector<uint8_t> bad = good;
    std::memcpy(bad.data() + f.offset, &f.value, 4);
    EXPECT_EQ(ParseTurntableIrSet(bad.data(), bad.size(), out.get()), f.refusal) << f.value;
    EXPECT_TRUE(BytesOf(*out) == sentinel) << f.value;
  }
  // The table's limits themselves are accepted.
  std::vector<uint8_t> edge = good;
  const float widths[] = {16.0f, 262143.0f};
  const float offsets[] = {-200.0f, 200.0f};
  // Round 0 pairs width 16 with -200 dB and round 1 pairs 262143 with 200 dB. The image keeps the
  // second pair for the parse after the loop.
  for (int32_t e = 0; e < 2; ++e) {
    std::memcpy(edge.data() + 3000000, &widths[e], 4);
    std::memcpy(edge.data() + 3000012, &offsets[e], 4);
    EXPECT_EQ(ParseTurntableIrSet(edge.data(), edge.size(), out.get()), "") << e;
  }
  // The other words now go to an end of their ranges as well, on top of the width and offset left
  // by the loop, so one parse must accept all of these limits together. The plane gets 0 because
  // the good image already holds 1.
  const float rate = 7.0f;
  const int32_t words[][2] = {{3000016, 5}, {3000028, 5}, {3000032, 7}, {3000036, 7},
                              {3000040, 1}, {3000044, 0}, {3000048, 6}};
  std::memcpy(edge.data() + 3000008, &rate, 4);
  for (const auto& w : words) std::memcpy(edge.data() + w[0], &w[1], 4);
  EXPECT_EQ(ParseTurntableIrSet(edge.data(), edge.size(), out.get()), "");
  // One byte short and one byte long, the added byte being zero. The contents are otherwise good,
  // so the size alone must cause the refusal.
  for (size_t size : {kSetBytes - 1, kSetBytes + 1}) {
    std::vector<uint8_t> other = good;
    other.resize(size);
    // The accepted edge images have been written into the block, so the pattern must be set again
    // before a refusal can be checked against it.
    std::memset(out.get(), 0xA5, kSetBytes);
    EXPECT_EQ(ParseTurntableIrSet(other.data(), other.size(), out.get()),
              kAnsiIrNotRecognizedText)
        << size;
    EXPECT_TRUE(BytesOf(*out) == sentinel) << size;
  }
}

// ---- "Save IRs" and "Load IRs" ----------------------------------------------------------------

TEST_F(TurntableSetTest, SaveAtStartUpWritesZeroImpulsesAndThePagesSettings) {
  TempFolder folder;
  for (int32_t i = 0; i < kTurntableIrSamples; ++i) ImpulseRefChannel[i] = 0.001f * float(i % 7);
  ImpulseRefChannel[kTurntableIrSamples] = 99.0f;  // beyond the reference: not saved
  // The texts are converted when saving: "1.234e3" must arrive in the file as the float 1234,
  // which is also a whole number of samples as the width requires.
  std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "1.234e3");
  std::snprintf(MlsSettings.addDbText, sizeof MlsSettings.addDbText, "-2.25");
  // The page's settings are moved off the record's start-up values where those are not zero,
  // length from 2 to 3 and plane from 1 to 0. A save that wrote the old record without collecting
  // the page's settings would fail below.
  MlsSettings.sampleRate = 6;
  MlsSettings.smoothing = 4;
  MlsSettings.length = 3;
  FrequencyRangeCodes[0] = 1;
  FrequencyRangeCodes[1] = 6;
  Turntable.tenDegreeStride = 1;
  Turntable.horizontalPlane = 0;
  CtaDisplaySource = 5;
  const std::string path = folder.File("start.ANS");
  // The chooser opens inside the save call, so its answer has to be queued beforehand.
  plat::QueueFileAnswer(path);
  ASSERT_EQ(SaveTurntableIrSet(page_), 1);

  const std::vector<uint8_t> b = ReadFile(path);
  ASSERT_EQ(b.size(), kSetBytes);
  for (size_t i = 0; i < 2960000; ++i) ASSERT_EQ(b[i], 0) << "impulse byte " << i;
  // The words are copied out with memcpy because the file's bytes are a plain vector, not a record
  // object that could be read through a cast pointer.
  auto word = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  auto real = [&](size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  for (int32_t i = 0; i < kTurntableIrSamples; ++i)
    ASSERT_EQ(real(2960000 + 4 * size_t(i)), 0.001f * float(i % 7)) << i;
  EXPECT_EQ(real(3000000), 1234.0f);
  EXPECT_EQ(word(3000004), 0);
  EXPECT_EQ(real(3000008), 6.0f);
  EXPECT_EQ(real(3000012), -2.25f);
  // Pairs of byte offset and expected value. The words at 3000020, 3000024, 3000052 and 3000056
  // take no setting here and must be written as zero.
  const int32_t words[][2] = {{3000016, 4}, {3000020, 0}, {3000024, 0}, {3000028, 3},
                              {3000032, 1}, {3000036, 6}, {3000040, 1}, {3000044, 0},
                              {3000048, 5}, {3000052, 0}, {3000056, 0}};
  for (const auto& w : words) EXPECT_EQ(word(size_t(w[0])), w[1]) << w[0];

  // The chooser: the two filters, the overwrite prompt, and the path kept for the next use.
  ASSERT_FALSE(plat::AskedFileDialogs().empty());
  const plat::AskedFileDialog& asked = plat::AskedFileDialogs().back();
  EXPECT_TRUE(asked.save);
  EXPECT_TRUE(asked.request.overwritePrompt);
  ASSERT_EQ(asked.request.filters.size(), 2u);
  EXPECT_EQ(asked.request.filters[0].text, "ANSI IR (*.ANS)");
  EXPECT_EQ(asked.request.filters[0].pattern, "*.ans");
  EXPECT_EQ(asked.request.filters[1].text, "All Files (*.*)");
  EXPECT_STREQ(AnsiIrFileDialog.path, path.c_str());
  // An empty answer cancels the chooser. The request is recorded all the same, and its initial
  // name shows that loading starts from the path the save left behind.
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_EQ(ChooseAndReadAnsiIr(page_), 0);
  EXPECT_EQ(plat::AskedFileDialogs().back().request.initialName, path);
}

// "Save IRs" with a window width or level offset the reader would not take back: the refusal
// shown as the page and the reader name it, no chooser asked, no file written, the set as it
// was. The range ends are saved and read back to the same texts' numbers.
TEST_F(TurntableSetTest, SaveRefusesATextTheReaderWouldRefuseAndWritesNothing) {
  TempFolder folder;
  // Each case spoils one text and keeps the other acceptable, "0" dB or a width of "480", so the
  // refusal can come from one field only. Text that is not a number is quoted as typed, while one
  // that converts is shown as a number: "1e300" comes back as 1e+300.
  const struct {
    const char* width;
    const char* addDb;
    const char* refusal;
  } cases[] = {
      {"5x", "0", "Window Width 5x Out Of Range (16-262143 samples)"},
      {"abc", "0", "Window Width abc Out Of Range (16-262143 samples)"},
      {"nan", "0", "Window Width nan Out Of Range (16-262143 samples)"},
      {"", "0", "Window Width  Out Of Range (16-262143 samples)"},
      {"15", "0", "Window Width 15 Out Of Range (16-262143 samples)"},
      {"48 0", "0", "Window Width 48 0 Out Of Range (16-262143 samples)"},
      {"262144", "0", "Window Width 262144 Out Of Range (16-262143 samples)"},
      {"1e300", "0", "Window Width 1e+300 Out Of Range (16-262143 samples)"},
      {"480.5", "0", "Window Width 480.5 Out Of Range (16-262143 samples)"},
      {"480.0001", "0", "Window Width 480.0001 Out Of Range (16-262143 samples)"},
      {"480", "700", "Add dB 700 Out Of Range (-200-200 dB)"},
      {"480", "nan", "Add dB nan Out Of Range (-200-200 dB)"},
      {"480", "5x", "Add dB 5x Out Of Range (-200-200 dB)"},
      {"480", "-200.0001", "Add dB -200.0001 Out Of Range (-200-200 dB)"},
      {"480", "0.001", "Add dB 0.001 Below The Field's Resolution (0.01)"},
  };
  const std::string path = folder.File("refused.ans");
  // Taken before the first refusal: the settings must be checked before any of them is stored in
  // the set.
  const std::vector<uint8_t> before = BytesOf(*TurntableIrSet);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("width \"") + c.width + "\" add \"" + c.addDb + "\"");
    std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "%s", c.width);
    std::snprintf(MlsSettings.addDbText, sizeof MlsSettings.addDbText, "%s", c.addDb);
    plat::ClearMessageBoxRecord();
    // The record of dialogs is not cleared between the cases, so an unchanged count is what proves
    // that no chooser opened.
    const size_t asked = plat::AskedFileDialogs().size();
    EXPECT_EQ(SaveTurntableIrSet(page_), 0);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), c.refusal);
    EXPECT_EQ(plat::ShownMessageBoxes().back().title, "Kelvanora Message");
    EXPECT_EQ(plat::AskedFileDialogs().size(), asked);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(BytesOf(*TurntableIrSet) == before);
  }
  // Blanks around a number are accepted, as in " 262143 ", although the blank inside "48 0" was
  // refused above. The -0.01 is the smallest step that two decimals can hold.
  const struct {
    const char* width;
    const char* addDb;
    float savedWidth, savedDb;
  } ends[] = {{"16", "-200", 16.0f, -200.0f},
              {" 262143 ", "200", 262143.0f, 200.0f},
              {"4.8e2", "-0.01", 480.0f, -0.01f}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.width);
    std::snprintf(MlsSettings.windowWidthText, sizeof MlsSettings.windowWidthText, "%s", e.width);
    std::snprintf(MlsSettings.addDbText, sizeof MlsSettings.addDbText, "%s", e.addDb);
    plat::ClearMessageBoxRecord();
    // The rounds share one path, so each later save also replaces an existing set.
    plat::QueueFileAnswer(path);
    ASSERT_EQ(SaveTurntableIrSet(page_), 1);
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    const std::vector<uint8_t> b = ReadFile(path);
    ASSERT_EQ(b.size(), kSetBytes);
    float width = 0.0f, db = 0.0f;
    std::memcpy(&width, b.data() + 3000000, 4);
    std::memcpy(&db, b.data() + 3000012, 4);
    EXPECT_EQ(width, e.savedWidth);
    EXPECT_EQ(db, e.savedDb);
    auto back = std::make_unique<TurntableIrSetRecord>();
    // Closes the circle: whatever the save accepts, the reader must accept too.
    EXPECT_EQ(ParseTurntableIrSet(b.data(), b.size(), back.get()), "");
  }
}

TEST_F(TurntableSetTest, TenDegreeSetRestoresItsSettingsButNotTheRangeAndSavesAlike) {
  TempFolder folder;
  // An alias of the global set, not a copy, so after the load it shows what was read from the
  // file.
  TurntableIrSetRecord& set = *TurntableIrSet;
  // Fills every 97th sample with a value that depends on slot and position: slot 1, sample 97
  // holds 1 - 48.5 = -47.5. Slots stored in the wrong order would not match. Sample 97 of slot 0
  // is used again for the preview check.
  for (int32_t s = 0; s < kTurntableIrSlots; ++s)
    for (int32_t i = 0; i < kTurntableIrSamples; i += 97) set.slots[s][i] = float(s) - 0.5f * i;
  for (int32_t i = 0; i < kTurntableIrSamples; ++i) set.reference[i] = std::sin(0.01f * i);
  set.header.windowWidth = 4000.0f;
  set.header.sampleRateIndex = 6.0f;
  set.header.levelOffsetDb = 3.25f;
  set.header.smoothingIndex = 1;
  set.header.mlsLengthIndex = 4;
  set.header.startCode = 0;
  set.header.stopCode = 3;
  set.header.tenDegreeStride = 1;
  set.header.horizontalPlane = 0;
  set.header.displaySource = 3;
  // The image must be taken before the set is reset to its defaults below; the load then has to
  // bring every byte back from the file.
  const std::vector<uint8_t> image = BytesOf(set);
  const std::string first = folder.File("ten.ans");
  WriteFile(first, image);
  SetDefaultTurntableIrSet(set);
  // Unlike the 0 and 3 stored in the file, so it can be seen whether the load touches the page's
  // range.
  FrequencyRangeCodes[0] = 2;
  FrequencyRangeCodes[1] = 7;

  plat::QueueFileAnswer(first);
  ASSERT_EQ(LoadTurntableIrSet(page_), 1);
  // The set takes over the file's range codes 0 and 3 with everything else; only the page's own
  // codes stay at 2 and 7.
  EXPECT_TRUE(BytesOf(set) == image);
  EXPECT_EQ(MlsSettings.sampleRate, 6);
  EXPECT_EQ(MlsSettings.smoothing, 1);
  // The span goes with the smoothing index, so a load that set the index alone would leave the old
  // span in use.
  EXPECT_EQ(SmoothingSpan, 8);
  EXPECT_EQ(MlsSettings.length, 4);
  EXPECT_STREQ(MlsSettings.addDbText, "3.25");
  EXPECT_STREQ(MlsSettings.windowWidthText, "4000.00");
  EXPECT_EQ(Turntable.tenDegreeStride, 1);
  EXPECT_EQ(Turntable.horizontalPlane, 0);
  EXPECT_EQ(CtaDisplaySource, 3);
  EXPECT_EQ(FrequencyRangeCodes[0], 2);
  EXPECT_EQ(FrequencyRangeCodes[1], 7);
  // Reference and slot 0 in the channel arrays, and shown as the impulse previews.
  EXPECT_EQ(std::memcmp(ImpulseRefChannel, set.reference, sizeof set.reference), 0);
  EXPECT_EQ(std::memcmp(ImpulseInChannel, set.slots[0], sizeof set.slots[0]), 0);
  const float* ref = CurveSlot(kRefPreviewSlot);
  const float* in = CurveSlot(kInPreviewSlot);
  // Flags and colours sit in the same float array as the curve's points, hence the comparisons
  // with float values.
  EXPECT_EQ(ref[kTimeShownWord], 1.0f);
  EXPECT_EQ(in[kTimeShownWord], 1.0f);
  // The preview holds the samples scaled by 0.01, for sample 100 about 0.00841 from sin(1) =
  // 0.841. The scaling may round, so the comparison allows a few units in the last place.
  EXPECT_FLOAT_EQ(ref[100], 0.01f * set.reference[100]);
  EXPECT_FLOAT_EQ(in[97], 0.01f * set.slots[0][97]);
  EXPECT_EQ(ref[753], float(CurvePenEntry(17).red));
  EXPECT_EQ(in[753], float(CurvePenEntry(16).red));

  // Saved again: the same bytes, the range codes of the page now in place of the set's.
  const std::string second = folder.File("again.ans");
  plat::QueueFileAnswer(second);
  ASSERT_EQ(SaveTurntableIrSet(page_), 1);
  std::vector<uint8_t> expected = image;
  const int32_t codes[2] = {2, 7};
  // Start and stop code are neighbours, so one copy of eight bytes changes 0 and 3 to 2 and 7.
  // Every other byte must survive the way through the page's texts and settings, such as 4000
  // through "4000.00".
  std::memcpy(expected.data() + 3000032, codes, 8);
  EXPECT_TRUE(ReadFile(second) == expected);
}

TEST_F(TurntableSetTest, RefusedLoadsChangeNothing) {
  TempFolder folder;
  const std::vector<uint8_t> before = BytesOf(*TurntableIrSet);
  const MlsAcquisitionSettings settings = MlsSettings;
  std::vector<uint8_t> good = before;
  // No answer stands for a cancelled chooser, and empty bytes mean that no file is created at the
  // answered path.
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    std::vector<uint8_t> bytes;
    std::string message;  // empty: no box
  };
  std::vector<uint8_t> shortFile = good, longFile = good, badWord = good;
  shortFile.resize(kSetBytes - 1);
  longFile.resize(kSetBytes + 1);
  // The width in this image is still the start-up 0, which is out of range too. The general text
  // expected for it shows that the index words are checked before the width's range.
  const int32_t six = 6;
  std::memcpy(badWord.data() + 3000028, &six, 4);
  // A header width or level offset the page could not have saved.
  std::vector<uint8_t> nanWidth = good, hugeOffset = good;
  const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f, width = 480.0f;
  std::memcpy(nanWidth.data() + 3000000, &nan, 4);
  // A usable width is needed here, or the start-up 0 would be refused first and the offset's own
  // text would not appear.
  std::memcpy(hugeOffset.data() + 3000000, &width, 4);
  std::memcpy(hugeOffset.data() + 3000012, &huge, 4);
  // Never created, so opening it fails; the message is then the path itself.
  const std::string missing = folder.File("missing.ans");
  const std::vector<Case> cases = {
      {"cancelled", std::nullopt, {}, ""},
      {"3,000,059 bytes", folder.File("short.ans"), shortFile, kAnsiIrNotRecognizedText},
      {"3,000,061 bytes", folder.File("long.ans"), longFile, kAnsiIrNotRecognizedText},
      {"MLS length word 6", folder.File("word.ans"), badWord, kAnsiIrNotRecognizedText},
      {"window width NaN", folder.File("width.ans"), nanWidth, kAnsiIrNotRecognizedText},
      {"level offset 1e30", folder.File("offset.ans"), hugeOffset,
       "Add dB 1e+30 Out Of Range (-200-200 dB)"},
      {"unopenable path", missing, {}, missing},
  };
  for (const Case& c : cases) {
    if (c.answer && !c.bytes.empty()) WriteFile(*c.answer, c.bytes);
    plat::ClearMessageBoxRecord();
    plat::QueueFileAnswer(c.answer);
    EXPECT_EQ(LoadTurntableIrSet(page_), 0) << c.name;
    EXPECT_TRUE(BytesOf(*TurntableIrSet) == before) << c.name;
    EXPECT_TRUE(MlsSettings == settings) << c.name;
    EXPECT_EQ(Turntable.horizontalPlane, 1) << c.name;
    // Zero means the preview was not put on show, the state a successful load changes to 1.
    EXPECT_EQ(CurveSlot(kRefPreviewSlot)[kTimeShownWord], 0.0f) << c.name;
    if (c.message.empty()) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << c.name;
    } else {
      // ASSERT, because the checks after it read the last box and need one to exist.
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
      EXPECT_EQ(LastBoxText(), c.message) << c.name;
      EXPECT_EQ(plat::ShownMessageBoxes().back().title, "Kelvanora Message");
      EXPECT_EQ(plat::ShownMessageBoxes().back().icon, plat::MbIcon::Warning);
    }
  }
}

TEST_F(TurntableSetTest, FailedSaveShowsThePathAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.File("kept.ans");
  // Four bytes are no valid set, which does not matter: the save must leave them alone whatever
  // they are.
  const std::vector<uint8_t> old = {1, 2, 3, 4};
  WriteFile(path, old);
  for (plat::FileStep step :
       {plat::FileStep::Open, plat::FileStep::ShortWrite, plat::FileStep::Flush,
        plat::FileStep::Rename}) {
    plat::ClearMessageBoxRecord();
    // The failure is armed for this one save and disarmed right after it, so the read that checks
    // the old file works normally.
    plat::SetFileFailureForTest(step);
    plat::QueueFileAnswer(path);
    EXPECT_EQ(SaveTurntableIrSet(page_), 0) << int(step);
    plat::SetFileFailureForTest(plat::FileStep::None);
    EXPECT_EQ(LastBoxText(), path) << int(step);
    EXPECT_TRUE(ReadFile(path) == old) << int(step);
  }
  // Counts the entries of the folder after all the failed saves. One means that only the old file
  // is there and no partly written file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.substr(0, path.rfind('/'))),
                          std::filesystem::directory_iterator{}),
            1);
}

}  // namespace
}  // namespace kv
