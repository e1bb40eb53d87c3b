// Project texts that calculations read as numbers: each bad text written into a copy of a real
// project is refused with its message and nothing changes; the ends of every range load byte for
// byte; a record already in a slot is checked again before it is applied. The digital filter's
// and equalizer's words and the enclosure depth are held to their edits' ranges the same way.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <functional>
#include <string>

#include "data/optimizer_target_settings.h"
#include "data/tests/driver_file_fixture.h"
#include "shell/frame.h"

namespace kv::testing {
namespace {

using TextWriter = std::function<void(ProjectRecord&, const char*)>;

// Builds a writer for one text field. N is deduced from the member's array size, so a field of
// another length needs no new overload. The record is bound only when the writer runs, which lets
// the case tables below be built before any project exists.
template <size_t N>
TextWriter Into(char (ProjectRecord::*field)[N]) {
  return [field](ProjectRecord& r, const char* text) { CopyFieldText(r.*field, text); };
}
// The same for one row of a table of texts. The row number counts from zero while the program's
// messages count from one: row 4 of the crossover frequencies is reported as "Crossover Frequency
// 5". Nothing checks k against R, so the caller must keep it below the row count.
template <size_t R, size_t N>
TextWriter IntoRow(char (ProjectRecord::*row)[R][N], size_t k) {
  // Both captures are by value because the writer outlives this call: it is stored in a case table
  // and runs later inside a test.
  return [row, k](ProjectRecord& r, const char* text) { CopyFieldText((r.*row)[k], text); };
}

// Float word `k` of the digital filter's or equalizer's words, or the enclosure depth, as the
// files keep them.
TextWriter FilterWord(int32_t k, float value) {
  // The text argument is ignored, so cases using this writer pass an empty one. bit_cast keeps the
  // float's bit pattern in the integer word; a plain assignment would convert the number, turning
  // 1.5 into 1, and the half-step link case would then hold a valid link.
  return [k, value](ProjectRecord& r, const char*) {
    r.digital_filter_selections[k] = std::bit_cast<int32_t>(value);
  };
}
TextWriter EqualizerWord(int32_t k, float value) {
  // Stored as bits for the same reason as the filter's words. It also lets infinity and denormals
  // such as 1e-40 reach the file exactly, where a conversion to integer would give 0 or have no
  // defined result.
  return [k, value](ProjectRecord& r, const char*) {
    r.digital_equalizer_selections[k] = std::bit_cast<int32_t>(value);
  };
}
TextWriter Depth(float cm) {
  // The depth is assigned as a float, without bit_cast, and the text argument is again ignored.
  return [cm](ProjectRecord& r, const char*) { r.box_dimensions[2] = cm; };
}
// The equalizer's words (store/equalizer_settings.h): delays from 4, links from 9, low-pass
// corners from 14, high-pass corners from 24, high-pass slopes from 34, low-pass slopes from
// 44; the filter's delays from 3, links from 8.
constexpr int32_t kEqDelay = 4, kEqLink = 9, kEqLowCorner = 14, kEqHighCorner = 24,
                  kEqHighSlope = 34, kEqLowSlope = 44, kDfDelay = 3, kDfLink = 8;

// Indexed by the same k as kDriverFileExtensions and ProjectDriverPath, so the order here must
// stay the order of the driver slots.
const char* const kNumberTextNotes[5] = {"woofer", "upper", "mid", "tweeter", "super"};
// Ends with the blank line that parts the heading from the field's own text, so the tables hold
// just what follows it. The message for a record applied from memory has another heading and is
// spelled out in its test.
const std::string kNumberTextRefused = "This Project File Is NOT Recognized\n\n";

// Shared by the table-driven suites and the single tests. The usual path is to build a valid
// project, spoil or set one field, write the file, take a snapshot, open the file and compare with
// the snapshot.
class ProjectNumberTextTest : public FileModuleTest {
 protected:
  // Project 1's defaults naming five valid driver files: a project as the program saves it.
  std::unique_ptr<ProjectRecord> ProjectWithDrivers() {
    // The record is owned by the caller, so a test can spoil it while the project slot it came
    // from stays as the reference for what must not change.
    auto project = CopyOfProject(0);
    for (int32_t k = 0; k < 5; ++k) {
      // Gives d0 to d4, each with the extension of its kind. All five files must exist and be
      // valid; otherwise an open could fail on a driver and hide the result of the number check.
      const std::string path = WriteDriver(
          std::string("d") + std::to_string(k) + kDriverFileExtensions[k], kNumberTextNotes[k]);
      // strcpy has no bound, so the path together with its terminating zero must fit the record's
      // path field.
      std::strcpy(ProjectDriverPath(*project, k), path.c_str());
    }
    return project;
  }
  // A smaller size writes just the front of the record, which is how the older layout is produced;
  // a size above sizeof(ProjectRecord) would read past the record. The file name is fixed, so a
  // second call within one test reuses the same path.
  std::string WriteProject(const ProjectRecord& project, size_t size = sizeof(ProjectRecord)) {
    const std::string path = PathOf("texts.HIF");
    WriteBytes(path, &project, size);
    return path;
  }
  // Raw bytes of project slot 0, the working design and the five driver slots, which are the areas
  // a refused project must leave alone. Changes to other global state are not seen by this
  // comparison.
  struct Snapshot {
    std::vector<uint8_t> slot, design, drivers;
  };
  // Call this after the test has put its marks into the slots and before the open under test.
  // Marks made later would be reported as changes.
  Snapshot Take() const {
    // The driver part starts empty and is filled below, because the slots are reached through
    // separate pointers and cannot be copied as one block.
    Snapshot s{BytesOf(*ProjectSlotRecord(0)), BytesOf(WorkingDesign), {}};
    // Driver k sits at offset k * sizeof(DriverRecord) in one flat buffer. ExpectUnchanged uses
    // the same arithmetic, so the two must change together.
    s.drivers.resize(5 * sizeof(DriverRecord));
    for (int32_t k = 0; k < 5; ++k)
      std::memcpy(s.drivers.data() + k * sizeof(DriverRecord), DriverSlotRecords[k],
                  sizeof(DriverRecord));
    return s;
  }
  // Compares the records in place: a second copy of five driver records (3.5 MB each) per
  // check would cost more than the rest of the test.
  void ExpectUnchanged(const Snapshot& before) const {
    // Guards the comparisons in the loop below: with a shorter buffer memcmp would read past its
    // end. A failing ASSERT leaves just this function, not the test that called it.
    ASSERT_EQ(before.drivers.size(), 5 * sizeof(DriverRecord));
    // EXPECT rather than ASSERT, so that one run reports each area that changed instead of
    // stopping at the first. Comparing bytes also treats a NaN as equal to itself, which a
    // comparison of float values would not.
    EXPECT_EQ(std::memcmp(before.slot.data(), ProjectSlotRecord(0), before.slot.size()), 0)
        << "project slot changed";
    EXPECT_EQ(std::memcmp(before.design.data(), &WorkingDesign, before.design.size()), 0)
        << "working design values changed";
    // Compared slot by slot so that a failure names the driver that was overwritten.
    for (int32_t k = 0; k < 5; ++k)
      EXPECT_EQ(std::memcmp(before.drivers.data() + k * sizeof(DriverRecord), DriverSlotRecords[k],
                            sizeof(DriverRecord)),
                0)
          << "driver slot " << k << " changed";
  }
};

// One refused project: how to spoil a valid record and which message must follow.
struct BadText {
  // Used as the test's name suffix, so it must be unique in the table and made of letters, digits
  // or underscores, as GoogleTest requires.
  const char* name;
  TextWriter write;
  // Left empty for writers that ignore it, but in cases such as RippleOneEmpty the empty text is
  // itself the bad input.
  const char* text;
  // The part after kNumberTextRefused. A text that reads as a number is shown as that number, not
  // as typed: "2e5" appears as 200000 and "0.00009" as 9e-05. A text that does not read as one
  // number, such as "100abc" or "7 7", is shown as it stands.
  const char* message;
};
// GoogleTest finds this through the namespace of BadText and prints the case name with a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const BadText& c, std::ostream* os) {
  *os << c.name;
}

// Joins the fixture to the parameter type. Being a class of its own, it keeps this table's cases
// apart from the plain tests of the same fixture.
class BadProjectTexts : public ProjectNumberTextTest,
                        public ::testing::WithParamInterface<BadText> {};

// Each case spoils one field of an otherwise valid project, so the single expected message can
// come only from that field. The test then proves that the refusal came before anything was
// stored.
TEST_P(BadProjectTexts, AreRefusedWithTheFieldAndItsRangeAndChangeNothing) {
  const BadText& c = GetParam();
  auto project = ProjectWithDrivers();
  c.write(*project, c.text);
  const std::string path = WriteProject(*project);
  // The driver files carry other notes ("woofer", "upper" and so on), so even one driver loaded
  // before the refusal would show up as a changed slot.
  for (int32_t k = 0; k < 5; ++k) std::strcpy(DriverSlotRecords[k]->notes, "before");
  // Taken after the marks above, so they are part of the state to be kept.
  const Snapshot before = Take();

  // 2 is the answer for a refused project; the range-end cases below expect 1 for a loaded one.
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 2);
  // Compares the whole list, so a second box, for example about a driver file, would fail the test
  // as well.
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{kNumberTextRefused + c.message});
  ExpectUnchanged(before);
}

