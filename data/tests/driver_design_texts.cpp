// The design texts a driver file carries beside the drive unit: the crossover selector's six
// crossover frequencies are read whole within their edit's range, as the project files read
// them, and a file with one refused is refused whole through the File menu, the program's
// records byte for byte as they were; a good file's frequencies reach the selector's edits. The
// transient-perfect block's seven texts are held to its dialog's ranges the same way. The
// time-response texts are carried as they are: no calculation reads them back, so a file keeps
// them byte for byte through an open and a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/tests/driver_file_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_editcrossover.h"
#include "shell/frame.h"

namespace kv::testing {
namespace {

constexpr const char* kRefused = "This Driver File is NOT Recognized\n\n";

class DriverDesignTexts : public FileModuleTest {
 protected:
  std::string WriteRecord(const DriverRecord& record) {
    const std::string path = PathOf("design.WFR");
    WriteBytes(path, &record, sizeof record);
    return path;
  }
  // "Open Driver File" from the File menu, the chooser answered with `path`.
  void OpenFromMenu(const std::string& path) {
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kOpenDriverFile));
    plat::PumpMessages();
  }
  // `text` put into row `row` of one text table of a default driver file (a text as long as
  // the field keeps no end), the file opened from the File menu: refused whole with `problem`,
  // the program's records byte for byte as they were.
  template <size_t Rows>
  void ExpectRefusedWhole(char (DriverRecord::*texts)[Rows][11], int32_t row, const char* text,
                          const char* problem) {
    auto file = DefaultDriver();
    std::strncpy(file->notes, "refused", sizeof file->notes);
    std::memcpy((file.get()->*texts)[row], text, std::min(std::strlen(text) + 1, size_t(11)));
    const std::string path = WriteRecord(*file);
    const std::vector<uint8_t> record = BytesOf(*CurrentDriverRecord);
    const std::vector<uint8_t> design = BytesOf(WorkingDesign);
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu(path));
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{std::string(kRefused) + problem});
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == record);
    EXPECT_TRUE(BytesOf(WorkingDesign) == design);
  }
};

