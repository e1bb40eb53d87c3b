// The two windows of the cepstrum page: "Cepstrum Analysis" (levels and
// phases of the cepstrum curves against frequency) and "Cepstrum Editor"
// (the edited and the reference cepstrum against time), and the editor's
// three mouse tools: copy of the reference from the cursor on, line draw
// with a rubber band, and a moving average from the cursor on. Every
// button-down inside the plot takes the undo copy.
#pragma once

#include <cstdint>

#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// The cepstrum editor: origin in blocks of 750 samples (0..700), tool (0 copy
// from cursor, 1 line draw, 2 smooth), zoom index (1..5 for x2..x32, other
// values x1), last cursor offset and the samples (null while none exist).
struct CepstrumEdit {
  int32_t scrollOrigin = 0;
  int32_t tool = 0;
  int32_t zoom = 0;
  int32_t cursor = 0;
  const float* samples = nullptr;
  int32_t sampleCount = 0;
};
inline CepstrumEdit CepstrumEditState;

// The editor's mapping for a client of W x H at amplitude zoom za, time
// zoom zt and scroll position s (blocks of 750 samples).
struct CepstrumEditorMapping {
  int32_t width = 0, height = 0, za = 0, zt = 0, scroll = 0;
  double Division() const { return (height - 40) / 18.0; }
  double XOfColumn(int32_t i) const;  // 752 columns per plot width / 2^zt
  double YOfValue(double v) const;
  int32_t ColumnOfX(int32_t x) const;  // 750 columns per plot width
  double ValueOfY(int32_t y) const;
  int32_t Columns() const { return 750 << zt; }
};
CepstrumEditorMapping CurrentCepstrumEditorMapping();

// Analysis plot: the y of a level curve (0, 4) or a phase curve (1..3).
double CepstrumLevelY(double v, int32_t height, double centre, double resolution);
double CepstrumPhaseY(double v, int32_t height);

void DrawCepstrumSplPlot(plat::Hwnd window, plat::Dc& dc);
void DrawCepstrumSplCurves(plat::Dc& dc, int32_t width, int32_t height);
void DrawCepstrumTimePlot(plat::Hwnd window, plat::Dc& dc);
void DrawCepstrumTimeCurve(plat::Dc& dc, const CepstrumEditorMapping& m);

// The mouse tools (Msg::MouseMove, LButtonDown, LButtonUp with x, y in
// lParam); each returns the column of the last release.
int32_t CepstrumToolCopyFromCursor(plat::Message message, plat::LParam lParam);
int32_t CepstrumToolLineDraw(plat::Message message, plat::LParam lParam);
int32_t CepstrumToolSmoothFromCursor(plat::Message message, plat::LParam lParam);

}  // namespace kv
