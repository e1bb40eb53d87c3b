// The balloon group of the "Polar Plots" dialog in a started program: the bin of Fo, the grid's
// place in the driver and project records, the sweep against closed forms (one point source
// heard alike in every direction; the two-way's two sources on the listening sphere, with the
// caption naming the loudest direction), the ways a sweep ends without writing anything (abort,
// refusals, modes 10 and 11) and what each puts back, and the user's path through the display
// controls, a second sweep aborted, saving, reopening and "Replot".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "app/testing/close_during_run.h"
#include "baffle/baffle_edges.h"
#include "baffle/diffraction_options.h"
#include "baffle/directivity_balloon_painter.h"
#include "baffle/front_panel_state.h"
#include "store/cad_store.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/window.h"
#include "resources/dialog_frontpanel.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "system/screens/balloon_sweep.h"
#include "system/solver/system_response.h"
#include "system/screens/front_baffle_views.h"
#include "system/screens/listening_sweep_guard.h"
#include "system/screens/tests/polar_dialog_fixture.h"
#include "system/screens/tests/system_test_support.h"

namespace kv {
namespace {

using namespace two_way;

std::vector<std::string> Shown() {
  return plat::ShownMessageTexts();
}

std::vector<uint8_t> Bytes(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}
std::vector<uint8_t> GridBytes() {
  return Bytes(DirectivityBalloonGrid, sizeof DirectivityBalloonGrid);
}
std::vector<uint8_t> RecordBytes() {
  const auto* driver = reinterpret_cast<const uint8_t*>(CurrentDriverRecord);
  const auto* project = reinterpret_cast<const uint8_t*>(ProjectSlotRecord(0));
  std::vector<uint8_t> all;
  all.reserve(sizeof(DriverRecord) + sizeof(ProjectRecord));  // one block, no copy between
  all.insert(all.end(), driver, driver + sizeof(DriverRecord));
  all.insert(all.end(), project, project + sizeof(ProjectRecord));
  return all;
}

// A word of a record by its byte offset in the file.
float WordAt(const void* record, size_t byte) {
  float v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + byte, sizeof v);
  return v;
}

// The closed form `level(v, h)` (dB) of every direction into `truth`; each direction within
// 40 dB of its loudest must agree with the swept grid within 0.01 dB (the first that does not
// is reported). `spread` gets the loudest and quietest closed-form levels and the directions
// compared.
using BalloonTable = double[kBalloonAngles][kBalloonAngles];
struct ClosedFormSpread {
  double top = -1e9, bottom = 1e9;
  int32_t compared = 0;
};
template <typename Level>
void ExpectGridNearClosedForm(Level level, BalloonTable& truth, ClosedFormSpread* spread) {
  ClosedFormSpread s;
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h) {
      truth[v][h] = level(v, h);
      s.top = std::max(s.top, truth[v][h]);
      s.bottom = std::min(s.bottom, truth[v][h]);
    }
  *spread = s;
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h) {
      if (truth[v][h] <= s.top - 40.0) continue;
      ++spread->compared;
      if (std::fabs(DirectivityBalloonGrid[v][h] - truth[v][h]) > 0.01) {
        ADD_FAILURE() << "direction " << v << ", " << h << ": grid " << DirectivityBalloonGrid[v][h]
                      << " dB, closed form " << truth[v][h] << " dB";
        return;
      }
    }
}

class Balloon : public PolarDialog {
 protected:
  void SetUp() override {
    PolarDialog::SetUp();
    BalloonOptions = BalloonViewOptions{};
    ListeningSphericalFlag = 1;
  }
  // "Baloon Plots" pressed in the dialog: a sweep that shows no message.
  static void SweepBalloon(plat::Hwnd dialog) {
    plat::ClearMessageBoxRecord();
    Press(dialog, kSpBalloonPlots);
    ASSERT_TRUE(Shown().empty()) << Shown().front();
  }
  // The dialog with Fo typed, mode 0.
  plat::Hwnd OpenAt(const char* fo) {
    const plat::Hwnd dialog = Open();
    EXPECT_NE(dialog, nullptr);
    EXPECT_TRUE(plat::ReplaceText(dialog, kSpFo, fo));
    EXPECT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
    return dialog;
  }
};

// The bin of the Fo text: below and at f[0] bin 0, above f[749] bin 749, between grid points the
// last one not above, a text that does not parse bin 0.
TEST_F(Balloon, BinOfFo) {
  Prepare();
  char* fo = ProjectSlotRecord(0)->polar_reference_text;
  auto text = [](double f) {
    char t[32];
    std::snprintf(t, sizeof t, "%.4f", f);
    return std::string(t);
  };
  int32_t last_not_above = 0;
  for (int32_t i = 0; i < kGridPoints; ++i)
    if (FrequencyGrid[i] <= 1700.0f) last_not_above = i;
  struct Case {
    std::string fo;
    int32_t bin;
  };
  const Case cases[] = {{text(FrequencyGrid[0] * 0.5), 0},
                        {text(FrequencyGrid[0]), 0},
                        {text(FrequencyGrid[749] * 1.01), 749},
                        {"1700.0", last_not_above},
                        {"abc", 0}};
  for (const Case& c : cases) {
    std::snprintf(fo, 11, "%s", c.fo.c_str());
    EXPECT_EQ(FoBin(), c.bin) << c.fo;
  }
  EXPECT_GT(FrequencyGrid[last_not_above + 1], 1700.0f);
}

