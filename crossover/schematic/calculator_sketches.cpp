// The calculator sketches. Every painter fills its frame with the sketch colour (a rectangle
// in the context's default pen), selects the shared black pen and "Helv" font, and draws
// symbols, wires and texts at fixed pixel positions from the frame's top-left corner.
#include "crossover/schematic/calculator_sketches.h"

#include <initializer_list>
#include <iterator>

#include "crossover/schematic/cad_symbols.h"
#include "platform/dialog.h"
#include "shell/shared_gdi.h"

namespace kv {

namespace {

constexpr const char* kSketchClass = "CalculatorSketch";

struct Text {
  const char* text;
  int32_t x, y;
};
struct Wire {
  int32_t x1, y1, x2, y2;
};

void Texts(plat::Dc& dc, std::initializer_list<Text> texts) {
  for (const Text& t : texts) dc.TextOut(t.x, t.y, t.text);
}
void Wires(plat::Dc& dc, std::initializer_list<Wire> wires) {
  for (const Wire& w : wires) {
    dc.MoveTo(w.x1, w.y1);
    dc.LineTo(w.x2, w.y2);
  }
}

// The common frame: background, optional driver frame, pen and font; `draw` in between.
template <typename Draw>
int32_t Paint(plat::Hwnd control, bool driverFrame, Draw draw) {
  if (control == nullptr || !plat::IsWindow(control)) return 0;
  plat::Dc* dc = plat::GetDc(control);
  if (dc == nullptr) return 0;
  const plat::Rect r = plat::GetClientRect(control);
  const plat::Brush oldBrush = dc->SelectBrush(plat::SolidBrush(kSketchFill));
  dc->Rectangle(r.left, r.top, r.right, r.bottom);
  if (driverFrame) dc->Rectangle(65, 5, r.right - 10, r.bottom - 5);
  dc->SelectBrush(plat::HollowBrush());
  const plat::Pen oldPen = dc->SelectPen(SharedGdiObjects.PenBlack1);
  const plat::Font oldFont = dc->SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc->SetBkMode(plat::BkMode::Transparent);
  dc->SetTextColour(plat::Rgb(0, 0, 0));
  draw(*dc);
  dc->SetBkMode(oldMode);
  dc->SelectFont(oldFont);
  dc->SelectPen(oldPen);
  dc->SelectBrush(oldBrush);
  plat::ReleaseDc(control, dc);
  return 0;
}

// The driver's equivalent circuit and its legend, shared by the Zobel and notch sketches.
void DriverModel(plat::Dc& dc) {
  DrawInputPort(dc, 20, 20);
  DrawGround(dc, 40, 60);
  DrawResistorH(dc, 70, 20);
  DrawParallelRLH(dc, 110, 20);
  DrawParallelRLCV(dc, 150, 40);
  DrawGround(dc, 150, 80);
  Wires(dc, {{21, 20, 70, 20}, {150, 20, 150, 40}});
  Texts(dc, {{"Re", 75, 28},
             {"Le", 105, 28},
             {"Rel", 105, 42},
             {"Res", 122, 28},
             {"Lces", 105, 54},
             {"Cmes", 105, 66},
             {"Driver", 150, 6},
             {"Re=VC (DC) resistance", 165, 20},
             {"Le=VC inductance", 165, 32},
             {"Rel='Eddy resistance'", 165, 44},
             {"Res=Susp. resistance", 165, 56},
             {"Lces=Due to comliance", 165, 68},
             {"Cmes=Due to mass", 165, 80}});
}

// One lattice drawing; `second` picks the second-order arms, dy its offset.
void Lattice(plat::Dc& dc, bool second) {
  const int32_t dy = second ? 200 : 0;
  DrawInputPort(dc, 20, 80 + dy);
  if (second) {
    DrawParallelRLCV(dc, 20, 240);
    DrawSeriesLRCV(dc, 20, 280);
    DrawParallelRLCV(dc, 60, 280);
    DrawSeriesLRCV(dc, 60, 240);
  } else {
    DrawSeriesLRV(dc, 20, 40);
    DrawCapacitorV(dc, 20, 80);
    DrawSeriesLRV(dc, 60, 80);
    DrawCapacitorV(dc, 60, 40);
  }
  DrawGroundRight(dc, 60, 80 + dy);
  DrawFilterDiagramGlyphA(dc, 86, 26 + dy);
  DrawFilterDiagramGlyphB(dc, 86, 106 + dy);
  DrawResistorV(dc, 100, 60 + dy);
  dc.MoveTo(20, 40 + dy);
  dc.LineTo(100, 40 + dy);
  dc.LineTo(100, 60 + dy);
  dc.MoveTo(20, 120 + dy);
  dc.LineTo(100, 120 + dy);
  dc.LineTo(100, 100 + dy);
  if (second) {
    Texts(dc, {{"Second Order Lattice", 10, 180},
               {"L1", 37, 245},
               {"C1", 37, 260},
               {"C2", 25, 285},
               {"L2", 25, 300},
               {"C2", 65, 245},
               {"L2", 65, 260},
               {"L1", 75, 285},
               {"C1", 75, 300},
               {"Rload", 106, 275}});
  } else {
    Texts(dc, {{"First Order Lattice Network", 10, 5},
               {"L1", 30, 50},
               {"C1", 30, 100},
               {"C1", 70, 50},
               {"L1", 70, 100},
               {"Rload", 106, 80}});
  }
}

plat::LResult SketchProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                         plat::LParam lParam) {
  if (message == plat::Msg::Paint) {
    plat::BeginPaint(window);
    plat::EndPaint(window);
    if (const auto painter = reinterpret_cast<FramePainter>(plat::GetUserData(window)))
      painter(window);
    return 0;
  }
  // The picture is part of its dialog: the dialog's right click and area copy work over it
  // too, so the mouse goes on to the dialog at the point in the dialog's client area.
  switch (message) {
    case plat::Msg::LButtonDown:
    case plat::Msg::LButtonUp:
    case plat::Msg::LButtonDblClk:
    case plat::Msg::RButtonDown:
    case plat::Msg::RButtonUp:
    case plat::Msg::RButtonDblClk:
    case plat::Msg::MouseMove:
      if (const plat::Hwnd dialog = plat::GetParent(window)) {
        const plat::Point screen = plat::ClientToScreen(
            window, {plat::LowSigned(lParam), plat::HighSigned(lParam)});
        const plat::Point p = plat::ScreenToClient(dialog, screen);
        return plat::SendMessage(dialog, message, wParam, plat::MakeLParam(p.x, p.y));
      }
      break;
    default:
      break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int32_t DrawLPadSketch(plat::Hwnd control) {
  return Paint(control, false, [](plat::Dc& dc) {
    DrawInputPort(dc, 20, 20);
    DrawResistorH(dc, 60, 20);
    DrawResistorV(dc, 110, 20);
    DrawGround(dc, 110, 60);
    DrawDriver(dc, 176, 20);
    DrawGround(dc, 176, 60);
    Wires(dc, {{21, 20, 60, 20}, {100, 20, 176, 20}});
    Texts(dc, {{"Rin-->", 20, 50},
               {"Rs=?", 65, 2},
               {"Rp=?", 75, 35},
               {"Re", 155, 35},
               {"Rin=Re if the calculated Rp & Rs are used", 10, 90}});
  });
}

int32_t DrawZobelSketch(plat::Hwnd control) {
  return Paint(control, true, [](plat::Dc& dc) {
    DriverModel(dc);
    DrawSeriesRCV(dc, 40, 20);
    Texts(dc, {{"Rz=?", 7, 40}, {"Cz=?", 7, 55}});
  });
}

int32_t DrawNotchSketch(plat::Hwnd control) {
  return Paint(control, true, [](plat::Dc& dc) {
    DriverModel(dc);
    DrawSeriesLRCV(dc, 40, 20);
    Texts(dc, {{"Ls=?", 7, 34}, {"Rs=?", 7, 46}, {"Cs=?", 7, 58}});
  });
}

int32_t DrawBumpCurveSketch(plat::Hwnd control) {
  return Paint(control, false, [](plat::Dc& dc) {
    static constexpr plat::Point kAxes[] = {{10, 10}, {10, 100}, {200, 100}};
    static constexpr plat::Point kArrowUp[] = {{8, 13}, {10, 10}, {13, 14}};
    static constexpr plat::Point kArrowRight[] = {{197, 97}, {200, 100}, {196, 103}};
    static constexpr plat::Point kBump[] = {{20, 50},  {80, 50},  {83, 48},  {86, 45},  {89, 41},
                                            {92, 36},  {95, 32},  {98, 29},  {101, 27}, {104, 26},
                                            {107, 26}, {110, 27}, {113, 29}, {116, 32}, {119, 36},
                                            {122, 41}, {125, 45}, {128, 48}, {131, 50}, {170, 50}};
    dc.Polyline(kAxes, 3);
    dc.Polyline(kArrowUp, 3);
    dc.Polyline(kArrowRight, 3);
    dc.Polyline(kBump, int32_t(std::size(kBump)));
    const plat::Pen black = dc.SelectPen(SharedGdiObjects.PenGreenDotted);
    Wires(dc, {{80, 50, 130, 50},
               {106, 24, 106, 60},
               {89, 20, 89, 105},
               {122, 20, 122, 105},
               {50, 41, 160, 41}});
    dc.SelectPen(black);
    Texts(dc, {{"Amplitude", 16, 10},
               {"[dB]", 16, 22},
               {"Frequency [Hz]", 210, 90},
               {"Fo", 103, 60},
               {"Fl", 91, 88},
               {"Fh", 125, 88},
               {"Ao", 102, 11},
               {"Al", 76, 27},
               {"Ah", 125, 27},
               {"Ao=Bump heigth at Fo", 175, 20},
               {"Al=Bump heigth at Fl", 175, 32},
               {"Ah=Bump heigth at Fh", 175, 44},
               {"Fo = sqrt( Fl * Fh )", 175, 56},
               {"Al = Ah", 175, 68}});
  });
}

int32_t DrawBumpCircuitSketch(plat::Hwnd control) {
  return Paint(control, false, [](plat::Dc& dc) {
    DrawInputPort(dc, 20, 20);
    DrawParallelRLCH(dc, 40, 20);
    DrawDriver(dc, 80, 20);
    DrawGround(dc, 80, 60);
    Wires(dc, {{21, 20, 40, 20}});
    Texts(dc, {{"Lp", 45, 32}, {"Rp,Cp", 40, 45}, {"Re", 85, 63}, {"Re=Load resistance", 7, 90}});
  });
}

int32_t DrawLatticeSketch(plat::Hwnd control) {
  return Paint(control, false, [](plat::Dc& dc) {
    Lattice(dc, false);
    Lattice(dc, true);
  });
}

plat::Hwnd MakePaintedFrame(plat::Hwnd dialog, int32_t id, const char* className,
                            plat::Colour background, FramePainter painter) {
  const plat::Hwnd place = plat::GetDlgItem(dialog, id);
  if (place == nullptr) return nullptr;
  if (!plat::IsClassRegistered(className)) {
    plat::WindowClass c;
    c.name = className;
    c.proc = SketchProc;
    c.background = background;
    plat::RegisterClass(c);
  }
  const plat::Rect r = plat::GetWindowRect(place);
  const plat::Hwnd frame = plat::CreateWindow(className, "", plat::kStyleVisible, r.left, r.top,
                                              r.Width(), r.Height(), dialog);
  if (frame != nullptr) plat::SetUserData(frame, reinterpret_cast<intptr_t>(painter));
  return frame;
}

plat::Hwnd MakeSketchFrame(plat::Hwnd dialog, int32_t id, FramePainter painter) {
  return MakePaintedFrame(dialog, id, kSketchClass, kSketchFill, painter);
}

}  // namespace kv
