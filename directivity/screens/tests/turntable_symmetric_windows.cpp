// The two-sided ("Symm") windows of the turntable page at widths from 48 to 8,000 samples, on the
// identity delayed on the virtual loopback, through "IR -> SPL" and "IRs -> SPLs".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/screens/tests/impulse_window_placement.h"
#include "numerics/time_windows.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "store/global_store.h"

namespace kv::turntable_symmetric_windows_test {
namespace {

using TurntableSymmetricWindowTest = TurntableTabTest;

// The window start moved with the impulse view's keys to 8 samples before the measured peak,
// as the reference's peak lies 8 samples past the sample 52 it is read from: at 48 kHz the
// identity delayed by 2,500 samples (its peak at 2,560, the start at 2,552, room for widths up
// to 2,551); at 96 kHz, where the page takes 0.1 s of silence before the response for a dead
// channel only from 9,600 samples on, delayed by 8,000 (start 8,052; the saved slot's 10,000
// samples hold the peak). The identity's level is the played peak doubled, in 24-bit words at
// level 10: 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.2777 dB at every frequency; each
// window reads it times its weight at the peak, 9 samples past the two-sided window's peak
// (which lies one sample before the start), exactly 1 for the rectangular types. Its phase is
// that of a delay of 9.5 samples: the measured peak lies 8 samples past the start, the
// reference's 8 samples past its first sample but advanced 9.5, so 1.5 samples early.
// "IR -> SPL" converts the capture, "IRs -> SPLs" the capture saved at 0 degrees into the
// 0-degree row.
// Once the two-sided windows took their time origin at their first sample, W + 9 samples before
// the peak, and the page's mean of six neighbouring bins of that steep phase read 76.16 dB at
// width 1,000, 75.80 at 2,000 and 75.59 at 2,400, and their phase was that delay's.
TEST_F(TurntableSymmetricWindowTest, EverySymmetricWindowReadsTheDelayedIdentityAtEveryWidth) {
  const double level = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);
  const struct {
    bool at96kHz;
    int32_t delay;
    std::vector<int32_t> widths;
  } runs[] = {{false, 2500, {48, 1000, 2400}}, {true, 8000, {8000}}};
  const int32_t types[] = {kWindowBlackmanHarrisSymm, kWindowHanningSymm, kWindowKaiserBesselSymm,
                           kWindowSemiRectangularSymm, kWindowRectangularSymm};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.at96kHz ? "96 kHz" : "48 kHz");
    const double rate = run.at96kHz ? 96000.0 : 48000.0;
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity", run.delay, run.at96kHz));
    ASSERT_EQ(InPeak(), 60 + run.delay);
    Press(10636);  // "Save At Angle" at 0 degrees
    ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(52 + run.delay));
    for (int32_t width : run.widths) {
      ASSERT_TRUE(plat::ReplaceText(page_, 10149, std::to_string(width).c_str()));
      for (int32_t type : types) {
        SCOPED_TRACE(::testing::Message() << kTimeWindowTypeNames[size_t(type)] << " " << width);
        ASSERT_TRUE(plat::SelectRow(page_, 10148, type));
        const double want = level + 20.0 * std::log10(SymmetricWindowWeight(type, width, 9));
        const double delay = 9.5;
        plat::ClearMessageBoxRecord();
        Press(10151);  // "IR -> SPL"
        ASSERT_TRUE(Messages().empty()) << Messages()[0];
        {
          SCOPED_TRACE("IR -> SPL");
          ExpectWindowedIdentity(CurrentDriverRecord->curves.spl_db,
                                 CurrentDriverRecord->curves.spl_phase, want, delay, rate, 65536);
        }
        Press(10640);  // "IRs -> SPLs"
        ASSERT_EQ(Messages(), std::vector<std::string>{"No Impulse Saved At 5 To 360 "
                                                       "Degrees\nThose Angles Were Left Out"});
        SCOPED_TRACE("IRs -> SPLs");
        // The 0-degree row of project record 1: the level, and the phase of its pressures.
        const TurntablePolarData& set = Project().turntable;
        float phase[kGridPoints];
        for (int32_t j = 0; j < kGridPoints; ++j)
          phase[j] =
              float(std::atan2(set.horizontal_complex[0][j].im, set.horizontal_complex[0][j].re) *
                    180.0 / 3.14159265358979324);
        ExpectWindowedIdentity(set.horizontal_db[0], phase, want, delay, rate, 65536);
      }
    }
  }
}

}  // namespace
}  // namespace kv::turntable_symmetric_windows_test
