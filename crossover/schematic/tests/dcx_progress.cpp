// The progress bars of the DCX2496 transfers: the bar a command puts on the frame window, the
// steps it makes after the frames marked for it (twelve of 8 for the defaults, 5 per marked
// frame of a synchronisation), and no bar left behind by a command, sent or refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "store/cad_store.h"
#include "crossover/schematic/dcx_frames.h"
#include "crossover/schematic/dcx_link.h"
#include "crossover/schematic/filter_module_transfer.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "shell/frame.h"

namespace kv {
namespace {

class DcxProgress : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    Dcx2496PortName = ::ptsname(master_);
    ClearCad();
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    Dcx2496PortName = kDcx2496DefaultPort;
    CadProgramTest::TearDown();
  }
  size_t Drain() {
    size_t n = 0;
    pollfd p{master_, POLLIN, 0};
    uint8_t buf[4096];
    while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      const ssize_t got = ::read(master_, buf, sizeof buf);
      if (got <= 0) break;
      n += size_t(got);
    }
    return n;
  }
  // One filter module of `type` on "Channel 1".
  static void PutModule(float type) {
    float* p = CadValueRecords[0]->parameters;
    p[kFilterParamType] = type;
    p[kFilterParamConfig] = 3;
    p[kFilterParamFc] = 2000;
    p[8] = 0;
    CadElements[0]->type = kCadFilterModule;
    CadElementCount = 1;
  }
  int master_ = -1;
};

TEST_F(DcxProgress, BarStandsOnTheFrameAtItsPlace) {
  const plat::Hwnd bar = CreateDcx2496Progress(320, 5);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(plat::GetParent(bar), FrameWindow);
  EXPECT_EQ(plat::GetDlgItem(FrameWindow, kDcx2496ProgressId), bar);
  const plat::Rect r = plat::GetWindowRect(bar);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.Width(), 320);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_EQ(plat::ProgressGetPos(FrameWindow, kDcx2496ProgressId), 0);
  EXPECT_EQ(plat::ProgressGetStep(FrameWindow, kDcx2496ProgressId), 5);
  plat::DestroyWindow(bar);
}

// The position a bar reaches over a whole series: steps counted from the frame tables.
TEST_F(DcxProgress, SeriesStepTheBarAfterTheirMarkedFrames) {
  struct Case {
    const char* name;
    float module_type;  // -1: no module
    bool defaults;
    int32_t step, position;
  };
  const Case cases[] = {
      {"defaults: 12 steps of 8", -1, true, 8, 96},
      {"empty schematic: the 49- and 33-byte frames", -1, false, 5, 10},
      {"one Butterworth module: its section and its gain, delay, polarity", 1, false, 5, 20},
      {"one Q-Parametric module", 3, false, 5, 20},
      {"a module of type 8 has no section frame", 8, false, 5, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    if (c.module_type >= 0) PutModule(c.module_type);
    const plat::Hwnd bar = CreateDcx2496Progress(280, c.step);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(OpenDcx2496Port());
    const DcxSyncSeries sync = BuildDcx2496Sync();
    ASSERT_EQ(sync.result, 0);
    EXPECT_TRUE(SendDcx2496Frames(c.defaults ? BuildDcx2496Defaults() : sync.frames, bar));
    CloseDcx2496Port();
    EXPECT_GT(Drain(), 0u);
    EXPECT_EQ(plat::ProgressGetPos(FrameWindow, kDcx2496ProgressId), c.position);
    plat::DestroyWindow(bar);
  }
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// Every command removes its bar: after the defaults, after a synchronisation and after a
// refused one.
TEST_F(DcxProgress, CommandsLeaveNoBarBehind) {
  RunDcx2496DefaultsCommand();
  EXPECT_EQ(Drain(), 437u);
  PutModule(1);
  RunDcx2496SyncCommand();
  EXPECT_EQ(Drain(), size_t(10 + 49 + 33 + 17 + 13 + 17 + 13 + 33));
  CadElements[0]->type = kCadCapacitorH;
  RunDcx2496SyncCommand();
  EXPECT_EQ(Drain(), 0u);
  // What the two transfers sent, then the refusal.
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 3u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text.rfind("DCX2496 Defaults: 437 Bytes Sent To ", 0), 0u);
  EXPECT_EQ(plat::ShownMessageBoxes()[1].text.rfind("Crossover Synchronised: 185 Bytes Sent To ", 0),
            0u);
  EXPECT_EQ(plat::ShownMessageBoxes()[2].title, "Kelvanora Message") << "the refusal";
  EXPECT_EQ(plat::GetDlgItem(FrameWindow, kDcx2496ProgressId), nullptr);
  EXPECT_EQ(Dcx2496DefaultsProgress, nullptr);
  EXPECT_EQ(Dcx2496SyncProgress, nullptr);
}

}  // namespace
}  // namespace kv