// The record copy as a table of rows, blocks and words, read at the file offsets: the project
// (the two-way's elements name slots 1 and 4) at 348,860 + 6,060 r; with only driver number 0 in
// the schematic the current driver at 29,496 + 6,060 (54 + r). Word 0 and words 725.. of a block
// are not written.
TEST_F(Balloon, StorageTable) {
  Prepare();
  static BalloonGrid grid;
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h) grid[v][h] = float(1000 * v + h);
  struct Case {
    int32_t row, block, first_word;
  };
  const Case cases[] = {{0, 0, 1}, {45, 0, 182}, {90, 0, 363}, {135, 0, 544}, {44, 44, 1},
                        {179, 44, 544}, {180, 45, 544}};
  for (const bool project : {true, false}) {
    SCOPED_TRACE(project ? "project" : "driver");
    if (!project)
      for (int32_t i = 0; i < kCadMaxElements && CadElements[i]->type >= 1; ++i)
        if (CadElements[i]->type == kCadDriver) CadElements[i]->driver_kind = 0;
    ASSERT_EQ(BalloonUsesProjectRecord(), project);
    const void* record = project ? static_cast<const void*>(ProjectSlotRecord(0))
                                 : static_cast<const void*>(CurrentDriverRecord);
    auto block_byte = [&](int32_t r) {
      return project ? size_t(348860 + 6060 * r) : size_t(29496 + 6060 * (54 + r));
    };
    for (const int32_t r : {0, 45}) {
      float* words = BalloonBlockWords(project, r);
      words[0] = -7.0f;
      words[725] = -7.0f;
      words[1514] = -7.0f;
    }
    ASSERT_TRUE(StoreBalloonGrid(grid));
    for (const Case& c : cases) {
      for (const int32_t h : {0, 90, 180})
        EXPECT_EQ(WordAt(record, block_byte(c.block) + 4 * size_t(c.first_word + h)),
                  float(1000 * c.row + h))
            << "row " << c.row << " h " << h;
    }
    for (const int32_t r : {0, 45}) {
      EXPECT_EQ(WordAt(record, block_byte(r)), -7.0f);
      EXPECT_EQ(WordAt(record, block_byte(r) + 4 * 725), -7.0f);
      EXPECT_EQ(WordAt(record, block_byte(r) + 4 * 1514), -7.0f);
    }
    // Block 45 holds only row 180: its words 1..543 are not written.
    EXPECT_NE(WordAt(record, block_byte(45) + 4 * 1), 1000.0f * 45);
    // "Replot" reads from the same place.
    std::memset(DirectivityBalloonGrid, 0, sizeof DirectivityBalloonGrid);
    ASSERT_TRUE(LoadBalloonGrid());
    EXPECT_EQ(std::memcmp(DirectivityBalloonGrid, grid, sizeof grid), 0);
  }
}

// One point source with no delays heard alike everywhere (E = 1): every level is the woofer's
// slot voltage 20 log10 |U| at Fo, the tweeter's slot off.
TEST_F(Balloon, OnePointSourceIsTheSameEverywhere) {
  Prepare();
  SetBox(TabContainerPage[kTabSystemPlotControl], kNodeFirstOn + 1, false);
  ASSERT_TRUE(plat::PressButton(dialog_, kFpDelayNone));
  ASSERT_EQ(AcousticDelayMode(), 0);
  const plat::Hwnd dialog = OpenAt("1000");
  ASSERT_NO_FATAL_FAILURE(SweepBalloon(dialog));
  const double f = FrequencyGrid[PolarBinOf(1000.0)];
  const double level = 20.0 * std::log10(std::abs(LadderVoltages(f, 1.0, kSystemSource).woofer));
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h)
      ASSERT_NEAR(DirectivityBalloonGrid[v][h], level, 1e-4) << v << ", " << h;
}

// The two-way's sources 20 cm apart vertically, all delays, Fo 1 kHz: each direction against
// the two-source level at its listening point on the sphere; the balloon window opens with the
// caption naming a direction where the closed form is at its maximum.
TEST_F(Balloon, TwoSourcesAgainstTheClosedForm) {
  Prepare();
  ASSERT_EQ(AcousticDelayMode(), 1);
  const plat::Hwnd dialog = OpenAt("1000");
  ASSERT_NO_FATAL_FAILURE(SweepBalloon(dialog));
  const double f = FrequencyGrid[PolarBinOf(1000.0)];
  static BalloonTable truth;
  ClosedFormSpread spread;
  ExpectGridNearClosedForm([&](int32_t v, int32_t h) { return ClosedFormDbAt(v, h, f); }, truth,
                           &spread);
  const double top = spread.top;
  // The grid's loudest direction (the first in row order) is a closed-form maximum, and the
  // window's caption names it.
  int32_t vm = 0, hm = 0;
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h)
      if (DirectivityBalloonGrid[v][h] > DirectivityBalloonGrid[vm][hm]) vm = v, hm = h;
  EXPECT_NEAR(truth[vm][hm], top, 0.01);
  ASSERT_TRUE(IsOpen(kWinBalloonRotation));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpBalloonShow));
  EXPECT_EQ(SystemPolarShowFlags[2], 1);
  // The mesh off, so that its dots do not cross the caption.
  Press(dialog, kSpBalloonMesh);
  const plat::Hwnd window = WindowHandle(kWinBalloonRotation);
  plat::InvalidateWindow(window);
  plat::PumpMessages();
  char caption[96];
  std::snprintf(caption, sizeof caption, "Max SPL = %.1f dB, X=%d deg, Y=%d deg",
                double(DirectivityBalloonGrid[vm][hm]), 90 - hm, 90 - vm);
  EXPECT_TRUE(system_test::TextAt(plat::CaptureClientArea(window), 50, 10, caption,
                                  plat::SystemFont(), 4, kBalloonBackground));
}

