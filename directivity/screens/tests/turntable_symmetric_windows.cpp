// The two-sided ("Symm") windows of the turntable page at widths from 48 to 8,000 samples, on the
// identity delayed on the virtual loopback, through "IR -> SPL" and "IRs -> SPLs".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// The two-sided ("Symm") windows at widths from 48 to 8,000 samples on the delayed identities of
// kDelayedIdentityRuns, the window start placed with the impulse view's keys: "IR -> SPL" on the
// capture, and "IRs -> SPLs" on the capture saved at 0 degrees (its 10,000 samples hold the
// peak) into the 0-degree row, each read the identity's level times the window's weight at the
// peak, with the phase of a delay of 9.5 samples. Once the two-sided windows took their time
// origin at their first sample, W + 9 samples before the peak, and the page's mean of six
// neighbouring bins of that steep phase read 76.16 dB at width 1,000, 75.80 at 2,000 and 75.59
// at 2,400, and their phase was that delay's. A two-sided window of half width W laid from the
// start s spans samples s - W - 1 to s + W - 2; one reaching past the 10,000 samples the slot
// keeps is narrowed by both buttons alike to the W = 10,001 - s that ends on the slot's last
// sample, said once (by the first "IR -> SPL" of that width), and weighs the peak at its shape
// for that width (once "IR -> SPL" read the typed width while "IRs -> SPLs" refused it).
TEST_F(TurntableSymmetricWindowTest, EverySymmetricWindowReadsTheDelayedIdentityAtEveryWidth) {
  int32_t converted = 0, fitted = 0;
  std::string lastSaid;  // the fit said last: said again only when it changes
  for (const DelayedIdentityRun& run : kDelayedIdentityRuns) {
    SCOPED_TRACE(run.at96kHz ? "96 kHz" : "48 kHz");
    const double rate = run.at96kHz ? 96000.0 : 48000.0;
    plat::ClearMessageBoxRecord();
    ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity", run.delay, run.at96kHz));
    ASSERT_EQ(InPeak(), 60 + run.delay);
    Press(10636);  // "Save At Angle" at 0 degrees
    const int32_t start = 52 + run.delay;
    ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(start));
    for (int32_t width : run.widths) {
      ASSERT_TRUE(plat::ReplaceText(page_, 10149, std::to_string(width).c_str()));
      for (int32_t type : kSymmetricWindowTypes) {
        SCOPED_TRACE(::testing::Message() << kTimeWindowTypeNames[size_t(type)] << " " << width);
        // The semi-rectangular shape is 0 at both ends: it reads one sample less on each side,
        // and fits one sample wider.
        const int32_t trim = type == kWindowSemiRectangularSymm ? 1 : 0;
        const int32_t used = std::min(width, 10001 + trim - start);
        ASSERT_TRUE(plat::SelectRow(page_, 10148, type));
        const double want =
            kIdentityLevelDb + 20.0 * std::log10(SymmetricWindowWeight(type, used, 9));
        const double delay = kSymmetricWindowIdentityDelay;
        plat::ClearMessageBoxRecord();
        Press(10151);  // "IR -> SPL"
        char said[400] = "";
        if (used < width)
          std::snprintf(said, sizeof said,
                        "Window Width %d (Samples %d To %d) Reaches Past The 10000 Samples Kept "
                        "At Each Angle (Samples 0 To 9999)\nConverted With Window Width %d "
                        "(Samples %d To 9999)",
                        width, start - width - 1 + trim, start + width - 2 - trim, used,
                        start - used - 1 + trim);
        if (lastSaid != said) {
          EXPECT_EQ(Messages(), std::vector<std::string>{said});
          lastSaid = said;
          fitted++;
        } else {
          ASSERT_TRUE(Messages().empty()) << Messages()[0];
        }
        {
          SCOPED_TRACE("IR -> SPL");
          ExpectWindowedIdentity(CurrentDriverRecord->curves.spl_db,
                                 CurrentDriverRecord->curves.spl_phase, want, delay, rate, 65536);
        }
        plat::ClearMessageBoxRecord();
        Press(10640);  // "IRs -> SPLs"
        ASSERT_EQ(Messages(), std::vector<std::string>{"No Impulse Saved At 5 To 360 "
                                                       "Degrees\nThose Angles Were Left Out"});
        converted++;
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
  // The 48 kHz run's windows end within the slot; the one around the 96 kHz run's impulse, 8,000
  // samples late, reaches past it: fitted, said for the first type, again for the
  // semi-rectangular one and again for the next.
  EXPECT_EQ(converted, 20);
  EXPECT_EQ(fitted, 3);
}

// The window the page's impulse view draws, at the shortest and a long sequence (transforms
// of 8,192 and 65,536 points), widths from the least the edit takes to past n/4 - 1 of each,
// every two-sided type: where "IR -> SPL" and "IRs -> SPLs" lay it, its peak one sample before
// the start. The view once drew it from its width before the start: its peak one sample late,
// and for a width past n/4 - 1 thousands of samples early.
TEST_F(TurntableSymmetricWindowTest, EveryTwoSidedWindowIsDrawnWhereTheTransformLaysIt) {
  ASSERT_NO_FATAL_FAILURE(OpenTurntablePage());
  Press(10193);  // "Show"
  ASSERT_EQ(MlsSettings.showTimeWindow, 1);
  ASSERT_NO_FATAL_FAILURE(PlaceWindowStartInImpulseView(3100));
  const struct {
    int32_t lengthRow;
    int64_t n;
  } lengths[] = {{0, 8192}, {3, 65536}};
  for (const auto& l : lengths) {
    SCOPED_TRACE(::testing::Message() << l.n << " points");
    ASSERT_TRUE(plat::SelectRow(page_, 10144, l.lengthRow));
    plat::ClearMessageBoxRecord();
    for (const int32_t width : {16, 47, 3000, 20000}) {
      ASSERT_TRUE(plat::ReplaceText(page_, 10149, std::to_string(width).c_str()));
      for (const int32_t type : kSymmetricWindowTypes) {
        SCOPED_TRACE(::testing::Message() << kTimeWindowTypeNames[size_t(type)] << " " << width);
        ASSERT_TRUE(plat::SelectRow(page_, 10148, type));
        ExpectDrawnWindowWhereTheTransformLaysIt(type, width, l.n);
      }
    }
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
  }
}

}  // namespace
}  // namespace kv::turntable_symmetric_windows_test
