// The component symbols: one drawing routine per element type over a small pen with offsets
// from pin 1, shared by the labelled and the plain variant (the plain one skips text and
// strokes the input terminal's letters instead). Lines follow the device context's rule of
// leaving out the end point, so each stroke is drawn one pixel past the end it must reach.
#include "crossover/schematic/cad_symbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "records/circuit_image.h"

namespace kv {

namespace {

// Drawing relative to pin 1 at (x, y), every offset times `scale` (rounded to a pixel).
struct Sketch {
  plat::Dc& dc;
  int32_t x;
  int32_t y;
  bool labelled;
  double scale = 1.0;
  const plat::Font* font = nullptr;  // texts and signs; nullptr: the context's font, signs in
                                     // the system font

  int32_t Scaled(int32_t d) const {
    return scale == 1.0 ? d : static_cast<int32_t>(std::lround(d * scale));
  }
  int32_t X(int32_t dx) const { return x + Scaled(dx); }
  int32_t Y(int32_t dy) const { return y + Scaled(dy); }

  // A straight stroke from (x1, y1) to (x2, y2), both ends included.
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    dc.MoveTo(X(x1), Y(y1));
    dc.LineTo(X(x2) + (x2 > x1) - (x2 < x1), Y(y2) + (y2 > y1) - (y2 < y1));
  }
  void Polyline(std::initializer_list<plat::Point> points) const {
    plat::Point shifted[8];
    int32_t n = 0;
    for (const plat::Point& p : points) shifted[n++] = {X(p.x), Y(p.y)};
    dc.Polyline(shifted, n);
    dc.SetPixel(shifted[n - 1].x, shifted[n - 1].y, dc.CurrentPen().colour);
  }
  // A circle (or ellipse) in the box from (x1, y1) to (x2, y2), right and bottom excluded.
  void Ring(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    dc.Ellipse(X(x1), Y(y1), X(x2), Y(y2));
  }
  // Pin mark: a 5-pixel circle at a pin on x or on the vertical axis, or at x + 40.
  void Pin(int32_t dx, int32_t dy) const {
    if (dx == 40)
      Ring(37, dy - 2, 42, dy + 3);
    else
      Ring(dx - 2, dy - 2, dx + 3, dy + 3);
  }
  // Resistor body 6 pixels across, along the vertical lead at dx or the horizontal one at dy.
  void BodyV(int32_t dx, int32_t y0, int32_t y1) const {
    Line(dx - 3, y0, dx + 3, y0);
    Line(dx + 3, y0, dx + 3, y1);
    Line(dx + 3, y1, dx - 3, y1);
    Line(dx - 3, y1, dx - 3, y0);
  }
  void BodyH(int32_t x0, int32_t x1, int32_t dy) const {
    Line(x0, dy - 3, x1, dy - 3);
    Line(x1, dy - 3, x1, dy + 3);
    Line(x1, dy + 3, x0, dy + 3);
    Line(x0, dy + 3, x0, dy - 3);
  }
  // Capacitor plates 9 pixels long across a vertical lead (at rows a and b) or a horizontal
  // one (at columns a and b).
  void PlatesV(int32_t dx, int32_t a, int32_t b) const {
    Line(dx - 4, a, dx + 4, a);
    Line(dx - 4, b, dx + 4, b);
  }
  void PlatesH(int32_t a, int32_t b, int32_t dy) const {
    Line(a, dy - 4, a, dy + 4);
    Line(b, dy - 4, b, dy + 4);
  }
  // Half circles of radius r: on a vertical lead bulging left, on a horizontal one upwards.
  void ArcV(int32_t cx, int32_t cy, int32_t r) const {
    dc.Arc(X(cx - r), Y(cy - r), X(cx + r + 1), Y(cy + r + 1), X(cx), Y(cy - r), X(cx), Y(cy + r));
  }
  void ArcH(int32_t cx, int32_t cy, int32_t r) const {
    dc.Arc(X(cx - r), Y(cy - r), X(cx + r + 1), Y(cy + r + 1), X(cx + r), Y(cy), X(cx - r), Y(cy));
  }
  void Text(int32_t dx, int32_t dy, const char* text) const {
    if (!labelled) return;
    const plat::BkMode old = dc.SetBkMode(plat::BkMode::Transparent);
    const plat::Font old_font = font != nullptr ? dc.SelectFont(*font) : dc.CurrentFont();
    dc.TextOut(X(dx), Y(dy), text);
    dc.SelectFont(old_font);
    dc.SetBkMode(old);
  }
  // The amplifier signs, in the system font.
  void Sign(int32_t dx, int32_t dy, const char* sign) const {
    if (!labelled) return;
    const plat::Font old = dc.SelectFont(font != nullptr ? *font : plat::SystemFont());
    Text(dx, dy, sign);
    dc.SelectFont(old);
  }
};

// ---- Shared parts -----------------------------------------------------------------------

void ResistorV(const Sketch& s) {
  s.Line(0, 0, 0, 10);
  s.BodyV(0, 10, 30);
  s.Line(0, 30, 0, 40);
}
void ResistorH(const Sketch& s) {
  s.Line(0, 0, 10, 0);
  s.BodyH(10, 30, 0);
  s.Line(30, 0, 40, 0);
}
void PinsV(const Sketch& s) {
  s.Pin(0, 0);
  s.Pin(0, 40);
}
void PinsH(const Sketch& s) {
  s.Pin(0, 0);
  s.Pin(40, 0);
}
void CapacitorOnLeadV(const Sketch& s) {
  s.Line(0, 0, 0, 18);
  s.PlatesV(0, 18, 22);
  s.Line(0, 22, 0, 40);
}
// Branch right of a vertical lead with a resistor (x+7..x+13, y+10..y+30), joined at y+5, y+35.
void ResistorBranchRight(const Sketch& s) {
  s.Line(0, 5, 10, 5);
  s.Line(10, 5, 10, 10);
  s.BodyV(10, 10, 30);
  s.Line(10, 30, 10, 35);
  s.Line(10, 35, 0, 35);
}
// Branch left of a vertical lead with two radius-5 turns centred at (x-10, y+15), (x-10, y+25).
void InductorBranchLeft(const Sketch& s) {
  s.Line(0, 5, -10, 5);
  s.Line(-10, 5, -10, 10);
  s.ArcV(-10, 15, 5);
  s.ArcV(-10, 25, 5);
  s.Line(-10, 30, -10, 35);
  s.Line(-10, 35, 0, 35);
}
// Inductor branch below a horizontal lead: down at x+5, two radius-5 turns, up at x+35.
void InductorBranchBelow(const Sketch& s) {
  s.Line(5, 0, 5, 10);
  s.Line(5, 10, 10, 10);
  s.ArcH(15, 10, 5);
  s.ArcH(25, 10, 5);
  s.Line(30, 10, 35, 10);
  s.Line(35, 10, 35, 0);
}
// Capacitor branch at row dy (10 below or above the lead), plates at x+19 and x+21.
void CapacitorBranch(const Sketch& s, int32_t dy) {
  s.Line(5, 0, 5, dy);
  s.Line(5, dy, 19, dy);
  const int32_t top = dy > 0 ? 5 : -14;  // plates 10 pixels long: y+5..y+14 or y-14..y-5
  s.Line(19, top, 19, top + 9);
  s.Line(21, top, 21, top + 9);
  s.Line(21, dy, 35, dy);
  s.Line(35, dy, 35, 0);
}
void VariableStroke(const Sketch& s) {
  s.Polyline({{10, 10}, {20, -10}, {30, -10}});
}
// Triangle pointing right (base at x+10, apex at x+30) or left, with both leads.
void AmplifierRight(const Sketch& s) {
  s.Line(0, 0, 10, 0);
  s.Polyline({{10, -15}, {10, 15}, {30, 0}, {10, -15}});
  s.Line(30, 0, 40, 0);
  PinsH(s);
}
void AmplifierLeft(const Sketch& s) {
  s.Line(0, 0, 10, 0);
  s.Polyline({{10, 0}, {30, -15}, {30, 15}, {10, 0}});
  s.Line(30, 0, 40, 0);
  PinsH(s);
}

// ---- Symbols by type --------------------------------------------------------------------

void Type1(const Sketch& s) {
  ResistorV(s);
  PinsV(s);
}
void Type2(const Sketch& s) {
  ResistorH(s);
  PinsH(s);
}
void Type3(const Sketch& s) {
  CapacitorOnLeadV(s);
  PinsV(s);
}
void Type4(const Sketch& s) {
  s.Line(0, 0, 18, 0);
  s.PlatesH(18, 22, 0);
  s.Line(22, 0, 40, 0);
  PinsH(s);
}
void Type5(const Sketch& s) {
  s.Line(0, 0, 0, 4);
  s.ArcV(0, 7, 3);
  s.ArcV(0, 13, 3);
  s.Line(0, 16, 0, 22);
  s.BodyV(0, 22, 35);
  s.Line(0, 35, 0, 40);
  PinsV(s);
}
void Type6(const Sketch& s) {
  s.Line(0, 0, 4, 0);
  s.ArcH(7, 0, 3);
  s.ArcH(13, 0, 3);
  s.Line(16, 0, 22, 0);
  s.BodyH(22, 35, 0);
  s.Line(35, 0, 40, 0);
  PinsH(s);
}
void Type7(const Sketch& s) {
  s.Line(0, 0, 0, 10);
  s.BodyV(0, 10, 20);
  s.Line(0, 20, 0, 28);
  s.PlatesV(0, 28, 30);
  s.Line(0, 30, 0, 40);
  PinsV(s);
}
void Type8(const Sketch& s) {
  ResistorH(s);
  InductorBranchBelow(s);
  PinsH(s);
}
void Type9(const Sketch& s) {
  s.Line(0, 0, 4, 0);
  s.ArcH(7, 0, 3);
  s.ArcH(13, 0, 3);
  s.Line(16, 0, 18, 0);
  s.BodyH(18, 28, 0);
  s.Line(28, 0, 32, 0);
  s.PlatesH(32, 35, 0);
  s.Line(35, 0, 40, 0);
  PinsH(s);
}
void Type10(const Sketch& s) {
  ResistorH(s);
  CapacitorBranch(s, 10);
  PinsH(s);
}
void Type11(const Sketch& s) {
  s.Line(0, 0, 0, 4);
  s.ArcV(0, 7, 3);
  s.ArcV(0, 13, 3);
  s.Line(0, 16, 0, 20);
  s.BodyV(0, 20, 30);
  s.Line(0, 30, 0, 34);
  s.PlatesV(0, 34, 36);
  s.Line(0, 36, 0, 40);
  PinsV(s);
}
void Type12(const Sketch& s) {
  ResistorH(s);
  InductorBranchBelow(s);
  CapacitorBranch(s, -10);
  PinsH(s);
}
void Type13(const Sketch& s) {
  CapacitorOnLeadV(s);
  ResistorBranchRight(s);
  InductorBranchLeft(s);
  PinsV(s);
}
void Type14(const Sketch& s) {
  ResistorV(s);
  s.Polyline({{3, 15}, {12, 8}, {12, 32}, {3, 25}});
  PinsV(s);
}
void Type15(const Sketch& s) {
  s.Ring(-3, -3, 3, 3);
  s.Line(-3, 0, -7, 0);
  s.Ring(-12, -3, -6, 3);
  if (s.labelled) {
    s.Text(-12, 1, "In");
  } else {
    s.Line(-12, -17, -12, -5);
    s.Polyline({{-8, -5}, {-8, -12}, {-2, -5}, {-2, -12}});
  }
}
void Type16(const Sketch& s) {
  ResistorH(s);
  VariableStroke(s);
  PinsH(s);
}
void Type17(const Sketch& s) {
  s.Ring(-3, -3, 3, 3);
}
void Type18(const Sketch& s) {
  s.Line(0, 0, 0, 13);
  s.Line(-5, 13, 5, 13);
  s.Line(-3, 15, 3, 15);
  s.Line(-1, 17, 2, 17);
  s.Pin(0, 0);
}
void Type19(const Sketch& s) {
  s.Line(0, 0, 9, 0);
  s.ArcH(12, 0, 3);
  s.ArcH(18, 0, 3);
  s.Line(21, 0, 40, 0);
  VariableStroke(s);
  PinsH(s);
}
void Type20(const Sketch& s) {
  AmplifierRight(s);
  s.Sign(12, -8, "-");
}
void Type21(const Sketch& s) {
  AmplifierRight(s);
  s.Sign(12, -8, "+");
}
void Type22(const Sketch& s) {
  s.Line(0, 0, 10, 0);
  s.BodyH(10, 20, 0);
  s.Line(20, 0, 25, 0);
  s.PlatesH(25, 27, 0);
  s.Line(27, 0, 40, 0);
  PinsH(s);
}
void Type23(const Sketch& s) {
  CapacitorOnLeadV(s);
  ResistorBranchRight(s);
  PinsV(s);
}
void Type24(const Sketch& s) {
  ResistorV(s);
  InductorBranchLeft(s);
  PinsV(s);
}
void Type25(const Sketch& s) {
  s.Line(0, 0, -15, 0);
  s.Line(-15, -4, -15, 5);
  s.Line(-17, -2, -17, 3);
  s.Line(-19, -1, -19, 2);
  s.Pin(0, 0);
}
void Type26(const Sketch& s) {
  s.Line(0, 0, 15, 0);
  s.Line(15, -4, 15, 5);
  s.Line(17, -2, 17, 3);
  s.Line(19, -1, 19, 2);
  s.Pin(0, 0);
}
void Type27(const Sketch& s) {
  AmplifierRight(s);
  s.Text(15, -7, "T");
}
void Type28(const Sketch& s) {
  s.Line(0, 0, 10, 0);
  s.Line(0, 20, 10, 20);
  s.Polyline({{10, -5}, {10, 25}, {30, 10}, {10, -5}});
  s.Line(30, 10, 40, 10);
  s.Pin(0, 0);
  s.Pin(0, 20);
  s.Pin(40, 10);
  s.Sign(12, -4, "+");
  s.Sign(12, 10, "-");
}
void Type29(const Sketch& s) {
  AmplifierRight(s);
  s.Text(15, -7, "F");
}
void Type30(const Sketch& s) {
  AmplifierLeft(s);
  s.Sign(22, -8, "-");
}
void Type31(const Sketch& s) {
  AmplifierLeft(s);
  s.Sign(22, -8, "+");
}
void Type32(const Sketch& s) {
  s.Line(0, 0, 10, 0);
  s.Polyline({{10, 0}, {30, -15}, {30, 15}, {10, 0}});
  s.Line(30, -10, 40, -10);
  s.Line(30, 10, 40, 10);
  s.Pin(0, 0);
  s.Pin(40, -10);
  s.Pin(40, 10);
  s.Sign(21, -14, "+");
  s.Sign(24, 0, "-");
}

using SymbolRoutine = void (*)(const Sketch&);
constexpr std::array<SymbolRoutine, 32> kSymbols = {
    Type1,  Type2,  Type3,  Type4,  Type5,  Type6,  Type7,  Type8,  Type9,  Type10, Type11,
    Type12, Type13, Type14, Type15, Type16, Type17, Type18, Type19, Type20, Type21, Type22,
    Type23, Type24, Type25, Type26, Type27, Type28, Type29, Type30, Type31, Type32};

int32_t Draw(int32_t type, plat::Dc& dc, int32_t x, int32_t y, bool labelled, double scale = 1.0,
             const plat::Font* font = nullptr) {
  if (type < kCadFirstType || type > kCadLastType) return 0;
  kSymbols[size_t(type - 1)](Sketch{dc, x, y, labelled, scale, font});
  return 0;
}

void OutputTerminal(const Sketch& s) {
  s.Ring(12, 12, 16, 16);
  s.Ring(21, 5, 25, 9);
  s.Line(16, 12, 21, 7);
  // O, U and T in strokes, letters from b+17 to b+24.
  s.Polyline({{16, 17}, {20, 17}, {20, 24}, {16, 24}, {16, 17}});
  s.Polyline({{22, 17}, {22, 24}, {26, 24}, {26, 17}});
  s.Line(28, 18, 33, 18);
  s.Line(30, 18, 30, 25);
}

}  // namespace