// Two POINT drivers on one node: the woofer and the tweeter both straight across the input,
// no network between. Each gets U = 4 / (4 + Rs) of the 1 V source (two 8 ohm loads in
// parallel behind the system's source resistance), so a direction's level is
// 20 log10 |U (e(20) + e(40))|, e(y) = (100 / r) exp(-j k r), r from (25, y) cm to the
// direction's point on the listening sphere; every direction within 40 dB of the loudest agrees
// within 0.01 dB.
TEST_F(Balloon, TwoDriversOnOneNodeAgainstTheClosedForm) {
  OpenProject();
  ClearCad();
  CadNodeCount = 0;
  solver_test::PlaceParts(
      {{kCadInput, -1, 1}, {kCadDriver, 1, 0}, {kCadDriver, 1, 0}, {kCadGround, 0, -1}});
  CadElements[1]->driver_kind = 1;  // woofer
  CadElements[2]->driver_kind = 4;  // tweeter
  RoundTripCircuit("one_node.cir");
  ASSERT_EQ(CadElementCount, 4);
  PlaceDrivers(20.0f, 40.0f);
  TickBothSlots();
  ASSERT_EQ(AcousticDelayMode(), 1);
  const plat::Hwnd dialog = OpenAt("2500");
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpBalloonPlots);
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  const double f = FrequencyGrid[PolarBinOf(2500.0)];
  const double k = kOmega * f / 34400.0;
  const double u = 4.0 / (4.0 + kSystemSource);
  auto level = [&](int32_t v, int32_t h) {
    const Point p = ListeningPoint(v, h, ListeningDistanceMm(), WorkingDesign.pivot_cm[0],
                                   WorkingDesign.pivot_cm[1]);
    Cd sum = 0.0;
    for (const double y : {20.0, 40.0}) {
      const double r = std::sqrt((p.x - 25.0) * (p.x - 25.0) + (p.y - y) * (p.y - y) + p.z * p.z);
      sum += 100.0 / r * std::exp(Cd(0.0, -k * r));
    }
    return 20.0 * std::log10(u * std::abs(sum));
  };
  static BalloonTable truth;
  ClosedFormSpread spread;
  ExpectGridNearClosedForm(level, truth, &spread);
  EXPECT_GT(spread.top - spread.bottom, 10.0);  // the sources cancel somewhere: real lobes
  EXPECT_GT(spread.compared, kBalloonAngles * kBalloonAngles / 2);
}

// The ways a sweep ends without a balloon, as one table: an abort (a click on "Abort Plots"
// queued, with a "Fill" click queued before it that the sweep must ignore), a baffle refusal, a
// solver refusal, mode 10. Grid and records stay byte-identical to the finished sweep before;
// angles, distance, MK and the sphere flag (0 here, which the sweep must not leave at 1) end as
// they began; the messages are the case's own.
TEST_F(Balloon, EndingsThatWriteNothing) {
  Prepare();
  const plat::Hwnd dialog = OpenAt("1500");
  ASSERT_NO_FATAL_FAILURE(SweepBalloon(dialog));
  const std::vector<uint8_t> grid = GridBytes(), records = RecordBytes();
  struct Case {
    const char* name;
    int32_t mode;
    void (*spoil)();
    void (*mend)();
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"abort", kPlotCrossoverOnly,
       [] {
         const plat::Hwnd d = WindowHandle(kWinSystemPolar);
         plat::PostMessage(d, plat::Msg::Command, plat::MakeWParam(kSpBalloonFill, 0), 0);
         plat::PostMessage(d, plat::Msg::Command, plat::MakeWParam(kSpAbortPlots, 0), 0);
       },
       [] {}, {"Process Aborted"}},
      {"abort in mode 4", kPlotOffAxisFiltered,
       [] {
         plat::PostMessage(WindowHandle(kWinSystemPolar), plat::Msg::Command,
                           plat::MakeWParam(kSpAbortPlots, 0), 0);
       },
       [] {}, {"Process Aborted"}},
      {"baffle refusal", kPlotCrossoverOnly, [] { BaffleRecord->node_count = 2; },
       [] {}, {}},
      {"solver refusal", kPlotCrossoverOnly,
       [] { for (int32_t& k : SystemDriverSlots.driver_kinds) k = 0; },
       [] {
         SystemDriverSlots.driver_kinds[0] = 1;
         SystemDriverSlots.driver_kinds[1] = 4;
       },
       {}},
      {"mode 10", kPlotAnsiSoundPower, [] {}, [] {}, {kSystemOptionNotImplemented}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, c.mode));
    ListeningVertical() = 100;
    ListeningHorizontal() = 80;
    ListeningSphericalFlag = 0;
    const int32_t distance = ListeningDistanceMm();
    const BaffleImage baffle_before = *BaffleRecord;
    c.spoil();
    const BaffleImage spoiled = *BaffleRecord;
    const BalloonViewOptions options = BalloonOptions;
    plat::ClearMessageBoxRecord();
    Press(dialog, kSpBalloonPlots);
    std::vector<std::string> expected = c.messages;
    if (std::string(c.name) == "solver refusal") {
      ASSERT_EQ(Shown().size(), 1u);  // the solver's own message, nothing of the sweep's
      EXPECT_NE(Shown()[0], "Process Aborted");
    } else {
      EXPECT_EQ(Shown(), expected);
    }
    EXPECT_TRUE(GridBytes() == grid);
    EXPECT_TRUE(RecordBytes() == records);
    EXPECT_EQ(ListeningVertical(), 100);
    EXPECT_EQ(ListeningHorizontal(), 80);
    EXPECT_EQ(ListeningDistanceMm(), distance);
    EXPECT_EQ(ListeningSphericalFlag, 0);
    EXPECT_EQ(std::memcmp(&spoiled, BaffleRecord, sizeof spoiled), 0);
    EXPECT_TRUE(BalloonOptions == options);  // the queued "Fill" was ignored
    EXPECT_FALSE(BalloonSweepRunning());
    *BaffleRecord = baffle_before;
    c.mend();
  }
  // The sweep is usable again afterwards.
  ASSERT_TRUE(plat::SelectRow(dialog, kSpPlotMode, kPlotCrossoverOnly));
  ListeningVertical() = ListeningHorizontal() = 90;
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpBalloonPlots);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(GridBytes() == grid);  // on the sphere although the flag was 0 before
  EXPECT_EQ(ListeningSphericalFlag, 0);
}

