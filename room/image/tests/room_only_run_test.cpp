// The "Your Room" run end to end: the stored curve of a room with (almost) only the direct
// sound against 1/r, the picture at the pixels the plot mapping predicts, an abort pressed in
// bin 100, a refused room that changes nothing, a run with the analyser closed, and the
// frame's menu commands and close while a run computes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/clipboard.h"
#include "resources/command_ids.h"
#include "room/image/tests/image_test_support.h"
#include "shell/child_creators.h"
#include "shell/window_handles.h"

namespace kv {
namespace {

constexpr float kPen[kImagePenWords] = {0, 0, 200, 1, 1};
constexpr plat::Colour kPenColour = plat::Rgb(0, 0, 200);

// 5 x 4 x 3 m, speaker (1, 1, 1), microphone (3.5, 2.5, 1.5): 2.9580 m apart.
const RoomSetting kNearlyFree = {"5", "4", "3", "0.0000101", {100, 100, 100, 350, 250, 150}};
const double kDirectDistance = std::sqrt(2.5 * 2.5 + 1.5 * 1.5 + 0.5 * 0.5);

// What the probe does when the analyser's title names bin `abortBin`: press "Abort", or send
// the frame a menu command and a close.
struct RunProbe {
  int32_t abortBin = -1;
  bool pressAbort = true;
  bool running = false;
  bool done = false;
  plat::Hwnd control = nullptr;
};
RunProbe g_probe;

std::string BinTitle(int32_t bin) {
  char title[64];
  std::snprintf(title, sizeof title, "Image Method Analyser  F=%.1f",
                10.0 + 4.0 * bin / 15.0);
  return title;
}

plat::LResult ProbeProc(plat::Hwnd window, plat::Message message, plat::WParam wParam,
                        plat::LParam lParam) {
  if (message != plat::Msg::User) return plat::DefWindowProc(window, message, wParam, lParam);
  if (g_probe.done) return 0;
  if (plat::GetWindowText(WindowHandle(kWinImageMethodAnalyser)) != BinTitle(g_probe.abortBin)) {
    plat::PostMessage(window, plat::Msg::User);
    return 0;
  }
  g_probe.done = true;
  g_probe.running = ImageMethodRunning();
  if (g_probe.pressAbort) {
    plat::PressButton(g_probe.control, kImageAbortButton);
  } else {
    plat::SendMessage(FrameWindow, plat::Msg::Command, plat::MakeWParam(cmd::kPreferences, 0));
    plat::SendMessage(FrameWindow, plat::Msg::Close);
  }
  return 0;
}

class RoomOnlyRunTest : public ImageMethodProgram {
 protected:
  void SetUp() override {
    ImageMethodProgram::SetUp();
    analyser_ = OpenAnalyser();
    ASSERT_NE(analyser_, nullptr);
    static bool registered = false;
    if (!registered) {
      plat::WindowClass probe;
      probe.name = "ImageRunProbe";
      probe.proc = ProbeProc;
      ASSERT_TRUE(plat::RegisterClass(probe));
      registered = true;
    }
    probe_ = plat::CreateWindow("ImageRunProbe", "probe", 0, 0, 0, 10, 10, nullptr);
    g_probe = RunProbe{};
    g_probe.control = control_;
  }
  void TearDown() override {
    if (probe_ != nullptr && plat::IsWindow(probe_)) plat::DestroyWindow(probe_);
    ImageMethodProgram::TearDown();
  }
  void ArmProbe(int32_t bin, bool pressAbort) {
    g_probe.abortBin = bin;
    g_probe.pressAbort = pressAbort;
    ASSERT_TRUE(plat::PostMessage(probe_, plat::Msg::User));
  }
  plat::Hwnd analyser_ = nullptr;
  plat::Hwnd probe_ = nullptr;
};

TEST_F(RoomOnlyRunTest, NearlyFreeFieldRunStoresAndDrawsOneOverR) {
  SetRoom(kNearlyFree);
  RoomImage.speed = 0;
  plat::ClearMessageBoxRecord();
  ASSERT_EQ(RunImageMethodRoomOnly(control_, 2, kPen, "first room"), kImageRunDone);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  const float* curve = ImageMethodCurveStore[2];
  const double level = -20.0 * std::log10(kDirectDistance);
  for (int32_t j = 0; j < kGridPoints; ++j) ASSERT_NEAR(curve[j], level, 0.001) << j;
  EXPECT_EQ(curve[kImageUsedWord], 1.0f);
  for (int32_t k = 0; k < kImagePenWords; ++k) EXPECT_EQ(curve[kImagePenWord + k], kPen[k]);
  EXPECT_STREQ(ImageMethodLegends[2], "first room");
  EXPECT_EQ(ImageMethodCurveStore[1][kImageUsedWord], 0.0f);
  EXPECT_EQ(plat::GetWindowText(analyser_), BinTitle(749));
  EXPECT_EQ(plat::ListGetCount(control_, kRoomModeList), 87);  // 5 x 4 x 3 m

  // The live curve and, after a repaint, the painted one: row 20 + 7u + (u/5) 9.42 for the
  // scale 90 dB, 5 dB per division; legend sample of slot 2 at y = 25 + 30 + 5.
  const plat::Rect client = plat::GetClientRect(analyser_);
  const int32_t W = client.right, H = client.bottom;
  ASSERT_EQ(ImagePlotSize().width, W);
  ASSERT_EQ(ImagePlotSize().height, H);
  const double u = (H - 40) / 18.0;
  const int32_t row = int32_t(20 + 7 * u - u / 5 * level);
  for (int32_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "live" : "painted");
    const plat::Image image = plat::CaptureClientArea(analyser_);
    for (int32_t j : {3, 300, 740})
      EXPECT_EQ(image.Pixel(60 + j * (W - 80) / 750, row), kPenColour) << j;
    EXPECT_EQ(image.Pixel(W - 40, 60), kPenColour);
    EXPECT_NE(image.Pixel(W - 40, 61), kPenColour);
    plat::InvalidateWindow(analyser_);
    plat::UpdateWindow(analyser_);
  }
}

TEST_F(RoomOnlyRunTest, AbortInBin100LeavesTheRestAtTheFloor) {
  SetRoom(kNearlyFree);
  RoomImage.speed = 0;
  std::fill_n(ImageMethodCurveStore[0], kGridPoints, 12.0f);  // an older curve
  plat::ClearMessageBoxRecord();
  ArmProbe(100, true);
  EXPECT_EQ(RunImageMethodRoomOnly(control_, 0, kPen, "aborted"), kImageRunAborted);
  EXPECT_TRUE(g_probe.running);
  const float* curve = ImageMethodCurveStore[0];
  const double level = -20.0 * std::log10(kDirectDistance);
  for (int32_t j = 0; j < 100; ++j) ASSERT_NEAR(curve[j], level, 0.001) << j;
  for (int32_t j = 100; j < kGridPoints; ++j) ASSERT_EQ(curve[j], kImageFloorDb) << j;
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{kImageRunAbortedText});
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::GetWindowText(analyser_), BinTitle(100));
  EXPECT_FALSE(ImageMethodRunning());
  // The next run is not aborted by the old press.
  EXPECT_EQ(RunImageMethodRoomOnly(control_, 0, kPen, "again"), kImageRunDone);
}

