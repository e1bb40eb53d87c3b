// Wavelet files: a file round-trips byte for byte, the settings and the map are restored,
// the range notice and the range change, and broken files refused with nothing changed.
#include "data/side_files_wavelet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::testing {
namespace {

// Builds a complete wavelet file image in memory, writes it to disk whole, cut short or with
// single fields changed, and checks how reading it alters the shared map, settings, sample rate
// and frequency range. The image starts out acceptable, so a test changes just what it is about
// and calls Write before the read. Unlike the working defaults, the image has its own texts and
// rate, which lets a test tell a loaded file from a refused one. Refused files must leave all of
// that shared state as it was.
class WaveletFileTest : public FileModuleTest {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    ResetSideFileWorkingValues();
    // The image is over 1.8 million bytes, too much to put on the stack lightly, so it lives on
    // the heap. Clearing it also fixes the bytes not set below, which matters because whole files
    // are compared.
    file_ = std::make_unique<WaveletFileLayout>();
    std::memset(file_.get(), 0, sizeof(WaveletFileLayout));
    // Each cell encodes its own place: row 599, value 746 holds 599.746. A wrong row length or a
    // swapped index therefore gives a different number.
    for (int32_t r = 0; r < kWaveletRows; ++r)
      for (int32_t v = 0; v < kWaveletStoredValues; ++v) file_->map[r][v] = float(r) + 0.001f * v;
    std::strcpy(file_->base_level, "25.0");
    std::strcpy(file_->increment, "3.0");
    std::strcpy(file_->shift_ir, "0.5");
    std::strcpy(file_->constant_width, "2.0");
    std::strcpy(file_->constant_q_scale, "1.5");
    file_->time_step_row = 4;
    file_->width_mode = 1;
    file_->spare_word = 77;
    file_->self_test = 2;
    file_->wavelet_kind = 1;
    file_->scale = 1;
    file_->show_measured_spl = 1;
    file_->show_wavelet_spl = 0;
    file_->sample_rate_index = 3;
    // These codes equal the running range, so the unchanged image loads without a notice.
    file_->system_start_code = 2;
    file_->system_stop_code = 7;
  }
  // A smaller size cuts the image at its end. It must not exceed the size of the layout, as the
  // bytes come straight from it.
  std::string Write(const std::string& name, size_t size = sizeof(WaveletFileLayout)) {
    const std::string path = PathOf(name);
    WriteBytes(path, file_.get(), size);
    return path;
  }
  std::unique_ptr<WaveletFileLayout> file_;
};

TEST_F(WaveletFileTest, ReadRestoresMapAndSettingsAndASaveGivesTheSameBytes) {
  const std::string path = Write("a.wvl");
  EXPECT_EQ(ReadWaveletFile(FrameWindow, path.c_str()), 1);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_FLOAT_EQ(WaveletResultMap[599][746], 599.746f);
  EXPECT_STREQ(WaveletSettings.base_level, "25.0");
  EXPECT_STREQ(WaveletSettings.constant_q_scale, "1.5");
  EXPECT_EQ(WaveletSettings.time_step_row, 4);
  // The spare word has to survive the read, since the saved copy is compared with the file byte
  // for byte.
  EXPECT_EQ(WaveletSettings.spare_word, 77);
  EXPECT_EQ(WaveletSettings.self_test, 2);
  EXPECT_EQ(SampleRateIndex, 3);
  const std::string copy = PathOf("b.wvl");
  EXPECT_EQ(WriteWaveletFile(FrameWindow, copy.c_str()), 1);
  EXPECT_TRUE(ReadBytes(copy) == ReadBytes(path));
}

// The offsets are written out as numbers on purpose: they pin the file format itself, which a
// round trip alone would not notice changing on both sides.
TEST_F(WaveletFileTest, ASaveWritesTheWorkingValues) {
  WaveletResultMap[10][5] = 42.5f;
  std::strcpy(WaveletSettings.increment, "4.0");
  WaveletSettings.scale = 1;
  FrequencyRangeCodes[0] = 3;
  const std::string path = PathOf("w.wvl");
  EXPECT_EQ(WriteWaveletFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 1817252u);
  float v;
  // A row takes 3028 bytes and a value 4, so row 10, value 5 starts at 30280 + 20 = 30300.
  std::memcpy(&v, bytes.data() + 10 * 3028 + 5 * 4, 4);
  EXPECT_EQ(v, 42.5f);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 1817076), "4.0");
  int32_t word;
  std::memcpy(&word, bytes.data() + 1817164, 4);
  EXPECT_EQ(word, 1);
  std::memcpy(&word, bytes.data() + 1817180, 4);
  // The start code in the file comes from the system range set above, not from the wavelet
  // settings.
  EXPECT_EQ(word, 3);
}