// Each bad mesh level typed key by key: no keystroke that fails reaches the setting; leaving the
// edit with Tab refuses the text with the range and puts back the last accepted one whole, in the
// setting too; typed again, "Baloon Plots" and "Replot" refuse it before anything is swept or
// shown. A text longer than the ten characters the setting keeps is refused the same way, never
// read in part; the range's ends are taken, the radius 4 L + 160 held to 20..280.
TEST_F(Balloon, MeshLevelTextsOutOfRangeAreRefused) {
  Prepare();
  const plat::Hwnd dialog = OpenAt("1000");
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpMeshLevel, "12.5"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  for (float& level : DirectivityBalloonGrid[0]) level = -1234.0f;
  const std::vector<uint8_t> grid = GridBytes();
  const char* const bad[][2] = {
      {"nan", "Mesh Level nan Out Of Range (-200-200 dB)"},
      {"inf", "Mesh Level inf Out Of Range (-200-200 dB)"},
      {"1e300", "Mesh Level 1e+300 Out Of Range (-200-200 dB)"},
      {"", "Mesh Level  Out Of Range (-200-200 dB)"},
      {"abc", "Mesh Level abc Out Of Range (-200-200 dB)"},
      {"5x", "Mesh Level 5x Out Of Range (-200-200 dB)"},
      {"7 7", "Mesh Level 7 7 Out Of Range (-200-200 dB)"},
      {"-200.001", "Mesh Level -200.001 Out Of Range (-200-200 dB)"},
      {"200.0001", "Mesh Level 200.0001 Out Of Range (-200-200 dB)"},
      {"-12.3456789012", "Mesh Level -12.3456789012 Too Long (At Most 10 Characters)"},
  };
  for (const auto& [typed, message] : bad) {
    SCOPED_TRACE(typed);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog, kSpMeshLevel, typed));
    EXPECT_TRUE(MeshLevelTextFault(BalloonOptions.meshLevelText).empty());
    EXPECT_STRNE(BalloonOptions.meshLevelText, typed);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(Shown(), std::vector<std::string>{message});
    EXPECT_EQ(plat::GetDlgItemText(dialog, kSpMeshLevel), "12.5");
    EXPECT_STREQ(BalloonOptions.meshLevelText, "12.5");
    for (int32_t command : {kSpBalloonPlots, kSpBalloonReplot}) {
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(dialog, kSpMeshLevel, typed));
      Press(dialog, command);
      EXPECT_EQ(Shown(), std::vector<std::string>{message});
      EXPECT_EQ(plat::GetDlgItemText(dialog, kSpMeshLevel), "12.5");
      EXPECT_STREQ(BalloonOptions.meshLevelText, "12.5");
      EXPECT_TRUE(GridBytes() == grid);
      EXPECT_FALSE(IsOpen(kWinBalloonRotation));
    }
  }
  plat::ClearMessageBoxRecord();
  const struct {
    const char* typed;
    const char* kept;
    float radius;
  } good[] = {{"-200", "-200", 20.0f},     {"200", "200", 280.0f},
              {"-30", "-30", 40.0f},       {" 25 ", " 25 ", 260.0f},
              {"2.5e1", "2.5e1", 260.0f},  {"-12.345678", "-12.345678", 110.617288f}};
  for (const auto& g : good) {
    SCOPED_TRACE(g.typed);
    ASSERT_TRUE(plat::ReplaceText(dialog, kSpMeshLevel, g.typed));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(plat::GetDlgItemText(dialog, kSpMeshLevel), g.kept);
    EXPECT_STREQ(BalloonOptions.meshLevelText, g.kept);
    EXPECT_FLOAT_EQ(BalloonMeshRadius(), g.radius);
  }
  EXPECT_TRUE(Shown().empty());
  Press(dialog, kSpBalloonPlots);
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(GridBytes() == grid);
  EXPECT_TRUE(IsOpen(kWinBalloonRotation));
}

