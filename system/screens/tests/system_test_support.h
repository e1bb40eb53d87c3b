// Test support for the system frequency window: the store with the system history, the scale
// texts and range codes at known values, curve records with a known pen, pictures of a page
// kind, and texts checked at their pixels against the same text drawn alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "crossover/plots/cad_plot_painter.h"
#include "crossover/plots/cad_scales.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "crossover/solver/cad_plot_settings.h"
#include "crossover/solver/zoom_grid.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "system/solver/system_history.h"
#include "system/screens/system_plot_painter.h"
#include "system/screens/system_plot_state.h"

namespace kv::system_test {

constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);

// Default scale texts: C "90", R "5", Z "10", G "1".
inline void SetScales(const char* c = "90", const char* r = "5", const char* z = "10",
                      const char* g = "1") {
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplCentre], c);
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleSplResolution], r);
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleImpedance], z);
  CopyFieldText(WorkingDesign.cad_scale_texts[kScaleGroupDelay], g);
}

// The history, legends, flags and compare store empty.
inline void ClearSystemPlots() {
  ResetSystemHistory();
  ResetSystemPlotState();
  for (int32_t s = 0; s < kSystemHistoryRecords; s++)
    std::memset(SystemPlotHistory[s], 0, sizeof(float) * 770);
  for (int32_t k = 0; k < 10; k++) {
    SystemComponentLegends[k][0] = SystemSolverLegends[k][0] = '\0';
    SystemWindowNameLegends[k][0] = '\0';
  }
  for (int32_t c = 0; c < kCompareSlots; c++) SystemPlotLegends[c][0] = '\0';
  for (int32_t& f : SystemOverlapCurveFlags) f = 0;
}

// A visible record with a 1-pixel solid pen of `colour`, every value `v` and plot mode `mode`.
inline float* SetRecord(int32_t slot, plat::Colour colour, float v, float mode = 0.0f,
                        float width = 1.0f, float style = 1.0f) {
  float* r = SystemCurve(slot);
  for (int32_t i = 0; i < 750; i++) r[i] = v;
  r[kCurveValidWord] = 1.0f;
  r[751] = float(plat::RedOf(colour));
  r[752] = float(plat::GreenOf(colour));
  r[753] = float(plat::BlueOf(colour));
  r[754] = width;
  r[755] = style;
  r[756] = mode;
  return r;
}

inline plat::Image PaintKind(int32_t kind, int32_t w, int32_t h) {
  plat::Image image(w, h, kWhite);
  auto dc = plat::MakeImageDc(image);
  PaintSystemPlotFrame(*dc, kind, w, h);
  dc->Flush();
  return image;
}

// Glyph ink: black text or its grey edges (not grid dots, frame or curve colours).
inline bool Glyph(plat::Colour c) {
  const int32_t r = plat::RedOf(c), g = plat::GreenOf(c), b = plat::BlueOf(c);
  return r < 200 && std::abs(r - g) < 24 && std::abs(g - b) < 24;
}
// No text in the box [x0, x1) x [y0, y1).
inline bool NoText(const plat::Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t y = y0; y < y1; y++)
    for (int32_t x = x0; x < x1; x++)
      if (Glyph(image.Pixel(x, y))) return false;
  return true;
}

// True when `text`, drawn alone in `font` at (x, y), has every pixel of its box (and `tail`
// columns to its right, so that a longer text fails) as in `image`.
inline ::testing::AssertionResult TextAt(const plat::Image& image, int32_t x, int32_t y,
                                         const char* text, const plat::Font& font = kCadHelvFont,
                                         int32_t tail = 4, plat::Colour paper = kWhite) {
  plat::Image alone(image.Width(), image.Height(), paper);
  {
    auto dc = plat::MakeImageDc(alone);
    dc->SetBkMode(plat::BkMode::Transparent);
    dc->SelectFont(font);
    dc->TextOut(x, y, text);
    dc->Flush();
  }
  int32_t left = image.Width(), right = -1, top = image.Height(), bottom = -1;
  for (int32_t py = 0; py < image.Height(); py++)
    for (int32_t px = 0; px < image.Width(); px++)
      if (alone.Pixel(px, py) != paper) {
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, py), bottom = std::max(bottom, py);
      }
  if (right < 0) return ::testing::AssertionFailure() << "'" << text << "' draws nothing";
  // Beyond the box only glyph ink counts: grid dots and frame lines may lie there.
  for (int32_t py = top; py <= bottom; py++)
    for (int32_t px = left; px <= std::min(right + tail, image.Width() - 1); px++)
      if (px > right ? Glyph(image.Pixel(px, py))
                     : (alone.Pixel(px, py) == paper) != (image.Pixel(px, py) == paper))
        return ::testing::AssertionFailure()
               << "'" << text << "' at (" << x << ", " << y << ") differs at (" << px << ", " << py
               << ") image " << std::hex << image.Pixel(px, py) << " alone " << alone.Pixel(px, py)
               << std::dec << " box " << left << ".." << right;
  return ::testing::AssertionSuccess();
}

// No ink in the box [x0, x1) x [y0, y1).
inline bool Blank(const plat::Image& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t y = y0; y < y1; y++)
    for (int32_t x = x0; x < x1; x++)
      if (image.Pixel(x, y) != kWhite) return false;
  return true;
}

class SystemStoreTest : public cad_test::CadStoreTest {
 protected:
  void SetUp() override {
    CadStoreTest::SetUp();
    ClearSystemPlots();
    SetScales();
    ResetCadPlotSettings();
    FrequencyRangeCodes[0] = 2;  // 5 Hz
    FrequencyRangeCodes[1] = 7;  // 100 kHz
  }
};

}  // namespace kv::system_test
