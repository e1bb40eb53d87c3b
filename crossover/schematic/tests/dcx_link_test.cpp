// The DCX2496 link through a pseudo-terminal: every byte of the defaults and of a
// synchronisation as the peer reads it, the pacing, the missing device, the refused schematic
// that still closes the port, and a peer that hangs up in the middle of a transfer.
#include "crossover/schematic/dcx_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "crossover/schematic/dcx_frames.h"
#include "crossover/schematic/filter_module_transfer.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/msgbox.h"
#include "platform/serial.h"
#include "platform/testing/open_files.h"
#include "store/cad_store.h"

namespace kv {
namespace {

using Bytes = std::vector<uint8_t>;

using plat::testfiles::OpenFdCount;

class DcxLinkTest : public cad_test::CadStoreTest {
 protected:
  void SetUp() override {
    CadStoreTest::SetUp();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    Dcx2496PortName = ::ptsname(master_);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    Dcx2496PortName = kDcx2496DefaultPort;
  }
  // Everything the port wrote so far.
  Bytes Received() {
    Bytes out;
    pollfd p{master_, POLLIN, 0};
    uint8_t buf[4096];
    while (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.insert(out.end(), buf, buf + n);
    }
    return out;
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : plat::ShownMessageBoxes()) out.push_back(b.title + ": " + b.text);
    return out;
  }

  int master_ = -1;
};

Bytes Joined(const std::vector<DcxFrame>& frames) {
  Bytes all;
  for (const auto& f : frames) all.insert(all.end(), f.bytes.begin(), f.bytes.end());
  return all;
}

TEST_F(DcxLinkTest, DefaultsArriveByteForBytePacedByTheTickCount) {
  const uint32_t start = plat::TickCountMs();
  RunDcx2496DefaultsCommand();
  const uint32_t elapsed = plat::TickCountMs() - start;
  const Bytes got = Received();
  const auto frames = BuildDcx2496Defaults();
  // 10 + 37 + 4 x 21 + 33 + 3 x 25 + 6 x 33 bytes in sixteen frames.
  ASSERT_EQ(got.size(), 437u);
  EXPECT_EQ(got, Joined(frames));
  EXPECT_EQ(Bytes(got.begin(), got.begin() + 10),
            (Bytes{0xF0, 0x00, 0x20, 0x32, 0x00, 0x0E, 0x3F, 0x04, 0x00, 0xF7}));
  EXPECT_EQ(Bytes(got.end() - 5, got.end()), (Bytes{0x09, 0x03, 0x00, 0x00, 0xF7}));
  // At least 1 ms after every byte and one more after every frame.
  EXPECT_GE(elapsed, 437u + 16u);
  // What went where, the link reading nothing back.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"DCX2496: DCX2496 Defaults: 437 Bytes Sent To " +
                                              Dcx2496PortName +
                                              " At 38400 Baud\n\nNothing Is Read Back From The "
                                              "DCX2496: Check Its Display To See That It Took "
                                              "Them"});
}

TEST_F(DcxLinkTest, SyncSendsTheModuleFramesOfTheSchematic) {
  // "Butterworth" "LP -24dB/oct" at 2000 Hz on "Channel 1".
  float* p = CadValueRecords[0]->parameters;
  p[kFilterParamType] = 1;
  p[kFilterParamConfig] = 3;
  p[kFilterParamFc] = 2000;
  p[kFilterParamElementGain] = 0;
  p[kFilterParamDelay] = 0;
  p[kFilterParamPolarity] = 1;
  p[8] = 0;
  CadElements[0]->type = kCadFilterModule;
  CadElementCount = 1;
  RunDcx2496SyncCommand();
  const Bytes got = Received();
  ASSERT_EQ(got.size(), 10u + 49u + 33u + 17u + 13u + 17u + 13u + 33u);
  // The section frame: (5, 69, 213), (5, 68, 6).
  const Bytes section = {0xF0, 0x00, 0x20, 0x32, 0x00, 0x0E, 0x20, 0x02, 0x05,
                         0x45, 0x01, 0x55, 0x05, 0x44, 0x00, 0x06, 0xF7};
  EXPECT_EQ(Bytes(got.begin() + 92, got.begin() + 109), section);
  EXPECT_EQ(got, Joined(BuildDcx2496Sync().frames));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("DCX2496: Crossover Synchronised: " + std::to_string(got.size()) +
                                 " Bytes Sent To " + Dcx2496PortName + " At 38400 Baud",
                             0),
            0u)
      << Boxes()[0];
}

TEST_F(DcxLinkTest, RefusedSyncClosesThePortThenShowsWhy) {
  CadElements[0]->type = kCadCapacitorH;
  CadElementCount = 1;
  const int fds = OpenFdCount();
  RunDcx2496SyncCommand();
  EXPECT_EQ(OpenFdCount(), fds);
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{
                "Kelvanora Message: Filter Option Or Component Not Implemented in DCX2496"}));
}

TEST_F(DcxLinkTest, ModuleWithoutChannelIsRefusedWithItsOwnMessage) {
  CadElements[0]->type = kCadFilterModule;  // slot default channel 0.02
  CadElementCount = 1;
  RunDcx2496SyncCommand();
  EXPECT_TRUE(Received().empty());
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text.rfind("Filter Module 0 Has No DCX2496 Channel", 0),
            0u);
}

// A missing device, a name that is no port and a file that is no terminal: one box, no close box.
TEST_F(DcxLinkTest, PortThatCannotBeOpenedShowsOneBoxAndSendsNothing) {
  char file[] = "/tmp/dcx_not_a_tty_XXXXXX";
  const int fd = ::mkstemp(file);
  ASSERT_GE(fd, 0);
  ::close(fd);
  for (const std::string& name :
       std::vector<std::string>{"/dev/kv_no_such_port", "COM0", std::string(file)}) {
    SCOPED_TRACE(name);
    plat::ClearMessageBoxRecord();
    Dcx2496PortName = name;
    const int fds = OpenFdCount();
    RunDcx2496DefaultsCommand();
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"DCX2496: Error Opening Com Port"}));
  }
  ::unlink(file);
  EXPECT_TRUE(Received().empty());
}

// The peer hangs up after 30 bytes: the transfer stops with one box, and the port is closed.
TEST_F(DcxLinkTest, PeerHangingUpStopsTheTransferWithOneMessage) {
  std::thread peer([this] {
    size_t got = 0;
    uint8_t buf[64];
    while (got < 30) {
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ::close(master_);
    master_ = -1;
  });
  const int fds = OpenFdCount();
  ASSERT_TRUE(OpenDcx2496Port());
  const int32_t result = SendDcx2496Defaults();
  CloseDcx2496Port();
  peer.join();
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"DCX2496: Error Sending Character"}));
  EXPECT_EQ(OpenFdCount(), fds - 1);  // the peer's master is gone too
}

}  // namespace
}  // namespace kv
