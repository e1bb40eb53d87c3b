// What the members of both line boxes refuse, and what a refusal leaves behind (nothing):
// a negative stuffing density, a fresh record's empty line, the empty line of the impedance
// members; the stuffing and length limits with "Line Overstuffed or Too Long" and their
// order against the semi-inductance entry; and both boxes through the dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "enclosure/solver/enclosure_dispatcher.h"
#include "enclosure/solver/tests/line_fixture.h"
#include "enclosure/solver/tl_vented_family.h"
#include "enclosure/solver/transmission_line_family.h"

namespace kv::testing {
namespace {

// The three flags choose what the tests expect of a member: `tlVented` picks the limits and the
// last type (11 or 9), `impedance` marks those that refuse an empty line and test the
// semi-inductance entry first, and `code` is the argument handed to `run`.
struct LineBoxMember {
  const char* name;
  int32_t (*run)(int32_t);
  int32_t code;
  bool tlVented;
  bool impedance;
  bool semiInductance;  // has the semi-inductance entry
};

const LineBoxMember kLineBoxMembers[] = {
    {"TLine response", ComputeTLineResponseCurves, 0, false, false, true},
    {"TLine cone", ComputeTLineConeCurves, 1, false, false, false},
    {"TLine terminal", ComputeTLineTerminalCurves, 2, false, false, true},
    {"TLine impedance", ComputeTLineImpedanceCurves, 0, false, true, true},
    {"TLVented response", ComputeTlVentedResponseCurves, 0, true, false, true},
    {"TLVented cone", ComputeTlVentedConeCurves, 0, true, false, false},
    {"TLVented front vent", ComputeTlVentedFrontVentCurves, 3, true, false, true},
    {"TLVented rear vent", ComputeTlVentedRearVentCurves, 2, true, false, false},
    {"TLVented impedance", ComputeTlVentedImpedanceCurves, 1, true, true, true},
};

// Everything a member may write: the curve store with its legends and next slots, the two
// complex buffers and the driver record.
struct Snapshot {
  std::vector<float> curves;
  std::vector<char> legends;
  std::vector<int32_t> next;
  std::vector<ComplexPair> transfer, impedance;
  std::vector<char> record;

