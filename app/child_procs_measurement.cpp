// Window procedures of the measurement laboratory's MDI children and of the
// digital filter, equalizer and room-correction screens. Each handles what its
// class adds; the shared rules (child_window_rules.h) do the rest.
#include <algorithm>
#include <cstdio>

#include "app/child_procs.h"
#include "records/driver_record.h"
#include "dsp/screens/room_correction_plot.h"
#include "measurement/measurement_view_painter.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_cycle.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/impulse_window.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

using plat::LParam;
using plat::LResult;
using plat::Message;
using plat::WParam;
namespace Msg = plat::Msg;

constexpr int32_t kCepstrumScrollMax = 700;
constexpr int32_t kCepstrumBlock = 750;  // samples per shown block
constexpr double kCepstrumSampleRate = 48000.0;

// The CSD, tone-burst and spectrogram windows: the hourglass while a saved
// buffer is being measured.
LResult TimeFrequencyWindowProc(int32_t id, plat::Hwnd window, Message message, WParam wParam,
                                LParam lParam) {
  if (message != Msg::MouseMove) return ChildWindowDefault(id, window, message, wParam, lParam);
  LResult ignored = 0;
  HandleAreaCopy(id, window, message, wParam, lParam, &ignored);
  if (MlsSettings.useSavedBuffer == 1 && MlsDeviceBusy())
    plat::SetCursor(window, plat::Cursor::Wait);
  return 0;
}

// Cepstrum editor read-out: zoom factor x 1000 x the sample, the time at 48 kHz.
void SetCepstrumTitle(plat::Hwnd window) {
  const CepstrumEdit& e = CepstrumEditState;
  const int32_t index = e.scrollOrigin * kCepstrumBlock + e.cursor;
  const int32_t factor = e.zoom >= 1 && e.zoom <= 5 ? (1 << e.zoom) : 1;
  const float sample =
      e.samples != nullptr && index >= 0 && index < e.sampleCount ? e.samples[index] : 0.0f;
  char text[256];
  std::snprintf(text, sizeof text, "%s  %s = %.3f, Time = %.2f ms, Bin = %d", "Cepstrum Editor",
                "Cepstrum", double(factor) * 1000.0 * double(sample),
                double(index) * 1000.0 / kCepstrumSampleRate, index);
  plat::SetWindowText(window, text);
}

}  // namespace

LResult DigitalFilterDesignWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                      LParam lParam) {
  constexpr int32_t id = kWinDigitalFilterDesign;
  // The filter screen may have used another grid; the system range's comes back.
  if (message == Msg::Destroy)
    ComputeSystemFrequencyGrid(FrequencyRangeCodes[0], FrequencyRangeCodes[1],
                               ChildClientSize[id].width);
  return ChildWindowDefault(id, window, message, wParam, lParam);
}

LResult MlsImpulseResponseWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                     LParam lParam) {
  constexpr int32_t id = kWinMlsImpulseResponse;
  ImpulseView& view = ImpulseViewState;
  switch (message) {
    case Msg::Create:
      plat::SetScrollRange(window, plat::kBarHorizontal, 0, kImpulseViewLastOrigin);
      plat::SetScrollPos(window, plat::kBarHorizontal, view.scrollOrigin);
      break;
    case Msg::HScroll: {
      // The thumb's position past 65535 (a second at 96 kHz) is read from the bar itself.
      const uint32_t code = plat::LowWord(wParam);
      const bool thumb = code == plat::kScrollThumbPosition || code == plat::kScrollThumbTrack;
      view.scrollOrigin =
          thumb ? std::clamp(plat::GetScrollTrackPos(window, plat::kBarHorizontal), 0,
                             kImpulseViewLastOrigin)
                : ScrollTargetWithin(view.scrollOrigin, wParam, 50, 750, 0,
                                     kImpulseViewLastOrigin);
      if (view.scrollOrigin != plat::GetScrollPos(window, plat::kBarHorizontal)) {
        RefreshImpulseWindow();
        plat::SetScrollPos(window, plat::kBarHorizontal, view.scrollOrigin);
        SetChildTitle(id, window);
      }
      return 0;
    }
    case Msg::KeyDown:
      OnImpulseWindowKey(window, plat::LowWord(wParam));
      return plat::DefWindowProc(window, message, wParam, lParam);
    case Msg::LButtonDown:
      OnImpulseWindowClick(window, lParam, 0);
      return 0;
    case Msg::RButtonDown:
      OnImpulseWindowClick(window, lParam, 1);
      return 0;
    default:
      break;
  }
  return ChildWindowDefault(id, window, message, wParam, lParam);
}