TEST_F(RoomOnlyRunTest, RefusedRoomChangesNothing) {
  SetRoom({"5", "4", "3", "1.0", {100, 100, 100, 350, 250, 150}});
  float* curve = ImageMethodCurveStore[3];
  std::fill_n(curve, 756, 7.0f);
  CopyFieldText(ImageMethodLegends[3], kImageLegendBytes, "older");
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(RunImageMethodRoomOnly(control_, 3, kPen, "refused"), kImageRunRefused);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{kRoomReflectionError});
  for (int32_t k = 0; k < 756; ++k) ASSERT_EQ(curve[k], 7.0f) << k;
  EXPECT_STREQ(ImageMethodLegends[3], "older");
}

TEST_F(RoomOnlyRunTest, WithTheAnalyserClosedTheRunStoresOnly) {
  plat::DestroyWindow(analyser_);
  ASSERT_EQ(WindowHandle(kWinImageMethodAnalyser), nullptr);
  SetRoom(kNearlyFree);
  RoomImage.speed = 0;
  EXPECT_EQ(RunImageMethodRoomOnly(control_, 4, kPen, "closed"), kImageRunDone);
  EXPECT_NEAR(ImageMethodCurveStore[4][500], -20.0 * std::log10(kDirectDistance), 0.001);
  // Opened again, the analyser shows it.
  CreateImageMethodAnalyserWindow();
  analyser_ = WindowHandle(kWinImageMethodAnalyser);
  plat::UpdateWindow(analyser_);
  const plat::Rect client = plat::GetClientRect(analyser_);
  const double u = (client.bottom - 40) / 18.0;
  const int32_t row = int32_t(20 + 7 * u + u / 5 * 20.0 * std::log10(kDirectDistance));
  const plat::Image image = plat::CaptureClientArea(analyser_);
  EXPECT_EQ(image.Pixel(60 + 400 * (client.right - 80) / 750, row), kPenColour);
}

// A menu command during a run is dropped; the frame's close stops the run (without its
// "Process Aborted!") and closes the frame once the run has ended.
TEST_F(RoomOnlyRunTest, MenuDroppedAndCloseStopsTheRun) {
  SetRoom(kNearlyFree);
  RoomImage.speed = 0;
  ArmProbe(50, false);
  plat::ClearMessageBoxRecord();
  EXPECT_EQ(RunImageMethodRoomOnly(control_, 1, kPen, "closing"), kImageRunAborted);
  EXPECT_TRUE(g_probe.running);
  for (const plat::ShownMessageBox& box : plat::ShownMessageBoxes())
    EXPECT_NE(box.text, kImageRunAbortedText);
  EXPECT_EQ(WindowHandle(kWinSystemPreferences), nullptr);
  EXPECT_EQ(ImageMethodCurveStore[1][50], kImageFloorDb);
  EXPECT_NE(ImageMethodCurveStore[1][49], kImageFloorDb);
  // The close comes back once the run has ended: the exit question, answered No here.
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerNo);
  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].buttons, plat::MbButtons::YesNo);
  EXPECT_TRUE(plat::IsWindow(FrameWindow));
}

}  // namespace
}  // namespace kv
