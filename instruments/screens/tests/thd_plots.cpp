// The THD/IMD analyser's distortion plot and dB strip painted into windows of a test dialog:
// a row value on the pixel row its label reads, the percentage curve where the range puts
// it, "Normalize at 0dB", "Update Spectrum" off hiding the spectrum row, the IMD texts with
// the free-run F2, and the texts clear of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "crossover/plots/cad_scales.h"
#include "instruments/screens/instrument_controls.h"
#include "instruments/screens/thd_plots.h"
#include "measurement/processing/volterra_model.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/testing/text_fit.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

constexpr int32_t kThdTestPlot = 100, kThdTestStrip = 101, kThdTestVoltage = 102, kThdTestTime = 103;
constexpr auto kThdTestControls = std::to_array<plat::ControlDef>({
    {plat::ControlKind::Static, kThdTestPlot, "", 20, 0, 534, 234},
    {plat::ControlKind::Static, kThdTestStrip, "", 0, 0, 18, 234},
    {plat::ControlKind::Static, kThdTestVoltage, "", 30, 240, 501, 123},
    {plat::ControlKind::Static, kThdTestTime, "", 30, 364, 530, 10},
});
const plat::DialogTemplate kThdTestTemplate{"ThdPlotTest", "THD plots", 0, 0, 560, 380, "", 8, plat::kDlgSysMenu,
                                            kThdTestControls};

plat::Hwnd g_thdTestPlot = nullptr;

// The dialog repaints the plot in full, as the analyser does.
plat::LResult ThdTestDialogProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    DrawThdImdPlot(g_thdTestPlot, 1);
    return plat::DefWindowProc(dialog, message, wParam, lParam);
  }
  return message == plat::Msg::InitDialog ? 1 : 0;
}

class ThdPlotsTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    ThdSettings = ThdAnalyserSettingsRecord{};
    dialog_ = plat::CreateDialog(kThdTestTemplate, FrameWindow, ThdTestDialogProc);
    ASSERT_NE(dialog_, nullptr);
    plat::ShowWindow(dialog_, plat::kShowNormal);
    plot_ = MakeDrawingWindowOver(dialog_, kThdTestPlot, "KvThdTestPlot", InstrumentPreviewProc, plat::Rgb(48, 106, 165));
    g_thdTestPlot = plot_;
    voltage_ = MakeDrawingWindowOver(dialog_, kThdTestVoltage, "KvThdTestVoltage", InstrumentPreviewProc, plat::Rgb(48, 106, 165));
    time_ = MakeDrawingWindowOver(dialog_, kThdTestTime, "KvThdTestTime", InstrumentPreviewProc, plat::Rgb(240, 240, 240));
    strip_ = MakeDrawingWindowOver(dialog_, kThdTestStrip, "KvThdTestStrip", InstrumentPreviewProc, plat::Rgb(240, 240, 240));
    BuildThdAxis();
    // The shared scale these tests read: "90" dB centre, "5" dB a division, "0 - 100 %" (other
    // tests of the program, the analyser's right click and the end of a sweep, change them).
    std::snprintf(ScaleText(kScaleSplCentre), 11, "90");
    std::snprintf(ScaleText(kScaleSplResolution), 11, "5");
    SetDistortionScaleIndex(0);
    for (int32_t r = 0; r < 13; ++r) std::fill_n(ThdImdCurves[r], 756, 0.0f);
    for (int32_t r = 0; r <= 9; ++r) std::fill_n(ThdImdCurves[r], 750, kThdUnmeasured);
    SweepCurrentIndex = 300;
    SetThdF1(1000.0);
  }
  void TearDown() override {
    if (dialog_ != nullptr && plat::IsWindow(dialog_)) plat::DestroyWindow(dialog_);
    g_thdTestPlot = nullptr;
    StartedProgram::TearDown();
  }
  // Row r shown with a solid pen of the colour.
  static void ShowRow(int32_t r, plat::Colour c) {
    float* row = ThdImdCurves[r];
    row[750] = 1.0f;
    row[751] = float(plat::RedOf(c));
    row[752] = float(plat::GreenOf(c));
    row[753] = float(plat::BlueOf(c));
    row[754] = 1.0f;
    row[755] = 1.0f;
  }
  plat::Colour Pixel(int32_t x, int32_t y, plat::Hwnd w = nullptr) const {
    if (w == nullptr) w = plot_;
    plat::Dc* dc = plat::GetDc(w);
    const plat::Colour c = dc->GetPixel(x, y);
    plat::ReleaseDc(w, dc);
    return c;
  }
  std::vector<std::string> PaintTexts(plat::Hwnd w, int32_t full) const {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    if (w == strip_)
      DrawThdPlotDbLabels(w, 0);
    else if (w == time_)
      DrawThdVoltageLabels(w, 0);
    else
      DrawThdImdPlot(w, full);
    plat::Dc::TraceTexts(nullptr);
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.text);
    return out;
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }

  plat::Hwnd dialog_ = nullptr, plot_ = nullptr, strip_ = nullptr, voltage_ = nullptr, time_ = nullptr;
};