LResult CsdFrequencyDomainWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                     LParam lParam) {
  return TimeFrequencyWindowProc(kWinCsdFrequencyDomain, window, message, wParam, lParam);
}

LResult CsdToneBurstWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  return TimeFrequencyWindowProc(kWinCsdToneBurst, window, message, wParam, lParam);
}

LResult SpectrogramWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  return TimeFrequencyWindowProc(kWinSpectrogram, window, message, wParam, lParam);
}

LResult WaveletSpectrogramWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                     LParam lParam) {
  if (message == Msg::Command) return 0;
  return ChildWindowDefault(kWinWaveletSpectrogram, window, message, wParam, lParam);
}

LResult TsFrequencyDomainWindowProc(plat::Hwnd window, Message message, WParam wParam,
                                    LParam lParam) {
  constexpr int32_t id = kWinTsFrequencyDomain;
  if (message != Msg::MouseMove) return ChildWindowDefault(id, window, message, wParam, lParam);
  const int32_t bin = FrequencyReadoutBin(id, lParam);
  char text[256];
  if (bin >= 0 && CurrentDriverRecord != nullptr) {
    const DriverRecordCurves& c = CurrentDriverRecord->curves;
    std::snprintf(text, sizeof text, "%s, Zin = %.2f Ohm, Phase = %.2f deg, Freq = %.1f Hz, i = %d",
                  "TS Frequency Domain", double(c.impedance[bin]), double(c.impedance_phase[bin]),
                  double(FrequencyGrid[bin]), bin);
  } else {
    std::snprintf(text, sizeof text, "%s ", "TS Frequency Domain");
  }
  plat::SetWindowText(window, text);
  return 0;
}

LResult RoomCorrectionWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  constexpr int32_t id = kWinRoomCorrectionPlot;
  switch (message) {
    case Msg::KeyDown:
      DrawRoomCorrectionCursorA(plat::LowWord(wParam));
      plat::SetWindowText(window, "Digital Room Correction");
      return plat::DefWindowProc(window, message, wParam, lParam);
    case Msg::MouseMove:
    case Msg::LButtonDown:
    case Msg::LButtonUp: {
      LResult result = 0;
      if (!HandleAreaCopy(id, window, message, wParam, lParam, &result))
        DrawRoomCorrectionCursorB(message, lParam);
      return 0;
    }
    default:
      return ChildWindowDefault(id, window, message, wParam, lParam);
  }
}

LResult CepstrumEditorWindowProc(plat::Hwnd window, Message message, WParam wParam, LParam lParam) {
  constexpr int32_t id = kWinCepstrumEditor;
  CepstrumEdit& edit = CepstrumEditState;
  switch (message) {
    case Msg::Create:
      plat::SetScrollRange(window, plat::kBarHorizontal, 0, kCepstrumScrollMax);
      plat::SetScrollPos(window, plat::kBarHorizontal, edit.scrollOrigin);
      break;
    case Msg::HScroll:
      edit.scrollOrigin =
          std::clamp(ScrollTarget(edit.scrollOrigin, wParam, 1, 1), 0, kCepstrumScrollMax);
      if (edit.scrollOrigin == plat::GetScrollPos(window, plat::kBarHorizontal)) return 0;
      plat::SetScrollPos(window, plat::kBarHorizontal, edit.scrollOrigin);
      plat::InvalidateWindow(window, true);
      SetCepstrumTitle(window);
      return 0;
    case Msg::MouseMove:
    case Msg::LButtonDown:
    case Msg::LButtonUp:
      switch (edit.tool) {
        case 0:
          edit.cursor = CepstrumEditCopyFromCursor(message, lParam);
          break;
        case 1:
          edit.cursor = CepstrumEditLineDraw(message, lParam);
          break;
        case 2:
          edit.cursor = CepstrumEditSmoothFromCursor(message, lParam);
          break;
        default:
          break;
      }
      SetCepstrumTitle(window);
      return 0;
    default:
      break;
  }
  return ChildWindowDefault(id, window, message, wParam, lParam);
}

}  // namespace kv
