// Closing the wave devices in the middle of a stream on the virtual loopback
// device, the failures of the close routines with their message boxes, and
// the WAV chooser record.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "numerics/soundcard/sound_card.h"
#include "platform/app.h"
#include "platform/msgbox.h"

namespace {

using namespace plat;
using kv::WaveIoState;

// Linux keeps one directory per live thread under /proc/self/task, so the count is the number of
// entries whose name doesn't start with a dot, which leaves out "." and "..". If the directory
// can't be opened the result is 0.
int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

LResult ScreenProc(Hwnd w, Message m, WParam wp, LParam lp) {
  return DefWindowProc(w, m, wp, lp);
}

// The close routines work on the global WaveIoState, so what one test leaves there would reach the
// next. SetUp takes the thread baseline and TearDown puts handles and running flags back to zero.
class SoundCardHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestMode(true);
    ClearMessageBoxRecord();
    WindowClass wc;
    wc.name = "SoundCardScreen";
    wc.proc = ScreenProc;
    ASSERT_TRUE(RegisterClass(wc));
    screen_ = CreateWindow("SoundCardScreen", "screen", 0, 0, 0, 50, 50, nullptr);
    SetVirtualPacing(VirtualPacing::RealTime);
    // Taken before any stream is opened, so a later count equal to it means that the threads
    // started for the streams have ended.
    baseline_ = ThreadCount();
    // Each buffer holds one second: 48000 frames of two 16-bit channels, 4 bytes a frame, 192000
    // bytes in all.
    out1_.assign(48000 * 4, 0);
    out2_.assign(48000 * 4, 0);
    in1_.assign(48000 * 4, 0);
    in2_.assign(48000 * 4, 0);
  }
  void TearDown() override {
    // A handle is still set here when a test stopped at a failed assertion. Reset comes before
    // close because it hands back the queued buffers, which would otherwise keep the device busy.
    if (WaveIoState.waveIn) {
      WaveInReset(WaveIoState.waveIn);
      WaveInClose(WaveIoState.waveIn);
    }
    if (WaveIoState.waveOut) {
      WaveOutReset(WaveIoState.waveOut);
      WaveOutClose(WaveIoState.waveOut);
    }
    WaveIoState.waveIn = nullptr;
    WaveIoState.waveOut = nullptr;
    // CloseWithoutADeviceShowsTheErrorTextAndKeepsTheFlag ends with both flags at 1, so they are
    // cleared even when no device was open.
    WaveIoState.inputRunning = WaveIoState.outputRunning = 0;
    DestroyWindow(screen_);
  }

  // The header only points into the vector, so the vector must not be resized or destroyed while
  // the header is queued. Clearing the flags drops the state left by an earlier run, which lets
  // StartStreams be called twice in one test.
  static void Fill(WaveHeader& h, std::vector<char>& bytes) {
    h.data = bytes.data();
    h.bufferLength = uint32_t(bytes.size());
    h.bytesRecorded = 0;
    h.flags.store(0);
    h.loops = 1;
  }

  // Opens both directions on the virtual device the way the instruments do
  // and lets them run for a moment.
  void StartStreams() {
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on with
    // whatever was opened so far.
    const WaveFormat f = MakePcm16Format(2, 48000);
    WaveIoStateRecord& s = WaveIoState;
    ASSERT_EQ(WaveOutOpen(&s.waveOut, VirtualLoopbackOutDevice(), &f, screen_), WaveError::Ok);
    Fill(s.outputHeader1, out1_);
    Fill(s.outputHeader2, out2_);
    ASSERT_EQ(WaveOutPrepareHeader(s.waveOut, &s.outputHeader1), WaveError::Ok);
    ASSERT_EQ(WaveOutPrepareHeader(s.waveOut, &s.outputHeader2), WaveError::Ok);
    ASSERT_EQ(WaveOutWrite(s.waveOut, &s.outputHeader1), WaveError::Ok);
    ASSERT_EQ(WaveOutWrite(s.waveOut, &s.outputHeader2), WaveError::Ok);
    // The test sets the running flags itself, so that a 0 seen later can only come from the close
    // routine.
    s.outputRunning = 1;
    ASSERT_EQ(WaveInOpen(&s.waveIn, VirtualLoopbackInDevice(), &f, screen_), WaveError::Ok);
    Fill(s.inputHeader1, in1_);
    Fill(s.inputHeader2, in2_);
    // Both capture buffers are queued before WaveInStart, so recording has somewhere to write from
    // its first sample.
    for (WaveHeader* h : {&s.inputHeader1, &s.inputHeader2}) {
      ASSERT_EQ(WaveInPrepareHeader(s.waveIn, h), WaveError::Ok);
      ASSERT_EQ(WaveInAddBuffer(s.waveIn, h), WaveError::Ok);
    }
    ASSERT_EQ(WaveInStart(s.waveIn), WaveError::Ok);
    s.inputRunning = 1;
    // Long enough for some samples to arrive, yet far below the second that one buffer holds: 60
    // ms is about 11520 of 192000 bytes.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }

  using WaveIoStateRecord = kv::WaveIoStateRecord;
  Hwnd screen_ = nullptr;
  int baseline_ = 0;
  std::vector<char> out1_, out2_, in1_, in2_;
};

