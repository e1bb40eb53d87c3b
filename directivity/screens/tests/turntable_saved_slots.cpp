// "IRs -> SPLs" over a set in which only some angles were saved, and the time windows of the
// turntable page, with the identity on the virtual loopback: its impulse lies at sample 60 on
// both channels, twice the played peak on the measured one (24-bit words, level 10:
// 20 log10(2 x 83,386 x 256 / 65,536 x 10) = 76.28 dB at every frequency).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "directivity/processing/cta_display_state.h"
#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_link.h"
#include "directivity/screens/tests/turntable_tab_fixture.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_settings.h"
#include "numerics/time_windows.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "records/driver_record.h"
#include "records/project_record.h"
#include "records/turntable_ir_set.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv::turntable_saved_slots_test {
namespace {

const double kIdentityDb = 20.0 * std::log10(2.0 * 83386.0 * 256.0 / 65536.0 * 10.0);

class TurntableSavedSlotsTest : public TurntableTabTest {
 protected:
  // The identity measured on the turntable page at 48 kHz, 65,536 points, "Rectangular" 4,000
  // samples wide (within the 10,000 a slot keeps), no smoothing, into the horizontal plane.
  void MeasureIdentity() {
    ASSERT_NO_FATAL_FAILURE(RunHorizontalMls("identity"));
    ASSERT_EQ(InPeak(), 60);
    ASSERT_TRUE(plat::ReplaceText(page_, 10149, "4000"));
  }
  static std::vector<uint8_t> Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
  }
  static std::vector<uint8_t> InChannelBytes() {
    return Bytes(ImpulseInChannel, sizeof(float) * kMlsChannelValues);
  }
};

// Slot 0 alone, then 180 degrees as well, then every angle saved ("Save At Angle" with the table
// turned by hand): "IRs -> SPLs" converts only the saved slots and names the angles it left
// out. A saved angle's rows, in the driver record and project record 1, read the identity's
// level and are byte for byte the rows of the same capture in every set; an angle not saved
// keeps its rows byte for byte (the empty slot once wrote -123.98 dB into them), and the driver
// record's SPL is the last saved slot's row. The In channel stays the capture's: "IR -> SPL"
// afterwards writes byte for byte what it wrote before the set (once it read the last empty
// slot's zeros and the capture's tail after them).
TEST_F(TurntableSavedSlotsTest, OnlySavedAnglesAreConvertedAndTheOthersAreNamed) {
  ASSERT_NO_FATAL_FAILURE(MeasureIdentity());
  for (int32_t slot = 0; slot <= 72; ++slot)
    ASSERT_EQ(TurntableSlotHoldsImpulse(slot), false) << slot;
  const std::vector<uint8_t> capture = InChannelBytes();
  Press(10151);  // "IR -> SPL"
  ASSERT_TRUE(Messages().empty()) << Messages()[0];
  const std::vector<uint8_t> captureSpl =
      Bytes(CurrentDriverRecord->curves.spl_db, sizeof CurrentDriverRecord->curves.spl_db);

  // Nothing saved: refused, nothing written.
  {
    const std::vector<uint8_t> before = RecordBytes();
    Press(10640);  // "IRs -> SPLs"
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "No Impulse Saved At Any Angle\nPlease Save At Angle OR Load IRs First"});
    EXPECT_TRUE(RecordBytes() == before);
  }

  Press(10634);  // "Move TT By Hand"
  ASSERT_EQ(TurntableHandMode(), 1);
  struct Case {
    const char* name;
    std::vector<int32_t> addAngles;  // saved before this case's conversion
    std::string message;             // "" when every angle was saved
  };
  std::vector<int32_t> everyOther;
  for (int32_t angle = 5; angle <= 360; angle += 5)
    if (angle != 180) everyOther.push_back(angle);
  const Case cases[] = {
      {"0 degrees", {0}, "No Impulse Saved At 5 To 360 Degrees\nThose Angles Were Left Out"},
      {"0 and 180 degrees",
       {180},
       "No Impulse Saved At 5 To 175, 185 To 360 Degrees\nThose Angles Were Left Out"},
      {"every angle", everyOther, ""},
  };
  std::vector<bool> saved(73, false);
  std::vector<uint8_t> measuredRow;  // slot 0's level row after the first set
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t angle : c.addAngles) {
      // The table turned by hand: back by 180 degrees down to 0, then on by 180 and by 5.
      while (Turntable.currentAngle > angle) Press(10222);              // "-180 Degrees"
      while (Turntable.currentAngle + 180 <= angle) Press(10400);       // "+180 Degrees"
      while (Turntable.currentAngle < angle) Press(10231);              // "+5 Degrees"
      ASSERT_EQ(Turntable.currentAngle, angle);
      Press(10636);  // "Save At Angle"
      saved[size_t(angle / 5)] = true;
    }
    // Every row marked, so that a row written is seen, and one not written kept byte for byte.
    for (TurntablePolarData* d : {&CurrentDriverRecord->turntable, &Project().turntable})
      for (int32_t s = 0; s < kTurntableAngleSlots; ++s) {
        std::fill_n(d->horizontal_db[s], kTurntablePoints, -77.0f);
        std::fill_n(d->horizontal_complex[s], kTurntablePoints, ComplexFloat{-7.0f, 7.0f});
      }
    const TurntablePolarData* records[2] = {&CurrentDriverRecord->turntable,
                                            &Project().turntable};
    std::vector<std::unique_ptr<TurntablePolarData>> before;
    for (const TurntablePolarData* d : records)
      before.push_back(std::make_unique<TurntablePolarData>(*d));
    plat::ClearMessageBoxRecord();
    Press(10640);  // "IRs -> SPLs"
    if (c.message.empty())
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
    else
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});

    int32_t lastSaved = 0;
    for (int32_t s = 0; s <= 72; ++s) {
      for (size_t r = 0; r < 2; ++r) {
        const TurntablePolarData* d = records[r];
        const std::vector<uint8_t> row = Bytes(d->horizontal_db[s], sizeof d->horizontal_db[s]);
        if (!saved[size_t(s)]) {
          EXPECT_EQ(std::memcmp(d->horizontal_db[s], before[r]->horizontal_db[s],
                                sizeof d->horizontal_db[s]),
                    0)
              << "unsaved " << 5 * s << " degrees";
          EXPECT_EQ(std::memcmp(d->horizontal_complex[s], before[r]->horizontal_complex[s],
                                sizeof d->horizontal_complex[s]),
                    0)
              << "unsaved " << 5 * s << " degrees";
          continue;
        }
        if (measuredRow.empty()) measuredRow = row;
        EXPECT_TRUE(row == measuredRow) << "saved " << 5 * s << " degrees";
        for (double f : {100.0, 1000.0, 10000.0})
          EXPECT_NEAR(d->horizontal_db[s][PointAt(f)], kIdentityDb, 0.05) << 5 * s << " " << f;
      }
      if (saved[size_t(s)]) lastSaved = s;
    }
    EXPECT_EQ(std::memcmp(CurrentDriverRecord->curves.spl_db,
                          CurrentDriverRecord->turntable.horizontal_db[lastSaved],
                          sizeof CurrentDriverRecord->curves.spl_db),
              0);
    // The working impulse is still the capture's, and "IR -> SPL" converts it as before.
    EXPECT_TRUE(InChannelBytes() == capture);
    plat::ClearMessageBoxRecord();
    Press(10151);
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_TRUE(Bytes(CurrentDriverRecord->curves.spl_db,
                      sizeof CurrentDriverRecord->curves.spl_db) == captureSpl);
  }
}