TEST_F(DriverDesignTexts, AFileWithACrossoverFrequencyOutsideItsRangeIsRefusedWhole) {
  const struct {
    int32_t row;  // 0..5
    const char* text;
    const char* problem;
  } cases[] = {
      {0, "nan", "Crossover Frequency 1 nan Out Of Range (0.1-98686.91 Hz)"},
      {1, "1e300", "Crossover Frequency 2 1e+300 Out Of Range (0.1-98686.91 Hz)"},
      {2, "5x", "Crossover Frequency 3 5x Out Of Range (0.1-98686.91 Hz)"},
      {3, "-0.5", "Crossover Frequency 4 -0.5 Out Of Range (0.1-98686.91 Hz)"},
      {4, "98686.92", "Crossover Frequency 5 98686.92 Out Of Range (0.1-98686.91 Hz)"},
      {5, "inf", "Crossover Frequency 6 inf Out Of Range (0.1-98686.91 Hz)"},
      {0, "abc", "Crossover Frequency 1 abc Out Of Range (0.1-98686.91 Hz)"},
      {1, "7 7", "Crossover Frequency 2 7 7 Out Of Range (0.1-98686.91 Hz)"},
      {2, "3.0000e+03Z", "Crossover Frequency 3 Text Longer Than Its Field"},
      // The designs divide by a crossover frequency: 0 (the way is not used) or from 0.1 Hz.
      {0, "1e-320", "Crossover Frequency 1 1e-320 Out Of Range (0.1-98686.91 Hz)"},
      {1, "1e-300", "Crossover Frequency 2 1e-300 Out Of Range (0.1-98686.91 Hz)"},
      {2, "1e-9", "Crossover Frequency 3 1e-09 Out Of Range (0.1-98686.91 Hz)"},
      {3, "0.09", "Crossover Frequency 4 0.09 Out Of Range (0.1-98686.91 Hz)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    ExpectRefusedWhole(&DriverRecord::crossover_frequency_texts, c.row, c.text, c.problem);
  }
}

// One bad transient-perfect block text per file: refused whole through the File menu with the
// figure's name and the dialog's range, the program's records unchanged.
TEST_F(DriverDesignTexts, AFileWithATpBlockTextOutsideItsRangeIsRefusedWhole) {
  const struct {
    int32_t row;  // 0..6: Fc, overlap, Qf, low-pass Fc, high-pass Fc, gain, Qe
    const char* text;
    const char* problem;
  } cases[] = {
      {0, "nan", "Crossover Fc nan Out Of Range (0.1-98686.91 Hz)"},
      {0, "98686.92", "Crossover Fc 98686.92 Out Of Range (0.1-98686.91 Hz)"},
      {1, "1e300", "Overlap 1e+300 Out Of Range (0-100)"},
      {1, "", "Overlap  Out Of Range (0-100)"},
      {2, "0.4x", "Filter Qf 0.4x Out Of Range (0.0001-100)"},
      {2, "100.001", "Filter Qf 100.001 Out Of Range (0.0001-100)"},
      {3, "inf", "Lowpass Fc inf Out Of Range (0.1-9868691 Hz)"},
      {3, "9868692", "Lowpass Fc 9868692 Out Of Range (0.1-9868691 Hz)"},
      {4, "-500", "Highpass Fc -500 Out Of Range (0.1-9868691 Hz)"},
      {4, "abc", "Highpass Fc abc Out Of Range (0.1-9868691 Hz)"},
      {5, "1000.5", "Equalizer Gain 1000.5 Out Of Range (0-1000)"},
      {5, "-inf", "Equalizer Gain -inf Out Of Range (0-1000)"},
      {6, "7 7", "Equalizer Qe 7 7 Out Of Range (0.0001-100)"},
      {6, "-0.333", "Equalizer Qe -0.333 Out Of Range (0.0001-100)"},
      {2, "0.40000000Z", "Filter Qf Text Longer Than Its Field"},
      // The sections divide by the frequencies and Qs: 0 or from the digit the dialog shows.
      {0, "1e-320", "Crossover Fc 1e-320 Out Of Range (0.1-98686.91 Hz)"},
      {2, "1e-300", "Filter Qf 1e-300 Out Of Range (0.0001-100)"},
      {3, "0.09", "Lowpass Fc 0.09 Out Of Range (0.1-9868691 Hz)"},
      {4, "1e-9", "Highpass Fc 1e-09 Out Of Range (0.1-9868691 Hz)"},
      {6, "0.00009", "Equalizer Qe 9e-05 Out Of Range (0.0001-100)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    ExpectRefusedWhole(&DriverRecord::crossover_designer_texts, c.row, c.text, c.problem);
  }
}

// The ends of the block's ranges, and texts a nine-character read would cut short, load whole
// into the working texts.
TEST_F(DriverDesignTexts, TheEndsOfTheTpBlockRangesLoad) {
  const char* const ends[2][7] = {
      {"0", "0", "0", "0", "0", "0", "0"},
      {"98686.91", "100", "1.0000e+02", "9868691", "9.868691e6", "1000", "100.000000"}};
  for (const auto& texts : ends) {
    auto file = DefaultDriver();
    for (int32_t k = 0; k < 7; ++k) CopyFieldText(file->crossover_designer_texts[k], texts[k]);
    const std::string path = WriteRecord(*file);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
    EXPECT_TRUE(ShownTexts().empty());
    for (int32_t k = 0; k < 7; ++k)
      EXPECT_STREQ(WorkingDesign.crossover_designer_texts[k], texts[k]) << k;
  }
}

// The ends of the range and a blank text (a way not used, read as 0) load.
TEST_F(DriverDesignTexts, TheEndsOfTheCrossoverFrequencyRangeAndBlankTextsLoad) {
  auto file = DefaultDriver();
  const char* const texts[6] = {"0", "98686.91", "", " ", "1.5e3", "2500"};
  for (int32_t k = 0; k < 6; ++k) CopyFieldText(file->crossover_frequency_texts[k], texts[k]);
  const std::string path = WriteRecord(*file);
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
  EXPECT_TRUE(ShownTexts().empty());
  for (int32_t k = 0; k < 6; ++k)
    EXPECT_STREQ(WorkingDesign.crossover_frequency_texts[k], texts[k]) << k;
}

// A good file opened from the File menu: its frequencies are what the crossover selector shows
// in its four edits when the user opens it from its menu.
TEST_F(DriverDesignTexts, AnOpenedFilesCrossoverFrequenciesReachTheSelector) {
  auto file = DefaultDriver();
  const char* const texts[4] = {"80.5", "450", "3.2e3", "12000.0"};
  for (int32_t k = 0; k < 4; ++k) CopyFieldText(file->crossover_frequency_texts[k], texts[k]);
  ASSERT_NO_FATAL_FAILURE(OpenFromMenu(WriteRecord(*file)));
  ASSERT_EQ(std::string(CurrentDriverRecord->crossover_frequency_texts[0]), "80.5");
  std::vector<std::string> shown;
  plat::QueueDialogAction([&shown](plat::Hwnd d) {
    for (int32_t k = 0; k < 4; ++k) shown.push_back(plat::GetDlgItemText(d, kEditXoverF1 + k));
    plat::PressButton(d, kEditXoverCancel);
  });
  ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, cmd::kBuiltInCrossover));
  plat::PumpMessages();
  EXPECT_EQ(shown, (std::vector<std::string>{"80.5", "450", "3.2e3", "12000.0"}));
}

// The time-response texts and the two single texts of the time views hold whatever the file
// holds (here texts no number reads as): the file opens and a save writes them back byte for
// byte.
TEST_F(DriverDesignTexts, TextsNoCalculationReadsRoundTripByteForByte) {
  auto file = DefaultDriver();
  const char* const odd[] = {"nan", "1e300", "5x", "", "-7", "abc def", "0.0"};
  for (int32_t k = 0; k < 13; ++k)
    CopyFieldText(file->time_response_texts[k], odd[k % std::size(odd)]);
  CopyFieldText(file->time_response_text, "inf");
  CopyFieldText(file->plot_text, "-1e30");
  const std::string path = WriteRecord(*file);
  ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
  const std::string saved = PathOf("saved.WFR");
  ASSERT_EQ(SaveDriverFile(FrameWindow, saved.c_str()), 1);
  const std::vector<uint8_t> bytes = ReadBytes(saved);
  ASSERT_EQ(bytes.size(), sizeof(DriverRecord));
  const auto same = [&](const void* field, size_t size) {
    const size_t at = size_t(static_cast<const uint8_t*>(field) -
                             reinterpret_cast<const uint8_t*>(file.get()));
    return std::memcmp(bytes.data() + at, field, size) == 0;
  };
  EXPECT_TRUE(same(file->time_response_texts, sizeof file->time_response_texts));
  EXPECT_TRUE(same(file->time_response_text, sizeof file->time_response_text));
  EXPECT_TRUE(same(file->plot_text, sizeof file->plot_text));
}

}  // namespace
}  // namespace kv::testing
