// The enclosure alignment optimizer as a designer uses it: the menu command, the proposals of
// the pages from the driver, a reference curve and a whole series drawn in the plot at the
// pixels its mapping predicts, the list with the marked best row, and an abort from the
// page's button while a vented series runs after a sealed one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "enclosure/screens/enclosure_optimizer_runs.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_optimizer_fit.h"
#include "numerics/constants.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "platform/testing/ui_test_support.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_optimizer_pages.h"
#include "shell/child_window_rules.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kFinalSealed = plat::Rgb(0, 0, 192);

void Text(int32_t field, const char* text) {
  SetDriverText(*CurrentDriverRecord, field, text);
}

class OptimizerScreens : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    ASSERT_NE(CurrentDriverRecord, nullptr);
    Text(kFieldFs, "30");
    Text(kFieldQts, "0.35");
    Text(kFieldVas, "100");
    Text(kFieldEfficiency, "88");
    SetDriverInt(*CurrentDriverRecord, kFieldConfiguration, 0);
    std::fill(std::begin(EnclosureOptimizerAlignment), std::end(EnclosureOptimizerAlignment), 0);
    // The references start in slot 0, whatever an earlier test left.
    std::fill(std::begin(EnclosureOptimizerSlotCounter), std::end(EnclosureOptimizerSlotCounter), 0);
    ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureOptimization));
    plat::PumpMessages();
    box_ = WindowHandle(kWinEnclosureOptimizationBox);
    plot_ = WindowHandle(kWinEnclosureOptimizer);
    ASSERT_NE(box_, nullptr);
    ASSERT_NE(plot_, nullptr);
    plat::ClearMessageBoxRecord();
  }
  plat::Hwnd Page() const { return TabContainerPage[kTabEnclosureOptimization]; }
  plat::Image Plot() {
    plat::InvalidateWindow(plot_, true);
    plat::UpdateWindow(plot_);
    return plat::CaptureClientArea(plot_);
  }
  // Column and row of grid point j of a stored level v, from the plot's size.
  void Pixel(int32_t j, float v, int32_t* x, int32_t* y) const {
    const ClientSize c = ChildClientSize[kWinEnclosureOptimizer];
    const double dy = (c.height - 40) / 18.0;
    *x = int32_t(60.0 + j * (c.width - 80) / 750.0);
    *y = int32_t(20.0 + 7.0 * dy - 0.2 * dy * v);
  }
  static bool Near(const plat::Image& image, int32_t x, int32_t y, plat::Colour colour) {
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy)
        if (image.Pixel(x + dx, y + dy) == colour) return true;
    return false;
  }
  // The series' runs are paced by the page's timer and its fits take what the
  // machine gives them: the bound only ends a series that would never finish
  // (a loaded machine took more than a minute), it judges no speed.
  bool RunSeries() {
    return plat::uitest::PumpUntil([] { return EnclosureOptimizerRun >= kOptimizerRuns; },
                                   900000);
  }

  plat::Hwnd frame_ = nullptr, box_ = nullptr, plot_ = nullptr;
};