// Every window type on the turntable page, the window started on the measured peak (sample 60:
// eight presses of the right arrow key in the impulse view, from 52) and 48 samples wide, so
// that a two-sided ("Symm") window of 2 x 48 samples, centred one sample before its start, may
// be placed there. "IR -> SPL" and "IRs -> SPLs" (the capture saved at 0 degrees) read the
// identity times the window's weight at the peak: 1 for every one-sided type at its first
// sample (Blackman-Harris 0.64125 + 0.48829 - 0.14128 + 0.01168 = 0.99994; Kaiser-Bessel's
// terms, which sum to 0.5 (1 + 1.24 + 0.244) = 1.242 there, scaled to 1), and for the
// two-sided ones the shape one step past its peak, at 4 pi / (4 x 48 - 1) = 0.0658 rad. Every
// type within 0.05 dB of "Rectangular"; Kaiser-Bessel once read 1.88 dB high.
TEST_F(TurntableSavedSlotsTest, EveryWindowTypeReadsTheIdentityAtItsWeight) {
  ASSERT_NO_FATAL_FAILURE(MeasureIdentity());
  Press(10636);  // "Save At Angle" at 0 degrees
  ASSERT_TRUE(plat::ReplaceText(page_, 10149, "48"));
  const plat::Hwnd impulse = WindowHandle(kWinMlsImpulseResponse);
  ASSERT_NE(impulse, nullptr);
  while (ImpulseViewState.windowStart > 52)
    plat::SendMessage(impulse, plat::Msg::KeyDown, 0x25, 0);  // left arrow
  for (int32_t i = 0; i < 8; ++i) plat::SendMessage(impulse, plat::Msg::KeyDown, 0x27, 0);
  ASSERT_EQ(ImpulseViewState.windowStart, 60);
  const double x = 4.0 * 3.14159265358979324 / (4.0 * 48.0 - 1.0);
  const double bh = 0.64125 + 0.48829 * std::cos(x) - 0.14128 * std::cos(2 * x) +
                    0.01168 * std::cos(3 * x);
  const double hann = 0.5 * (1.0 + std::cos(x));
  const double kb = 0.5 * (1.0 + 1.24 * std::cos(x) + 0.244 * std::cos(2 * x)) / 1.242;
  const double weights[10] = {0.99994, 1.0, 1.0, 1.0, 1.0, bh, hann, kb, 1.0, 1.0};
  const int32_t k = PointAt(1000.0);
  double single[10], set[10];
  for (int32_t type = 0; type < 10; ++type) {
    SCOPED_TRACE(kTimeWindowTypeNames[size_t(type)]);
    ASSERT_TRUE(plat::SelectRow(page_, 10148, type));
    plat::ClearMessageBoxRecord();
    Press(10151);  // "IR -> SPL"
    ASSERT_TRUE(Messages().empty()) << Messages()[0];
    single[type] = CurrentDriverRecord->curves.spl_db[k];
    Press(10640);  // "IRs -> SPLs"
    ASSERT_EQ(Messages(), std::vector<std::string>{
                              "No Impulse Saved At 5 To 360 Degrees\nThose Angles Were Left Out"});
    set[type] = Project().turntable.horizontal_db[0][k];
    const double want = kIdentityDb + 20.0 * std::log10(weights[type]);
    EXPECT_NEAR(single[type], want, 0.02);
    EXPECT_NEAR(set[type], want, 0.02);
  }
  for (int32_t type = 0; type < 10; ++type) {
    SCOPED_TRACE(kTimeWindowTypeNames[size_t(type)]);
    EXPECT_NEAR(single[type], single[kWindowRectangular], 0.05);
    EXPECT_NEAR(set[type], set[kWindowRectangular], 0.05);
  }
}

}  // namespace
}  // namespace kv::turntable_saved_slots_test
