// The polar curve collection and the measured-project group of the "Polar Plots" dialog in a
// started program: the angle buttons as one table of destinations, the three sources against
// their formulas (the system's response against the two-source closed form, solved afresh
// whatever an earlier plot left behind), the data marks, "Clear Default Driver ->", the paint
// buttons' request marker, both clears by their word ranges, and the user's path from a stored
// 0 degree curve to the "Horizontal Polar Plots" view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "crossover/solver/cad_plot_settings.h"
#include "data/project_file.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "resources/dialog_system_polar.h"
#include "shell/child_window_rules.h"
#include "shell/window_blocks.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "system/screens/polar_bands.h"
#include "system/screens/polar_collection.h"
#include "system/screens/polar_curve_store.h"
#include "system/screens/polar_views.h"
#include "system/screens/tests/polar_dialog_fixture.h"

namespace kv {
namespace {

using namespace two_way;

constexpr float kEmpty = -150.0f;
constexpr plat::Colour kRed = plat::Rgb(228, 0, 0);
constexpr plat::Colour kPolarCollectionBlack = plat::Rgb(0, 0, 0);

std::vector<std::string> ShownInPolarCollection() {
  return plat::ShownMessageTexts();
}

float* DriverSlot(int32_t slot) {
  return DriverPolarSlotWords(*CurrentDriverRecord, slot);
}
ProjectPolarRow& HorizontalRow(int32_t row) {
  return ProjectSlotRecord(0)->horizontal_polar_rows[row];
}
float* VerticalRow(int32_t row) {
  return ProjectVerticalPolarRow(*ProjectSlotRecord(0), row);
}

// Every collected word of both planes, in the driver and the project, to a value of its own.
void FillCollected(float value) {
  for (int32_t b = 0; b < kPolarAngleCount; ++b) {
    for (const int32_t base : {16, 216})
      for (int32_t w = 0; w <= 1500; ++w) DriverSlot(base + b)[w] = value;
    for (int32_t w = 0; w <= 1500; ++w) VerticalRow(b)[w] = value;
  }
  for (int32_t r = 0; r < 40; ++r) {
    for (float& v : HorizontalRow(r).values) v = value;
    for (float& v : HorizontalRow(r).words) v = value;
  }
  for (int32_t w = 0; w <= 1500; ++w) DriverSlot(253)[w] = value;  // past the set
}

class PolarCollection : public PolarDialog {
 protected:
  void SetUp() override {
    PolarDialog::SetUp();
    PolarUseSystemModel = 0;
    PolarUseHbtData = 0;
  }
  // The current driver's own curves: level and phase, and the complex SPL re + j im.
  static void SetDriverCurves(float db, float phase, float re, float im) {
    DriverRecordCurves& c = CurrentDriverRecord->curves;
    for (int32_t i = 0; i < kPolarCurvePoints; ++i) {
      c.spl_db[i] = db;
      c.spl_phase[i] = phase;
      c.spl_real[i] = re;
      c.spl_imag[i] = im;
    }
  }
  static void SetToggle(plat::Hwnd dialog, int32_t id, int32_t* flag, int32_t want) {
    if (*flag != want) Press(dialog, id);
    ASSERT_EQ(*flag, want);
    ASSERT_EQ(plat::IsDlgButtonChecked(dialog, id), want == 1);
  }
};

// The buttons as one table of angle, driver slot and project row; each stores the driver's
// level (dB - 90) and phase there and nowhere else, and sets that angle's flags only.
TEST_F(PolarCollection, AngleButtonsStoreAtTheirSlotAndRow) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    int32_t id;
    bool horizontal;
    int32_t angle, slot, row;
  };
  const Case cases[] = {{10500, true, 0, 234, 18},    {10518, true, -90, 216, 0},
                        {10521, true, 5, 235, 19},    {10538, true, 90, 252, 36},
                        {10700, false, 0, 34, 18},    {10718, false, -90, 16, 0},
                        {10721, false, 5, 35, 19},    {10738, false, 90, 52, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    PolarAngleButton button{};
    ASSERT_TRUE(PolarAngleButtonOf(c.id, &button));
    EXPECT_EQ(button.horizontal, c.horizontal);
    EXPECT_EQ(-90 + 5 * button.angleIndex, c.angle);
    FillCollected(7.0f);
    SetDriverCurves(float(100 + c.row), float(c.row), 0.0f, 0.0f);
    Press(dialog, c.id);
    const float level = float(10 + c.row);
    EXPECT_EQ(DriverSlot(c.slot)[0], 1.0f);
    EXPECT_EQ(DriverSlot(c.slot)[1], level);
    EXPECT_EQ(DriverSlot(c.slot)[750], level);
    EXPECT_EQ(DriverSlot(c.slot)[751], float(c.row));
    EXPECT_EQ(DriverSlot(c.slot)[1500], float(c.row));
    if (c.horizontal) {
      EXPECT_EQ(HorizontalRow(c.row).values[0], level);
      EXPECT_EQ(HorizontalRow(c.row).values[749], level);
      EXPECT_EQ(HorizontalRow(c.row).words[0], 1.0f);  // word 750
      EXPECT_EQ(HorizontalRow(c.row).words[6], 1.0f);  // word 756
      EXPECT_EQ(HorizontalRow(c.row).words[1], 7.0f);
    } else {
      EXPECT_EQ(VerticalRow(c.row)[0], 1.0f);
      EXPECT_EQ(VerticalRow(c.row)[1], level);
      EXPECT_EQ(VerticalRow(c.row)[750], level);
      EXPECT_EQ(VerticalRow(c.row)[751], 7.0f);
    }
    // The neighbours and the other plane keep theirs.
    const int32_t other = c.slot == 216 || c.slot == 16 ? c.slot + 1 : c.slot - 1;
    EXPECT_EQ(DriverSlot(other)[0], 7.0f);
    EXPECT_EQ(DriverSlot(other)[1], 7.0f);
    EXPECT_EQ(DriverSlot(c.horizontal ? c.slot - 200 : c.slot + 200)[1], 7.0f);
  }
  for (const int32_t id : {10519, 10520, 10539, 10719, 10720, 10499}) {
    PolarAngleButton button{};
    EXPECT_FALSE(PolarAngleButtonOf(id, &button)) << id;
  }
}

// The "Offset" setting takes ten characters; each text that is no offset of at most ten,
// typed key by key, is not stored, is refused with its range on leaving with Tab (the offset
// accepted before back whole) and again by an angle button, which then stores nothing.
TEST_F(PolarCollection, OffsetTextsAreRefusedOnLeavingAndOnStoring) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  plat::BringWindowToTop(dialog);  // the window the user works in has the keyboard
  plat::PumpMessages();
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFo, "1000"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpOffset, "2.5"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  SetToggle(dialog, kSpUseHbtData, &PolarUseHbtData, 1);
  SetDriverCurves(95.0f, 33.0f, 3.0f, -4.0f);
  plat::ClearMessageBoxRecord();
  const char* const refused[][2] = {
      {"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},        {"abc", "abc"},
      {"5x", "5x"},   {"7 7", "7 7"}, {"200.001", "200.001"}, {"-1e3", "-1000"},
      {"12345678901", "1.23457e+10"}, {"1.00000e+01", nullptr}};
  for (const auto& [typed, shown] : refused) {
    SCOPED_TRACE(typed);
    // A text in range but longer than the setting: refused whole, never read in part.
    const std::vector<std::string> message{
        shown != nullptr ? std::string("Offset ") + shown + " Out Of Range (-200-200 dB)"
                         : std::string("Offset ") + typed + " Too Long (At Most 10 Characters)"};
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog, kSpOffset, typed));
    // No keystroke stored the refused text (a number on the way to it was).
    EXPECT_NE(plat::GetDlgItemText(dialog, kSpOffset), PlotControlOptions.plot_offset);
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(ShownInPolarCollection(), message);
    EXPECT_EQ(plat::GetDlgItemText(dialog, kSpOffset), "2.5");
    EXPECT_STREQ(PlotControlOptions.plot_offset, "2.5");
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog, kSpOffset, typed));
    DriverSlot(234)[1 + 100] = 7.0f;
    Press(dialog, 10500);
    EXPECT_EQ(ShownInPolarCollection(), message);
    EXPECT_EQ(DriverSlot(234)[1 + 100], 7.0f);  // nothing stored
    EXPECT_EQ(plat::GetDlgItemText(dialog, kSpOffset), "2.5");
  }
  // The ends are taken; the stored level is 10 log10 |3 - 4j|^2 plus the offset.
  for (const double end : {-200.0, 200.0}) {
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(dialog, kSpOffset, end < 0 ? "-200" : "200"));
    Press(dialog, 10500);
    EXPECT_TRUE(ShownInPolarCollection().empty());
    EXPECT_NEAR(DriverSlot(234)[1 + 100], 10.0 * std::log10(25.0) + end, 1e-4);
  }
  CopyFieldText(PlotControlOptions.plot_offset, "0.0");  // the start-up offset for what follows
}