TEST_F(OptimizerScreens, SealedPageProposesReferencesAndRunsASeries) {
  // Proposals: F[3dB] = Fs / sqrt(Qts), Vbox = 10 Vas Qts^2.
  EXPECT_EQ(plat::GetDlgItemText(Page(), kSealedF3), "50.71");
  EXPECT_EQ(plat::GetDlgItemText(Page(), kSealedVbox), "122.50");

  // "Butterworth, 2-nd" at 60 Hz: the reference in slot 0, black, on the plot.
  ASSERT_TRUE(plat::SelectRow(Page(), kSealedList, 5));
  EXPECT_EQ(EnclosureOptimizerAlignment[kOptSealed], 5);
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "60"));
  ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  const float* reference = EnclosureOptimizerCurves[0];
  ASSERT_EQ(reference[kOptimizerVisibleWord], 1.0f);
  for (int32_t j : {100, 400, 700}) {
    const double g = 60.0 / FrequencyGrid[j];
    EXPECT_NEAR(reference[j], -10.0 * std::log10(1.0 + g * g * g * g) - 2.0, 1e-3) << j;
  }
  EXPECT_EQ(EnclosureOptimizerSlotCounter[kOptSealed], 1);
  int32_t x = 0, y = 0;
  Pixel(700, reference[700], &x, &y);
  EXPECT_TRUE(Near(Plot(), x, y, kBlack));

  // Optimise: 29 runs, the best row marked and its box drawn in the final pen.
  ASSERT_TRUE(plat::PressButton(Page(), kSealedOptimise));
  ASSERT_TRUE(RunSeries());
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  int32_t best = -1;
  for (int32_t r = 0; r < kOptimizerRuns; ++r)
    if (plat::ListGetText(box_, kOptimizerResultList, r).substr(12, 3) == "***") best = r;
  ASSERT_GE(best, 0);
  EXPECT_EQ(plat::ListGetCurSel(box_, kOptimizerResultList), best);
  for (int32_t r = 0; r < kOptimizerRuns - 1; ++r) {
    EXPECT_GT(EnclosureOptimizerResultRows[r][0], 0.0f) << r;
    EXPECT_LE(EnclosureOptimizerResultRows[best][0], EnclosureOptimizerResultRows[r][0]) << r;
    EXPECT_NEAR(EnclosureOptimizerResultRows[r][1], 60.0 * (0.8 + 0.05 * r), 1e-3) << r;
  }
  EXPECT_EQ(plat::GetWindowText(box_).rfind("Enclosure Optimization -  Run ", 0), 0u);
  const float* final = EnclosureOptimizerCurves[17];
  ASSERT_EQ(final[kOptimizerVisibleWord], 1.0f);
  // The final curve is the best row's box: its sealed response by hand.
  const double vb = EnclosureOptimizerResultRows[best][2],
               qb = EnclosureOptimizerResultRows[best][3];
  const double r = std::sqrt((100.0 + vb) / vb), qtc = 0.35 * r, qt = qb * qtc / (qb + qtc);
  const double tc = 1.0 / (kv::kExactTwoPi * 30.0) / r;
  for (int32_t j : {200, 500}) {
    const double w = kv::kExactTwoPi * FrequencyGrid[j], u = w * tc;
    const double level =
        10.0 * std::log10(std::pow(u, 4) / (std::pow(1 - u * u, 2) + std::pow(u / qt, 2))) - 2.0;
    EXPECT_NEAR(final[j], level, 1e-3) << j;
  }
  Pixel(500, final[500], &x, &y);
  EXPECT_TRUE(Near(Plot(), x, y, kFinalSealed));
}

std::string Fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

