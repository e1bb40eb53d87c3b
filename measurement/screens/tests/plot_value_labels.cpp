// The value labels of the measurement plots whose rows stand on their grid lines: the impedance
// plot of the TS page, the impulse window, the energy decay, the tone burst and both cepstrum
// plots, each opened through its tab of the measurement screen and painted at its first size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/measurement_screen_fixture.h"
#include "platform/clipboard.h"
#include "platform/testing/text_fit.h"

namespace kv {
namespace {

constexpr int32_t kMlsTab = 0, kTsTab = 2, kCsdTab = 4, kRt60Tab = 7, kCepstrumTab = 8;

struct Plot {
  const char* name;
  int32_t tab;     // the measurement tab that opens the window
  int32_t window;  // its window id
  int32_t left;    // the value-label columns run from here to the frame at x = 59
  int32_t press;   // a button of the tab's page pressed first, 0 for none
};

constexpr Plot kPlots[] = {
    {"TS impedance", kTsTab, kWinTsFrequencyDomain, 2, 0},
    {"impulse", kMlsTab, kWinMlsImpulseResponse, 28, 0},  // "DAC" stands left of the column
    {"tone burst", kCsdTab, kWinCsdToneBurst, 22, 0},
    {"energy decay", kRt60Tab, kWinRt60, 22, 0},
    {"cepstrum SPL", kCepstrumTab, kWinCepstrumAnalysis, 2, 0},
    {"cepstrum editor", kCepstrumTab, kWinCepstrumEditor, 28, 0},
};

// The other labelling of the time axes, with a label only it writes: the cepstrum editor's
// logarithmic one ("Show Log- Lin Scale"; its first line is one sample, 1000 / R ms) and the
// tone burst's periods ("Period scale").
struct OtherAxis {
  Plot plot;
  std::string (*label)();
};
const OtherAxis kOtherAxes[] = {
    {{"cepstrum editor, log scale", kCepstrumTab, kWinCepstrumEditor, 28, 10142},
     [] {
       char text[32];
       std::snprintf(text, sizeof text, "%f", 1000.0 / MlsRateHz(MlsSettings));
       return std::string(text);
     }},
    {{"tone burst, period scale", kCsdTab, kWinCsdToneBurst, 22, 10197},
     [] { return std::string("period"); }},
};

// The two maps of the decay page, whose legends, time columns and frequency rows share their
// windows with the title box: the wavelet map both ways round ("Rotate").
constexpr Plot kMaps[] = {
    {"STFT spectrogram", kCsdTab, kWinSpectrogram, 0, 0},
    {"wavelet spectrogram", kCsdTab, kWinWaveletSpectrogram, 0, 0},
    {"wavelet spectrogram, rotated", kCsdTab, kWinWaveletSpectrogram, 0, 10273},
};

class PlotValueLabels : public MeasurementScreenTest {
 protected:
  // The window of `p` shown through its tab, moved to `width` x `height` when given, and painted
  // afresh.
  static plat::Hwnd Shown(const Plot& p, int32_t width = 0, int32_t height = 0) {
    const plat::Hwnd page = ShowMeasurementTab(p.tab);
    if (p.press != 0) {
      EXPECT_TRUE(plat::PressButton(page, p.press)) << p.name;
      plat::PumpMessages();
    }
    const plat::Hwnd w = WindowHandle(p.window);
    if (w == nullptr) return nullptr;
    if (width > 0) plat::MoveWindow(w, 0, 0, width, height);
    plat::PumpMessages();
    plat::InvalidateWindow(w, true);
    plat::UpdateWindow(w);
    return w;
  }
};

// Each label's digits read on the grid line they name: the middle of their ink in the painted
// picture lies within 2 pixels of the line, division k at 20 + k (H - 40) / 18. The windows are
// made tall enough that a label's row holds its own ink and no neighbour's.
TEST_F(PlotValueLabels, ValueLabelsAreCentredOnTheirGridLines) {
  for (const Plot& p : kPlots) {
    const plat::Hwnd w = Shown(p, 700, 480);
    ASSERT_NE(w, nullptr) << p.name;
    const plat::Image image = plat::CaptureClientArea(w);
    const plat::Colour background = image.Pixel(1, 1);
    const double u = (image.Height() - 40) / 18.0;
    ASSERT_GT(u, 18.0) << p.name;
    for (int32_t k = 1; k <= 17; ++k) {
      const int32_t line = int32_t(20 + k * u);
      const plat::Rect box{p.left, int32_t(line - u / 2) + 1, 58, int32_t(line + u / 2)};
      const double middle = plat::text_fit::InkMiddleRow(image, box, background);
      ASSERT_FALSE(std::isnan(middle)) << p.name << " row " << k;
      EXPECT_NEAR(middle, line, 2.0) << p.name << " row " << k;
    }
  }
}

// At their first sizes no text of these plots runs into another or out of the window, whichever
// way their time axes are labelled.
TEST_F(PlotValueLabels, NoTextOverlapsAnotherOrLeavesThePlot) {
  for (const Plot& p : kPlots) {
    const plat::Hwnd w = Shown(p);
    ASSERT_NE(w, nullptr) << p.name;
    plat::text_fit::ExpectTextsFit(w, p.name);
  }
  for (const OtherAxis& a : kOtherAxes) {
    const plat::Hwnd w = Shown(a.plot);
    ASSERT_NE(w, nullptr) << a.plot.name;
    const std::string label = a.label();
    bool written = false;
    for (const plat::Dc::TracedText& t : plat::text_fit::TextsOfPaint(w))
      written |= t.text == label;
    EXPECT_TRUE(written) << a.plot.name << ": no \"" << label << "\"";
    plat::text_fit::ExpectTextsFit(w, a.plot.name);
  }
  // The maps' cells are painted after their labels, over the frame's inside from x = 60 and
  // y = 20 to 20 pixels from the right and 24 from the bottom: a label there would be hidden.
  for (const Plot& p : kMaps) {
    const plat::Hwnd w = Shown(p);
    ASSERT_NE(w, nullptr) << p.name;
    plat::text_fit::ExpectTextsFit(w, p.name);
    const plat::Rect client = plat::GetClientRect(w);
    const plat::Rect map{60, 20, client.right - 20, client.bottom - 24};
    for (const plat::Dc::TracedText& t : plat::text_fit::TextsOfPaint(w)) {
      const plat::Rect& r = t.cell;
      EXPECT_TRUE(r.right <= map.left || r.left >= map.right || r.bottom <= map.top ||
                  r.top >= map.bottom)
          << p.name << ": \"" << t.text << "\" at " << r.left << "," << r.top << " - " << r.right
          << "," << r.bottom << " lies on the map";
    }
  }
}

// At their first sizes the title box of these plots stands under no label but its title:
// narrower than about 350 pixels it would reach over the value columns left of the frame.
TEST_F(PlotValueLabels, TheTitleBoxCoversNoLabel) {
  for (const Plot& p : kPlots) {
    const plat::Hwnd w = Shown(p);
    ASSERT_NE(w, nullptr) << p.name;
    const std::vector<plat::Dc::TracedText> texts = plat::text_fit::TextsOfPaint(w);
    const plat::Image image = plat::CaptureClientArea(w);
    ASSERT_GT(image.Width(), 100) << p.name;
    // The title: the widest text of the top rows.
    const plat::Dc::TracedText* title = nullptr;
    for (const plat::Dc::TracedText& t : texts)
      if (t.cell.top < 5 && (title == nullptr || t.cell.Width() > title->cell.Width())) title = &t;
    ASSERT_NE(title, nullptr) << p.name;
    // The box's fill, beside the title: yellow, or the dc's own brush where the plot selects none.
    const plat::Colour box = image.Pixel(title->cell.left - 2, 10);
    ASSERT_NE(box, image.Pixel(1, image.Height() / 2)) << p.name << ": no box round the title";
    // The box's columns along its middle row.
    constexpr int32_t kRow = 10;
    int32_t left = 0, right = image.Width() - 1;
    while (left < image.Width() && image.Pixel(left, kRow) != box) ++left;
    while (right > 0 && image.Pixel(right, kRow) != box) --right;
    for (const plat::Dc::TracedText& t : texts)
      if (&t != title && t.cell.top < 21) {
        EXPECT_TRUE(t.cell.right <= left || t.cell.left > right)
            << p.name << ": \"" << t.text << "\" at " << t.cell.left << "," << t.cell.top
            << " under the title box (columns " << left << " to " << right << ")";
      }
  }
}

}  // namespace
}  // namespace kv
