// Registration of the window classes: "Frame" first, then the 54 child classes
// in their fixed order. A child class whose window procedure is not written
// yet gets the plain procedure, which leaves every message to the default.
#include <array>
#include <string_view>

#include "app/frame.h"
#include "app/shared_gdi.h"
#include "app/startup.h"

namespace kv {
namespace {

plat::LResult PlainChildProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  return plat::DefWindowProc(window, message, wParam, lParam);
}

struct ChildClass {
  const char* name;
  bool doubleClicks;
  plat::WndProc proc;
};

// Registration order. Double clicks are off for the enclosure, driver-editor,
// transfer-function, crossover frequency/time, system frequency/time and
// image-method windows.
constexpr std::array<ChildClass, 54> kChildClasses = {{
    {"Child_1", false, PlainChildProc},  {"Child_2", false, PlainChildProc},
    {"Child_3", false, PlainChildProc},  {"Child_4", false, PlainChildProc},
    {"Child_5", false, PlainChildProc},  {"Child_6", true, PlainChildProc},
    {"Child_8", true, PlainChildProc},   {"Child_9", false, PlainChildProc},
    {"Child_10", false, PlainChildProc}, {"Child_11", true, PlainChildProc},
    {"Child_12", true, PlainChildProc},  {"Child_13", false, PlainChildProc},
    {"Child_14", false, PlainChildProc}, {"Child_15", true, PlainChildProc},
    {"Child_17", false, PlainChildProc}, {"Child_18", true, PlainChildProc},
    {"Child_21", true, PlainChildProc},  {"Child_22", true, PlainChildProc},
    {"Child_23", true, PlainChildProc},  {"Child_24", true, PlainChildProc},
    {"Child_25", true, PlainChildProc},  {"Child_26", true, PlainChildProc},
    {"Child_29", true, PlainChildProc},  {"Child_31", true, PlainChildProc},
    {"Child_32", true, PlainChildProc},  {"Child_33", true, PlainChildProc},
    {"Child_34", true, PlainChildProc},  {"Child_35", true, PlainChildProc},
    {"Child_43", true, PlainChildProc},  {"Child_44", true, PlainChildProc},
    {"Child_45", true, PlainChildProc},  {"Child_46", true, PlainChildProc},
    {"Child_47", true, PlainChildProc},  {"Child_49", true, PlainChildProc},
    {"Child_50", true, PlainChildProc},  {"Child_51", true, PlainChildProc},
    {"Child_52", true, PlainChildProc},  {"Child_53", true, PlainChildProc},
    {"Child_54", true, PlainChildProc},  {"Child_57", true, PlainChildProc},
    {"Child_58", true, PlainChildProc},  {"Child_60", true, PlainChildProc},
    {"Child_61", true, PlainChildProc},  {"Child_62", true, PlainChildProc},
    {"Child_63", true, PlainChildProc},  {"Child_64", true, PlainChildProc},
    {"Child_65", true, PlainChildProc},  {"Child_66", true, PlainChildProc},
    {"Child_67", true, PlainChildProc},  {"Child_68", true, PlainChildProc},
    {"Child_69", true, PlainChildProc},  {"Child_70", true, PlainChildProc},
    {"Child_71", true, PlainChildProc},  {"Child_72", true, PlainChildProc},
}};

bool IsCircuitPreview(const char* name) {
  const std::string_view n(name);
  return n == "Child_53" || n == "Child_54";
}

}  // namespace

int32_t ChildClassCount() {
  return int32_t(kChildClasses.size());
}

const char* ChildClassName(int32_t index) {
  if (index < 0 || index >= ChildClassCount()) return "";
  return kChildClasses[size_t(index)].name;
}

void RegisterWindowClasses() {
  plat::WindowClass frame;
  frame.name = kFrameClassName;
  frame.proc = FrameWndProc;
  frame.style = plat::kClassRedrawOnSize | plat::kClassDblClks;
  frame.extraWords = 0;
  frame.background = BackgroundBrush.colour;
  plat::RegisterClass(frame);

  for (const ChildClass& c : kChildClasses) {
    plat::WindowClass wc;
    wc.name = c.name;
    wc.proc = c.proc;
    wc.style = plat::kClassRedrawOnSize | (c.doubleClicks ? plat::kClassDblClks : 0u);
    wc.extraWords = 2;
    // The circuit previews are drawn on white.
    wc.background = IsCircuitPreview(c.name) ? plat::Rgb(255, 255, 255) : BackgroundBrush.colour;
    plat::RegisterClass(wc);
  }
}

}  // namespace kv