// The sweep pumps the queue between its rows; a menu command arriving then ("File > New", as the
// menu sends it) is dropped, not run inside the sweep, where it would empty the schematic and
// reload the drivers under it: no question is asked, the schematic stays, and the balloon is that
// of the two-way. Once the sweep is over the same command runs again (its question is asked and
// answered No).
TEST_F(Balloon, FrameCommandsAreDroppedWhileTheSweepRuns) {
  Prepare();
  const plat::Hwnd dialog = OpenAt("1000");
  const int32_t elements = CadElementCount;
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::PostMessage(FrameWindow, plat::Msg::Command, plat::MakeWParam(cmd::kNew, 0), 0);
  Press(dialog, kSpBalloonPlots);
  EXPECT_TRUE(Shown().empty()) << Shown().front();
  ASSERT_TRUE(plat::IsWindow(FrameWindow));
  EXPECT_EQ(CadElementCount, elements);
  EXPECT_TRUE(BalloonUsesProjectRecord());
  ASSERT_TRUE(IsOpen(kWinBalloonRotation));
  const double f = FrequencyGrid[PolarBinOf(1000.0)];
  for (const auto& [v, h] : {std::pair{90, 90}, std::pair{0, 45}, std::pair{150, 170}})
    EXPECT_NEAR(DirectivityBalloonGrid[v][h], ClosedFormDbAt(v, h, f), 0.01) << v << ", " << h;
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  Choose(cmd::kNew);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find("DO YOU WISH TO CLEAR ALL DATA ?"), std::string::npos) << Shown()[0];
  EXPECT_EQ(CadElementCount, elements);
}

// The frame closed while the sweep runs: the sweep ends at its next row, without "Process
// Aborted" and without writing the grid, the listening geometry put back and the frame usable
// again; only then the exit question, and "Yes" tears down.
TEST_F(Balloon, ClosingTheProgramDuringTheSweepEndsItBeforeTheTeardown) {
  Prepare();
  const plat::Hwnd dialog = OpenAt("1000");
  const std::vector<uint8_t> grid = GridBytes();
  const int32_t vertical = ListeningVertical(), horizontal = ListeningHorizontal();
  const int32_t sphere = ListeningSphericalFlag;
  testing::ExpectCloseStopsTheRunFirst([&] {
    ASSERT_TRUE(plat::PressButton(dialog, kSpBalloonPlots));
    EXPECT_FALSE(BalloonSweepRunning());
    EXPECT_TRUE(GridBytes() == grid);
    EXPECT_EQ(ListeningVertical(), vertical);
    EXPECT_EQ(ListeningHorizontal(), horizontal);
    EXPECT_EQ(ListeningSphericalFlag, sphere);
    EXPECT_TRUE(plat::IsWindowEnabled(FrameWindow));
  });
}