int32_t DrawCadSymbol(int32_t type, plat::Dc& dc, int32_t x, int32_t y) {
  return Draw(type, dc, x, y, true);
}
int32_t DrawCadSymbolPlain(int32_t type, plat::Dc& dc, int32_t x, int32_t y) {
  return Draw(type, dc, x, y, false);
}
int32_t DrawCadSymbolScaled(int32_t type, plat::Dc& dc, int32_t x, int32_t y, double scale,
                            const plat::Font& font) {
  return Draw(type, dc, x, y, true, scale, &font);
}

plat::Rect CadSymbolBounds(int32_t type) {
  // Pin 1 in the middle of a square that holds every symbol with its texts.
  constexpr int32_t kSide = 160, kPin = kSide / 2;
  static std::array<plat::Rect, kCadLastType + 1> bounds = [] {
    std::array<plat::Rect, kCadLastType + 1> measured{};
    for (int32_t t = kCadFirstType; t <= kCadLastType; ++t) {
      plat::Image image(kSide, kSide);
      {
        std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
        Draw(t, *dc, kPin, kPin, true);
      }
      plat::Rect box{kSide, kSide, 0, 0};
      for (int32_t py = 0; py < kSide; ++py)
        for (int32_t px = 0; px < kSide; ++px) {
          if (image.Pixel(px, py) == plat::Rgb(255, 255, 255)) continue;
          box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px + 1),
                 std::max(box.bottom, py + 1)};
        }
      if (box.left < box.right)
        measured[size_t(t)] = {box.left - kPin, box.top - kPin, box.right - kPin,
                               box.bottom - kPin};
    }
    return measured;
  }();
  return type >= kCadFirstType && type <= kCadLastType ? bounds[size_t(type)] : plat::Rect{};
}

