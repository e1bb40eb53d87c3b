// The shared steps of the block elements' value dialogs.
#include "crossover/schematic/filter_module_dialog_support.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/screen_copy.h"
#include "store/preferences.h"

namespace kv {

std::string FormatValueText(const char* format, float value) {
  char text[64];  // "%f" of the largest float is 46 characters
  std::snprintf(text, sizeof text, format, double(value));
  return text;
}

std::string DelayDistanceText(float delay_ms) {
  const double c = CheckedSpeedOfSound();
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", c * 0.1 * double(delay_ms));
  return text;
}

int32_t ListRowOf(float code, int32_t rows) {
  if (!(code > -1.0f && code < float(rows))) return -1;
  return int32_t(code);
}

bool ReadValueEdit(plat::Hwnd dialog, int32_t id, float* value) {
  const std::string text = plat::GetDlgItemText(dialog, id);
  double v = 0.0;
  const bool blank = text.find_first_not_of(" \t") == std::string::npos;
  if (!blank && !ValueTextFault("", text.c_str(), -double(FLT_MAX), double(FLT_MAX), "", &v)
                     .empty()) {
    WarnUser(dialog, "Data Error");
    plat::SetFocus(plat::GetDlgItem(dialog, id));
    return false;
  }
  *value = float(v);
  return true;
}

plat::LResult BlockDialogMessage(const BlockDialogSteps& steps, plat::Hwnd dialog,
                                 plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::Msg::InitDialog:
      steps.init(dialog);
      return 1;
    case plat::Msg::Close:  // the close box: typed texts are dropped
      plat::EndDialog(dialog, 1);
      return 0;
    case plat::Msg::Destroy:
      if (steps.destroy == nullptr) break;
      steps.destroy(dialog);
      return 0;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 0;
    case plat::Msg::Command: {
      const int32_t id = int32_t(plat::LowWord(wParam));
      if (id == plat::kIdOk)
        steps.done(dialog);
      else if (id == plat::kIdCancel)
        plat::EndDialog(dialog, 2);
      else
        steps.command(dialog, id, plat::HighWord(wParam));
      return 0;
    }
    default:
      break;
  }
  return plat::DefWindowProc(dialog, message, wParam, lParam);
}

}  // namespace kv
