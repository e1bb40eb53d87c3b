// Curve exports: byte-exact lines against hand-written ones, the source chosen by the open
// plot windows, the refusals, and an export read back by the target reader.
#include "data/export_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "data/tests/driver_file_fixture.h"
#include "store/global_store.h"

namespace kv::testing {
namespace {

// 750 lines, each ending in two spaces, CR and LF.
std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end + 2 - start));
    start = end + 2;
  }
  return lines;
}

class ExportCurvesTest : public FileModuleTest {
 protected:
  void SetUp() override {
    FileModuleTest::SetUp();
    // Start-up may open plot windows (the driver editor's); each case opens its own.
    for (const char* name : {"Child_1", "Child_4", "Child_5", "Child_9", "Child_11", "Child_13",
                             "Child_15", "Child_24", "Child_25"})
      while (plat::Hwnd w = plat::FindWindow(name)) plat::DestroyWindow(w);
    DriverRecord& d = *CurrentDriverRecord;
    std::strcpy(d.parameters.efficiency, "88.0");
    for (int32_t k = 0; k < 750; ++k) {
      d.curves.spl_db[k] = 85.5f;
      d.curves.spl_phase[k] = -45.25f;
      d.curves.spl_real[k] = 0.6f;  // |0.6 + 0.8j| = 1: 0 dB, 53.13 degrees
      d.curves.spl_imag[k] = 0.8f;
      d.curves.impedance[k] = 6.2f;
      d.curves.impedance_phase[k] = 12.5f;
      d.curves.impedance_real[k] = 5.0f;
      d.curves.impedance_imag[k] = -12.0f;         // 13 ohm, -67.38 degrees
      EnclosureTransferBuffer[k] = {3.0f, 4.0f};   // 13.9794 dB, 53.1301 degrees
      ImpedanceTransferBuffer[k] = {8.0f, -6.0f};  // 10 ohm, -36.87 degrees
      EqualizerResponseBuffer[k] = {-2.0f, 0.0f};  // 6.0206 dB, 180 degrees
    }
  }
  void TearDown() override {
    for (plat::Hwnd w : windows_)
      if (plat::IsWindow(w)) plat::DestroyWindow(w);
    FileModuleTest::TearDown();
  }
  void Open(const char* class_name) {
    windows_.push_back(
        plat::CreateMdiChild(MdiClientWindow, class_name, class_name, 0, 0, 200, 150));
    ASSERT_NE(windows_.back(), nullptr) << class_name;
  }
  std::vector<plat::Hwnd> windows_;
};

// Grid of codes 2 and 7 (5 Hz .. 100 kHz): f0 = 5 * 20000^(1/750) = 5.0665, f749 = 100000.
constexpr const char* kFirstFrequency2 = "5.07";
constexpr const char* kFirstFrequency4 = "5.0665";

TEST_F(ExportCurvesTest, SplExportTakesTheLastOpenWindowOfItsList) {
  struct Case {
    std::vector<const char*> windows;
    std::string first_line;
  };
  const std::vector<Case> cases = {
      {{"Child_9"}, std::string(kFirstFrequency2) + "    101.98    53.13  \r\n"},
      {{"Child_1"}, std::string(kFirstFrequency2) + "    13.98    53.13  \r\n"},
      {{"Child_5"}, std::string(kFirstFrequency2) + "    88.00    53.13  \r\n"},
      {{"Child_4"}, std::string(kFirstFrequency2) + "    85.50    -45.25  \r\n"},
      // The driver editor comes after the crossover plots in the list.
      {{"Child_9", "Child_4"}, std::string(kFirstFrequency2) + "    85.50    -45.25  \r\n"},
      {{"Child_13", "Child_1"}, std::string(kFirstFrequency2) + "    13.98    53.13  \r\n"},
  };
  for (const Case& c : cases) {
    for (const char* w : c.windows) Open(w);
    const std::string path = PathOf("spl.txt");
    EXPECT_EQ(WriteDriverSplPhaseText(FrameWindow, path.c_str()), 1);
    const std::vector<std::string> lines = Lines(ReadBytes(path));
    ASSERT_EQ(lines.size(), 750u);
    EXPECT_EQ(lines[0], c.first_line) << c.windows.back();
    for (plat::Hwnd w : windows_) plat::DestroyWindow(w);
    windows_.clear();
  }
}

TEST_F(ExportCurvesTest, ImpedanceExportTakesMagnitudeAndPhaseOfTheWindowsSource) {
  struct Case {
    const char* window;
    const char* values;
  };
  const std::vector<Case> cases = {
      {"Child_9", "    10.00    -36.87  \r\n"},
      {"Child_11", "    5.00    53.13  \r\n"},  // the optimizer's input impedance buffer
      {"Child_5", "    13.00    -67.38  \r\n"},
      {"Child_25", "    6.20    12.50  \r\n"},
  };
  for (const Case& c : cases) {
    Open(c.window);
    const std::string path = PathOf("z.txt");
    EXPECT_EQ(WriteDriverImpedanceText(FrameWindow, path.c_str()), 1);
    const std::vector<std::string> lines = Lines(ReadBytes(path));
    ASSERT_EQ(lines.size(), 750u);
    EXPECT_EQ(lines[749], std::string("100000.00") + c.values) << c.window;
    plat::DestroyWindow(windows_.back());
    windows_.clear();
  }
}