// The user's path: "Baloon Plots" at 1 kHz; "Fill", "Axes" and the dot sizes repaint; the bars
// write their statics within their ranges; a second sweep aborted midway leaves the first
// balloon shown and stored; "File > Save Active Project", the project opened again and
// "Replot" give the same grid byte for byte.
TEST_F(Balloon, UserPath) {
  Prepare();
  const plat::Hwnd dialog = OpenAt("1000");
  // The display settings at start.
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpBalloonTop));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpBalloonBottom));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpBalloonMesh));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, kSpBalloonFill));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, kSpBalloonAxes));
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpSmallDots));
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpBalloonZoomText), "Zoom = 0.70 ");
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpBalloonLimitText), "Data From 90 deg Horiz");
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpBalloonPlots);
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  ASSERT_TRUE(IsOpen(kWinBalloonRotation));
  const plat::Hwnd window = WindowHandle(kWinBalloonRotation);
  auto picture = [&] {
    plat::InvalidateWindow(window);
    plat::PumpMessages();
    return plat::CaptureClientArea(window);
  };
  plat::Image last = picture();
  // Each display control changes the settings it names and the picture.
  struct Toggle {
    int32_t id;
    int32_t* setting;
    int32_t value;
  };
  const Toggle toggles[] = {{kSpBalloonFill, &BalloonOptions.fillGaps, 1},
                            {kSpBalloonAxes, &BalloonOptions.showAxes, 1},
                            {kSpLargeDots, &BalloonOptions.dotSize, 3},
                            {kSpMediumDots, &BalloonOptions.dotSize, 2},
                            {kSpBalloonMesh, &BalloonOptions.showMesh, 0}};
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.id);
    const int32_t drawings = BalloonDrawingsMade();
    Press(dialog, t.id);
    EXPECT_EQ(*t.setting, t.value);
    const plat::Image now = picture();
    EXPECT_GT(BalloonDrawingsMade(), drawings);
    EXPECT_FALSE(now == last);
    last = now;
  }
  EXPECT_TRUE(plat::IsDlgButtonChecked(dialog, kSpMediumDots));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, kSpLargeDots));
  // The mesh level text: a level reaches the setting (radius 4 L + 160); one that does not
  // parse never does.
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpMeshLevel, "10.5"));
  EXPECT_STREQ(BalloonOptions.meshLevelText, "10.5");
  EXPECT_EQ(BalloonMeshRadius(), 4.0f * 10.5f + 160.0f);
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpMeshLevel, "abc"));
  EXPECT_STREQ(BalloonOptions.meshLevelText, "10.5");
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpMeshLevel, "10.5"));
  EXPECT_FALSE(plat::IsDlgButtonChecked(dialog, kSpSmallDots));
  // The bars: the zoom's text follows; Home on the data limit gives 1, the ends are held.
  const plat::LParam zoom_bar = reinterpret_cast<plat::LParam>(plat::GetDlgItem(dialog, kSpBalloonZoom));
  const plat::LParam limit_bar = reinterpret_cast<plat::LParam>(plat::GetDlgItem(dialog, kSpBalloonLimit));
  ASSERT_TRUE(plat::DragSlider(dialog, kSpBalloonZoom, 100));
  EXPECT_EQ(BalloonOptions.zoom, 100);
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpBalloonZoomText), "Zoom = 1.00 ");
  struct Scroll {
    plat::LParam bar;
    uint32_t request;
    int32_t* value;
    int32_t expect;
    const char* text;
    int32_t text_id;
  };
  const Scroll scrolls[] = {
      {zoom_bar, plat::kScrollPageDown, &BalloonOptions.zoom, 110, "Zoom = 1.10 ", kSpBalloonZoomText},
      {zoom_bar, plat::kScrollBottom, &BalloonOptions.zoom, 150, "Zoom = 1.50 ", kSpBalloonZoomText},
      {zoom_bar, plat::kScrollLineDown, &BalloonOptions.zoom, 150, "Zoom = 1.50 ", kSpBalloonZoomText},
      {zoom_bar, plat::kScrollTop, &BalloonOptions.zoom, 1, "Zoom = 0.01 ", kSpBalloonZoomText},
      {limit_bar, plat::kScrollTop, &BalloonOptions.cutAngle, 1, "Data From 1 deg Horiz", kSpBalloonLimitText},
      {limit_bar, plat::kScrollPageUp, &BalloonOptions.cutAngle, 0, "Data From 0 deg Horiz", kSpBalloonLimitText},
      {limit_bar, plat::kScrollBottom, &BalloonOptions.cutAngle, 180, "Data From 180 deg Horiz", kSpBalloonLimitText},
      {limit_bar, plat::kScrollPageDown, &BalloonOptions.cutAngle, 180, "Data From 180 deg Horiz", kSpBalloonLimitText},
  };
  for (const Scroll& s : scrolls) {
    plat::SendMessage(dialog, plat::Msg::HScroll, plat::MakeWParam(s.request, 0), s.bar);
    EXPECT_EQ(*s.value, s.expect) << s.text;
    EXPECT_EQ(plat::GetDlgItemText(dialog, s.text_id), s.text);
  }
  // The longest texts show whole.
  for (const plat::ClippedText& c : plat::FindClippedTexts(dialog))
    EXPECT_TRUE(c.id != kSpBalloonLimitText && c.id != kSpBalloonZoomText) << c.text;
  // The balloon turned with its own bar: the limit's text says "To" left of the axis.
  plat::SendMessage(window, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollPageUp, 0), 0);
  EXPECT_EQ(BalloonOptions.horizontalRotation, 80);
  plat::SendMessage(dialog, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollLineUp, 0), limit_bar);
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpBalloonLimitText), "Data To 179 deg Horiz");

  // A second sweep at another Fo, aborted: the first balloon stays, shown and stored.
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFo, "3000"));
  const std::vector<uint8_t> grid = GridBytes(), records = RecordBytes();
  plat::PostMessage(dialog, plat::Msg::Command, plat::MakeWParam(kSpAbortPlots, 0), 0);
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpBalloonPlots);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Process Aborted"});
  EXPECT_TRUE(GridBytes() == grid);
  EXPECT_TRUE(RecordBytes() == records);
  EXPECT_TRUE(IsOpen(kWinBalloonRotation));

  // Saved, reopened, "Replot": the same grid.
  const std::string path = PathOf("balloon.HIF");
  plat::ClearMessageBoxRecord();
  plat::QueueFileAnswer(path);
  Choose(cmd::kSaveActiveProject);
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  std::memset(DirectivityBalloonGrid, 0, sizeof DirectivityBalloonGrid);
  for (int32_t r = 0; r < 46; ++r) BalloonBlockWords(true, r)[1] = 0.0f;
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  plat::QueueFileAnswer(path);
  Choose(cmd::kOpenProject1);
  const plat::Hwnd again = Open();
  ASSERT_NE(again, nullptr);
  if (IsOpen(kWinBalloonRotation)) Press(again, kSpBalloonShow);
  ASSERT_FALSE(IsOpen(kWinBalloonRotation));
  Press(again, kSpBalloonReplot);
  EXPECT_TRUE(GridBytes() == grid);
  EXPECT_TRUE(IsOpen(kWinBalloonRotation));
  EXPECT_TRUE(plat::IsDlgButtonChecked(again, kSpBalloonShow));
  EXPECT_EQ(SystemPolarShowFlags[2], 1);
}

