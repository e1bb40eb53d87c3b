// The "Your Room" run. A run holds no device context across the queue: the user may close or
// resize the analyser window at any frequency, so each point is drawn through a context taken
// for it.
#include "room/image/room_only_run.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "records/record_text.h"
#include "room/image/room_check.h"
#include "room/image/room_image_model.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {

namespace {

bool g_running = false;
bool g_abort = false;

// The run's flags for its duration. The run pumps the queue once per frequency, so it holds a
// computation scope: the frame's close asks it to stop and comes back once it has ended.
class RunningFlag {
 public:
  RunningFlag() {
    g_running = true;
    g_abort = false;
  }
  ~RunningFlag() {
    g_running = false;
    g_abort = false;
  }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  plat::ComputationScope scope_;
};

// Draws with the buffer's pen into the analyser, when it is open: the segment from `from` to
// `to`, or with `legend` the slot's legend row.
void DrawIntoAnalyser(const ImagePlotScale& scale, int32_t slot, plat::Point from, plat::Point to,
                      bool legend) {
  const plat::Hwnd window = ImageAnalyserWindow();
  if (window == nullptr) return;
  plat::Dc* dc = plat::GetDc(window);
  if (dc == nullptr) return;
  const plat::Pen oldPen = dc->SelectPen(ImageCurvePen(ImageMethodCurveStore[slot]));
  const plat::Font oldFont = dc->SelectFont(SharedGdiObjects.FontHelv);
  const plat::BkMode oldMode = dc->SetBkMode(plat::BkMode::Transparent);
  if (legend) {
    DrawImageLegendRow(*dc, scale, slot);
  } else {
    dc->MoveTo(from.x, from.y);
    dc->LineTo(to.x, to.y);
  }
  dc->SetBkMode(oldMode);
  dc->SelectFont(oldFont);
  dc->SelectPen(oldPen);
  plat::ReleaseDc(window, dc);
}

void ShowBinTitle(int32_t bin) {
  const plat::Hwnd window = ImageAnalyserWindow();
  if (window == nullptr) return;
  char title[64];
  std::snprintf(title, sizeof title, "%s  F=%.1f", kImageAnalyserTitle,
                double(ImageGridFrequencies()[size_t(bin)]));
  plat::SetWindowText(window, title);
}

// The queue handled once; true when the run is to stop (its "Abort", the frame's close, a quit).
bool AbortAsked() {
  if (plat::PumpMessages()) g_abort = true;
  return g_abort;
}

}  // namespace

plat::Hwnd ImageAnalyserWindow() {
  const plat::Hwnd window = WindowHandle(kWinImageMethodAnalyser);
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

bool ImageMethodRunning() {
  return g_running;
}

void AbortImageMethodRun() {
  if (g_running) g_abort = true;
}

int32_t RunImageMethodRoomOnly(plat::Hwnd control, int32_t slot,
                               const float penWords[kImagePenWords], const char* legend) {
  if (g_running || slot < 0 || slot >= kImageCurveBuffers || ImageMethodCurveStore == nullptr)
    return kImageRunRefused;
  RefreshRoomPositions();
  if (ValidateRoomAndListModes(control) == 0) return kImageRunRefused;
  return RunImageCurve(slot, penWords, legend, nullptr);
}

int32_t RunImageCurve(int32_t slot, const float penWords[kImagePenWords], const char* legend,
                      const std::complex<double>* factors) {
  if (g_running || slot < 0 || slot >= kImageCurveBuffers || ImageMethodCurveStore == nullptr)
    return kImageRunRefused;
  const ImagePlotScale scale = CurrentImagePlotScale();
  RunningFlag running;
  float* buffer = ImageMethodCurveStore[slot];
  buffer[kImageUsedWord] = 1.0f;
  for (int32_t k = 0; k < kImagePenWords; ++k) buffer[kImagePenWord + k] = penWords[k];
  CopyFieldText(ImageMethodLegends[slot], kImageLegendBytes, legend != nullptr ? legend : "");
  BuildImageDistanceTables();
  RoomImage.truncationDb = -1.0;
  // The room's own levels, apart from any factor: what the images left out are measured against.
  std::vector<float> roomLevels(size_t(kGridPoints), 0.0f);

  plat::Point previous{};
  for (int32_t j = 0; j < kGridPoints; ++j) {
    RoomImage.re = 0.0f;
    RoomImage.im = 0.0f;
    ShowBinTitle(j);
    if (AbortAsked()) {
      for (int32_t rest = j; rest < kGridPoints; ++rest) buffer[rest] = kImageFloorDb;
      // Stopped for the program's close: no message before the exit question.
      if (!plat::ComputationStopRequested()) WarnUser(ImageAnalyserWindow(), kImageRunAbortedText);
      return kImageRunAborted;
    }
    SumImageSources(j);
    std::complex<double> p(RoomImage.re, RoomImage.im);
    roomLevels[size_t(j)] = float(10.0 * std::log10(std::norm(p) + 1e-16));
    if (factors != nullptr) p *= factors[j];
    buffer[j] = float(10.0 * std::log10(std::norm(p) + 1e-16));
    const plat::Point point = ImageCurvePoint(scale, j, buffer[j]);
    DrawIntoAnalyser(scale, slot, j == 0 ? point : previous, point, false);
    previous = point;
  }
  DrawIntoAnalyser(scale, slot, {}, {}, true);
  RoomImage.truncationDb = ImageTruncationErrorDb(
      TruncatedImageMagnitude(ReadRoomSize(), ReadWallReflection(), RoomImage.speaker,
                              RoomImage.microphone, RoomImage.imagesPerAxis),
      roomLevels.data(), kGridPoints);
  return kImageRunDone;
}

}  // namespace kv