// Short names for the tables of texts that the cases use most. The crossover and the system
// optimizer share row numbers: row 7 is the attenuation and row 10 the Zin limit in both.
const auto kTargetRow = &ProjectRecord::optimizer_target_texts;
const auto kSystemRow = &ProjectRecord::system_target_texts;
const auto kControlRow = &ProjectRecord::optimizer_control_texts;
const auto kScaleRow = &ProjectRecord::cad_scale_texts;
const auto kDesignerRow = &ProjectRecord::crossover_designer_texts;

// The cases cover the ways a text can fail: not a number, infinite, outside either end, followed
// by other characters, two numbers, empty, and so small that dividing by it would overflow. "nan"
// needs its own cases because a test of the form "below the least or above the most" is false on
// both sides for a NaN and would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadProjectTexts,
    ::testing::Values(
        BadText{"AttenuationNan", IntoRow(kTargetRow, 7), "nan",
                "Attenuation nan Out Of Range (-200-200 dB)"},
        BadText{"AttenuationPastLevel", IntoRow(kTargetRow, 7), "700",
                "Attenuation 700 Out Of Range (-200-200 dB)"},
        BadText{"AttenuationJustPast", IntoRow(kTargetRow, 7), "-200.00001",
                "Attenuation -200.00001 Out Of Range (-200-200 dB)"},
        BadText{"RollOffInfinite", IntoRow(kTargetRow, 6), "inf",
                "Roll Off inf Out Of Range (-200-200 dB/dec)"},
        BadText{"LowPassHuge", IntoRow(kTargetRow, 0), "1e300",
                "Target Low Pass 1e+300 Out Of Range (5-98686.91 Hz)"},
        BadText{"HighPassBelowSpan", IntoRow(kTargetRow, 1), "4.9",
                "Target High Pass 4.9 Out Of Range (5-98686.91 Hz)"},
        BadText{"OptimizeFromNegative", IntoRow(kTargetRow, 2), "-1",
                "Optimize From -1 Out Of Range (0-98686.91 Hz)"},
        BadText{"ExcludeToTrailing", IntoRow(kTargetRow, 9), "100abc",
                "Exclude To 100abc Out Of Range (0-98686.91 Hz)"},
        BadText{"ZinConstrTwoNumbers", IntoRow(kTargetRow, 10), "7 7",
                "Zin Constr 7 7 Out Of Range (0.001-1000 ohm)"},
        BadText{"RippleOneEmpty", Into(&ProjectRecord::optimizer_text_a), "",
                "Ripple 1 Frequency  Out Of Range (5-98686.91 Hz)"},
        BadText{"RippleThreeZero", Into(&ProjectRecord::ripple2_frequency), "0",
                "Ripple 3 Frequency 0 Out Of Range (5-98686.91 Hz)"},
        BadText{"ZinConjNegative", Into(&ProjectRecord::optimizer_text_b), "-6",
                "Zin Conj -6 Out Of Range (0.001-1000 ohm)"},
        BadText{"FilterQoHuge", IntoRow(&ProjectRecord::filter_designer_texts, 3), "1e30",
                "Filter Qo 1e+30 Out Of Range (0.01-100)"},
        BadText{"FilterLoadText", IntoRow(&ProjectRecord::filter_designer_texts, 2), "abc",
                "Filter Load abc Out Of Range (0.001-1000 ohm)"},
        BadText{"FilterLoadVanishing", IntoRow(&ProjectRecord::filter_designer_texts, 2),
                "1e-320", "Filter Load 1e-320 Out Of Range (0.001-1000 ohm)"},
        BadText{"FilterGoVanishing", IntoRow(&ProjectRecord::filter_designer_texts, 4), "1e-320",
                "Filter Go 1e-320 Out Of Range (0.001-1000)"},
        BadText{"ZinConstrBelowLeast", IntoRow(kTargetRow, 10), "0.0009",
                "Zin Constr 0.0009 Out Of Range (0.001-1000 ohm)"},
        BadText{"ZinConjVanishing", Into(&ProjectRecord::optimizer_text_b), "1e-300",
                "Zin Conj 1e-300 Out Of Range (0.001-1000 ohm)"},
        BadText{"CrossoverFrequencyFive", IntoRow(&ProjectRecord::crossover_frequency_texts, 4),
                "-30", "Crossover Frequency 5 -30 Out Of Range (0.1-98686.91 Hz)"},
        // The designs divide by a crossover frequency: 0 (the way is not used) or from 0.1 Hz.
        BadText{"CrossoverFrequencyVanishing", IntoRow(&ProjectRecord::crossover_frequency_texts, 0),
                "1e-320", "Crossover Frequency 1 1e-320 Out Of Range (0.1-98686.91 Hz)"},
        BadText{"CrossoverFrequencyTiny", IntoRow(&ProjectRecord::crossover_frequency_texts, 1),
                "1e-300", "Crossover Frequency 2 1e-300 Out Of Range (0.1-98686.91 Hz)"},
        BadText{"CrossoverFrequencyBelowTheLeast",
                IntoRow(&ProjectRecord::crossover_frequency_texts, 2), "0.09",
                "Crossover Frequency 3 0.09 Out Of Range (0.1-98686.91 Hz)"},
        // The transient-perfect block's texts, refused as its dialog refuses them.
        BadText{"TpFcNan", IntoRow(kDesignerRow, 0), "nan",
                "Crossover Fc nan Out Of Range (0.1-98686.91 Hz)"},
        BadText{"TpOverlapHuge", IntoRow(kDesignerRow, 1), "1e300",
                "Overlap 1e+300 Out Of Range (0-100)"},
        BadText{"TpQfTrailing", IntoRow(kDesignerRow, 2), "0.4x",
                "Filter Qf 0.4x Out Of Range (0.0001-100)"},
        BadText{"TpLowPassPast", IntoRow(kDesignerRow, 3), "9868692",
                "Lowpass Fc 9868692 Out Of Range (0.1-9868691 Hz)"},
        BadText{"TpHighPassEmpty", IntoRow(kDesignerRow, 4), "",
                "Highpass Fc  Out Of Range (0.1-9868691 Hz)"},
        BadText{"TpGainNegative", IntoRow(kDesignerRow, 5), "-1.417",
                "Equalizer Gain -1.417 Out Of Range (0-1000)"},
        BadText{"TpQeTwoNumbers", IntoRow(kDesignerRow, 6), "7 7",
                "Equalizer Qe 7 7 Out Of Range (0.0001-100)"},
        BadText{"TpLowPassVanishing", IntoRow(kDesignerRow, 3), "1e-320",
                "Lowpass Fc 1e-320 Out Of Range (0.1-9868691 Hz)"},
        BadText{"TpQeBelowTheLeast", IntoRow(kDesignerRow, 6), "0.00009",
                "Equalizer Qe 9e-05 Out Of Range (0.0001-100)"},
        BadText{"TpTextWithoutItsEnd",
                [](ProjectRecord& r, const char*) {
                  // Eleven digits with no zero among them leave the row without a terminator. Read
                  // as a number they would also be far above 100, so the expected message shows
                  // that the missing end is reported before the range.
                  std::memset(r.crossover_designer_texts[1], '2', 11);
                },
                "", "Overlap Text Longer Than Its Field"},
        BadText{"SystemAttenuation", IntoRow(kSystemRow, 7), "1000",
                "System Attenuation 1000 Out Of Range (-200-200 dB)"},
        BadText{"SystemZinConstr", IntoRow(kSystemRow, 10), "-inf",
                "System Zin Constr -inf Out Of Range (0.001-1000 ohm)"},
        BadText{"SystemRippleTwo", Into(&ProjectRecord::system_ripple2_frequency), "2e5",
                "System Ripple 2 Frequency 200000 Out Of Range (5-98686.91 Hz)"},
        BadText{"PhaseTarget", IntoRow(kControlRow, 2), "-361",
                "Phase Target -361 Out Of Range (-360-360 deg)"},
        BadText{"PhaseDriverEleven", IntoRow(kControlRow, 4), "11",
                "Phase Driver 2 11 Out Of Range (1-10)"},
        BadText{"PhaseDriverEmpty", IntoRow(kControlRow, 3), "",
                "Phase Driver 1  Out Of Range (1-10)"},
        BadText{"PolarFoNan", Into(&ProjectRecord::polar_reference_text), "nan",
                "Polar Fo nan Out Of Range (0-98686.91 Hz)"},
        BadText{"PolarStep", IntoRow(&ProjectRecord::polar_view_texts, 2), "101",
                "Polar Step 101 Out Of Range (1-99)"},
        BadText{"RoomHeightZero", IntoRow(&ProjectRecord::room_dimension_texts, 2), "0",
                "Room Height 0 Out Of Range (0.01-1000 m)"},
        BadText{"WallReflection", Into(&ProjectRecord::wall_reflection_text), "1.01",
                "Wall Reflection 1.01 Out Of Range (0-1)"},
        BadText{"TextWithoutItsEnd",
                [](ProjectRecord& r, const char*) {
                  // The same for the first crossover frequency. The digits go in by memset because
                  // the point is a field holding no terminating zero, and the case's own text is
                  // not used.
                  std::memset(r.crossover_frequency_texts[0], '3', 11);
                },
                "", "Crossover Frequency 1 Text Longer Than Its Field"},
        // The plot scales every plot draws with once the project is open.
        BadText{"ScaleCentreNan", IntoRow(kScaleRow, 0), "nan",
                "SPL Centre nan Out Of Range (-200-200 dB)"},
        BadText{"ScaleCentreHuge", IntoRow(kScaleRow, 0), "1e300",
                "SPL Centre 1e+300 Out Of Range (-200-200 dB)"},
        BadText{"ScaleResolutionZero", IntoRow(kScaleRow, 1), "0",
                "SPL Resolution 0 Out Of Range (1-100 dB)"},
        BadText{"ScaleResolutionEmpty", IntoRow(kScaleRow, 1), "",
                "SPL Resolution  Out Of Range (1-100 dB)"},
        BadText{"ScaleImpulseTrailing", IntoRow(kScaleRow, 2), "5x",
                "Impulse Duration 5x Out Of Range (0.1-100 ms)"},
        BadText{"ScaleImpedanceNegative", IntoRow(kScaleRow, 3), "-5",
                "Impedance -5 Out Of Range (1-10000 ohm)"},
        BadText{"ScaleTimeFactorHalf", IntoRow(kScaleRow, 5), "2.5",
                "Time Scale Factor 2.5 Out Of Range (1-10)"},
        BadText{"ScaleGroupDelayZero", IntoRow(kScaleRow, 6), "0",
                "Group Delay 0 Out Of Range (0.01-1000 ms)"},
        BadText{"ScalePowerText", IntoRow(kScaleRow, 7), "abc",
                "Power Dissipation abc Out Of Range (0-10000 Watt)"},
        BadText{"ScalePhaseDriverTwo", IntoRow(kScaleRow, 10), "7 7",
                "Phase Driver 2 7 7 Out Of Range (1-10)"},
        BadText{"ScaleVoutVinInfinite", IntoRow(kScaleRow, 11), "inf",
                "Vout/Vin inf Out Of Range (0.1-1000 %)"},
        BadText{"PhaseDriverHalf", IntoRow(kControlRow, 3), "1.5",
                "Phase Driver 1 1.5 Out Of Range (1-10)"},
        // The digital filter's and equalizer's words, as their edits range them.
        BadText{"FilterDelayNegative", FilterWord(kDfDelay + 1, -1.0f), "",
                "Digital Filter Delay 2 -1 Out Of Range (0-1000 ms)"},
        BadText{"FilterLinkHalf", FilterWord(kDfLink, 1.5f), "",
                "Digital Filter Link 1 1.5 Out Of Range (0-4)"},
        BadText{"FilterLinkNan", FilterWord(kDfLink + 3, std::numeric_limits<float>::quiet_NaN()),
                "", "Digital Filter Link 4 nan Out Of Range (0-4)"},
        BadText{"EqualizerDelayHuge", EqualizerWord(kEqDelay + 1, 1e30f), "",
                "Equalizer Delay 2 1e+30 Out Of Range (0-1000 ms)"},
        BadText{"EqualizerLinkFive", EqualizerWord(kEqLink + 4, 5.0f), "",
                "Equalizer Link 5 5 Out Of Range (0-4)"},
        BadText{"EqualizerHighPassStopNegative", EqualizerWord(kEqHighCorner + 2, -10.0f), "",
                "Equalizer High-Pass Tail Stop 3 -10 Out Of Range (0.1-100000 Hz)"},
        BadText{"EqualizerHighPassStopVanishing", EqualizerWord(kEqHighCorner + 1, 1e-40f), "",
                "Equalizer High-Pass Tail Stop 2 9.99995e-41 Out Of Range (0.1-100000 Hz)"},
        BadText{"EqualizerLowPassStartBelowLeast", EqualizerWord(kEqLowCorner, 0.05f), "",
                "Equalizer Low-Pass Tail Start 1 0.05 Out Of Range (0.1-100000 Hz)"},
        BadText{"EqualizerHighPassSlopePast", EqualizerWord(kEqHighSlope, 200.5f), "",
                "Equalizer High-Pass Tail Slope 1 200.5 Out Of Range (-200-200 dB/oct)"},
        BadText{"EqualizerLowPassStartPast", EqualizerWord(kEqLowCorner + 1, 2e5f), "",
                "Equalizer Low-Pass Tail Start 2 200000 Out Of Range (0.1-100000 Hz)"},
        BadText{"EqualizerLowPassSlopeInfinite",
                EqualizerWord(kEqLowSlope, std::numeric_limits<float>::infinity()), "",
                "Equalizer Low-Pass Tail Slope 1 inf Out Of Range (-200-200 dB/oct)"},
        BadText{"EnclosureDepthNegative", Depth(-1.0f), "",
                "Enclosure Depth -1 Out Of Range (0.01-1000 cm)"},
        BadText{"EnclosureDepthPast", Depth(1000.5f), "",
                "Enclosure Depth 1000.5 Out Of Range (0.01-1000 cm)"},
        // A float's denormal and a depth just below the least are no enclosure.
        BadText{"EnclosureDepthVanishing", Depth(1e-40f), "",
                "Enclosure Depth 9.99995e-41 Out Of Range (0.01-1000 cm)"},
        BadText{"EnclosureDepthBelowTheLeast", Depth(0.009f), "",
                "Enclosure Depth 0.009 Out Of Range (0.01-1000 cm)"},
        BadText{"ScaleWithoutItsEnd",
                [](ProjectRecord& r, const char*) { std::memset(r.cad_scale_texts[3], '9', 11); },
                "", "Impedance Text Longer Than Its Field"}),
    [](const ::testing::TestParamInfo<BadText>& info) { return info.param.name; });

