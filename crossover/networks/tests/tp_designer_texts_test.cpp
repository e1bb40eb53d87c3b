// The transient-perfect block's seven texts travel with the driver and project files: a file
// opened from the File menu puts its texts into the "TPCrossover" dialog, a text typed there is
// what the next save writes, and the saved file opens to the same texts byte for byte. The block
// built from restored texts is sized by the closed form of its sections.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_generators.h"
#include "crossover/networks/tests/template_test_support.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/file_bytes.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_filter_blocks.h"
#include "shell/frame.h"
#include "store/cad_store.h"
#include "store/global_store.h"

namespace kv {
namespace {

using Texts = std::array<std::string, 7>;
constexpr int32_t kTpEdits[7] = {kTpFc, kTpOverlap, kTpQf, kTpLowPass, kTpHighPass, kTpGain, kTpQe};
// A designer's block, none of its texts the start-up one.
const Texts kFileTexts = {"1500.0", "1.80", "0.35", "2700.0", "833.3", "1.500", "0.400"};

constexpr size_t kDesignerBytes = sizeof(DesignWorkingState::crossover_designer_texts);

void WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
}

std::vector<uint8_t> DesignerBytesOf(const std::vector<uint8_t>& file, size_t at) {
  return std::vector<uint8_t>(file.begin() + std::ptrdiff_t(at),
                              file.begin() + std::ptrdiff_t(at + kDesignerBytes));
}

std::vector<uint8_t> WorkingDesignerBytes() {
  const auto* p = reinterpret_cast<const uint8_t*>(WorkingDesign.crossover_designer_texts);
  return std::vector<uint8_t>(p, p + kDesignerBytes);
}

Texts WorkingTexts() {
  Texts t;
  for (size_t k = 0; k < 7; ++k) t[k] = FieldText(WorkingDesign.crossover_designer_texts[k]);
  return t;
}

class TpDesignerTexts : public cad_test::TemplateProgramTest {
 protected:
  void SetUp() override {
    TemplateProgramTest::SetUp();
    SetDefaultTpCrossoverParameters();
    ClearCad();
  }
  std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }

  // The start-up driver record with `texts` as its block's texts, the rest of each field zero.
  std::unique_ptr<DriverRecord> DriverWith(const Texts& texts) const {
    auto record = std::make_unique<DriverRecord>();
    std::memcpy(record.get(), CurrentDriverRecord, sizeof(DriverRecord));
    std::memset(record->crossover_designer_texts, 0, kDesignerBytes);
    for (size_t k = 0; k < 7; ++k) CopyFieldText(record->crossover_designer_texts[k], texts[k]);
    return record;
  }

  // "Open Driver File" and "Save Driver File" from the File menu, the chooser answered.
  static void FileMenu(int32_t command, const std::string& path) {
    plat::QueueFileAnswer(path);
    ASSERT_TRUE(plat::ChooseMenuItem(FrameWindow, command));
    plat::PumpMessages();
  }

  // Opens the block's dialog as its generators do; returns the seven texts it shows, after
  // typing `typed` into the Qf edit (when given), leaving it and pressing "Done".
  static Texts ShowBlock(const std::string& typed_qf, int32_t* result) {
    Texts shown;
    plat::QueueDialogAction([&](plat::Hwnd d) {
      plat::BringWindowToTop(d);
      plat::PumpMessages();
      for (size_t k = 0; k < 7; ++k) shown[k] = plat::GetDlgItemText(d, kTpEdits[k]);
      if (!typed_qf.empty()) {
        plat::ReplaceText(d, kTpQf, typed_qf);
        plat::PressKey(plat::Key::Tab);
      }
      plat::PressButton(d, kTpDone);
    });
    *result = ShowTPCrossover(nullptr);
    return shown;
  }
};

