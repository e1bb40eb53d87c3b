// The cepstrum page in the running program: an MLS run of the "resonance"
// device converted by "IR -> SPL", then "Show SPL + Phase", "Unwrap",
// "Min-Phase Cepstrum" and "SPL+Phase" on the "Cepstrum" tab, with the new
// level on the source's pixels in "Cepstrum Analysis"; the editor's three
// tools driven by mouse messages in "Cepstrum Editor", "Undo", the width
// and column guards, and the refusals.
#include "measurement/screens/cepstrum_page.h"

#include <gtest/gtest.h>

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
    if (y4 > 19 && y4 < size.height - 21) EXPECT_EQ(PixelOf(w, x, y4), pen) << j;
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
  // A width below 1 is refused.
  plat::SetDlgItemText(page, 10151, "0");
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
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
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kReferenceFrequencyText);
  plat::ClearMessageBoxRecord();
  plat::SetDlgItemText(page, 10171, "100");
  plat::SetDlgItemText(page, 10160, "0.09");
  ASSERT_TRUE(Press(page, 10159));
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, kReferenceGainText);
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