// Here the file's range replaces the running one, where a room-correction file leaves it alone.
// Codes 4 and 5 are 20 Hz and 20000 Hz in the notice.
TEST_F(WaveletFileTest, AnotherRangeIsReportedAndTheFilesRangeTaken) {
  file_->system_start_code = 4;
  file_->system_stop_code = 5;
  // The path returned by Write is a temporary that lives to the end of the full expression, so its
  // c_str() stays valid during the read.
  EXPECT_EQ(ReadWaveletFile(FrameWindow, Write("r.wvl").c_str()), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
            "System Frequency Range Mismatch\n Running: 5.0 Hz - 100000.0 Hz \n Loading: 20.0 Hz "
            "- 20000.0 Hz");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(FrequencyRangeCodes[0], 4);
  EXPECT_EQ(FrequencyRangeCodes[1], 5);
}

TEST_F(WaveletFileTest, BrokenFilesAreRefusedAndNothingChanges) {
  struct Case {
    const char* name;
    size_t size;
    int32_t start, stop, rate;
  };
  // The first file is one byte short. The other full-sized files each carry one bad value: start
  // code 9, stop code -3 or rate index 8.
  const std::vector<Case> cases = {
      {"short.wvl", 1817251, 2, 7, 0}, {"empty.wvl", 0, 2, 7, 0},
      {"start.wvl", 1817252, 9, 7, 0}, {"stop.wvl", 1817252, 2, -3, 0},
      {"rate.wvl", 1817252, 2, 7, 8},
  };
  // The image holds 0 in this cell, so a map copied before the checks were done would overwrite
  // the -1 and be caught.
  WaveletResultMap[0][0] = -1.0f;
  for (const Case& c : cases) {
    file_->system_start_code = c.start;
    file_->system_stop_code = c.stop;
    file_->sample_rate_index = c.rate;
    const std::string path = Write(c.name, c.size);
    plat::ClearMessageBoxRecord();
    // A refused file still reports 1 (the frame goes on to the measurement screen).
    EXPECT_EQ(ReadWaveletFile(FrameWindow, path.c_str()), 1) << c.name;
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.name;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "This Wavelet File is NOT Recognized");
    EXPECT_EQ(WaveletResultMap[0][0], -1.0f) << c.name;
    EXPECT_STREQ(WaveletSettings.base_level, "20.0") << c.name;
    EXPECT_EQ(FrequencyRangeCodes[0], 2) << c.name;
    EXPECT_EQ(SampleRateIndex, 0) << c.name;
  }
  plat::ClearMessageBoxRecord();
  const std::string missing = PathOf("missing.wvl");
  // A missing file returns 0, while a refused one returns 1; callers can't take 1 as proof that
  // something was loaded.
  EXPECT_EQ(ReadWaveletFile(FrameWindow, missing.c_str()), 0);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, missing);
}

