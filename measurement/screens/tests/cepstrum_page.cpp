// The cepstrum page in the running program: an MLS run of the "resonance"
// device converted by "IR -> SPL", then "Show SPL + Phase", "Unwrap",
// "Min-Phase Cepstrum" and "SPL+Phase" on the "Cepstrum" tab, with the new
// level on the source's pixels in "Cepstrum Analysis"; the editor's three
// tools driven by mouse messages in "Cepstrum Editor", "Undo", the width
// and column guards, and the refusals.
#include "measurement/screens/cepstrum_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "measurement/processing/cepstrum.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/cepstrum_plots.h"
#include "numerics/frequency_ranges.h"
#include "platform/audio.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/ui_test_support.h"
#include "resources/command_ids.h"
#include "resources/dialog_preferences.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/tab_pages.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr int32_t kCepstrumTab = 8;

class CepstrumPageTest : public MeasurementScreenTest {
 protected:
  void ResetPageSettings() override { CepstrumSettings = CepstrumSettingsRecord{}; }
  void RunResonanceToSpl() {
    ChooseDevice("resonance");
    RunMls();
    ASSERT_TRUE(plat::PressButton(MeasurementTabPage, 10151));  // "IR -> SPL"
    plat::PumpMessages();
  }
  plat::Hwnd ShowCepstrumTab() { return ShowMeasurementTab(kCepstrumTab); }
  bool Press(plat::Hwnd page, int32_t id) {
    const bool pressed = plat::PressButton(page, id);
    plat::PumpMessages();
    return pressed;
  }
  static plat::LParam At(int32_t x, int32_t y) {
    return plat::LParam((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
  }
  void Mouse(plat::Message m, int32_t x, int32_t y) {
    plat::SendMessage(WindowHandle(kWinCepstrumEditor), m, 0, At(x, y));
    plat::PumpMessages();
  }
  // The first pixel column whose mouse column is at least `column`.
  static int32_t XOfColumn(const CepstrumEditorMapping& m, int32_t column) {
    int32_t x = 60;
    while (m.ColumnOfX(x) < column) ++x;
    return x;
  }
};

TEST_F(CepstrumPageTest, MinimumPhaseResynthesisGivesBackTheMeasuredLevel) {
  RunResonanceToSpl();
  plat::Hwnd page = ShowCepstrumTab();
  ASSERT_EQ(plat::GetClassName(page), "TAB_MLS_CEPSTRUM");
  ASSERT_NE(WindowHandle(kWinCepstrumAnalysis), nullptr);
  ASSERT_NE(WindowHandle(kWinCepstrumEditor), nullptr);
  for (int32_t id : {10135, 10212, 10211, 10215}) ASSERT_TRUE(Press(page, id)) << id;
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(plat::GetDlgItemText(page, 10184), "-4.712");
  EXPECT_EQ(plat::GetDlgItemText(page, 110).rfind("Discontinuity = ", 0), 0u);
  const float* source = CepstrumCurves[0];
  const float* level = CepstrumCurves[4];
  ASSERT_EQ(level[750], 1.0f);
  int32_t checked = 0;
  for (int32_t j = 0; j < 749; ++j) {
    if (FrequencyGrid[j + 1] >= 48000.0f) break;
    ASSERT_NEAR(level[j], source[j], 0.05) << j << " at " << FrequencyGrid[j] << " Hz";
    ++checked;
  }
  EXPECT_GT(checked, 600);

  // Both lie on the pixels the level mapping predicts; the new level is drawn last.
  plat::Hwnd w = WindowHandle(kWinCepstrumAnalysis);
  plat::InvalidateWindow(w, true);
  plat::UpdateWindow(w);
  const ClientSize size = ChildClientSize[kWinCepstrumAnalysis];
  const double centre = std::atol(ScaleText(kScaleSplCentre)), r = std::atol(ScaleText(kScaleSplResolution));
  const plat::Colour pen = plat::Rgb(196, 0, 0);
  // The column of a point from its own frequency on the plot's logarithmic axis.
  const double start = RangeStartHz(FrequencyRangeCodes[0]), stop = RangeStopHz(FrequencyRangeCodes[1]);
  auto columnOf = [&](int32_t j) {
    return 60.0 + (size.width - 80) * std::log10(FrequencyGrid[j] / start) / std::log10(stop / start);
  };
  for (int32_t j : {200, 350, 500}) {
    const int32_t x = int32_t(columnOf(j));
    const int32_t y0 = int32_t(CepstrumLevelY(source[j], size.height, centre, r));
    const int32_t y4 = int32_t(CepstrumLevelY(level[j], size.height, centre, r));
    EXPECT_EQ(y0, y4) << j;
    if (y4 > 19 && y4 < size.height - 21) {
      EXPECT_EQ(PixelOf(w, x, y4), pen) << j;
    }
  }

  // "Use New SPL" writes the level back into the driver record.
  ASSERT_TRUE(Press(page, 10216));
  EXPECT_FLOAT_EQ(CurrentDriverRecord->curves.spl_db[300], level[300] + 90.0f);

  // A step of the level from point j0 on, where the last low point j0 - 1 opens a column c
  // of its own: drawn at its own frequency the curve is low at c and rises from there; drawn
  // a point to the left it would already rise into c from c - 1, and never be low there.
  auto frac = [](double x) { return x - std::floor(x); };
  auto clearOfEdges = [&](int32_t j) { return frac(columnOf(j)) > 0.02 && frac(columnOf(j)) < 0.98; };
  int32_t j0 = 400;
  while (j0 < 700 && !(int32_t(columnOf(j0 - 2)) < int32_t(columnOf(j0 - 1)) &&
                       clearOfEdges(j0 - 2) && clearOfEdges(j0 - 1)))
    ++j0;
  ASSERT_LT(j0, 700);
  for (int32_t n = 0; n < kCepstrumCurveCount; ++n) CepstrumCurves[n][750] = n == 4 ? 1.0f : 0.0f;
  const float low = float(centre - 90 - 3 * r), high = float(centre - 90 + 3 * r);
  for (int32_t j = 0; j < 750; ++j) CepstrumCurves[4][j] = j < j0 ? low : high;
  plat::InvalidateWindow(w, true);
  plat::UpdateWindow(w);
  const int32_t c = int32_t(columnOf(j0 - 1));
  const int32_t yLow = int32_t(CepstrumLevelY(low, size.height, centre, r));
  const int32_t yHigh = int32_t(CepstrumLevelY(high, size.height, centre, r));
  EXPECT_EQ(PixelOf(w, c, yLow), pen) << "point " << j0 - 1 << " at column " << c;
  EXPECT_EQ(PixelOf(w, int32_t(columnOf(j0 + 1)), yHigh), pen);
}

TEST_F(CepstrumPageTest, EditorToolsUnderTheMouseAndUndo) {
  plat::Hwnd page = ShowCepstrumTab();
  plat::Hwnd editor = WindowHandle(kWinCepstrumEditor);
  ASSERT_NE(editor, nullptr);
  const CepstrumBuffers b = StoreCepstrumBuffers();
  ASSERT_TRUE(b.valid());
  std::fill(b.editor.begin(), b.editor.end(), 0.0f);
  const CepstrumEditorMapping m = CurrentCepstrumEditorMapping();

  // Line Draw from column 100 at 0.1 to column 200 at 0.3 (to the pixel).
  ASSERT_TRUE(Press(page, 10181));
  EXPECT_TRUE(plat::IsDlgButtonChecked(page, 10181));
  EXPECT_FALSE(plat::IsDlgButtonChecked(page, 10180));
  const int32_t x1 = XOfColumn(m, 100), x2 = XOfColumn(m, 200);
  const int32_t y1 = int32_t(m.YOfValue(0.1)), y2 = int32_t(m.YOfValue(0.3));
  const int32_t i1 = m.ColumnOfX(x1), i2 = m.ColumnOfX(x2);
  const double u1 = m.ValueOfY(y1), u2 = m.ValueOfY(y2);
  EXPECT_NEAR(u1, 0.1, 0.02);
  EXPECT_NEAR(u2, 0.3, 0.02);
  Mouse(plat::Msg::LButtonDown, x1, y1);
  Mouse(plat::Msg::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2);
  Mouse(plat::Msg::LButtonUp, x2, y2);
  for (int32_t j = i1; j < i2; ++j)
    ASSERT_NEAR(b.editor[size_t(j)], u1 + (j - i1) * (u2 - u1) / (i2 - i1), 1e-6) << j;
  EXPECT_FLOAT_EQ(b.editor[size_t(i2)], float(u2));
  EXPECT_EQ(b.editor[size_t(i2) + 1], 0.0f);
  // The line on the editor's picture, in the dark-red pen.
  plat::InvalidateWindow(editor, true);
  plat::UpdateWindow(editor);
  const int32_t mid = (i1 + i2) / 2;
  EXPECT_EQ(PixelOf(editor, int32_t(m.XOfColumn(mid)), int32_t(m.YOfValue(b.editor[size_t(mid)]))),
            plat::Rgb(164, 0, 0));

  // "Undo" takes back the state before the button went down.
  ASSERT_TRUE(Press(page, 10199));
  EXPECT_EQ(b.editor[size_t(mid)], 0.0f);

  // Moving average of width 5 released at column 3: 3 - 5 is not above 0.
  ASSERT_TRUE(Press(page, 10150));
  b.editor[10] = 1.0f;
  Mouse(plat::Msg::LButtonDown, XOfColumn(m, 3), y1);
  Mouse(plat::Msg::LButtonUp, XOfColumn(m, 3), y1);
  EXPECT_EQ(b.editor[10], 1.0f);
  // Released at column 20: from there on the centred average of the copy.
  Mouse(plat::Msg::LButtonDown, XOfColumn(m, 20), y1);
  b.editor[30] = 1.0f;  // after the copy: the average reads the copy
  Mouse(plat::Msg::LButtonUp, XOfColumn(m, 20), y1);
  const int32_t from = m.ColumnOfX(XOfColumn(m, 20));
  EXPECT_EQ(b.editor[10], 1.0f);  // before the cursor
  EXPECT_FLOAT_EQ(b.editor[size_t(from)], from - 5 <= 10 && 10 < from + 5 ? 0.1f : 0.0f);
  EXPECT_EQ(b.editor[30], 0.0f);
  // A width below 1 typed and left is refused; the average keeps its width.
  ASSERT_TRUE(plat::ReplaceText(page, 10151, "0"));
  ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Width 0 Out Of Range (1-100 samples)");
  EXPECT_EQ(CepstrumSettings.averageWidth, 5);

  // Reference: a release left of the plot writes nothing; inside, the
  // reference from the cursor to the end.
  ASSERT_TRUE(Press(page, 10180));
  ASSERT_TRUE(Press(page, 10159));  // "Plot Reference"
  EXPECT_NE(b.reference[1], 0.0f);
  std::fill(b.editor.begin(), b.editor.end(), 0.0f);
  Mouse(plat::Msg::LButtonDown, XOfColumn(m, 50), y1);
  Mouse(plat::Msg::LButtonUp, 30, y1);
  EXPECT_EQ(b.editor[size_t(kCepstrumSamples - 1)], 0.0f);
  Mouse(plat::Msg::LButtonDown, XOfColumn(m, 50), y1);
  Mouse(plat::Msg::LButtonUp, XOfColumn(m, 50), y1);
  const int32_t c = m.ColumnOfX(XOfColumn(m, 50));
  EXPECT_EQ(b.editor[size_t(c) - 1], 0.0f);
  EXPECT_EQ(b.editor[size_t(c)], b.reference[size_t(c)]);
  EXPECT_EQ(b.editor[1000], b.reference[1000]);

  // "4xTime": a position maps to four times the column.
  ASSERT_TRUE(plat::SelectRow(page, 10177, 2));
  plat::PumpMessages();
  const CepstrumEditorMapping m4 = CurrentCepstrumEditorMapping();
  EXPECT_EQ(m4.Columns(), 3000);
  const int32_t x = 60 + (m.width - 80) / 2;
  EXPECT_EQ(m4.ColumnOfX(x), int32_t((x - 60) * 750.0 / (m.width - 80) * 4));
  EXPECT_NEAR(m4.ColumnOfX(x), 4 * m.ColumnOfX(x), 4);
}

TEST_F(CepstrumPageTest, RefusalsOfRateAndReference) {
  MlsSettings.sampleRate = 4;  // 44100
  plat::Hwnd page = ShowCepstrumTab();
  CepstrumCurves[0][0] = 12.0f;
  ASSERT_TRUE(Press(page, 10135));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kCepstrumRateText);
  EXPECT_EQ(CepstrumCurves[0][0], 12.0f);
  plat::ClearMessageBoxRecord();
  plat::SetDlgItemText(page, 10171, "60000");
  ASSERT_TRUE(Press(page, 10159));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Frequency 60000 Out Of Range (1-50000 Hz)");
  plat::ClearMessageBoxRecord();
  plat::SetDlgItemText(page, 10171, "100");
  plat::SetDlgItemText(page, 10160, "0.09");
  ASSERT_TRUE(Press(page, 10159));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "Gain 0.09 Out Of Range (0.1-10)");
}