#define KV_LABELLED_SYMBOL(name, type)               \
  int32_t name(plat::Dc& dc, int32_t x, int32_t y) { \
    return Draw(type, dc, x, y, true);               \
  }
KV_LABELLED_SYMBOL(DrawResistorV, 1)
KV_LABELLED_SYMBOL(DrawResistorH, 2)
KV_LABELLED_SYMBOL(DrawCapacitorV, 3)
KV_LABELLED_SYMBOL(DrawCapacitorH, 4)
KV_LABELLED_SYMBOL(DrawSeriesLRV, 5)
KV_LABELLED_SYMBOL(DrawSeriesLRH, 6)
KV_LABELLED_SYMBOL(DrawSeriesRCV, 7)
KV_LABELLED_SYMBOL(DrawParallelRLH, 8)
KV_LABELLED_SYMBOL(DrawSeriesLRCH, 9)
KV_LABELLED_SYMBOL(DrawParallelRCH, 10)
KV_LABELLED_SYMBOL(DrawSeriesLRCV, 11)
KV_LABELLED_SYMBOL(DrawParallelRLCH, 12)
KV_LABELLED_SYMBOL(DrawParallelRLCV, 13)
KV_LABELLED_SYMBOL(DrawDriver, 14)
KV_LABELLED_SYMBOL(DrawInputPort, 15)
KV_LABELLED_SYMBOL(DrawVariableResistorH, 16)
KV_LABELLED_SYMBOL(DrawMonitorNodeDot, 17)
KV_LABELLED_SYMBOL(DrawGround, 18)
KV_LABELLED_SYMBOL(DrawVariableInductorH, 19)
KV_LABELLED_SYMBOL(DrawInvertingAmpRight, 20)
KV_LABELLED_SYMBOL(DrawNonInvertingAmpRight, 21)
KV_LABELLED_SYMBOL(DrawSeriesRCH, 22)
KV_LABELLED_SYMBOL(DrawParallelRCV, 23)
KV_LABELLED_SYMBOL(DrawParallelRLV, 24)
KV_LABELLED_SYMBOL(DrawGroundLeft, 25)
KV_LABELLED_SYMBOL(DrawGroundRight, 26)
KV_LABELLED_SYMBOL(DrawDelayBlock, 27)
KV_LABELLED_SYMBOL(DrawDifferentialAmp, 28)
KV_LABELLED_SYMBOL(DrawFilterBlock, 29)
KV_LABELLED_SYMBOL(DrawInvertingAmpLeft, 30)
KV_LABELLED_SYMBOL(DrawNonInvertingAmpLeft, 31)
KV_LABELLED_SYMBOL(DrawDifferentialAmpLeft, 32)
#undef KV_LABELLED_SYMBOL

int32_t DrawFilterDiagramGlyphA(plat::Dc& dc, int32_t a, int32_t b) {
  const Sketch s{dc, a, b, false};
  OutputTerminal(s);
  s.Line(22, 28, 29, 28);
  s.Line(25, 26, 25, 32);
  return 0;
}

int32_t DrawFilterDiagramGlyphB(plat::Dc& dc, int32_t a, int32_t b) {
  const Sketch s{dc, a, b, false};
  OutputTerminal(s);
  s.Line(22, 28, 28, 28);
  return 0;
}

}  // namespace kv