TEST_F(OptimizerScreens, VentedAndBandpassPagesProposeFromTheDriver) {
  // Vented, "Bessel,    3-rd" remembered: the Qts formulas for every field.
  EnclosureOptimizerAlignment[kOptVented] = 8;
  ASSERT_TRUE(plat::SelectRow(box_, kContainerTabControlId, 1));
  EXPECT_EQ(plat::ListGetCurSel(Page(), kVentedList), 8);
  EXPECT_EQ(plat::GetDlgItemText(Page(), kVentedVbox), Fixed(15.0 * 100.0 * std::pow(0.35, 2.87)));
  EXPECT_EQ(plat::GetDlgItemText(Page(), kVentedFbox), Fixed(0.42 * 30.0 / std::pow(0.35, 0.9)));
  EXPECT_EQ(plat::GetDlgItemText(Page(), kVentedF3), Fixed(0.28 * 30.0 / std::pow(0.35, 1.4)));
  // "Chebyshev, 4-th, 3.0dB" puts F[3dB] at 0.46 Fs.
  ASSERT_TRUE(plat::SelectRow(Page(), kVentedList, 7));
  EXPECT_EQ(plat::GetDlgItemText(Page(), kVentedF3), "13.80");

  // Band-pass "Medium (Chebyshev)": rear 0.5 / 0.6 Fs, front 7.5 / 6.5 Fs.
  ASSERT_TRUE(plat::SelectRow(box_, kContainerTabControlId, 2));
  ASSERT_TRUE(plat::SelectRow(Page(), kBandpassList, 1));
  const std::pair<int32_t, const char*> fields[] = {{kBandpassRearF3, "15.00"},
                                                    {kBandpassFrontF3, "225.00"},
                                                    {kBandpassRearFbox, "18.00"},
                                                    {kBandpassFrontFbox, "195.00"}};
  for (const auto& [id, text] : fields) EXPECT_EQ(plat::GetDlgItemText(Page(), id), text) << id;
  EXPECT_EQ(plat::GetDlgItemText(Page(), kBandpassFrontVbox),
            Fixed(5.0 * 100.0 * std::pow(0.35, 2.87)));
  // Typed fields are the page texts the runs read, taken whole: the keys of "50,0" pass through
  // "50", and leaving the field refuses the whole text and puts back the one it held before.
  ASSERT_TRUE(plat::ReplaceText(Page(), kBandpassRearFbox, "50.5"));
  EXPECT_EQ(OptimizerPageValue(kTextFbox), 50.5);
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"50,0", "Fbox 50,0 Out Of Range (0.001-20000 Hz)"},
                 {"nan", "Fbox nan Out Of Range (0.001-20000 Hz)"},
                 {"1e300", "Fbox 1e+300 Out Of Range (0.001-20000 Hz)"},
                 {"-5", "Fbox -5 Out Of Range (0.001-20000 Hz)"},
                 {"", "Fbox  Out Of Range (0.001-20000 Hz)"},
                 // A tuning the box model divides by: a vanishing one is none.
                 {"1e-320", "Fbox 1e-320 Out Of Range (0.001-20000 Hz)"},
                 {"1e-300", "Fbox 1e-300 Out Of Range (0.001-20000 Hz)"},
                 {"0.0009", "Fbox 0.0009 Out Of Range (0.001-20000 Hz)"}};
  ASSERT_TRUE(plat::ReplaceText(Page(), kBandpassFrontFbox, "195.00"));  // "50.5" left
  for (const auto& row : refused) {
    SCOPED_TRACE(row.typed);
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(Page(), kBandpassRearFbox, row.typed));
    ASSERT_TRUE(plat::ReplaceText(Page(), kBandpassFrontFbox, "195.00"));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, row.message);
    EXPECT_EQ(plat::GetDlgItemText(Page(), kBandpassRearFbox), "50.5");
    EXPECT_STREQ(EnclosureOptimizerPageTexts[kTextFbox], "50.5");
  }
  // 0 (no tuning: a run refuses to start) and the least are taken.
  for (const auto& [typed, value] : {std::pair{"0", 0.0}, std::pair{"0.001", 0.001}}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(Page(), kBandpassRearFbox, typed));
    ASSERT_TRUE(plat::ReplaceText(Page(), kBandpassFrontFbox, "195.00"));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << typed;
    EXPECT_EQ(OptimizerPageValue(kTextFbox), value) << typed;
  }
  // Still in its field when "Reference" is pressed, a refused text is said and nothing drawn.
  plat::ClearMessageBoxRecord();
  const int32_t slot = EnclosureOptimizerSlotCounter[kOptBandpass];
  ASSERT_TRUE(plat::ReplaceText(Page(), kBandpassFrontVbox, "7x"));
  ASSERT_TRUE(plat::PressButton(Page(), kBandpassReference));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Front Vbox 7x Out Of Range (0.001-100000 litres)");
  EXPECT_EQ(EnclosureOptimizerSlotCounter[kOptBandpass], slot);
}