// A text the page's range refuses, or one the page's ten characters would cut (also one that
// fills its field without an end), refuses the file with its message: the map, the settings,
// the rate and the range stay as they were. The range ends and ten characters are read.
TEST_F(WaveletFileTest, ATextThePageWouldRefuseOrCutRefusesTheFile) {
  struct Case {
    // A pointer to member picks the text field to change. Its type fixes the length at 32, so a
    // field of another size would not compile here.
    char (WaveletFileLayout::*field)[32];
    const char* text;
    const char* refusal;  // "" when the file is read
  };
  // Length and range are separate limits. "1.000000000" has eleven characters and is refused
  // though its value is in range, while "1.00000000" has ten and is read. "8.00000001" would round
  // to 8 as a float, so the range has to be checked with more precision than that.
  const Case cases[] = {
      {&WaveletFileLayout::base_level, "nan", "Base Level nan Out Of Range (0.1-9e+07)"},
      {&WaveletFileLayout::base_level, "1e300", "Base Level 1e+300 Out Of Range (0.1-9e+07)"},
      {&WaveletFileLayout::increment, "", "Increment  Out Of Range (0.1-9e+07)"},
      {&WaveletFileLayout::increment, "0.09", "Increment 0.09 Out Of Range (0.1-9e+07)"},
      {&WaveletFileLayout::shift_ir, "inf", "IR Shift inf Out Of Range (-10-10 ms)"},
      {&WaveletFileLayout::shift_ir, "-10.001", "IR Shift -10.001 Out Of Range (-10-10 ms)"},
      {&WaveletFileLayout::constant_width, "5x", "Wavelet Width 5x Out Of Range (0.1-50 ms)"},
      {&WaveletFileLayout::constant_width, "7 7", "Wavelet Width 7 7 Out Of Range (0.1-50 ms)"},
      {&WaveletFileLayout::constant_width, "abc", "Wavelet Width abc Out Of Range (0.1-50 ms)"},
      {&WaveletFileLayout::constant_q_scale, "8.00000001",
       "Wavelet Scale 8.00000001 Out Of Range (0.1-8)"},
      {&WaveletFileLayout::constant_q_scale, "1.000000000",
       "Wavelet Scale 1.000000000 Out Of Range (0.1-8)"},
      {&WaveletFileLayout::constant_q_scale, "8", ""},
      {&WaveletFileLayout::shift_ir, "-10", ""},
      {&WaveletFileLayout::base_level, "90000000", ""},
      {&WaveletFileLayout::constant_width, "1.00000000", ""},
  };
  const auto original = std::make_unique<WaveletFileLayout>(*file_);
  for (const Case& c : cases) {
    *file_ = *original;
    // An accepted case leaves its settings, its map and rate index 3 behind, so the working values
    // are set back before each read.
    ResetSideFileWorkingValues();
    SampleRateIndex = 0;
    WaveletResultMap[0][0] = -1.0f;
    // Clearing all 32 bytes removes the rest of a longer old text and supplies the ending zero,
    // which the copy below leaves out.
    std::memset(file_.get()->*c.field, 0, 32);
    std::memcpy(file_.get()->*c.field, c.text, std::strlen(c.text));
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(ReadWaveletFile(FrameWindow, Write("t.wvl").c_str()), 1) << c.text;
    if (*c.refusal == 0) {
      EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << c.text;
      EXPECT_STREQ(WaveletSettings.base_level, file_->base_level);
      EXPECT_STREQ(WaveletSettings.shift_ir, file_->shift_ir);
      EXPECT_STREQ(WaveletSettings.constant_width, file_->constant_width);
      EXPECT_STREQ(WaveletSettings.constant_q_scale, file_->constant_q_scale);
      // The cell changed from -1 to the image's 0, so the map was loaded along with the settings.
      EXPECT_EQ(WaveletResultMap[0][0], 0.0f) << c.text;
      continue;
    }
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.text;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
              std::string("This Wavelet File is NOT Recognized\n\n") + c.refusal);
    EXPECT_EQ(WaveletResultMap[0][0], -1.0f) << c.text;
    EXPECT_STREQ(WaveletSettings.base_level, "20.0") << c.text;
    EXPECT_STREQ(WaveletSettings.constant_width, "1.0") << c.text;
    EXPECT_EQ(SampleRateIndex, 0) << c.text;
    EXPECT_EQ(FrequencyRangeCodes[0], 2) << c.text;
  }
  *file_ = *original;
  ResetSideFileWorkingValues();
  // The field now has no ending zero. The message names 7.77778e+31, a number of 32 digits, which
  // shows that the reader stopped at the end of the field.
  std::memset(file_->base_level, '7', 32);
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(ReadWaveletFile(FrameWindow, Write("full.wvl").c_str()), 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "This Wavelet File is NOT Recognized\n\nBase Level "
                                                 "7.77778e+31 Out Of Range (0.1-9e+07)");
  EXPECT_STREQ(WaveletSettings.base_level, "20.0");
}

// A cancelled chooser gives 2, apart from the 1 of a finished read or write. The write runs before
// the second read because it creates the file.
TEST_F(WaveletFileTest, ChoosersReturnTheirResults) {
  char name[2048] = "", title[2048] = "";
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_EQ(ChooseAndReadWavelet(FrameWindow, name, title), 2);
  const std::string path = PathOf("c.wvl");
  plat::QueueFileAnswer(path);
  EXPECT_EQ(ChooseAndWriteWavelet(FrameWindow, name, title), 1);
  plat::QueueFileAnswer(path);
  EXPECT_EQ(ChooseAndReadWavelet(FrameWindow, name, title), 1);
  // Index 1 is the save dialog, as the cancelled open dialog was asked first.
  EXPECT_EQ(plat::AskedFileDialogs()[1].request.filters[0].text, "Wavelets (*.wvl)");
}

}  // namespace
}  // namespace kv::testing