// The three sources against their formulas, the offset added where the formula says; "Use
// System Model" wins over "Use HBT Data For Polar" and solves afresh at the listening point
// whatever an earlier plot left in the transfer buffer.
TEST_F(PolarCollection, SourcesAgainstTheirFormulas) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpOffset, "2.5"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFo, "1000"));
  SetDriverCurves(95.0f, 33.0f, 3.0f, -4.0f);

  // Source 3: level - 90, phase copied, no offset.
  Press(dialog, 10500);
  EXPECT_EQ(DriverSlot(234)[1 + 100], 5.0f);
  EXPECT_EQ(DriverSlot(234)[751 + 100], 33.0f);

  // Source 2: 10 log10(re^2 + im^2 + 1e-16) + offset, phase atan2 x 57.288.
  SetToggle(dialog, kSpUseHbtData, &PolarUseHbtData, 1);
  Press(dialog, 10500);
  EXPECT_NEAR(DriverSlot(234)[1 + 100], 10.0 * std::log10(25.0 + 1e-16) + 2.5, 1e-5);
  EXPECT_NEAR(DriverSlot(234)[751 + 100], std::atan2(-4.0, 3.0) * 57.288, 1e-4);
  EXPECT_NEAR(HorizontalRow(18).values[100], 10.0 * std::log10(25.0) + 2.5, 1e-5);

  // Source 1 with both boxes ticked: the system solved afresh in "Crossover ONLY", the sum of
  // the two slot voltages into the flat drivers (the ladders' all-pass, |H| = 1, and its phase),
  // the transfer buffer spoiled first as an enclosure plot would leave it.
  SetToggle(dialog, kSpUseSystemModel, &PolarUseSystemModel, 1);
  for (int32_t i = 0; i < kGridPoints; ++i) EnclosureTransferBuffer[i] = {123.0f, 0.0f};
  Press(dialog, 10700);
  ASSERT_TRUE(ShownInPolarCollection().empty()) << ShownInPolarCollection().front();
  for (const int32_t i : {100, 300, 450, 600}) {
    const double f = FrequencyGrid[i];
    const Voltages u = LadderVoltages(f, 1.0, kSystemSource);
    const Cd h = u.woofer + u.tweeter;
    EXPECT_NEAR(DriverSlot(34)[1 + i], 10.0 * std::log10(std::norm(h) + 1e-12) + 2.5, 1e-3) << f;
    EXPECT_NEAR(VerticalRow(18)[1 + i], 10.0 * std::log10(std::norm(h) + 1e-12) + 2.5, 1e-3) << f;
    EXPECT_NEAR(DriverSlot(34)[751 + i], std::arg(h) * 57.288, 0.05) << f;
  }
}