// The whole user path: open, see, type, save, reopen. Qf typed as 0.25 sizes the low-pass
// section's feedback resistor at n = 4 / Qf - 1 = 15 times 10 kohm.
TEST_F(TpDesignerTexts, ADriverFileRestoresTheBlockAndSavesWhatIsTyped) {
  const std::string path = PathOf("block.WFR");
  const auto file = DriverWith(kFileTexts);
  WriteFile(path, file.get(), sizeof(DriverRecord));
  plat::ClearMessageBoxRecord();
  ASSERT_NO_FATAL_FAILURE(FileMenu(cmd::kOpenDriverFile, path));
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_EQ(WorkingTexts(), kFileTexts);

  int32_t built = -1;
  EXPECT_EQ(ShowBlock("0.25", &built), kFileTexts);
  EXPECT_EQ(built, 0);
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_EQ(TpCrossoverParameters.fc, 1500.0f);
  EXPECT_EQ(TpCrossoverParameters.f_low, 2700.0f);
  EXPECT_EQ(TpCrossoverParameters.qf, 0.25f);
  ASSERT_GT(CadPasteBuffer.element_count, 4);
  EXPECT_NEAR(CadPasteBuffer.values[4].parameters[0], 150e3, 150e3 * 1e-5);

  Texts typed = kFileTexts;
  typed[2] = "0.25";
  const std::string saved = PathOf("saved.WFR");
  ASSERT_NO_FATAL_FAILURE(FileMenu(cmd::kSaveDriverFile, saved));
  const std::vector<uint8_t> bytes = plat::testing::FileBytes(saved);
  ASSERT_EQ(bytes.size(), sizeof(DriverRecord));
  const auto expected = DriverWith(typed);
  const auto* want = reinterpret_cast<const uint8_t*>(expected->crossover_designer_texts);
  EXPECT_EQ(DesignerBytesOf(bytes, 28339), std::vector<uint8_t>(want, want + kDesignerBytes));

  // A new start forgets them; the saved file brings them back, byte for byte.
  SetDefaultTpCrossoverParameters();
  ASSERT_NE(WorkingTexts(), typed);
  ASSERT_NO_FATAL_FAILURE(FileMenu(cmd::kOpenDriverFile, saved));
  EXPECT_EQ(WorkingDesignerBytes(), DesignerBytesOf(bytes, 28339));
  EXPECT_EQ(ShowBlock("", &built), typed);
  EXPECT_EQ(TpCrossoverParameters.qf, 0.25f);
}

// A project keeps the block's texts of its own: saved with the texts the dialog took, opened
// over the start-up ones, the dialog shows them, though its five drivers keep the start-up
// texts.
TEST_F(TpDesignerTexts, AProjectFileRestoresTheBlock) {
  ProjectRecord* project = ProjectSlotRecord(0);
  ASSERT_NE(project, nullptr);
  for (int32_t k = 0; k < kDriverSlotCount; ++k) {
    const std::string driver =
        PathOf(std::string("d") + std::to_string(k) + kDriverFileExtensions[k]);
    ASSERT_EQ(SaveDriverFile(FrameWindow, driver.c_str()), 1);
    std::strcpy(ProjectDriverPath(*project, k), driver.c_str());
  }
  for (size_t k = 0; k < 7; ++k)
    CopyFieldText(WorkingDesign.crossover_designer_texts[k], kFileTexts[k]);
  int32_t built = -1;
  ShowBlock("0.30", &built);
  ASSERT_EQ(built, 0);
  Texts typed = kFileTexts;
  typed[2] = "0.30";
  const std::vector<uint8_t> kept = WorkingDesignerBytes();

  const std::string path = PathOf("block.HIF");
  ASSERT_EQ(SaveProjectFile(FrameWindow, path.c_str()), 1);
  const std::vector<uint8_t> bytes = plat::testing::FileBytes(path);
  ASSERT_EQ(bytes.size(), sizeof(ProjectRecord));
  EXPECT_EQ(DesignerBytesOf(bytes, 2119043), kept);

  SetDefaultTpCrossoverParameters();
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1)
      << ::testing::PrintToString(plat::ShownMessageTexts());
  EXPECT_EQ(WorkingDesignerBytes(), kept);
  ClearCad();
  EXPECT_EQ(ShowBlock("", &built), typed);
  EXPECT_EQ(built, 0);
  ASSERT_GT(CadPasteBuffer.element_count, 4);
  EXPECT_NEAR(CadPasteBuffer.values[4].parameters[0], 10e3 * (4 / 0.30 - 1), 123e3 * 1e-5);
}

}  // namespace
}  // namespace kv