// One accepted value at, or deliberately outside, the edge of a range. There is no message because
// the project must load without being refused.
struct RangeEnd {
  const char* name;
  TextWriter write;
  // Stored exactly as written here, spaces included, since the test compares the loaded bytes with
  // it. It is empty for the writers of float words and for the blank-text case.
  const char* text;
};
void PrintTo(const RangeEnd& c, std::ostream* os) {
  *os << c.name;
}

class ProjectTextRangeEnds : public ProjectNumberTextTest,
                             public ::testing::WithParamInterface<RangeEnd> {};

// The counterpart of the refusals: the ranges include their ends, and loading must not tidy up a
// text. " 2.0e2 " is read as 200 yet has to stay in the slot with its spaces and exponent.
TEST_P(ProjectTextRangeEnds, LoadByteForByte) {
  const RangeEnd& c = GetParam();
  auto project = ProjectWithDrivers();
  c.write(*project, c.text);
  const std::string path = WriteProject(*project);

  // On a refusal the shown messages are added to the failure, which tells the field and the range
  // that rejected the value.
  EXPECT_EQ(OpenProjectFile(FrameWindow, path.c_str()), 1) << ::testing::PrintToString(ShownTexts());
  // Compares with the record in memory from which the file was written, so a field rewritten
  // during the load is caught even where its numeric value stays the same.
  EXPECT_TRUE(BytesOf(*ProjectSlotRecord(0)) == BytesOf(*project));
}