// The variable-Qtc alignment's Qtc, typed key by key: a keystroke reaches the driver record
// only with a whole Qtc (0.1-10), leaving the edit refuses the text and puts back the last
// accepted one, and the reference is the second-order high-pass of the whole Q typed.
TEST_F(OptimizerScreens, SealedQtcIsTakenWholeAndARefusedOneIsPutBack) {
  const auto stored = [] {
    return std::string(FieldText(DriverField(*CurrentDriverRecord, kFieldVariableQtc), 11));
  };
  ASSERT_TRUE(plat::SelectRow(Page(), kSealedList, 6));
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "60"));
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedQtc, "1.5"));
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "60"));  // the Qtc left accepted
  EXPECT_EQ(stored(), "1.5");
  const struct {
    const char* typed;
    const char* message;
  } refused[] = {{"nan", "Qtc nan Out Of Range (0.1-10)"},
                 {"inf", "Qtc inf Out Of Range (0.1-10)"},
                 {"1e300", "Qtc 1e+300 Out Of Range (0.1-10)"},
                 {"abc", "Qtc abc Out Of Range (0.1-10)"},
                 {"0.7x", "Qtc 0.7x Out Of Range (0.1-10)"},
                 {"0", "Qtc 0 Out Of Range (0.1-10)"},
                 {"-0.7", "Qtc -0.7 Out Of Range (0.1-10)"},
                 {"10.5", "Qtc 10.5 Out Of Range (0.1-10)"},
                 {"", "Qtc  Out Of Range (0.1-10)"},
                 {"0.70710678118", "Qtc 0.70710678118 Too Long (At Most 10 Characters)"}};
  for (const auto& row : refused) {
    SCOPED_TRACE(row.typed);
    plat::ClearMessageBoxRecord();
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                                      reinterpret_cast<const uint8_t*>(CurrentDriverRecord + 1));
    ASSERT_TRUE(plat::ReplaceText(Page(), kSealedQtc, row.typed));
    ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "60"));  // leaves the Qtc edit
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, row.message);
    EXPECT_EQ(plat::GetDlgItemText(Page(), kSealedQtc), "1.5");
    EXPECT_TRUE(std::memcmp(before.data(), CurrentDriverRecord, before.size()) == 0);
  }

  // Still in its edit when "Reference" is pressed, a refused Qtc is said and nothing drawn.
  plat::ClearMessageBoxRecord();
  const int32_t slot = EnclosureOptimizerSlotCounter[kOptSealed];
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedQtc, "5x"));
  ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Qtc 5x Out Of Range (0.1-10)");
  EXPECT_EQ(EnclosureOptimizerSlotCounter[kOptSealed], slot);
  EXPECT_EQ(plat::GetDlgItemText(Page(), kSealedQtc), "1.5");

  // Six characters, all of them read: |H|^2 = 1 / ((1 - g^2)^2 + (g / Q)^2), g = F3 / f, with
  // the driver's 88 dB 2 dB under the plot's 90 dB.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedQtc, "0.7071"));
  ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(stored(), "0.7071");
  const float* reference = EnclosureOptimizerCurves[slot];
  ASSERT_EQ(reference[kOptimizerVisibleWord], 1.0f);
  for (int32_t j : {100, 300, 700}) {
    const double g = 60.0 / FrequencyGrid[j], u = 1.0 - g * g, v = g / 0.7071;
    EXPECT_NEAR(reference[j], -10.0 * std::log10(u * u + v * v) - 2.0, 1e-4) << j;
  }
}

TEST_F(OptimizerScreens, ReferenceWithoutACornerWarnsAndTheSixthReusesTheFirstSlot) {
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "0"));
  ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Unable to Proceed");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
  EXPECT_EQ(EnclosureOptimizerCurves[0][300], 0.0f);  // nothing written

  // The failed press took slot 0; five more fill slots 1..4 and 0.
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "40"));
  for (int32_t press = 0; press < 5; ++press)
    ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  EXPECT_EQ(EnclosureOptimizerSlotCounter[kOptSealed], 1);
  EXPECT_LT(EnclosureOptimizerCurves[0][300], 0.0f);
  const float before = EnclosureOptimizerCurves[0][300];
  for (int32_t press = 0; press < 4; ++press)
    ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  EXPECT_EQ(EnclosureOptimizerSlotCounter[kOptSealed], 0);
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "80"));
  ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  EXPECT_LT(EnclosureOptimizerCurves[0][300], before);  // the higher corner, in slot 0 again
  EXPECT_EQ(EnclosureOptimizerSlotCounter[kOptSealed], 1);
}

