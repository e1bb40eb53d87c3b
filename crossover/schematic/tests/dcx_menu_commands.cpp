// The DCX2496 menu commands end to end: "DCX2496 Defaults" chosen in the frame's menu sends
// the sixteen default frames through the port to a pseudo-terminal; "Synch DCX2496 to MC"
// sends the frames of the schematic. Each then says how many bytes went to which device, the
// count those the terminal received; a port that does not open says so and nothing more.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crossover/schematic/dcx_frames.h"
#include "crossover/schematic/dcx_link.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/msgbox.h"
#include "resources/command_ids.h"

namespace kv {
namespace {

class DcxMenuCommands : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    Dcx2496PortName = ::ptsname(master_);
    plat::ClearMessageBoxRecord();
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    Dcx2496PortName = kDcx2496DefaultPort;
    CadProgramTest::TearDown();
  }
  std::vector<uint8_t> Received() {
    std::vector<uint8_t> out;
    pollfd p{master_, POLLIN, 0};
    uint8_t buf[4096];
    while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.insert(out.end(), buf, buf + n);
    }
    return out;
  }

  // The one box shown: the command's name, the bytes the terminal received, the device.
  void ExpectSaid(const char* what, size_t bytes) {
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    const plat::ShownMessageBox& box = plat::ShownMessageBoxes().front();
    EXPECT_EQ(box.title, kDcx2496BoxTitle);
    EXPECT_EQ(box.text.rfind(std::string(what) + ": " + std::to_string(bytes) + " Bytes Sent To " +
                                 Dcx2496PortName + " At 38400 Baud\n\nNothing Is Read Back",
                             0),
              0u)
        << box.text;
  }

  int master_ = -1;
};

TEST_F(DcxMenuCommands, DefaultsCommandSendsTheDefaultFrames) {
  Choose(cmd::kDcx2496Defaults);
  std::vector<uint8_t> expected;
  for (const DcxFrame& f : BuildDcx2496Defaults())
    expected.insert(expected.end(), f.bytes.begin(), f.bytes.end());
  EXPECT_EQ(Received(), expected);
  ExpectSaid("DCX2496 Defaults", expected.size());
}

TEST_F(DcxMenuCommands, SyncCommandSendsTheFramesOfTheSchematic) {
  const DcxSyncSeries series = BuildDcx2496Sync();
  ASSERT_EQ(series.result, 0) << series.message;
  ASSERT_FALSE(series.frames.empty());
  Choose(cmd::kSyncDcx2496);
  std::vector<uint8_t> expected;
  for (const DcxFrame& f : series.frames)
    expected.insert(expected.end(), f.bytes.begin(), f.bytes.end());
  EXPECT_EQ(Received(), expected);
  ExpectSaid("Crossover Synchronised", expected.size());
}

// A port that does not open (no such device): each command says "Error Opening Com Port" and
// claims nothing sent.
TEST_F(DcxMenuCommands, APortThatDoesNotOpenSaysSoAndNothingElse) {
  Dcx2496PortName = "/dev/kv-no-such-port";
  for (const int32_t command : {cmd::kDcx2496Defaults, cmd::kSyncDcx2496}) {
    plat::ClearMessageBoxRecord();
    Choose(command);
    EXPECT_EQ(plat::ShownMessageTexts(), std::vector<std::string>{"Error Opening Com Port"})
        << command;
  }
}

}  // namespace
}  // namespace kv