// Default scale "90" / "5": a level row at -20 dB runs along y = 200, where the dB strip's label
// reads -40; the strip runs from 0 to -70; 100 % of range 0 runs along y = 100.
TEST_F(ThdPlotsTest, LevelAndPercentageRowsStandWhereTheirLabelsSay) {
  ASSERT_EQ(ScaleNumber(kScaleSplCentre), 90.0);
  ASSERT_EQ(ScaleNumber(kScaleSplResolution), 5.0);
  const plat::Colour second = plat::Rgb(0, 255, 0), percent = plat::Rgb(255, 0, 255);
  ShowRow(2, second);
  std::fill_n(ThdImdCurves[2], 750, -20.0f);
  ShowRow(10, percent);
  std::fill_n(ThdImdCurves[10], 750, 100.0f);
  DrawThdImdPlot(plot_, 1);
  EXPECT_EQ(Pixel(400, 200), second);
  EXPECT_NE(Pixel(400, 203), second);
  EXPECT_EQ(Pixel(400, 100), percent);
  const std::vector<std::string> strip = PaintTexts(strip_, 0);
  ASSERT_EQ(strip.size(), 16u);
  EXPECT_EQ(strip[0], "0");
  EXPECT_EQ(strip[8], "-40");  // at y = 203
  EXPECT_EQ(strip[14], "-70");
  const std::vector<std::string> plot = PaintTexts(plot_, 1);
  EXPECT_TRUE(Has(plot, "140"));
  EXPECT_TRUE(Has(plot, "THD vs. Frequency"));
  EXPECT_TRUE(Has(plot, "THD=100.00 %, F1=1000.0 Hz  "));
  EXPECT_TRUE(Has(plot, "F2 2000.0Hz = -110.0 dB"));
  const plat::Rect bounds = plat::GetClientRect(plot_);
  plat::text_fit::ExpectTextsFit(dialog_, "distortion plot", &bounds);
}

// "Normalize at 0dB" reads F1 at 0.0 dB and the others relative to it; "Update Spectrum" off
// leaves the spectrum row out even with its flag set.
TEST_F(ThdPlotsTest, NormalizeAndUpdateSpectrum) {
  const plat::Colour spectrum = plat::Rgb(255, 228, 0);
  ShowRow(0, spectrum);
  std::fill_n(ThdImdCurves[0], 750, -20.0f);
  ShowRow(1, plat::Rgb(255, 64, 0));
  ShowRow(3, plat::Rgb(0, 0, 255));
  ThdImdCurves[12][0] = 110.0f;  // F1's word: n = 110 - 110 = 0, the spectrum stays where it was
  ThdImdCurves[12][2] = 80.0f;   // H3 30 dB below
  ThdSettings.normalize = 1;
  std::vector<std::string> texts = PaintTexts(plot_, 1);
  EXPECT_TRUE(Has(texts, "F1 1000.0Hz = 0.0 dB"));
  EXPECT_TRUE(Has(texts, "F3 3000.0Hz = -30.0 dB"));
  EXPECT_EQ(Pixel(400, 200), spectrum);
  ThdSettings.updateSpectrum = 0;
  DrawThdImdPlot(plot_, 1);
  EXPECT_NE(Pixel(400, 200), spectrum);
}

// IMD mode with F2 free run (330 Hz) and F1 = 1 kHz: the texts name the free-run F2 and its
// products.
TEST_F(ThdPlotsTest, ImdTextsUseTheFreeRunF2) {
  ThdSettings.imdMode = 1;
  for (int32_t r = 1; r <= 9; ++r) ShowRow(r, plat::Rgb(0, 200, 0));
  const std::vector<std::string> texts = PaintTexts(plot_, 1);
  EXPECT_TRUE(Has(texts, "IMD vs. Frequency"));
  for (const char* t : {"F2 330.0Hz = -110.0 dB", "2F1-F2 1670.0Hz = -110.0 dB", "2F2-F1 -340.0Hz = -110.0 dB",
                        "F2-F1 -670.0Hz = -110.0 dB", "F2+F1 1330.0Hz = -110.0 dB"})
    EXPECT_TRUE(Has(texts, t)) << t;
  EXPECT_TRUE(Has(texts, "IMD=0.00 %, F1=1000.0 Hz  "));
}

// The traces of rows 20 and 21 about their baselines 55 and 143; the time labels in ms of every
// 40th trace pixel, ten frames a pixel below 100 Hz.
TEST_F(ThdPlotsTest, VoltageTracesAndTimeLabels) {
  std::fill_n(AnalyserCurves[20], 750, 20.0f);
  std::fill_n(AnalyserCurves[21], 750, -30.0f);
  std::vector<plat::Dc::TracedText> texts;
  plat::Dc::TraceTexts(&texts);
  DrawInputVoltagePlot(voltage_, 1);
  plat::Dc::TraceTexts(nullptr);
  EXPECT_EQ(Pixel(100, 35, voltage_), plat::Rgb(0, 196, 255));
  EXPECT_EQ(Pixel(100, 173, voltage_), plat::Rgb(255, 228, 0));
  EXPECT_EQ(Pixel(101, 55, voltage_), plat::Rgb(192, 0, 0));  // input 1's baseline
  std::vector<std::string> all;
  for (const auto& t : texts) all.push_back(t.text);
  for (const char* t : {"Input Voltage vs. Time", "100", "In1", "80", "-100", "In2"}) EXPECT_TRUE(Has(all, t)) << t;
  for (const auto& [f1, label] : std::vector<std::pair<float, const char*>>{{1000.0f, "0.83"}, {50.0f, "8.33"}}) {
    SetThdF1(f1);
    const std::vector<std::string> times = PaintTexts(time_, 0);
    ASSERT_EQ(times.size(), 20u);
    EXPECT_EQ(times[1], label);
    EXPECT_EQ(times.back(), "ms");
  }
}

}  // namespace
}  // namespace kv