// Each number edit typed key by key and left with the Tab key: a keystroke stores the value only
// while the whole text is a number within its range; a refused text left says so and the text
// last left comes back whole, with its value. Texts longer than five or nine characters are read
// whole ("-4.712" is -4.712 rad, not -4.71).
TEST_F(CepstrumPageTest, NumberEditsAreReadWholeAndRefusedWhenLeft) {
  plat::Hwnd page = ShowCepstrumTab();
  struct Field {
    int32_t id;
    const char* shown;  // as the page shows the default
    const char* range;  // as the message ends
    float CepstrumSettingsRecord::*value;  // null: the width
    const char* below;
    const char* above;
    const char* whole;  // a text read whole that a cut would change
    double wholeValue;
  } fields[] = {
      {10184, "0.000", "(-1000-1000 rad)", &CepstrumSettingsRecord::tilt, "-1000.5", "1001",
       "-4.712", -4.712},
      {10185, "0.000", "(-10-10 rad)", &CepstrumSettingsRecord::shift, "-10.01", "10.01",
       "3.14159", 3.14159},
      {10171, "100.00", "(1-50000 Hz)", &CepstrumSettingsRecord::referenceFrequency, "0.99",
       "60000", "1000.00001", 1000.00001},
      {10160, "1.00", "(0.1-10)", &CepstrumSettingsRecord::referenceGain, "0.09", "10.5", "1.2345",
       1.2345},
      {10107, "0.7070", "(0.1-100)", &CepstrumSettingsRecord::referenceQ, "0", "100.1",
       "0.70710678", 0.70710678},
      {10151, "5", "(1-100 samples)", nullptr, "0", "101", "100", 100.0},
  };
  auto valueOf = [](const Field& f) {
    return f.value != nullptr ? double(CepstrumSettings.*f.value)
                              : double(CepstrumSettings.averageWidth);
  };
  for (const Field& f : fields) {
    ASSERT_EQ(plat::GetDlgItemText(page, f.id), f.shown) << f.id;
    const double before = valueOf(f);
    const std::string name = f.id == 10184   ? "Tilt"
                             : f.id == 10185 ? "Shift"
                             : f.id == 10171 ? "Frequency"
                             : f.id == 10160 ? "Gain"
                             : f.id == 10107 ? "Q"
                                             : "Width";
    const struct {
      const char* typed;
      const char* named;
    } refused[] = {{"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"", ""},
                   {"abc", "abc"}, {"5x", "5x"},   {"7 7", "7 7"},       {f.below, f.below},
                   {f.above, f.above}};
    for (const auto& r : refused) {
      SCOPED_TRACE(name + " typed \"" + r.typed + "\"");
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page, f.id, r.typed));
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      EXPECT_EQ(plat::ShownMessageBoxes()[0].text,
                name + " " + r.named + " Out Of Range " + f.range);
      EXPECT_EQ(plat::GetDlgItemText(page, f.id), f.shown);
      EXPECT_EQ(valueOf(f), before);
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(page, f.id, f.whole));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_TRUE(plat::ShownMessageBoxes().empty()) << name;
    EXPECT_EQ(valueOf(f), f.value != nullptr ? double(float(f.wholeValue)) : f.wholeValue) << name;
    // A refused text after it puts back the text last left, not the default.
    ASSERT_TRUE(plat::ReplaceText(page, f.id, f.above));
    ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
    EXPECT_EQ(plat::GetDlgItemText(page, f.id), f.whole) << name;
  }
}