// A stored angle turns its data mark red, in the column and row of its angle.
TEST_F(PolarCollection, PressedAngleMarkTurnsRed) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ClearCollectedPolarData();
  Press(dialog, 10500);  // 0 deg: top of the left horizontal column
  Press(dialog, 10738);  // +90 deg: bottom of the right vertical column
  plat::PumpMessages();
  const plat::Image marks = plat::CaptureClientArea(dialog);
  struct Case {
    int32_t column, row;
    bool red;
  };
  for (const Case c : {Case{kSpHorizontalMarksLeft, 0, true}, Case{kSpHorizontalMarksLeft, 1, false},
                       Case{kSpVerticalMarksRight, 17, true}, Case{kSpVerticalMarksRight, 16, false},
                       Case{kSpVerticalMarksLeft, 0, false}}) {
    const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog, c.column));
    EXPECT_EQ(marks.Pixel(r.left + 5, r.top + kPolarMarkTops[c.row] + 5),
              c.red ? kRed : ColourRampColour(17))
        << c.column << " row " << c.row;
  }
}

// The clears by their word ranges: "Clear Default Driver ->" the driver only (levels -150,
// phases 0, flags 0, slot 253 beyond the set untouched) and normalisation off; "Clear Default
// Driver Plot" the project's display words and the driver's horizontal slots 216..252, vertical
// project rows to -150, vertical driver flags only; "Clear Collected Data" answered No nothing,
// Yes every collected word.
TEST_F(PolarCollection, ClearsByTheirWordRanges) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  struct Expect {
    float driver_h_level, driver_h_phase, driver_h_flag;
    float driver_v_level, driver_v_phase, driver_v_flag;
    float project_h_level, project_h_words_750_755, project_h_756;
    float project_v_flag, project_v_level, project_v_751;
  };
  struct Case {
    const char* name;
    int32_t id;
    int32_t answer;  // for the question, 0 none
    Expect e;
  };
  const Case cases[] = {
      {"Clear Default Driver ->", kSpClearDefaultDriver, 0,
       {kEmpty, 0, 0, kEmpty, 0, 0, 7, 7, 7, 7, 7, 7}},
      {"Clear Default Driver Plot", kSpClearDriverPlot, 0,
       {kEmpty, 0, 0, 7, 7, 0, 7, 0, 7, 0, kEmpty, kEmpty}},
      {"Clear Collected Data, No", kSpClearCollected, plat::kAnswerNo,
       {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
      {"Clear Collected Data, Yes", kSpClearCollected, plat::kAnswerYes,
       {kEmpty, 0, 0, kEmpty, 0, 0, kEmpty, 0, 0, 0, kEmpty, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillCollected(7.0f);
    PolarNormalise = 1;
    plat::CheckDlgButton(dialog, kSpNormalize, true);
    plat::ClearMessageBoxRecord();
    const int32_t beeps = plat::BeepCount();
    if (c.answer != 0) plat::QueueMessageBoxAnswer(c.answer);
    Press(dialog, c.id);
    if (c.answer != 0) {
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      const plat::ShownMessageBox& box = plat::ShownMessageBoxes()[0];
      EXPECT_EQ(box.text, "This Action Will Erase All Collected Polar Data !\n\nDO YOU WISH TO CLEAR NOW ?");
      EXPECT_EQ(box.title, "Kelvanora Message");
      EXPECT_EQ(box.icon, plat::MbIcon::Question);
      EXPECT_EQ(box.buttons, plat::MbButtons::YesNo);
      EXPECT_EQ(plat::BeepCount(), beeps + 1);
    } else {
      EXPECT_TRUE(ShownInPolarCollection().empty());
    }
    const Expect& e = c.e;
    for (const int32_t b : {0, 18, 36}) {
      SCOPED_TRACE(b);
      EXPECT_EQ(DriverSlot(216 + b)[1], e.driver_h_level);
      EXPECT_EQ(DriverSlot(216 + b)[750], e.driver_h_level);
      EXPECT_EQ(DriverSlot(216 + b)[751], e.driver_h_phase);
      EXPECT_EQ(DriverSlot(216 + b)[1500], e.driver_h_phase);
      EXPECT_EQ(DriverSlot(216 + b)[0], e.driver_h_flag);
      EXPECT_EQ(DriverSlot(16 + b)[1], e.driver_v_level);
      EXPECT_EQ(DriverSlot(16 + b)[1500], e.driver_v_phase);
      EXPECT_EQ(DriverSlot(16 + b)[0], e.driver_v_flag);
      EXPECT_EQ(HorizontalRow(b).values[0], e.project_h_level);
      EXPECT_EQ(HorizontalRow(b).values[749], e.project_h_level);
      for (int32_t w = 0; w < 6; ++w) EXPECT_EQ(HorizontalRow(b).words[w], e.project_h_words_750_755);
      EXPECT_EQ(HorizontalRow(b).words[6], e.project_h_756);
      EXPECT_EQ(VerticalRow(b)[0], e.project_v_flag);
      EXPECT_EQ(VerticalRow(b)[750], e.project_v_level);
      EXPECT_EQ(VerticalRow(b)[751], e.project_v_751);
    }
    // The project's horizontal rows 37..39 are cleared with the others; driver slot 253 never.
    EXPECT_EQ(HorizontalRow(39).words[0], e.project_h_words_750_755);
    EXPECT_EQ(DriverSlot(253)[1], 7.0f);
    EXPECT_EQ(DriverSlot(253)[0], 7.0f);
    EXPECT_EQ(PolarNormalise, c.id == kSpClearDefaultDriver ? 0 : 1);
    EXPECT_EQ(plat::IsDlgButtonChecked(dialog, kSpNormalize), c.id != kSpClearDefaultDriver);
  }
}

// The paint buttons set the request marker (1 at Fo, 2 the sweep) and the 40 display flags,
// also after "Clear Collected Data"; the clears take the marker away. "Measured Project H/V
// Sweep" takes From, To and Step from its edits and a bad range speaks once.
TEST_F(PolarCollection, RequestMarkerAndTheProjectDrawing) {
  Prepare();
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ProjectRecord& p = *ProjectSlotRecord(0);
  struct Case {
    int32_t id;
    int32_t answer;
    float marker;
    float flags;
  };
  const Case cases[] = {{kSpProjectAtFo, 0, 1.0f, 1.0f},
                        {kSpClearDriverPlot, 0, 0.0f, 0.0f},
                        {kSpProjectSweep, 0, 2.0f, 1.0f},
                        {kSpClearCollected, plat::kAnswerNo, 2.0f, 1.0f},
                        {kSpClearCollected, plat::kAnswerYes, 0.0f, 0.0f},
                        {kSpProjectAtFo, 0, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.answer != 0) plat::QueueMessageBoxAnswer(c.answer);
    Press(dialog, c.id);
    EXPECT_EQ(ProjectPolarRequestMarker(), c.marker);
    for (const int32_t r : {0, 20, 39}) EXPECT_EQ(p.horizontal_polar_rows[r].words[0], c.flags);
    EXPECT_EQ(ProjectPolarDrawMode, 0);
  }
  // The sweep family: the edits' texts (the 10 characters the project keeps at most, read whole)
  // reach the project; a bad range is reported once for both planes and the texts stay as typed.
  PolarSweepVertical = PolarSweepHorizontal = 1;
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpFrom, "3000"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpTo, "2000"));
  ASSERT_TRUE(plat::ReplaceText(dialog, kSpStep, "5.00000000"));
  EXPECT_STREQ(p.polar_view_texts[2], "5.00000000");
  EXPECT_EQ(plat::GetDlgItemText(dialog, kSpStep), "5.00000000");
  plat::ClearMessageBoxRecord();
  Press(dialog, kSpProjectSweep);
  ASSERT_EQ(ShownInPolarCollection().size(), 1u);
  EXPECT_EQ(ShownInPolarCollection()[0], kFromToMessage);
  EXPECT_STREQ(p.polar_view_texts[0], "3000");
}

// The user's path: "Use System Model", "Save Current SPL as: 0 deg"; the top mark of the left
// horizontal column turns red and "Horizontal Polar Plots" (the CSD screen) shows the curve: its
// on-axis row at the colour band of the stored level.
TEST_F(PolarCollection, UserPathStoredCurveReachesTheHorizontalView) {
  Prepare();
  PolarViewMode = 0;
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplCentre], "90");
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution], "5");
  const plat::Hwnd dialog = Open();
  ASSERT_NE(dialog, nullptr);
  ClearCollectedPolarData();
  // "Show" under "Horizontal Data" starts ticked: the view came with the dialog.
  ASSERT_TRUE(plat::IsDlgButtonChecked(dialog, kSpShowHorizontal));
  ASSERT_TRUE(IsOpen(kWinHorizontalPolar));
  const plat::Hwnd view = WindowHandle(kWinHorizontalPolar);
  Press(dialog, kSpUseSystemModel);
  ASSERT_EQ(PolarUseSystemModel, 1);
  Press(dialog, 10500);
  ASSERT_TRUE(ShownInPolarCollection().empty()) << ShownInPolarCollection().front();
  plat::PumpMessages();
  const plat::Image marks = plat::CaptureClientArea(dialog);
  const plat::Rect r = plat::GetWindowRect(plat::GetDlgItem(dialog, kSpHorizontalMarksLeft));
  EXPECT_EQ(marks.Pixel(r.left + 5, r.top + kPolarMarkTops[0] + 5), kRed);
  // View 0: the on-axis curve (depth 18) in black on the rows its stored levels map to, at the
  // default resolution of 5 dB.
  plat::InvalidateWindow(view);
  plat::PumpMessages();
  const plat::Image image = plat::CaptureClientArea(view);
  const int32_t w = ChildClientSize[kWinHorizontalPolar].width,
                h = ChildClientSize[kWinHorizontalPolar].height;
  const float* on_axis = ProjectSlotRecord(0)->horizontal_polar_rows[18].values;
  const float qt = float(h - 40) / 18.0f, kx = float(w - 125) / 750.0f, yf = 11 * qt + 25;
  for (const int32_t j : {100, 375, 600}) {
    ASSERT_GT(on_axis[j], -40.0f) << j;  // a level was stored, not the empty -150
    const float y = std::clamp(25 + 2 * qt - on_axis[j] * qt / 5.0f, 20.0f, yf) + 18 * qt / 6;
    const int32_t x = int32_t(80 + j * kx - 36);
    bool found = false;
    for (int32_t dy = -1; dy <= 1; dy++) found = found || image.Pixel(x, int32_t(y) + dy) == kPolarCollectionBlack;
    EXPECT_TRUE(found) << "bin " << j << " at " << x << ", " << int32_t(y);
  }
}

}  // namespace
}  // namespace kv