// ---- The balloon's window and the screens around the sweep ------------------------------------

// From its start-up rectangle (650 x 350, whose client held only the balloon's upper half) the
// balloon window opens at 680 x 620: after a sweep at 1 kHz every dot the painter places (the
// points within the 38 dB it draws) lies inside the client and right of the level key (x >= 45),
// the mesh sphere too; and with the axes shown no text leaves the window or runs into another.
TEST_F(Balloon, BalloonFitsItsWindowAtTheDefaultSize) {
  Prepare();
  WindowGeometryTable[82] = DefaultWindowRect(82);
  ASSERT_EQ(WindowGeometryTable[82].height, 350);
  const plat::Hwnd dialog = OpenAt("1000");
  ASSERT_NO_FATAL_FAILURE(SweepBalloon(dialog));
  ASSERT_TRUE(IsOpen(kWinBalloonRotation));
  const plat::Hwnd window = WindowHandle(kWinBalloonRotation);
  EXPECT_EQ(plat::GetWindowRect(window).Width(), std::min(680, UsableWidth));
  EXPECT_EQ(plat::GetWindowRect(window).Height(), std::min(620, UsableHeight));
  plat::InvalidateWindow(window);
  plat::UpdateWindow(window);
  plat::PumpMessages();
  const plat::Rect client = plat::GetClientRect(window);
  float r_max = 0.0f;
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h) r_max = std::max(r_max, BalloonScreenPoints[v][h][3]);
  ASSERT_GT(r_max, 0.0f);
  int32_t placed = 0;
  for (int32_t v = 0; v < kBalloonAngles; ++v)
    for (int32_t h = 0; h < kBalloonAngles; ++h) {
      const float* p = BalloonScreenPoints[v][h];
      if (p[3] < r_max - 4.0f * 37.0f) continue;  // below the key: not drawn
      placed++;
      const bool inside = p[0] - 4.0f >= 45.0f && p[0] + 4.0f < float(client.Width()) &&
                          p[1] - 4.0f >= 0.0f && p[1] + 4.0f < float(client.Height());
      if (!inside) {
        ADD_FAILURE() << "direction " << v << ", " << h << " at " << p[0] << ", " << p[1]
                      << " (client " << client.Width() << " x " << client.Height() << ")";
        return;
      }
    }
  EXPECT_GT(placed, 1000);
  // The mesh sphere at the start-up zoom: its radius in pixels, 500 r / (4 (201 - zoom) - z) at
  // the nearest, fits about the centre.
  const float mesh = BalloonMeshRadius();
  const float reach = 500.0f * mesh / (4.0f * float(201 - BalloonViewState.zoom) - mesh);
  EXPECT_LT(reach, float(client.Height()) / 2.0f);
  // A setting changed (the paint is left to the check): the next paint draws anew.
  ASSERT_TRUE(plat::PressButton(dialog, kSpBalloonAxes));
  plat::text_fit::ExpectTextsFit(window, "balloon with axes");
}

// While the sweep runs the frame and everything in it refuse input, as under a modal run: the
// front panel's sliders, the schematic and the plot controls; the "Polar Plots" dialog keeps its
// "Abort Plots". A probe window's message, queued before "Baloon Plots", is handled at the
// sweep's first pause and tries them as a user would; afterwards, aborted or finished, all
// take input again.
struct SweepProbe {
  bool ran = false, running = false, frame = true, panel = true, slider = true, schematic = true,
       dialog = false, abort = false;
};
SweepProbe g_probe;