// Pairs with the table above: -200 loads where -200.00001 is refused. Zero is a special case for
// some fields: a crossover frequency, an equalizer Qe or an enclosure depth of 0 loads although
// the range in the message starts above it. A blank Optimize From also loads, while a blank Phase
// Driver is refused. The equalizer's fifth delay, word 4 + 4 = 8, is checked; the filter's fifth,
// word 3 + 4 = 7, is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectTextRangeEnds,
    ::testing::Values(RangeEnd{"AttenuationLowest", IntoRow(kTargetRow, 7), "-200"},
                      RangeEnd{"AttenuationHighest", IntoRow(kTargetRow, 7), " 2.0e2 "},
                      RangeEnd{"LowPassLowest", IntoRow(kTargetRow, 0), "5"},
                      RangeEnd{"LowPassHighest", IntoRow(kTargetRow, 0), "98686.91"},
                      RangeEnd{"OptimizeFromBlankReadsAsZero", IntoRow(kTargetRow, 2), ""},
                      RangeEnd{"RippleTwoHighest", Into(&ProjectRecord::ripple1_frequency),
                               "98686.91"},
                      RangeEnd{"ZinConjHighest", Into(&ProjectRecord::optimizer_text_b), "1000"},
                      RangeEnd{"PhaseTargetLowest", IntoRow(kControlRow, 2), "-360"},
                      RangeEnd{"PhaseDriverHighest", IntoRow(kControlRow, 3), "10"},
                      RangeEnd{"RoomLengthLowest", IntoRow(&ProjectRecord::room_dimension_texts, 0),
                               "0.01"},
                      RangeEnd{"WallReflectionHighest", Into(&ProjectRecord::wall_reflection_text),
                               "1"},
                      RangeEnd{"PolarStepHighest", IntoRow(&ProjectRecord::polar_view_texts, 2),
                               "99"},
                      RangeEnd{"ScaleCentreLowest", IntoRow(kScaleRow, 0), "-200"},
                      RangeEnd{"ScaleResolutionHighest", IntoRow(kScaleRow, 1), "100"},
                      RangeEnd{"ScaleGroupDelayLowest", IntoRow(kScaleRow, 6), "0.01"},
                      RangeEnd{"ScalePowerLowest", IntoRow(kScaleRow, 7), "0"},
                      RangeEnd{"ScaleTimeFactorHighest", IntoRow(kScaleRow, 5), "10"},
                      RangeEnd{"ScaleResolutionFinest", IntoRow(kScaleRow, 1), "1"},
                      RangeEnd{"ScaleResolutionCoarsest", IntoRow(kScaleRow, 1), "100"},
                      RangeEnd{"FilterDelayLongest", FilterWord(kDfDelay + 3, 1000.0f), ""},
                      RangeEnd{"FilterLinkHighest", FilterWord(kDfLink + 1, 4.0f), ""},
                      // The fifth words are kept, not used: not checked.
                      RangeEnd{"FilterFifthDelayUnread", FilterWord(kDfDelay + 4, -5.0f), ""},
                      RangeEnd{"EqualizerDelayLongest", EqualizerWord(kEqDelay + 4, 1000.0f), ""},
                      RangeEnd{"EqualizerLinkHighest", EqualizerWord(kEqLink, 4.0f), ""},
                      RangeEnd{"EqualizerSlopeLowest", EqualizerWord(kEqLowSlope + 4, -200.0f), ""},
                      RangeEnd{"EqualizerCornerHighest", EqualizerWord(kEqHighCorner, 100000.0f), ""},
                      RangeEnd{"EnclosureDepthDeepest", Depth(1000.0f), ""},
                      RangeEnd{"EnclosureDepthNone", Depth(0.0f), ""},
                      RangeEnd{"EnclosureDepthLeast", Depth(0.01f), ""},
                      RangeEnd{"CrossoverFrequencyLeast",
                               IntoRow(&ProjectRecord::crossover_frequency_texts, 0), "0.1"},
                      RangeEnd{"CrossoverFrequencyNotUsed",
                               IntoRow(&ProjectRecord::crossover_frequency_texts, 3), "0"},
                      RangeEnd{"TpFcHighest", IntoRow(kDesignerRow, 0), "98686.91"},
                      RangeEnd{"TpOverlapHighest", IntoRow(kDesignerRow, 1), "1.0000e+02"},
                      RangeEnd{"TpLowPassHighest", IntoRow(kDesignerRow, 3), "9868691"},
                      RangeEnd{"TpGainHighest", IntoRow(kDesignerRow, 5), "1000"},
                      RangeEnd{"TpQeLowest", IntoRow(kDesignerRow, 6), "0"},
                      RangeEnd{"TpQfLeast", IntoRow(kDesignerRow, 2), "0.0001"},
                      RangeEnd{"TpHighPassLeast", IntoRow(kDesignerRow, 4), "0.1"},
                      // Rows no plot reads are not checked.
                      RangeEnd{"ScaleUnreadRow", IntoRow(kScaleRow, 8), "abc"}),
    [](const ::testing::TestParamInfo<RangeEnd>& info) { return info.param.name; });

