/*
 * Writes the text lines of the phase methods onto the strip pane, either straight into the window
 * while a method runs or into a device context handed over by the screen's repaint. The four
 * painters differ only in which set of lines they ask PhaseStripLines for, and both routes end in
 * DrawPhaseStripLines. InstallPhaseMethodDisplay puts the painting, the writing and the plot
 * repaint into the hooks.
 */
#include "dsp/screens/phase_fit_strip.h"

#include "dsp/screens/minimum_phase_screen.h"
#include "platform/draw.h"
#include "shell/shared_gdi.h"

namespace kv {

namespace {

// The shared fonts are used only once their set has been created; before that, each choice falls
// back to the system font.
plat::Font StripFont(PhaseStripFont font) {
  const SharedGdiSet& g = SharedGdiObjects;
  switch (font) {
    case PhaseStripFont::Helv: return g.created ? g.FontHelv : plat::SystemFont();
    case PhaseStripFont::Arial: return g.created ? g.FontArial : plat::SystemFont();
    case PhaseStripFont::BoldTimes: return g.created ? g.FontTimes : plat::SystemFont();
    case PhaseStripFont::System: break;
  }
  return plat::SystemFont();
}

void PaintStrip(plat::Hwnd strip, PhaseStripPainter painter, int32_t mode, int32_t best) {
  WritePhaseStripLines(strip, PhaseStripLines(painter, mode, best), true);
}

void RepaintScreenPlot(plat::Hwnd dialog) {
  if (dialog == nullptr) return;
  RepaintMinimumPhasePlot(dialog);
}

}  // namespace

void DrawPhaseStripLines(plat::Dc& dc, const std::vector<PhaseStripLine>& lines, bool clear) {
  if (clear) {
    const plat::Size size = dc.DeviceSize();
    dc.FillRect(plat::Rect{0, 0, size.cx, size.cy}, plat::SolidBrush(kPhaseStripBackground));
  }
  const plat::BkMode oldMode = dc.SetBkMode(plat::BkMode::Transparent);
  const plat::Font oldFont = dc.CurrentFont();
  for (const PhaseStripLine& line : lines) {
    dc.SelectFont(StripFont(line.font));
    dc.SetTextColour(line.darkRed ? kPhaseStripDarkRed : plat::Rgb(0, 0, 0));
    dc.TextOut(line.x, line.y, line.text.c_str());
  }
  // The font and background mode found on entry are put back, so the caller's device context does
  // not keep the font of the last line.
  dc.SelectFont(oldFont);
  dc.SetBkMode(oldMode);
}

void WritePhaseStripLines(plat::Hwnd strip, const std::vector<PhaseStripLine>& lines, bool clear) {
  if (strip == nullptr) return;
  plat::Dc* dc = plat::GetDc(strip);
  if (dc == nullptr) return;
  if (clear) {
    const plat::Rect r = plat::GetClientRect(strip);
    // Filled here by the window's client rectangle, so the call below passes false and the
    // background is not painted twice.
    dc->FillRect(r, plat::SolidBrush(kPhaseStripBackground));
  }
  DrawPhaseStripLines(*dc, lines, false);
  plat::ReleaseDc(strip, dc);
}

void DrawGainAngleProgress(plat::Hwnd strip, int32_t mode) {
  PaintStrip(strip, PhaseStripPainter::GainAngleProgress, mode, 0);
}
void DrawFilterOrderProgress(plat::Hwnd strip, int32_t mode) {
  // Progress lines have no best result to mark, so 0 is passed; the two summaries hand theirs on.
  PaintStrip(strip, PhaseStripPainter::FilterOrderProgress, mode, 0);
}
void DrawGainAngleSummary(plat::Hwnd strip, int32_t mode, int32_t best) {
  PaintStrip(strip, PhaseStripPainter::GainAngleSummary, mode, best);
}
void DrawFilterOrderSummary(plat::Hwnd strip, int32_t mode, int32_t best) {
  PaintStrip(strip, PhaseStripPainter::FilterOrderSummary, mode, best);
}

// The strip hook gives null for a dialog that is not the open screen. The writing and repaint
// hooks do nothing on null, so the result can be passed on unchecked.
void InstallPhaseMethodDisplay() {
  PhaseMethodDisplayHooks.strip = MinimumPhaseStripWindow;
  PhaseMethodDisplayHooks.paint = PaintStrip;
  PhaseMethodDisplayHooks.write = WritePhaseStripLines;
  PhaseMethodDisplayHooks.repaintPlot = RepaintScreenPlot;
}

}  // namespace kv