TEST_F(ExportCurvesTest, TargetExportWritesLevelsRelativeTo0dB) {
  struct Case {
    const char* window;
    const char* values;
  };
  const std::vector<Case> cases = {
      {"Child_9", "    13.9794    53.1301  \r\n"},
      {"Child_11", "    3.0000    4.0000  \r\n"},    // (level, phase) pairs as they stand
      {"Child_1", "    -74.0206    53.1301  \r\n"},  // minus the efficiency
      {"Child_5", "    0.0000    53.1301  \r\n"},
      {"Child_24", "    6.0206    180.0000  \r\n"},
      {"Child_4", "    -4.5000    -45.2500  \r\n"},  // the measured SPL minus 90 dB
  };
  for (const Case& c : cases) {
    Open(c.window);
    const std::string path = PathOf("t.trg");
    EXPECT_EQ(WriteTargetText(FrameWindow, path.c_str()), 1);
    const std::vector<std::string> lines = Lines(ReadBytes(path));
    ASSERT_EQ(lines.size(), 750u);
    EXPECT_EQ(lines[0], std::string(kFirstFrequency4) + c.values) << c.window;
    plat::DestroyWindow(windows_.back());
    windows_.clear();
  }
}

TEST_F(ExportCurvesTest, AbTargetUsesTheMasterBufferWhateverWindowsAreOpen) {
  for (int32_t k = 0; k < 750; ++k) {
    ProcessBuffers[10][k] = 0.0f;  // a real component of exactly 0 is taken as 1e-9
    ProcessBuffers[11][k] = -1.0f;
  }
  ProcessBuffers[10][749] = 10.0f;
  ProcessBuffers[11][749] = 0.0f;
  const std::string path = PathOf("ab.trg");
  EXPECT_EQ(WriteAbTargetText(FrameWindow, path.c_str()), 1);
  const std::vector<std::string> lines = Lines(ReadBytes(path));
  ASSERT_EQ(lines.size(), 750u);
  // 10 log10(1 + 1e-10) = 0; atan2(-1, 1e-9) = -90 degrees.
  EXPECT_EQ(lines[0], std::string(kFirstFrequency4) + "    0.0000    -90.0000  \r\n");
  EXPECT_EQ(lines[749], "100000.0000    20.0000    0.0000  \r\n");
}

TEST_F(ExportCurvesTest, NoWindowOfTheListOpenWritesNothingAndSaysSo) {
  const std::string path = PathOf("none.txt");
  EXPECT_EQ(WriteDriverSplPhaseText(FrameWindow, path.c_str()), 0);
  EXPECT_EQ(WriteTargetText(FrameWindow, path.c_str()), 0);
  EXPECT_FALSE(plat::FileExists(path.c_str()));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text.rfind("No Curve To Export", 0), 0u);
}

TEST_F(ExportCurvesTest, AFileThatCannotBeCreatedIsNamedAndAnOldFileStays) {
  Open("Child_4");
  const std::string path = PathOf("old.txt");
  WriteBytes(path, "old", 3);
  plat::SetFileFailureForTest(plat::FileStep::Rename);
  EXPECT_EQ(WriteDriverSplPhaseText(FrameWindow, path.c_str()), 0);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, path);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>({'o', 'l', 'd'}));
}

TEST_F(ExportCurvesTest, AnExportedTargetReadsBackAsTheSameCurve) {
  Open("Child_4");
  DriverRecord& d = *CurrentDriverRecord;
  for (int32_t k = 0; k < 750; ++k) {
    d.curves.spl_db[k] = 60.0f + 0.0371f * float(k);
    d.curves.spl_phase[k] = -179.5f + 0.479f * float(k);
  }
  const std::string path = PathOf("back.trg");
  plat::QueueFileAnswer(path);
  EXPECT_EQ(ChooseAndExportTarget(FrameWindow, CurveFileName, CurveFileTitle), 1);
  EXPECT_TRUE(plat::AskedFileDialogs().back().save);
  EXPECT_EQ(ReadTargetText(FrameWindow, path.c_str()), 1);
  for (int32_t k = 0; k < 750; ++k) {
    EXPECT_NEAR(ComplexScratchBuffer[k].re, d.curves.spl_db[k] - 90.0f, 5e-5) << k;
    EXPECT_NEAR(ComplexScratchBuffer[k].im, d.curves.spl_phase[k], 5e-5) << k;
  }
}

TEST_F(ExportCurvesTest, ChoosersFillTheirRecordsAndACancelWritesNothing) {
  Open("Child_4");
  plat::QueueFileAnswer(std::nullopt);
  EXPECT_NE(ExportDriverSplPhaseText(FrameWindow, CurveFileName, CurveFileTitle), 1);
  const std::string path = PathOf("z2.txt");
  plat::QueueFileAnswer(path);
  EXPECT_EQ(ExportDriverImpedanceText(FrameWindow, CurveFileName, CurveFileTitle), 1);
  EXPECT_TRUE(plat::FileExists(path.c_str()));
  const auto& asked = plat::AskedFileDialogs();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].request.filters[0].text, "Export SPL/Phase (*.TXT)");
  EXPECT_EQ(asked[1].request.filters[0].text, "Export Impedance (*.TXT)");
  EXPECT_TRUE(asked[1].request.overwritePrompt);
}

}  // namespace
}  // namespace kv::testing