// A helper window whose timer acts once, as the user would, while run `run` of a series of
// `box` is searching: the action arrives while the run handles the messages between trials.
struct MidRunAction {
  int32_t box, run;
  std::function<void()> act;
};
MidRunAction* PendingAction = nullptr;

plat::LResult MidRunActor(plat::Hwnd window, plat::Message message, plat::WParam, plat::LParam) {
  MidRunAction* a = PendingAction;
  if (message == plat::Msg::Timer && a != nullptr && EnclosureOptimizerSearching &&
      EnclosureOptimizerRun == a->run && EnclosureOptimizerBoxType == a->box) {
    plat::KillTimer(window, 1);
    PendingAction = nullptr;
    a->act();
  }
  return 0;
}

// Runs `action` during run `run` of the series the page's Optimise button `optimise` starts.
bool SeriesWithActionDuring(int32_t optimise, MidRunAction action) {
  plat::RegisterClass({"OptimizerMidRunActor", MidRunActor});
  plat::Hwnd actor = plat::CreateWindow("OptimizerMidRunActor", "", 0, 0, 0, 10, 10, nullptr);
  if (actor == nullptr) return false;
  PendingAction = &action;
  plat::SetTimer(actor, 1, 1);
  const bool pressed = plat::PressButton(TabContainerPage[kTabEnclosureOptimization], optimise);
  const bool ended =
      plat::uitest::PumpUntil([] { return EnclosureOptimizerRun >= kOptimizerRuns; }, 60000);
  PendingAction = nullptr;
  plat::DestroyWindow(actor);
  return pressed && ended;
}

TEST_F(OptimizerScreens, ChangingTheTabDuringARunKeepsTheSeriesReference) {
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "60"));
  ASSERT_TRUE(SeriesWithActionDuring(
      kSealedOptimise,
      {kOptSealed, 2, [this] { plat::SelectRow(box_, kContainerTabControlId, 1); }}));
  EXPECT_EQ(plat::GetClassName(Page()), "EditVentedReference");
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  // The run under way keeps its corner; the next runs read the shared F[3dB] text, which the
  // vented page rewrote with its proposal when it opened.
  for (int32_t r = 0; r <= 2; ++r)
    EXPECT_NEAR(EnclosureOptimizerResultRows[r][1], 60.0 * (0.8 + 0.05 * r), 1e-3) << r;
  const double proposed = std::atof(Fixed(0.28 * 30.0 / std::pow(0.35, 1.4)).c_str());
  for (int32_t r = 3; r < kOptimizerRuns - 1; ++r)
    EXPECT_NEAR(EnclosureOptimizerResultRows[r][1], proposed * (0.8 + 0.05 * r), 1e-3) << r;
}