TEST_F(SoundCardHelpers, ClosingMidStreamReleasesBuffersDevicesAndThreads) {
  StartStreams();
  // Without this check the later comparison with the baseline would also pass if no stream thread
  // had ever been started.
  ASSERT_GT(ThreadCount(), baseline_);
  // Capture is closed first here and playback first in the second round below, so both orders are
  // covered.
  EXPECT_EQ(kv::CloseWaveInDevice(), 1);
  EXPECT_EQ(WaveIoState.inputRunning, 0);
  EXPECT_EQ(WaveIoState.waveIn, nullptr);
  EXPECT_EQ(kv::CloseWaveOutDevice(), 1);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  EXPECT_EQ(WaveIoState.waveOut, nullptr);
  for (WaveHeader* h : {&WaveIoState.inputHeader1, &WaveIoState.inputHeader2,
                        &WaveIoState.outputHeader1, &WaveIoState.outputHeader2}) {
    EXPECT_EQ(h->flags.load() & (kWaveHeaderInQueue | kWaveHeaderPrepared), 0u);
  }
  // The first capture buffer came back with what it held when stopped.
  EXPECT_GT(WaveIoState.inputHeader1.bytesRecorded, 0u);
  // A count strictly between zero and the full length shows that the stop cut the buffer short and
  // that the samples so far were kept.
  EXPECT_LT(WaveIoState.inputHeader1.bytesRecorded, WaveIoState.inputHeader1.bufferLength);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(ThreadCount(), baseline_);
  // The device can be opened again at once.
  StartStreams();
  EXPECT_EQ(kv::CloseWaveOutDevice(), 1);
  EXPECT_EQ(kv::CloseWaveInDevice(), 1);
  EXPECT_EQ(ThreadCount(), baseline_);
}

// The return value is 1 here as well as after a good close, so callers can't tell the two apart by
// it. The running flag that stays at 1 and the message box are what show the failure.
TEST_F(SoundCardHelpers, CloseWithoutADeviceShowsTheErrorTextAndKeepsTheFlag) {
  WaveIoState.waveOut = nullptr;
  WaveIoState.outputRunning = 1;
  WaveIoState.waveIn = nullptr;
  WaveIoState.inputRunning = 1;
  EXPECT_EQ(kv::CloseWaveOutDevice(), 1);
  EXPECT_EQ(WaveIoState.outputRunning, 1);
  EXPECT_EQ(kv::CloseWaveInDevice(), 1);
  EXPECT_EQ(WaveIoState.inputRunning, 1);
  const auto& boxes = ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const ShownMessageBox& b : boxes) {
    EXPECT_EQ(b.text, "The specified device handle is invalid.");
    EXPECT_EQ(b.title, "Kelvanora Message");
    EXPECT_EQ(b.icon, MbIcon::Warning);
  }
}

TEST_F(SoundCardHelpers, ResetReturnsBuffersBeyondTheTwoHeaders) {
  StartStreams();
  // A third buffer queued behind the two known headers is not returned by
  // the routine's own unprepare steps: reset returns it, so the close works.
  std::vector<char> extra(48000 * 4);
  // The header and its bytes are locals, so the output must be closed before this test returns;
  // otherwise the device would still hold pointers to them.
  WaveHeader h;
  Fill(h, extra);
  ASSERT_EQ(WaveOutPrepareHeader(WaveIoState.waveOut, &h), WaveError::Ok);
  ASSERT_EQ(WaveOutWrite(WaveIoState.waveOut, &h), WaveError::Ok);
  EXPECT_EQ(kv::CloseWaveOutDevice(), 1);
  EXPECT_EQ(WaveIoState.outputRunning, 0);
  // The done bit shows that the device gave the buffer back, rather than the close having left it
  // queued.
  EXPECT_TRUE(h.flags.load() & kWaveHeaderDone);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(kv::CloseWaveInDevice(), 1);
}

TEST_F(SoundCardHelpers, WaveFileDialogRecord) {
  kv::InitWaveFileDialog(screen_);
  // A reference to the global record, so the checks after the second InitWaveFileDialog call see
  // its new contents through the same name.
  const kv::WaveFileDialogRecord& r = kv::WaveFileDialog;
  EXPECT_EQ(r.request.owner, screen_);
  ASSERT_EQ(r.request.filters.size(), 1u);
  EXPECT_EQ(r.request.filters[0].text, "Wave Files (*.wav)");
  EXPECT_EQ(r.request.filters[0].pattern, "*.wav");
  EXPECT_EQ(r.request.filterIndex, 0);
  EXPECT_EQ(r.fileBufferSize, 256);
  EXPECT_EQ(r.fileTitleSize, 256);
  EXPECT_EQ(r.flags, 0);
  EXPECT_TRUE(r.request.title.empty());
  EXPECT_TRUE(r.request.initialDirectory.empty());

  // A second call leaves the same record but for the owner, whatever the
  // caller changed in between.
  kv::WaveFileDialog.request.filterIndex = 3;
  kv::WaveFileDialog.request.title = "Changed";
  kv::InitWaveFileDialog(nullptr);
  EXPECT_EQ(r.request.owner, nullptr);
  EXPECT_EQ(r.request.filterIndex, 0);
  EXPECT_TRUE(r.request.title.empty());
  EXPECT_EQ(r.request.filters[0].pattern, "*.wav");

  // The chooser runs with it.
  ClearFileDialogRecord();
  // The answer is queued before the chooser is called, so the call returns the path without a
  // user. The filter text is then read back from the recorded request to show that the set-up
  // record is what was passed.
  QueueFileAnswer(std::string("/tmp/take.wav"));
  const auto chosen = ChooseOpenFile(kv::WaveFileDialog.request);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->path, "/tmp/take.wav");
  ASSERT_EQ(AskedFileDialogs().size(), 1u);
  EXPECT_EQ(AskedFileDialogs()[0].request.filters[0].text, "Wave Files (*.wav)");
}

}  // namespace