  static Snapshot Take() {
    Snapshot s;
    // One flat index runs through the slots of each kind in turn, so a stray write into another
    // kind's curve or legend shows as well.
    for (int32_t k = 0; k < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++k) {
      s.curves.insert(s.curves.end(), EnclosureCurveStore[k],
                      EnclosureCurveStore[k] + kEnclosureSlotWords);
      s.legends.insert(s.legends.end(), EnclosureCurveLegends[k],
                       EnclosureCurveLegends[k] + kLegendBytes);
    }
    s.next.assign(EnclosureNextSlot, EnclosureNextSlot + kEnclosureCurveKinds);
    s.transfer.assign(EnclosureTransferBuffer, EnclosureTransferBuffer + kGridPoints);
    s.impedance.assign(ImpedanceTransferBuffer, ImpedanceTransferBuffer + kGridPoints);
    // The record is copied as raw bytes, so a change to a field no test names still counts as a
    // difference.
    const char* r = reinterpret_cast<const char*>(CurrentDriverRecord);
    s.record.assign(r, r + sizeof(DriverRecord));
    return s;
  }
  // The curves compare by float value, so a NaN in the store would make two identical snapshots
  // unequal; the complex pairs compare by their bytes, where a NaN equals itself. The byte compare
  // relies on both buffers having the same length, which `Take` ensures with kGridPoints.
  bool operator==(const Snapshot& o) const {
    auto same = [](const std::vector<ComplexPair>& a, const std::vector<ComplexPair>& b) {
      return std::memcmp(a.data(), b.data(), a.size() * sizeof(ComplexPair)) == 0;
    };
    return curves == o.curves && legends == o.legends && next == o.next &&
           same(transfer, o.transfer) && same(impedance, o.impedance) && record == o.record;
  }
};

class LineBoxChecksTest : public LineBoxTest {
 protected:
  // A design every member accepts: stuffed a little, within both boxes' limits.
  void SetAccepted() {
    SetVented(VentedDesign{});
    SetFront(FrontChamber{});
    // The order is length, stuffing, taper: 1.5 m, 2 kg/m^3 and 1.0, the figures the dispatcher
    // test finds again in the legend.
    SetLine({1.5, 2.0, 1.0});
    // Traces in the stores that a refusal must leave alone.
    for (int32_t k = 0; k < kEnclosureCurveKinds * kEnclosureSlotsPerKind; ++k) {
      // Each slot gets its own value and legend (slot 3 holds 3.0 and "earlier 3"), so a cleared,
      // overwritten or swapped slot differs from the snapshot.
      EnclosureCurveStore[k][7] = float(k);
      std::snprintf(EnclosureCurveLegends[k], kLegendBytes, "earlier %d", int(k));
    }
    for (int32_t i = 0; i < kGridPoints; ++i) {
      // The two buffers carry different patterns, so writing one in place of the other cannot pass
      // unseen.
      EnclosureTransferBuffer[i] = {float(i), 1.0f};
      ImpedanceTransferBuffer[i] = {2.0f, float(i)};
    }
    // 77 is neither 9 nor 11, the types an accepted run leaves here, so a refusal that still
    // recorded its type would be caught.
    SetDriverInt(Driver(), kFieldLastType, 77);
  }
};

// These refusals are silent, unlike those of the limits. The row of 12 m at -3 kg/m^3 breaks the
// length limit too, and the empty message list shows that the negative density is caught before
// the limit can speak.
TEST_F(LineBoxChecksTest, RefusedLinesLeaveEverythingAsItWas) {
  const struct {
    const char* what;
    LineDesign line;
    bool onlyImpedance;  // refused by the impedance members only
  } rows[] = {
      {"negative stuffing", {1.5, -0.5, 1.0}, false},
      {"a hair below zero", {1.5, -1e-6, 1.0}, false},
      {"negative stuffing beyond the limits", {12.0, -3.0, 1.0}, false},
      {"fresh record", {0.0, 0.0, 0.0}, false},
      {"no taper", {1.5, 2.0, 0.0}, false},
      {"empty line", {1.5, 0.0, 1.0}, true},
  };
  for (const auto& row : rows)
    for (const LineBoxMember& m : kLineBoxMembers) {
      SCOPED_TRACE(std::string(row.what) + ", " + m.name);
      SetAccepted();
      // The line replaces the accepted one before the snapshot is taken; taken earlier, the
      // snapshot could count the test's own edit as a change by the member.
      SetLine(row.line);
      plat::ClearMessageBoxRecord();
      const Snapshot before = Snapshot::Take();
      const int32_t result = m.run(m.code);
      // The other members accept a line with no stuffing and may write their curves, so the check
      // for an unchanged state does not apply to them.
      if (row.onlyImpedance && !m.impedance) {
        EXPECT_EQ(result, 0);
        continue;
      }
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(Shown().empty());
      EXPECT_TRUE(Snapshot::Take() == before);
    }
}

TEST_F(LineBoxChecksTest, StuffingAndLengthLimits) {
  // The line box allows 90 kg/m^3, the box with the front chamber 5; both 10 m.
  const struct {
    // Stuffing comes first in these rows, the reverse of what `SetLine` takes. The limits
    // themselves are accepted: 5.0 at 10.0 m passes in both boxes, 5.1 fails only in the one with
    // the front chamber, and 90.1 or 10.1 m fails in both.
    double stuffing, length;
    bool lineRefuses, tlVentedRefuses;
  } rows[] = {
      {5.0, 10.0, false, false}, {5.1, 1.5, false, true}, {90.0, 1.5, false, true},
      {90.0, 10.0, false, true},  // alpha L about 200 at 2 kHz, where cosh overflows a float
      {90.1, 1.5, true, true},   {2.0, 10.1, true, true},
  };
  for (const auto& row : rows)
    for (const LineBoxMember& m : kLineBoxMembers) {
      SCOPED_TRACE(std::string(m.name) + " " + std::to_string(row.stuffing) + " kg/m^3, " +
                   std::to_string(row.length) + " m");
      SetAccepted();
      SetLine({row.length, row.stuffing, 1.0});
      plat::ClearMessageBoxRecord();
      const Snapshot before = Snapshot::Take();
      const bool refuses = m.tlVented ? row.tlVentedRefuses : row.lineRefuses;
      ASSERT_EQ(m.run(m.code), refuses ? 1 : 0);
      if (!refuses) {
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(DriverInt(Driver(), kFieldLastType), m.tlVented ? 11 : 9);
        const float* written = nullptr;
        // Next slots carry over from one member to the next, so the curve is found by which
        // counter moved since the snapshot, not by a fixed number. The counter stands one past the
        // slot just filled, and four steps on is one step back in a ring of five. If several kinds
        // moved, the last is the one checked.
        for (int32_t k = 0; k < kEnclosureCurveKinds; ++k)
          if (EnclosureNextSlot[k] != before.next[size_t(k)])
            written = EnclosureSlot(k, EnclosureNextSlot[k] + 4);
        // Stops here when no counter moved, since the loop below would read through a null
        // pointer.
        ASSERT_NE(written, nullptr);
        for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_TRUE(std::isfinite(written[i])) << i;
        continue;
      }
      // The count must hold before element 0 is read; it also rules out a second message from the
      // same run.
      ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
      const auto& box = plat::ShownMessageBoxes()[0];
      EXPECT_EQ(box.text, "Line Overstuffed or Too Long");
      EXPECT_EQ(box.title, "Kelvanora Message");
      EXPECT_EQ(box.icon, plat::MbIcon::Warning);
      EXPECT_TRUE(Snapshot::Take() == before);
    }
}

// Both faults are set at once, 95 kg/m^3 being past either box's limit and the semi-inductance
// entry being incomplete, so the single message shown tells which test ran first.
TEST_F(LineBoxChecksTest, LineTestComesBeforeTheSemiInductanceEntryExceptInImpedance) {
  for (const LineBoxMember& m : kLineBoxMembers) {
    if (!m.semiInductance) continue;
    SCOPED_TRACE(m.name);
    SetAccepted();
    SetLine({1.5, 95.0, 1.0});
    SetDriverInt(Driver(), kFieldVoiceCoilModel, 2);
    // Voice coil model 2 with this value at zero is what makes the entry incomplete.
    SetDriverFloat(Driver(), kFieldSemiKe, 0.0f);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(m.run(m.code), 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{m.impedance ? "Semi-Inductance Model Is Incomplete"
                                                            : "Line Overstuffed or Too Long"});
  }
}

TEST_F(LineBoxChecksTest, DispatcherRunsBothLineBoxes) {
  SetAccepted();
  int32_t* selection = Driver().enclosure_plot_selection;
  // Clears the earlier selection so that only the two boxes and four switches set below can
  // produce curves.
  std::memset(selection, 0, sizeof(int32_t) * kSelectionWords);
  selection[kSelectionTypeFlags + kTypeTLine] = 1;
  selection[kSelectionTypeFlags + kTypeTLVented] = 1;
  for (int32_t s : {kSwitchSystemSpl, kSwitchRearVentSpl, kSwitchFrontBoxPress, kSwitchVentPhase})
    selection[kSelectionCurveSwitches + s] = 1;
  // `SetAccepted` leaves the counters alone, and the slot numbers expected below count from 0.
  for (int32_t k = 0; k < kEnclosureCurveKinds; ++k) EnclosureNextSlot[k] = 0;
  ASSERT_EQ(DispatchEnclosureCurves(0.0f, 0.0f), 0);
  EXPECT_TRUE(Shown().empty());
  // Four switches on two boxes give six curves, not eight: the vent phase comes from the line box
  // only and the front chamber's pressure from the vented one only. Where both draw a kind, the
  // line box takes slot 0 and the vented one slot 1. The line box's tag is 4 although its last
  // type is 9; the vented one has 11 for both.
  const struct {
    int32_t kind, slot, tag;
    const char* legendStart;
  } expected[] = {
      {kKindSystemSpl, 0, 4, "T-Line SPL Taper=1.0T/D, Length=1.5m, Stuffing=2.0kg/m3"},
      {kKindSystemSpl, 1, 11, "TL Vented SPL  Front V=40.0Lt, Front Q=1000.0, Front F=40.0Hz"},
      {kKindRearVentSpl, 0, 4, "T-Line TerSPL Taper=1.0T/D"},
      {kKindRearVentSpl, 1, 11, "TL Vented ReVenSPL Front V=40.0Lt"},
      {kKindVentPhase, 0, 4, "T-Line TerPha"},
      {kKindFrontBoxPressure, 0, 11, "TL Vented FrEnPres Front V=40.0Lt"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.legendStart);
    const float* slot = EnclosureSlot(e.kind, e.slot);
    EXPECT_EQ(slot[kSlotVisibleWord], 1.0f);
    EXPECT_EQ(slot[kSlotTagWord], float(e.tag));
    // `rfind` from position 0 returning 0 means the legend starts with this text; what follows it
    // is left unchecked.
    EXPECT_EQ(std::string(EnclosureSlotLegend(e.kind, e.slot)).rfind(e.legendStart, 0), 0u);
    for (int32_t i = 0; i < kGridPoints; ++i) ASSERT_TRUE(std::isfinite(slot[i])) << i;
  }
  EXPECT_EQ(EnclosureNextSlot[kKindSystemSpl], 2);
  EXPECT_EQ(EnclosureNextSlot[kKindVentPhase], 1);
  EXPECT_EQ(EnclosureNextSlot[kKindFrontBoxPressure], 1);
  // The last type is that of the box run last, which agrees with the slot order above.
  EXPECT_EQ(DriverInt(Driver(), kFieldLastType), 11);
}

}  // namespace
}  // namespace kv::testing