TEST_F(OptimizerScreens, AbortInAVentedSeriesAfterASealedOneChoosesAVentedRow) {
  ASSERT_TRUE(plat::PressButton(Page(), kSealedOptimise));
  ASSERT_TRUE(RunSeries());

  ASSERT_TRUE(plat::SelectRow(box_, kContainerTabControlId, 1));
  ASSERT_EQ(plat::GetClassName(Page()), "EditVentedReference");
  // "Butterworth, 4-th" sets F[3dB] to Fs.
  ASSERT_TRUE(plat::SelectRow(Page(), kVentedList, 11));
  EXPECT_EQ(plat::GetDlgItemText(Page(), kVentedF3), "30.00");

  ASSERT_TRUE(SeriesWithActionDuring(
      kVentedOptimise, {kOptVented, 3, [] {
                          plat::PressButton(TabContainerPage[kTabEnclosureOptimization],
                                            kOptimizerPageAbort);
                        }}));

  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Process Aborted!");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  const int32_t best = plat::ListGetCurSel(box_, kOptimizerResultList);
  ASSERT_GE(best, 0);
  ASSERT_LT(best, 3);
  EXPECT_EQ(plat::ListGetText(box_, kOptimizerResultList, best).substr(12, 3), "***");
  EXPECT_GT(EnclosureOptimizerResultRows[best][4], 0.0f);  // Fb: a vented row
  for (int32_t r = 3; r < kOptimizerRuns; ++r) EXPECT_EQ(EnclosureOptimizerResultRows[r][0], 0.0f);
  EXPECT_EQ(EnclosureOptimizerCurves[20][kOptimizerVisibleWord], 1.0f);
}

// The frame closed while a run of the series searches (its Close sent as the window manager
// sends it): nothing is asked and nothing freed inside the run, the series ends without "Process
// Aborted!", and the exit question comes afterwards; "Yes" tears down.
TEST_F(OptimizerScreens, ClosingTheProgramDuringASeriesEndsItBeforeTheTeardown) {
  plat::QueueMessageBoxAnswer(plat::kAnswerYes);
  bool tornDownInside = true;
  size_t shownInside = 0;
  ASSERT_TRUE(SeriesWithActionDuring(kSealedOptimise, {kOptSealed, 2, [&] {
                                       plat::SendMessage(FrameWindow, plat::Msg::Close);
                                       tornDownInside = TeardownDone();
                                       shownInside = plat::ShownMessageBoxes().size();
                                     }}));
  EXPECT_FALSE(tornDownInside);
  EXPECT_EQ(shownInside, 0u);
  EXPECT_FALSE(EnclosureOptimizerSearching);
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, std::string(kExitQuestion));
  EXPECT_TRUE(TeardownDone());
}

// The plot at its default size with the "Butterworth, 2-nd" reference on it: no frequency or
// level label runs into another or out of the window, and none lies on the curve.
TEST_F(OptimizerScreens, PlotTextsFitAndKeepClearOfTheReference) {
  ASSERT_TRUE(plat::SelectRow(Page(), kSealedList, 5));
  ASSERT_TRUE(plat::ReplaceText(Page(), kSealedF3, "60"));
  ASSERT_TRUE(plat::PressButton(Page(), kSealedReference));
  bool shown = false;
  for (int32_t slot = 0; slot < kOptimizerCurveSlots; ++slot)
    shown |= EnclosureOptimizerCurves[slot][kOptimizerVisibleWord] == 1.0f;
  ASSERT_TRUE(shown);
  plat::text_fit::ExpectTextsFit(plot_, "optimizer plot");
  plat::text_fit::ExpectTextsClearOfCurves(plot_, "optimizer plot");
}

TEST_F(OptimizerScreens, PlotFrameTitleAndAxisLabels) {
  const plat::Image shown = Plot();
  const ClientSize c = ChildClientSize[kWinEnclosureOptimizer];
  // The title box's yellow fill and the frame's blue edge.
  EXPECT_EQ(shown.Pixel(c.width / 2 + 125, 11), plat::Rgb(255, 255, 64));
  EXPECT_TRUE(Near(shown, 59, c.height / 2, plat::Rgb(0, 0, 192)));
  // A reference far below the axis stays on the frame's lower edge.
  EnclosureOptimizerCurves[5][kOptimizerVisibleWord] = 1.0f;
  for (int32_t j = 0; j < 750; ++j) EnclosureOptimizerCurves[5][j] = -80.0f;
  EXPECT_TRUE(Near(Plot(), int32_t(60.0 + 375 * (c.width - 80) / 750.0), c.height - 21,
                   plat::Rgb(192, 0, 0)));
}

}  // namespace
}  // namespace kv