// Keeps the ranges and the built-in defaults in step. If a default fell outside its range, the
// program would refuse a project it had just saved itself.
TEST_F(ProjectNumberTextTest, EveryProjectTheProgramStartsWithPassesTheCheck) {
  // An empty string is the check's answer for a record with nothing to report; otherwise the text
  // that comes back shows up in the failure, together with the slot number.
  for (int32_t s = 0; s < kProjectSlotCount; ++s)
    EXPECT_EQ(CheckProjectNumberTexts(*ProjectSlotRecord(s), true), "") << s;
  // The working design values a save writes into a project, as they stand at start-up.
  auto saved = CopyOfProject(0);
  // Packing puts the current working values over those in the copy, so this checks what a save
  // would store and not the slot's own defaults a second time.
  PackProjectRecord(*saved);
  EXPECT_EQ(CheckProjectNumberTexts(*saved, true), "");
}

// The file's size decides which texts count. The same record is written three times at the older
// size, with a different field spoiled, and only fields that this layout brings in may cause a
// refusal.
TEST_F(ProjectNumberTextTest, AnOlderProjectIsCheckedOnTheTextsItBringsIn) {
  auto project = ProjectWithDrivers();
  // The older layout brings no optimizer texts: a bad one there is not read.
  CopyFieldText(project->optimizer_target_texts[7], "nan");
  // In a file of full size the same "nan" is refused, as the AttenuationNan case shows, so loading
  // here depends on the size alone.
  EXPECT_EQ(OpenProjectFile(FrameWindow, WriteProject(*project, kProjectFileLegacySize).c_str()),
            1);
  // Drops the messages of the successful import, so those read further down belong to the next
  // open.
  plat::ClearMessageBoxRecord();

  // The "nan" in the optimizer text is still there. The message expected below names the polar
  // field, which shows once more that the optimizer text is passed over.
  CopyFieldText(project->polar_reference_text, "1e300");
  // Taken after the first import succeeded, so the state to be kept is that of the imported
  // project and not the start-up defaults.
  const Snapshot before = Take();
  EXPECT_EQ(OpenProjectFile(FrameWindow, WriteProject(*project, kProjectFileLegacySize).c_str()),
            2);
  const std::vector<std::string> shown = ShownTexts();
  // Calling back() on an empty vector is undefined, so the test has to stop here if no message was
  // shown.
  ASSERT_FALSE(shown.empty());
  // Only the last message is compared, because opening an older project can show a notice of its
  // own before the refusal.
  EXPECT_EQ(shown.back(), kNumberTextRefused + "Polar Fo 1e+300 Out Of Range (0-98686.91 Hz)");
  ExpectUnchanged(before);

  // It brings in the plot scales too.
  plat::ClearMessageBoxRecord();
  // Puts the polar text back inside its range of 0 to 98686.91, so that the plot scale spoiled
  // next is the only reason left for a refusal.
  CopyFieldText(project->polar_reference_text, "1000");
  CopyFieldText(project->cad_scale_texts[1], "-5");
  EXPECT_EQ(OpenProjectFile(FrameWindow, WriteProject(*project, kProjectFileLegacySize).c_str()),
            2);
  ASSERT_FALSE(ShownTexts().empty());
  EXPECT_EQ(ShownTexts().back(), kNumberTextRefused + "SPL Resolution -5 Out Of Range (1-100 dB)");
  // The snapshot from before the first refusal still serves, since neither refused open may have
  // changed anything.
  ExpectUnchanged(before);
}

// Goes past the file reader and hands the record straight to ApplyProjectRecord, so the check made
// while opening a file cannot be what stops it.
TEST_F(ProjectNumberTextTest, ARecordInASlotIsCheckedAgainBeforeItIsApplied) {
  auto project = ProjectWithDrivers();
  CopyFieldText(project->system_target_texts[6], "1e300");
  const Snapshot before = Take();
  // Starts as false so that the check after the call proves that ApplyProjectRecord set it.
  bool refused = false;
  // The return value 0 and the refused flag are checked separately: the flag is what tells the
  // caller that the record itself was turned down.
  EXPECT_EQ(ApplyProjectRecord(*project, ProjectSlotRecord(0), true, &refused), 0);
  EXPECT_TRUE(refused);
  // The heading says "Project" and not "Project File", because no file is involved on this path.
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                              "This Project Is NOT Recognized\n\nSystem Roll Off 1e+300 Out Of "
                              "Range (-200-200 dB/dec)"});
  ExpectUnchanged(before);
}

}  // namespace
}  // namespace kv::testing
