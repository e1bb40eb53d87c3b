// The step rules and the value edits' stepping procedures. The live re-solve that follows a
// step belongs to the plots; it is installed at start-up.
#include "crossover/schematic/value_stepping.h"

#include <algorithm>
#include <cstdio>

#include "store/cad_store.h"
#include "records/component_value_ranges.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_component_values.h"
#include "shell/kept_edit_texts.h"
#include "shell/window_handles.h"

namespace kv {

// ---- The step rule ------------------------------------------------------------------------

float StepValue(float value, StepKind kind, bool up, bool fine, float floor) {
  if (kind == StepKind::SignedDb) {
    const float step = fine ? kFineDbStep : kCoarseDbStep;
    return up ? value + step : value - step;
  }
  const float factor = 1.0f + (fine ? kFineStep : kCoarseStep);
  float v = up ? value * factor : value / factor;
  if (kind == StepKind::Delay) {
    if (v < 0.0f) v = 0.0f;
  } else if (!(v >= floor)) {
    v = floor;  // also a NaN
  }
  return v;
}

float KeepInComponentRange(int32_t element, int32_t parameter, float value) {
  if (element < 0 || element >= kCadMaxElements || !CadTablesExist()) return value;
  const ComponentValueRange* range = ComponentValueRangeOf(CadElements[element]->type, parameter);
  if (range == nullptr) return value;
  return std::clamp(value, float(range->low), float(range->high));
}

int32_t StepDirection(plat::Message message, plat::WParam wParam, uint32_t upKey,
                      uint32_t downKey) {
  if (message == plat::Msg::KeyDown) {
    if (wParam == upKey) return 1;
    if (wParam == downKey) return -1;
    return 0;
  }
  if (message == plat::Msg::MouseWheel) return plat::HighSigned(wParam) > 0 ? 1 : -1;
  return 0;
}

bool FineStep(plat::Message message, plat::WParam wParam) {
  if (message == plat::Msg::MouseWheel && (plat::LowWord(wParam) & plat::kMouseControl) != 0)
    return true;
  return plat::IsKeyDown(plat::Key::Control);
}

// ---- The value dialogs' edits -------------------------------------------------------------

plat::WndProc ValueEditSavedProcs[3] = {nullptr, nullptr, nullptr};

namespace {

// A step stays below the top of the parameter's range as it stays above the floor, and the
// stepped text becomes the edit's last accepted one.
plat::LResult StepEdit(int32_t parameter, int32_t id, plat::Hwnd edit, plat::Message message,
                       plat::WParam wParam, plat::LParam lParam) {
  const int32_t direction = StepDirection(message, wParam, plat::Key::Up, plat::Key::Down);
  if (direction == 0 || EditedElementIndex < 0 || EditedElementIndex >= kCadMaxElements ||
      !CadTablesExist())
    return plat::CallControlDefault(edit, message, wParam, lParam);
  float& p = CadValueRecords[EditedElementIndex]->parameters[parameter];
  p = KeepInComponentRange(
      EditedElementIndex, parameter,
      StepValue(p, StepKind::Magnitude, direction > 0, FineStep(message, wParam), kValueEditFloor));
  char text[64];
  std::snprintf(text, sizeof text, "%f", double(p));
  plat::SetWindowText(edit, text);
  KeptTextOf(plat::GetParent(edit), id) = {text, false};
  ResolveAndRefreshCadPlots();
  return 0;
}

struct EditBinding {
  int32_t id;
  plat::WndProc proc;
};
constexpr EditBinding kEditBindings[3] = {{kValueEditParam0, ComponentValueEditProc},
                                          {kValueEditParam2, ComponentValueEdit2Proc},
                                          {kValueEditParam1, ComponentValueEdit3Proc}};

}  // namespace

plat::LResult ComponentValueEditProc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam) {
  return StepEdit(0, kValueEditParam0, edit, message, wParam, lParam);
}
plat::LResult ComponentValueEdit2Proc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam) {
  return StepEdit(2, kValueEditParam2, edit, message, wParam, lParam);
}
plat::LResult ComponentValueEdit3Proc(plat::Hwnd edit, plat::Message message, plat::WParam wParam,
                                      plat::LParam lParam) {
  return StepEdit(1, kValueEditParam1, edit, message, wParam, lParam);
}

void SubclassValueEdits(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 3; ++k) {
    const plat::Hwnd edit = plat::GetDlgItem(dialog, kEditBindings[k].id);
    if (edit != nullptr && plat::SubclassControl(edit, kEditBindings[k].proc))
      ValueEditSavedProcs[k] = kEditBindings[k].proc;
  }
}

void RestoreValueEdits(plat::Hwnd dialog) {
  for (int32_t k = 0; k < 3; ++k) {
    const plat::Hwnd edit = plat::GetDlgItem(dialog, kEditBindings[k].id);
    if (edit != nullptr) plat::SubclassControl(edit, nullptr);
    ValueEditSavedProcs[k] = nullptr;
  }
}

bool ValueEditsSubclassed() {
  for (const plat::WndProc p : ValueEditSavedProcs)
    if (p != nullptr) return true;
  return false;
}

// ---- The live re-solve --------------------------------------------------------------------

namespace {
int32_t (*CadPlotResolver)() = nullptr;
}  // namespace

void InstallCadPlotResolver(int32_t (*resolver)()) {
  CadPlotResolver = resolver;
}

int32_t ResolveAndRefreshCadPlots() {
  return CadPlotResolver != nullptr ? CadPlotResolver() : 0;
}

}  // namespace kv
