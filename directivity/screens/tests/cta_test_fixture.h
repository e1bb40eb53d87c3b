// The CTA-2034 windows' painters on images: the store with known scale and level texts, range
// 5 Hz to 100 kHz, project record 1 as the source, every row of both planes measured at 0 dB
// before the test fills its own; the piston's closed-form directivity.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/project_file.h"
#include "directivity/processing/cta_display_state.h"
#include "directivity/screens/cta_windows.h"
#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "records/record_text.h"
#include "store/side_files_state.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_polar_dialog.h"
#include "system/screens/tests/system_test_support.h"

namespace kv::cta_test {

using system_test::kWhite;

inline float (*ProjectRows(bool horizontal))[758] {
  ProjectRecord& p = *ProjectSlotRecord(0);
  return horizontal ? p.turntable.horizontal_db : p.turntable.vertical_db;
}

// Every row of a plane measured at `level`: the level rows, and the complex rows at its
// magnitude (so that a level of 0 dB is a measurement, not the record default).
inline void FillRows(bool horizontal, float level) {
  auto* rows = ProjectRows(horizontal);
  TurntablePolarData& t = ProjectSlotRecord(0)->turntable;
  auto* complex = horizontal ? t.horizontal_complex : t.vertical_complex;
  const ComplexFloat pressure{float(std::pow(10.0, level / 20.0)), 0.0f};
  for (int32_t r = 0; r < 75; r++) {
    std::fill_n(rows[r], 758, level);
    std::fill_n(complex[r], 758, pressure);
  }
}

// The notes of a performance paint, each with the top of its first line's cell: a note starts
// with its curve's legend and " Not Drawn: " at x = 65, and lines at x = 75 carry it on.
struct CtaNote {
  std::string text;
  int32_t top;
  friend bool operator==(const CtaNote&, const CtaNote&) = default;
};
inline std::vector<CtaNote> CtaNotes(const std::vector<plat::Dc::TracedText>& texts) {
  std::vector<CtaNote> out;
  for (const auto& t : texts) {
    if (t.cell.left == 65 && t.text.find(" Not Drawn: ") != std::string::npos)
      out.push_back({t.text, t.cell.top});
    else if (t.cell.left == 75 && !out.empty())
      out.back().text += " " + t.text;
  }
  return out;
}

class CtaWindows : public system_test::SystemStoreTest {
 protected:
  void SetUp() override {
    SystemStoreTest::SetUp();
    CtaMapStyle() = 0;
    TurntableStrideFlag = 1;
    PolarDataSource = 6;
    CopyFieldText(PolarLowestLevelText, "45.0");
    CopyFieldText(PolarStepUpText, "1.3");
    ProjectSlotRecord(0)->polar_display_switch = 0;
    FillRows(true, 0.0f);
    FillRows(false, 0.0f);
    ArmPolarScaleMessage();
  }
  void TearDown() override {
    TurntableStrideFlag = 0;
    CtaMapStyle() = 0;
    PolarDataSource = 6;
  }

  // The waterfall alone on a white image; its traced lines.
  static std::vector<plat::TracedPath> Waterfall(int32_t w, int32_t h, bool horizontal = true,
                                                 plat::Image* out = nullptr,
                                                 int32_t* result = nullptr) {
    plat::Image image(w, h, kWhite);
    std::vector<plat::TracedPath> paths;
    {
      auto dc = plat::MakeImageDc(image);
      plat::TracePaths(&paths);
      const int32_t r = PaintCtaCsdWaterfall(*dc, w, h, horizontal);
      plat::TracePaths(nullptr);
      if (result != nullptr) *result = r;
      dc->Flush();
    }
    if (out != nullptr) *out = image;
    return paths;
  }

  // The whole window on a white image, with its texts.
  static plat::Image Plot(int32_t w, int32_t h, std::vector<plat::Dc::TracedText>* texts = nullptr,
                          bool horizontal = true, int32_t* result = nullptr) {
    plat::Image image(w, h, kWhite);
    auto dc = plat::MakeImageDc(image);
    plat::Dc::TraceTexts(texts);
    const int32_t r = PaintCta2034Plot(*dc, w, h, horizontal);
    plat::Dc::TraceTexts(nullptr);
    if (result != nullptr) *result = r;
    dc->Flush();
    return image;
  }
};


// The far-field level of a piston of radius a relative to its axis: 20 log10 |2 J1(x) / x| with
// x = k a sin(theta); rows in dB about 90.
inline double CtaPistonDb(double hz, double degrees) {
  const double x = 2.0 * M_PI * hz / plat::kPistonSoundSpeed * plat::kPistonRadiusM *
                   std::fabs(std::sin(degrees * M_PI / 180.0));
  if (std::fabs(x) < 1e-9) return 0.0;
  return 20.0 * std::log10(std::fabs(2.0 * std::cyl_bessel_j(1.0, x) / x));
}

}  // namespace kv::cta_test