// A refused text still standing in an edit (a command pressed before the edit was left) stops the
// command that reads it: the message, and nothing computed.
TEST_F(CepstrumPageTest, CommandsRefuseTheTextsTheyReadBeforeUse) {
  plat::Hwnd page = ShowCepstrumTab();
  const CepstrumBuffers b = StoreCepstrumBuffers();
  ASSERT_TRUE(b.valid());
  const struct {
    int32_t edit;
    const char* typed;
    int32_t button;
    const char* message;
  } cases[] = {
      {10107, "0", 10159, "Q 0 Out Of Range (0.1-100)"},
      {10171, "nan", 10159, "Frequency nan Out Of Range (1-50000 Hz)"},
      {10160, "1e300", 10159, "Gain 1e+300 Out Of Range (0.1-10)"},
      {10184, "inf", 10212, "Tilt inf Out Of Range (-1000-1000 rad)"},
      {10185, "7 7", 10215, "Shift 7 7 Out Of Range (-10-10 rad)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string kept = plat::GetDlgItemText(page, c.edit);
    ASSERT_TRUE(plat::ReplaceText(page, c.edit, c.typed));
    std::fill(b.reference.begin(), b.reference.end(), 7.0f);
    std::fill(b.editor.begin(), b.editor.end(), 7.0f);
    CepstrumCurves[2][0] = CepstrumCurves[3][0] = 7.0f;
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(Press(page, c.button));
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(b.reference[1], 7.0f);
    EXPECT_EQ(b.editor[1], 7.0f);
    EXPECT_EQ(CepstrumCurves[2][0], 7.0f);
    EXPECT_EQ(CepstrumCurves[3][0], 7.0f);
    ASSERT_TRUE(plat::ReplaceText(page, c.edit, kept));
  }
  // The range's ends are taken: a reference of Q 0.1 and gain 10 is built.
  plat::ClearMessageBoxRecord();
  ASSERT_TRUE(plat::ReplaceText(page, 10107, "0.1"));
  ASSERT_TRUE(plat::ReplaceText(page, 10160, "10"));
  ASSERT_TRUE(Press(page, 10159));
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
  EXPECT_EQ(CepstrumSettings.referenceQ, 0.1f);
  EXPECT_EQ(CepstrumSettings.referenceGain, 10.0f);
  EXPECT_NE(b.reference[1], 7.0f);
  EXPECT_TRUE(std::isfinite(b.reference[1]));
}

// The two windows the tab opens stand at one place by default: the analysis window opens there,
// the editor beside it (inside the MDI client) rather than over it; an editor whose remembered
// place leaves the analysis window clear opens at that place.
TEST_F(CepstrumPageTest, TheEditorOpensBesideTheAnalysisWindow) {
  WindowRect& analysisPlace = WindowGeometryTable[ChildRow(kWinCepstrumAnalysis).slot];
  WindowRect& editorPlace = WindowGeometryTable[ChildRow(kWinCepstrumEditor).slot];
  const WindowRect saved = editorPlace;
  ASSERT_EQ(analysisPlace.x, editorPlace.x);
  ASSERT_EQ(analysisPlace.y, editorPlace.y);
  const plat::Rect area = plat::GetClientRect(MdiClientWindow);
  struct Case {
    const char* name;
    WindowRect editor;  // the editor's place before the tab opens
    bool kept;          // opens there
  };
  const Case cases[] = {
      {"the shared place", saved, false},
      {"a place of its own", {0, 0, saved.width, saved.height}, true},
  };
  for (const Case& c : cases) {
    for (int32_t id : {kWinCepstrumAnalysis, kWinCepstrumEditor}) CloseChildIfOpen(id);
    ShowMeasurementTab(0);
    editorPlace = c.editor;
    ShowCepstrumTab();
    const plat::Hwnd analysis = WindowHandle(kWinCepstrumAnalysis);
    const plat::Hwnd editor = WindowHandle(kWinCepstrumEditor);
    ASSERT_NE(analysis, nullptr) << c.name;
    ASSERT_NE(editor, nullptr) << c.name;
    const plat::Rect a = plat::GetWindowRect(analysis), e = plat::GetWindowRect(editor);
    EXPECT_EQ(a.left, analysisPlace.x) << c.name;
    EXPECT_EQ(a.top, analysisPlace.y) << c.name;
    EXPECT_EQ(e.Width(), c.editor.width) << c.name;
    EXPECT_EQ(e.Height(), c.editor.height) << c.name;
    EXPECT_TRUE(e.right <= a.left || a.right <= e.left || e.bottom <= a.top || a.bottom <= e.top)
        << c.name << ": the editor at " << e.left << "," << e.top
        << " covers the analysis window at " << a.left << "," << a.top;
    EXPECT_TRUE(e.left >= 0 && e.top >= 0 && e.right <= area.right && e.bottom <= area.bottom)
        << c.name << ": " << e.left << "," << e.top << " - " << e.right << "," << e.bottom;
    if (c.kept) {
      EXPECT_EQ(e.left, c.editor.x) << c.name;
      EXPECT_EQ(e.top, c.editor.y) << c.name;
    }
  }
  editorPlace = saved;
}

}  // namespace
}  // namespace kv