plat::LResult SweepProbeProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  if (message == plat::Msg::User && !g_probe.ran) {
    g_probe.ran = true;
    g_probe.running = BalloonSweepRunning();
    g_probe.frame = plat::IsWindowEnabled(FrameWindow);
    const plat::Hwnd panel = WindowHandle(kWinFrontPanelLayout);
    g_probe.panel = plat::IsWindowEnabled(panel);
    g_probe.slider = plat::DragSlider(panel, kFpMicHBar, 120);
    g_probe.schematic = plat::IsWindowEnabled(WindowHandle(kWinCadEditor));
    const plat::Hwnd dialog = WindowHandle(kWinSystemPolar);
    g_probe.dialog = plat::IsWindowEnabled(dialog);
    g_probe.abort = plat::PressButton(dialog, kSpAbortPlots);
    return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(Balloon, InputElsewhereIsRefusedWhileTheSweepRuns) {
  Prepare();
  // The schematic, then the system's frequency screens (which bring the front panel along),
  // then the polar screens: the schematic and the front panel stay beside the dialog.
  Choose(cmd::kCadSchematicEditor);
  Choose(cmd::kSystemFrequencyTimeDomain);
  const plat::Hwnd dialog = OpenAt("1000");
  ASSERT_TRUE(IsOpen(kWinCadEditor));
  ASSERT_TRUE(IsOpen(kWinFrontPanelLayout));
  ASSERT_TRUE(plat::IsWindowEnabled(WindowHandle(kWinFrontPanelLayout)));
  plat::WindowClass probe_class;
  probe_class.name = "BalloonSweepProbe";
  probe_class.proc = SweepProbeProc;
  ASSERT_TRUE(plat::RegisterClass(probe_class));
  const plat::Hwnd probe =
      plat::CreateWindow("BalloonSweepProbe", "probe", 0, 0, 0, 10, 10, nullptr);
  ASSERT_NE(probe, nullptr);
  g_probe = SweepProbe{};
  const int32_t mic = ListeningHorizontal();
  ASSERT_TRUE(plat::PostMessage(probe, plat::Msg::User, 0, 0));
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpBalloonPlots);
  ASSERT_TRUE(g_probe.ran);
  EXPECT_TRUE(g_probe.running);
  EXPECT_FALSE(g_probe.frame);
  EXPECT_FALSE(g_probe.panel);
  EXPECT_FALSE(g_probe.slider);
  EXPECT_FALSE(g_probe.schematic);
  EXPECT_TRUE(g_probe.dialog);
  EXPECT_TRUE(g_probe.abort);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Process Aborted"});
  EXPECT_EQ(ListeningHorizontal(), mic);
  // Aborted: all take input again.
  EXPECT_TRUE(plat::IsWindowEnabled(FrameWindow));
  EXPECT_TRUE(plat::IsWindowEnabled(WindowHandle(kWinCadEditor)));
  EXPECT_TRUE(plat::IsWindowEnabled(WindowHandle(kWinFrontPanelLayout)));
  // Finished: the same.
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpBalloonPlots);
  ASSERT_TRUE(Shown().empty()) << Shown().front();
  EXPECT_TRUE(plat::IsWindowEnabled(FrameWindow));
  EXPECT_TRUE(plat::IsWindowEnabled(dialog));
  EXPECT_TRUE(plat::DragSlider(WindowHandle(kWinFrontPanelLayout), kFpMicHBar, 120));
  plat::DestroyWindow(probe);
}

// "Frequency/Time Domain" closes the polar screens, the balloon among them; its "Show" choice
// stays, so "System Polar Plots" brings it back.
TEST_F(Balloon, BalloonClosesWithThePolarScreens) {
  Prepare();
  const plat::Hwnd dialog = OpenAt("1000");
  ASSERT_NO_FATAL_FAILURE(SweepBalloon(dialog));
  ASSERT_TRUE(IsOpen(kWinBalloonRotation));
  ASSERT_EQ(SystemPolarShowFlags[2], 1);
  Choose(cmd::kSystemFrequencyTimeDomain);
  plat::PumpMessages();
  EXPECT_FALSE(IsOpen(kWinSystemPolar));
  EXPECT_FALSE(IsOpen(kWinSystemPolarPlots));
  EXPECT_FALSE(IsOpen(kWinBalloonRotation));
  EXPECT_EQ(SystemPolarShowFlags[2], 1);
  Choose(cmd::kSystemPolarPlots);
  plat::PumpMessages();
  ASSERT_TRUE(IsOpen(kWinSystemPolar));
  EXPECT_TRUE(IsOpen(kWinBalloonRotation));
  EXPECT_TRUE(plat::IsDlgButtonChecked(WindowHandle(kWinSystemPolar), kSpBalloonShow));
}

// The one guard every sweep of the listening point runs under: whatever the sweep moved, and
// however it ends, the listening point is as it was; RestorePoint puts it back mid-way, and the
// balloon's sphere flag is 1 only while the sweep runs.
TEST(ListeningSweepGuard, PutsTheListeningPointBackOnEveryWayOut) {
  BaffleImage baffle{};
  BaffleImage* const saved = BaffleRecord;
  BaffleRecord = &baffle;
  const int32_t sphere = ListeningSphericalFlag;
  ListeningVertical() = 90;
  ListeningHorizontal() = 80;
  ListeningDistanceMm() = 2000;
  ListeningSphericalFlag = 0;
  baffle.points[kBaffleMicPoint] = {1.0f, 2.0f, 3.0f, 1};
  auto sweep = [](bool spherical, bool leaveEarly) {
    ListeningSweepGuard guard(false, spherical);
    EXPECT_EQ(ListeningSphericalFlag, spherical ? 1 : 0);
    ListeningVertical() = 5;
    ListeningHorizontal() = 175;
    ListeningDistanceMm() = 1000;
    BaffleRecord->points[kBaffleMicPoint].x = -7.0f;
    if (leaveEarly) return;
    guard.RestorePoint();
    EXPECT_EQ(ListeningVertical(), 90);
    EXPECT_EQ(BaffleRecord->points[kBaffleMicPoint].x, 1.0f);
    ListeningHorizontal() = 0;
  };
  for (bool spherical : {false, true})
    for (bool leaveEarly : {false, true}) {
      sweep(spherical, leaveEarly);
      EXPECT_EQ(ListeningVertical(), 90) << spherical << leaveEarly;
      EXPECT_EQ(ListeningHorizontal(), 80) << spherical << leaveEarly;
      EXPECT_EQ(ListeningDistanceMm(), 2000) << spherical << leaveEarly;
      EXPECT_EQ(ListeningSphericalFlag, 0) << spherical << leaveEarly;
      EXPECT_EQ(baffle.points[kBaffleMicPoint].x, 1.0f) << spherical << leaveEarly;
    }
  ListeningSphericalFlag = sphere;
  BaffleRecord = saved;
}

}  // namespace
}  // namespace kv
