// The drive unit's numbers read back from driver files: a file with one text outside its
// range is refused with the field, the text and the range, and changes nothing; the ends of
// every range and every driver file the program writes load; the efficiency read-out of an
// opened driver against its closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/driver_editor_page.h"
#include "data/driver_efficiency.h"
#include "data/tests/driver_file_fixture.h"
#include "records/record_text.h"
#include "records/driver_record_texts.h"

namespace kv::testing {
namespace {

using Texts = DriverParameterTexts;
using Member = char (Texts::*)[11];

// Each test builds a complete driver record in memory, alters a text or number in it, writes it to
// disk and opens it with OpenDriverFile, where 1 means loaded and 0 refused. Refusals are judged
// by the message boxes recorded during the open and by comparing program state byte for byte with
// a snapshot taken just before it. Accepted files are judged by the return value and, in several
// tests, by reading the altered field back. The current record and WorkingDesign are shared
// program state that survives from one case to the next, so snapshots and the clearing of the
// message record belong inside the loops.
class DriverTextChecks : public FileModuleTest {
 protected:
  // A real driver: the program's defaults with a 20 cm woofer's parameters typed in.
  std::unique_ptr<DriverRecord> Woofer() const {
    // Starting from the full default record leaves every field not named below at a value the
    // loader accepts, so a later refusal can be put down to the one field a test changes.
    auto record = DefaultDriver();
    Texts& p = record->parameters;
    // The figures agree with each other: Qt = 0.40 x 4.0 / (0.40 + 4.0) = 0.3636, and the area is
    // pi x 10^2 = 314.159 cm^2 for the 20 cm diameter. Qe 0.40, Fs 40 and Vas 50 also feed the
    // expected efficiency in the last test, so changing them here changes that result.
    const std::vector<std::pair<Member, const char*>> values{
        {&Texts::re, "5.6"},         {&Texts::qe, "0.40"},       {&Texts::qt, "0.3636"},
        {&Texts::le, "0.8"},         {&Texts::bl, "8.0"},        {&Texts::qm, "4.0"},
        {&Texts::vas, "50.0"},       {&Texts::diameter, "20.0"}, {&Texts::area, "314.159"},
        {&Texts::xmax, "6.5"},       {&Texts::moving_mass, "30"}, {&Texts::fs, "40.0"},
        {&Texts::power, "100"},      {&Texts::offset, "-12.5"},  {&Texts::zmin, "6.3"}};
    // A Member names a whole 11-character array, so the array type travels with it and no length
    // is passed, unlike the char* accessors further down, which need an explicit 11.
    for (const auto& [member, text] : values) CopyFieldText(p.*member, text);
    return record;
  }
  // Writes the first size bytes of the record as they lie in memory, so size must not exceed
  // sizeof(DriverRecord). Passing kDriverFileLegacySize gives the older layout, which is what the
  // "older" passes use.
  std::string WriteRecord(const DriverRecord& record, size_t size = sizeof(DriverRecord)) {
    // The name is the same on each call, so a path returned earlier refers to whatever record was
    // written last. A test that needs a file to outlive the next call must pick another name, as
    // saved.WFR does below.
    const std::string path = PathOf("driver.WFR");
    WriteBytes(path, &record, size);
    return path;
  }
};

// A pointer to member lets one loop write any of the parameter fields, with the row carrying both
// the input and the message it must produce.
struct BadText {
  Member member;
  const char* text;
  const char* problem;  // after "This Driver File is NOT Recognized\n\n"
};

// A text that reads as one number is shown reformatted: "1e4" becomes 10000 and "0.00001" becomes
// 1e-05. One that does not, such as "5x" or "7 7", is quoted as typed. Numbers normally show six
// significant digits, but more where six would round onto the limit: 20000.01 would otherwise read
// 20000, which is inside the range it is refused for. Inputs have at most ten characters, leaving
// room for the terminator in an 11-byte field.
const BadText kBadTexts[] = {
    {&Texts::re, "-0.5", "DC Resistance -0.5 Out Of Range (0.001-1000 ohm)"},
    {&Texts::qe, "nan", "Electrical Qe nan Out Of Range (0.0001-1000)"},
    {&Texts::qt, "1001", "Total Qt 1001 Out Of Range (0.0001-1000)"},
    {&Texts::le, "inf", "VC Inductance inf Out Of Range (0-1000 mH)"},
    {&Texts::bl, "1e300", "Force Factor 1e+300 Out Of Range (0.001-1000 T m)"},
    {&Texts::eddy_r, "-1", "Eddy Resistance -1 Out Of Range (0.001-100000 ohm)"},
    {&Texts::power, "5x", "Nominal Power 5x Out Of Range (0.001-100000 W)"},
    {&Texts::efficiency, "700", "Efficiency 1W/1m 700 Out Of Range (0-200 dB)"},
    {&Texts::qm, "abc", "Mechanical Qm abc Out Of Range (0.0001-1000)"},
    {&Texts::vas, "-1e30", "Compliance Volume -1e+30 Out Of Range (0.001-100000 litres)"},
    {&Texts::diameter, "1000.1", "Effective Diameter 1000.1 Out Of Range (0.01-1000 cm)"},
    {&Texts::area, "800001", "Piston Area 800001 Out Of Range (0.01-800000 cm^2)"},
    {&Texts::xmax, "7 7", "Max Linear Excursion 7 7 Out Of Range (0.01-1000 mm)"},
    {&Texts::moving_mass, "-inf", "Dynamic Mass -inf Out Of Range (0.001-100000 g)"},
    {&Texts::fs, "20000.01", "Free Air Resonance 20000.01 Out Of Range (0.001-20000 Hz)"},
    {&Texts::offset, "1e4", "Acoustic Offset 10000 Out Of Range (-1000-1000 mm)"},
    {&Texts::gap_height, "-0.1", "Magnetic Gap -0.1 Out Of Range (0-1000 mm)"},
    {&Texts::coil_height, "1e3x", "Voice Coil Height 1e3x Out Of Range (0-1000 mm)"},
    {&Texts::rvc, "NAN", "Thermal Resistance Rvc NAN Out Of Range (0.001-1000 deg C/W)"},
    {&Texts::rmt, "2000", "Thermal Resistance Rmt 2000 Out Of Range (0.001-1000 deg C/W)"},
    {&Texts::rtot, "-2", "Thermal Resistance Rtot -2 Out Of Range (0.001-1000 deg C/W)"},
    {&Texts::ktmp, "1.5", "Resistance Increase Ktmp 1.5 Out Of Range (0.0001-1 1/deg C)"},
    {&Texts::zmin, "--8", "Minimum Impedance --8 Out Of Range (0.001-1000 ohm)"},
    {&Texts::pin, "10001", "Input Power 10001 Out Of Range (1e-06-10000 W)"},
    {&Texts::rgen, "-0.01", "Source Resistance -0.01 Out Of Range (0-1000 ohm)"},
    {&Texts::ribbon_width, "1001", "Ribbon Width 1001 Out Of Range (0-1000 cm)"},
    {&Texts::ribbon_height, "inf", "Ribbon Height inf Out Of Range (0-1000 cm)"},
    // The quantities the Thiele-Small relations divide by: 0 is "not given", a vanishing
    // number is none.
    {&Texts::re, "0.0001", "DC Resistance 0.0001 Out Of Range (0.001-1000 ohm)"},
    {&Texts::qe, "1e-320", "Electrical Qe 1e-320 Out Of Range (0.0001-1000)"},
    {&Texts::qt, "0.00001", "Total Qt 1e-05 Out Of Range (0.0001-1000)"},
    {&Texts::bl, "1e-300", "Force Factor 1e-300 Out Of Range (0.001-1000 T m)"},
    {&Texts::qm, "1e-320", "Mechanical Qm 1e-320 Out Of Range (0.0001-1000)"},
    {&Texts::vas, "1e-320", "Compliance Volume 1e-320 Out Of Range (0.001-100000 litres)"},
    {&Texts::diameter, "0.005", "Effective Diameter 0.005 Out Of Range (0.01-1000 cm)"},
    {&Texts::area, "1e-9", "Piston Area 1e-09 Out Of Range (0.01-800000 cm^2)"},
    {&Texts::moving_mass, "1e-320", "Dynamic Mass 1e-320 Out Of Range (0.001-100000 g)"},
    {&Texts::fs, "1e-320", "Free Air Resonance 1e-320 Out Of Range (0.001-20000 Hz)"},
    // The thermal model's, the motor's and the Zobel's positive terms, and the nominal power.
    {&Texts::eddy_r, "1e-320", "Eddy Resistance 1e-320 Out Of Range (0.001-100000 ohm)"},
    {&Texts::power, "0.0009", "Nominal Power 0.0009 Out Of Range (0.001-100000 W)"},
    {&Texts::xmax, "1e-320", "Max Linear Excursion 1e-320 Out Of Range (0.01-1000 mm)"},
    {&Texts::rvc, "1e-320", "Thermal Resistance Rvc 1e-320 Out Of Range (0.001-1000 deg C/W)"},
    {&Texts::rmt, "0.0009", "Thermal Resistance Rmt 0.0009 Out Of Range (0.001-1000 deg C/W)"},
    {&Texts::rtot, "1e-320", "Thermal Resistance Rtot 1e-320 Out Of Range (0.001-1000 deg C/W)"},
    {&Texts::ktmp, "0.00009", "Resistance Increase Ktmp 9e-05 Out Of Range (0.0001-1 1/deg C)"},
    {&Texts::zmin, "1e-320", "Minimum Impedance 1e-320 Out Of Range (0.001-1000 ohm)"},
};

TEST_F(DriverTextChecks, AFileWithOneTextOutsideItsRangeIsRefusedAndChangesNothing) {
  // The older pass repeats every row with the shorter file and expects the same refusal, so the
  // parameter texts must lie within the bytes both sizes write.
  for (const bool older : {false, true}) {
    for (const BadText& c : kBadTexts) {
      SCOPED_TRACE(std::string(older ? "older " : "") + c.problem);
      auto file = Woofer();
      CopyFieldText(file->parameters.*c.member, c.text);
      const std::string path =
          WriteRecord(*file, older ? size_t(kDriverFileLegacySize) : sizeof(DriverRecord));
      // Taken after the file is written and before it is opened, so any difference found later
      // comes from the open itself.
      const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
      // A marker value: an open that cleared or replaced the CAD elements before finding the bad
      // text would leave something other than 3.
      CadElementCount = 3;
      // Boxes accumulate across cases; without this, ShownTexts() would still hold the previous
      // row's refusal and the exact comparison below would fail.
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
      std::vector<std::string> expected;
      // The import notice for an older file comes up before its texts are judged, so it precedes
      // the refusal in the expected list.
      if (older) expected.push_back("Attempting To Import TS / SPL / Zin / CAD Data From V21-27 File");
      expected.push_back(std::string("This Driver File is NOT Recognized\n\n") + c.problem);
      // The whole list is compared, which also rules out a second complaint or any extra box after
      // the refusal.
      EXPECT_EQ(ShownTexts(), expected);
      EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
      EXPECT_EQ(CadElementCount, 3);
    }
  }
}

// The filter selector's texts a driver file brings to the generators, newer and older layout
// alike: a text that is not one number within its edit's range refuses the file, and the
// selector keeps its texts byte for byte; the ends of the ranges load.
TEST_F(DriverTextChecks, AFileWithAFilterSelectorTextOutsideItsRangeIsRefused) {
  using Field = char* (*)(DriverRecord&);
  // These accessors capture nothing and so convert to plain function pointers. They reach both
  // single fields of a nested struct and one row of a two-dimensional array, which a pointer to
  // member cannot name. The array length is lost on the way, hence the 11 passed to CopyFieldText.
  const Field high = [](DriverRecord& r) -> char* { return r.circuit.filter_high_frequency; };
  const Field low = [](DriverRecord& r) -> char* { return r.circuit.filter_low_frequency; };
  const Field ro = [](DriverRecord& r) -> char* { return r.filter_designer_texts[0]; };
  const Field co = [](DriverRecord& r) -> char* { return r.filter_designer_texts[1]; };
  const Field load = [](DriverRecord& r) -> char* { return r.filter_designer_texts[2]; };
  const Field qo = [](DriverRecord& r) -> char* { return r.filter_designer_texts[3]; };
  const Field go = [](DriverRecord& r) -> char* { return r.filter_designer_texts[4]; };
  // Zero is treated field by field: a cut-off of "0" loads although its range starts at 0.1 Hz,
  // while "0" for Ro is refused because its range starts at 1 ohm and has no "not given" case. The
  // pair 0.09 and 0.1 fixes the lower cut-off limit from both sides.
  const struct {
    Field field;
    const char* text;
    const char* problem;  // null: loads
  } cases[] = {
      {high, "500x", "Filter High Pass 500x Out Of Range (0.1-98686.91 Hz)"},
      {high, "nan", "Filter High Pass nan Out Of Range (0.1-98686.91 Hz)"},
      {low, "1e300", "Filter Low Pass 1e+300 Out Of Range (0.1-98686.91 Hz)"},
      {low, "-5000", "Filter Low Pass -5000 Out Of Range (0.1-98686.91 Hz)"},
      {ro, "0", "Filter Ro 0 Out Of Range (1-1e+09 ohm)"},
      {co, "inf", "Filter Co inf Out Of Range (1e-06-1e+06 uF)"},
      {load, "12x", "Filter Load 12x Out Of Range (0.001-1000 ohm)"},
      {load, "1000.5", "Filter Load 1000.5 Out Of Range (0.001-1000 ohm)"},
      {load, "1e-320", "Filter Load 1e-320 Out Of Range (0.001-1000 ohm)"},
      {load, "0.0009", "Filter Load 0.0009 Out Of Range (0.001-1000 ohm)"},
      {qo, "7 7", "Filter Qo 7 7 Out Of Range (0.01-100)"},
      {go, "abc", "Filter Go abc Out Of Range (0.001-1000)"},
      {go, "1e-300", "Filter Go 1e-300 Out Of Range (0.001-1000)"},
      {go, "0.001", nullptr},
      // The designs divide by a cut-off: 0 (not given) or from 0.1 Hz.
      {high, "1e-320", "Filter High Pass 1e-320 Out Of Range (0.1-98686.91 Hz)"},
      {low, "1e-300", "Filter Low Pass 1e-300 Out Of Range (0.1-98686.91 Hz)"},
      {high, "1e-9", "Filter High Pass 1e-09 Out Of Range (0.1-98686.91 Hz)"},
      {low, "0.09", "Filter Low Pass 0.09 Out Of Range (0.1-98686.91 Hz)"},
      {high, "0.1", nullptr},
      {low, "0", nullptr},
      {low, "3000", nullptr},
      {high, "98686.91", nullptr},
      {low, "", nullptr},  // not given: the generator asks for it
      {load, "1000", nullptr},
      {ro, "1", nullptr},
      {qo, "100", nullptr},
  };
  for (const bool older : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(older ? "older " : "") + c.text);
      auto file = Woofer();
      CopyFieldText(c.field(*file), 11, c.text);
      const std::string path =
          WriteRecord(*file, older ? size_t(kDriverFileLegacySize) : sizeof(DriverRecord));
      // The comparison is with WorkingDesign, the design in use, and not with the current driver
      // record, because the selector's texts are kept there.
      const std::vector<uint8_t> before = BytesOf(WorkingDesign.filter_designer_texts);
      const std::vector<uint8_t> cut_offs = BytesOf(WorkingDesign.filter_high_frequency);
      plat::ClearMessageBoxRecord();
      if (c.problem == nullptr) {
        EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
        // An accepted row ends here, since the checks below describe a refusal and would not hold
        // after a load.
        continue;
      }
      EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
      // Calling back() on an empty vector is undefined, so a refusal that showed no box has to
      // stop the test before the next line.
      ASSERT_FALSE(ShownTexts().empty());
      // Looking at the last box alone lets one check serve both layouts, whatever notice an older
      // file brings up first.
      EXPECT_EQ(ShownTexts().back(), std::string("This Driver File is NOT Recognized\n\n") + c.problem);
      EXPECT_TRUE(BytesOf(WorkingDesign.filter_designer_texts) == before);
      EXPECT_TRUE(BytesOf(WorkingDesign.filter_high_frequency) == cut_offs);
    }
  }
}

// The crossover optimizer's target texts a driver file brings to the target pages and the
// reference generators: a text that is not one number within its edit's range refuses the file
// and the target settings keep their texts byte for byte; the ends of the ranges load.
TEST_F(DriverTextChecks, AFileWithAnOptimizerTargetTextOutsideItsRangeIsRefused) {
  using Field = char* (*)(DriverRecord&);
  // The row numbers are positions in optimizer_target_texts and tie this table to the record's
  // layout: 0 is the low-pass and 1 the high-pass, so swapping them would produce the other
  // field's message.
  const Field low = [](DriverRecord& r) -> char* { return r.optimizer_target_texts[0]; };
  const Field high = [](DriverRecord& r) -> char* { return r.optimizer_target_texts[1]; };
  const Field shape_to = [](DriverRecord& r) -> char* { return r.optimizer_target_texts[5]; };
  const Field roll_off = [](DriverRecord& r) -> char* { return r.optimizer_target_texts[6]; };
  const Field attenuation = [](DriverRecord& r) -> char* { return r.optimizer_target_texts[7]; };
  const Field exclude_to = [](DriverRecord& r) -> char* { return r.optimizer_target_texts[9]; };
  const Field zin = [](DriverRecord& r) -> char* { return r.optimizer_target_texts[10]; };
  // The ripple and conjugate texts are separate fields outside the target array, so each has an
  // accessor of its own.
  const Field ripple1 = [](DriverRecord& r) -> char* { return r.optimizer_text_a; };
  // The field called ripple2_frequency is the one reported as "Ripple 3 Frequency"; go by the
  // message when matching fields to the edits the user sees.
  const Field ripple3 = [](DriverRecord& r) -> char* { return r.ripple2_frequency; };
  const Field conj = [](DriverRecord& r) -> char* { return r.optimizer_text_b; };
  // 98686.91 loads and 98686.92 is refused, which fixes the upper frequency limit to a hundredth
  // of a hertz. The target frequencies start at 5 Hz, so "4" is refused and "5" loads, while Shape
  // To and Exclude To start at 0.
  const struct {
    Field field;
    const char* text;
    const char* problem;  // null: loads
  } cases[] = {
      {low, "1000abc", "Target Low Pass 1000abc Out Of Range (5-98686.91 Hz)"},
      {low, "4", "Target Low Pass 4 Out Of Range (5-98686.91 Hz)"},
      {high, "nan", "Target High Pass nan Out Of Range (5-98686.91 Hz)"},
      {shape_to, "1e300", "Shape To 1e+300 Out Of Range (0-98686.91 Hz)"},
      {roll_off, "7 7", "Roll Off 7 7 Out Of Range (-200-200 dB/dec)"},
      {attenuation, "700", "Attenuation 700 Out Of Range (-200-200 dB)"},
      {exclude_to, "-1", "Exclude To -1 Out Of Range (0-98686.91 Hz)"},
      {zin, "inf", "Zin Constr inf Out Of Range (0.001-1000 ohm)"},
      {ripple1, "abc", "Ripple 1 Frequency abc Out Of Range (5-98686.91 Hz)"},
      {ripple3, "98686.92", "Ripple 3 Frequency 98686.92 Out Of Range (5-98686.91 Hz)"},
      {conj, "1000.5", "Zin Conj 1000.5 Out Of Range (0.001-1000 ohm)"},
      {zin, "1e-300", "Zin Constr 1e-300 Out Of Range (0.001-1000 ohm)"},
      {conj, "1e-320", "Zin Conj 1e-320 Out Of Range (0.001-1000 ohm)"},
      {low, "98686.91", nullptr},
      {high, "5", nullptr},
      {attenuation, "-200", nullptr},
      {shape_to, "", nullptr},  // blank reads as 0, inside the range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto file = Woofer();
    CopyFieldText(c.field(*file), 11, c.text);
    // Uses the default size, so these rows exercise the full record layout alone.
    const std::string path = WriteRecord(*file);
    const std::vector<uint8_t> before = BytesOf(WorkingDesign.optimizer_target_texts);
    plat::ClearMessageBoxRecord();
    if (c.problem == nullptr) {
      EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
      // The text must arrive in the current record exactly as written, a blank included: it counts
      // as 0 for the range check but is not replaced by "0".
      EXPECT_EQ(std::string(FieldText(c.field(*CurrentDriverRecord), 11)), c.text);
      continue;
    }
    EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
    ASSERT_FALSE(ShownTexts().empty());
    EXPECT_EQ(ShownTexts().back(),
              std::string("This Driver File is NOT Recognized\n\n") + c.problem);
    EXPECT_TRUE(BytesOf(WorkingDesign.optimizer_target_texts) == before);
  }
}

// The plot scales a driver file brings into every plot, newer and older layout alike: a refused
// one refuses the file, the scales in use stay byte for byte; the ends of the ranges load.
TEST_F(DriverTextChecks, AFileWithAPlotScaleOutsideItsRangeIsRefused) {
  // The row is the index into cad_scale_texts. Here 0 gets no exemption as "not given": the SPL
  // resolution and the time scale factor both refuse it because their ranges start at 1. The " 1 "
  // row shows that blanks around a number are accepted.
  const struct {
    int32_t row;
    const char* text;
    const char* problem;  // null: loads
  } cases[] = {
      {0, "nan", "SPL Centre nan Out Of Range (-200-200 dB)"},
      {0, "200.5", "SPL Centre 200.5 Out Of Range (-200-200 dB)"},
      {1, "0", "SPL Resolution 0 Out Of Range (1-100 dB)"},
      {1, "1e300", "SPL Resolution 1e+300 Out Of Range (1-100 dB)"},
      {3, "abc", "Impedance abc Out Of Range (1-10000 ohm)"},
      {5, "0", "Time Scale Factor 0 Out Of Range (1-10)"},
      {6, "-1", "Group Delay -1 Out Of Range (0.01-1000 ms)"},
      {9, "11", "Phase Driver 1 11 Out Of Range (1-10)"},
      {11, "5x", "Vout/Vin 5x Out Of Range (0.1-1000 %)"},
      {0, "200", nullptr},
      {1, " 1 ", nullptr},
      {3, "10000", nullptr},
      {6, "1000", nullptr},
  };
  for (const bool older : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(older ? "older " : "") + std::to_string(c.row) + " " + c.text);
      auto file = Woofer();
      CopyFieldText(file->cad_scale_texts[c.row], c.text);
      const std::string path =
          WriteRecord(*file, older ? size_t(kDriverFileLegacySize) : sizeof(DriverRecord));
      // Taken afresh for each row because accepted rows replace the scales in use. The first pass
      // ends by loading "1000" into row 6, and the first refusal of the older pass must leave
      // exactly that in place.
      const std::vector<uint8_t> scales = BytesOf(WorkingDesign.cad_scale_texts);
      plat::ClearMessageBoxRecord();
      if (c.problem == nullptr) {
        EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
        // Compares text, not value, so " 1 " has to come through with its blanks and not be tidied
        // to "1".
        EXPECT_STREQ(WorkingDesign.cad_scale_texts[c.row], c.text);
        continue;
      }
      EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
      ASSERT_FALSE(ShownTexts().empty());
      EXPECT_EQ(ShownTexts().back(), std::string("This Driver File is NOT Recognized\n\n") + c.problem);
      EXPECT_TRUE(BytesOf(WorkingDesign.cad_scale_texts) == scales);
    }
  }
}

TEST_F(DriverTextChecks, TheEndsOfEveryRangeAndBlankTextsLoad) {
  struct End {
    Member member;
    const char* low;
    const char* high;
  };
  // The "0" in the low column is the "not given" value where the smallest real entry is above
  // zero, such as 0.001 ohm for Re; the offset has a true negative end at -1000. The high column
  // mixes spellings on purpose: "1e5", "1000.0" and " 10000 " must be read as the same numbers as
  // their plain forms.
  const End ends[] = {
      {&Texts::re, "0", "1000"},          {&Texts::qe, "0", "1000"},
      {&Texts::qt, "0", "1000"},          {&Texts::le, "0", "1000"},
      {&Texts::bl, "0", "1000"},          {&Texts::eddy_r, "0", "100000"},
      {&Texts::power, "0", "100000"},     {&Texts::efficiency, "0", "200"},
      {&Texts::qm, "0", "1000"},          {&Texts::vas, "0", "1e5"},
      {&Texts::diameter, "0", "1000.0"},  {&Texts::area, "0", "800000"},
      {&Texts::xmax, "0", "1000"},        {&Texts::moving_mass, "0", "100000"},
      {&Texts::fs, "0.0", "20000"},       {&Texts::offset, "-1000", "1000"},
      {&Texts::gap_height, "0", "1000"},  {&Texts::coil_height, "0", "1000"},
      {&Texts::rvc, "0", "1000"},         {&Texts::rmt, "0", "1000"},
      {&Texts::rtot, "0", "1000"},        {&Texts::ktmp, "0", "1"},
      {&Texts::zmin, "0", "1000"},        {&Texts::pin, "0", " 10000 "},
      {&Texts::rgen, "0", "1000"},        {&Texts::ribbon_width, "0", "1000"},
      {&Texts::ribbon_height, "0", "1000"},
  };
  // All the listed fields are set at once, which shows that each text is judged by its own range
  // and not against the others. With Qe and Qm at 1000 the total would be 1000 x 1000 / 2000 =
  // 500, yet Qt = 1000 loads beside them.
  for (const int32_t side : {0, 1, 2}) {  // every low end, every high end, every text blank
    SCOPED_TRACE(side);
    auto file = Woofer();
    for (const End& e : ends)
      CopyFieldText(file->parameters.*e.member, side == 0 ? e.low : side == 1 ? e.high : "");
    const std::string path = WriteRecord(*file);
    plat::ClearMessageBoxRecord();
    // Stops on failure, because after a refused open the loop below would be reading the driver
    // that was there before.
    ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1) << ::testing::PrintToString(ShownTexts());
    // Reading back as text proves that loading does not normalise the entries: "1e5" stays "1e5"
    // and a blank stays blank.
    for (const End& e : ends)
      EXPECT_EQ(FieldText(CurrentDriverRecord->parameters.*e.member),
                side == 0 ? e.low : side == 1 ? e.high : "");
  }
}

// The record's other ranged texts: the transform tails, the import adjustments, the impedance
// model and the amplitude model's corners, by their byte in the file.
struct BadRecordText {
  // Counted in bytes from the start of DriverRecord, and it must be the first byte of an 11-byte
  // text. Any change to the record that moves these fields makes the rows hit the wrong ones.
  size_t offset;
  const char* text;
  const char* problem;
};

// Neighbouring offsets are 11 apart where the texts follow one another (1403, 1414, 1425), and a
// larger step skips fields: 1535 to 1612 is seven texts on. "1234567890" fills all ten usable
// characters and is reported as 1.23457e+09. The last rows hit one field three ways: not finite,
// below the least value, and with trailing text.
const BadRecordText kBadRecordTexts[] = {
    {1403, "nan", "SPL Low-Pass Tail Slope nan Out Of Range (-200-200 dB/oct)"},
    {1414, "1e300", "SPL Low-Pass Tail Start 1e+300 Out Of Range (0.1-100000 Hz)"},
    {1425, "-200.5", "SPL High-Pass Tail Slope -200.5 Out Of Range (-200-200 dB/oct)"},
    {1436, "-1", "SPL High-Pass Tail Stop -1 Out Of Range (0.1-100000 Hz)"},
    {1447, "inf", "Zin Low-Pass Tail Slope inf Out Of Range (-200-200 dB/oct)"},
    {1458, "5x", "Zin Low-Pass Tail Start 5x Out Of Range (0.1-100000 Hz)"},
    {1469, "7 7", "Zin High-Pass Tail Slope 7 7 Out Of Range (-200-200 dB/oct)"},
    {1480, "100001", "Zin High-Pass Tail Stop 100001 Out Of Range (0.1-100000 Hz)"},
    {1491, "1001", "Import Delay 1001 Out Of Range (-1000-1000 ms)"},
    {1502, "700", "Import Level Scale 700 Out Of Range (-200-200 dB)"},
    {1513, "abc", "Le(1kHz) abc Out Of Range (0.001-1000 mH)"},
    {1524, "-60", "Ze(10kHz) -60 Out Of Range (0.001-100000 ohm)"},
    {1535, "-inf", "R1 -inf Out Of Range (0.001-100000 % of Ze)"},
    {1612, "1e6", "L4 1e+06 Out Of Range (0.001-100000 % of Le)"},
    {1623, "NAN", "R5 NAN Out Of Range (0.001-100000 % of Re)"},
    {1634, "-0.0062", "Kr -0.0062 Out Of Range (0.0001-100000 ohm s^Xr)"},
    {1645, "4.01", "Xr 4.01 Out Of Range (0.0001-4)"},
    {1656, "16 H", "Ki 16 H Out Of Range (0.0001-100000 ohm s^Xi)"},
    {1667, "1234567890", "Xi 1.23457e+09 Out Of Range (0.0001-4)"},
    {1733, "1e30", "High-Pass Corner 1e+30 Out Of Range (0.1-100000 Hz)"},
    {1744, "-1000", "Low-Pass Corner -1000 Out Of Range (0.1-100000 Hz)"},
    {27948, "inf", "Qtc inf Out Of Range (0.1-10)"},
    {27948, "0.05", "Qtc 0.05 Out Of Range (0.1-10)"},
    {27948, "0.7x", "Qtc 0.7x Out Of Range (0.1-10)"},
};

TEST_F(DriverTextChecks, AFileWithATailModelOrImportTextOutsideItsRangeIsRefused) {
  for (const bool older : {false, true}) {
    for (const BadRecordText& c : kBadRecordTexts) {
      SCOPED_TRACE(std::string(older ? "older " : "") + c.problem);
      auto file = Woofer();
      // The cast to char* has to come before the addition; adding the offset to a DriverRecord
      // pointer would move by whole records instead of bytes.
      CopyFieldText(reinterpret_cast<char*>(file.get()) + c.offset, 11, c.text);
      const std::string path =
          WriteRecord(*file, older ? size_t(kDriverFileLegacySize) : sizeof(DriverRecord));
      // The full record is captured, so a refused file may not alter even fields unrelated to the
      // bad text.
      const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
      std::vector<std::string> expected;
      if (older) expected.push_back("Attempting To Import TS / SPL / Zin / CAD Data From V21-27 File");
      expected.push_back(std::string("This Driver File is NOT Recognized\n\n") + c.problem);
      EXPECT_EQ(ShownTexts(), expected);
      EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
    }
  }
}

TEST_F(DriverTextChecks, TheEndsOfTheTailModelAndImportRangesLoad) {
  for (const int32_t side : {0, 1, 2}) {  // every low end, every high end, every text blank
    SCOPED_TRACE(side);
    auto file = Woofer();
    std::vector<std::string> written;
    // Walks the range table itself and not a copy of it, so an entry added there is tried at both
    // ends and blank without a change here.
    for (const DriverTextRange& range : kDriverRecordTextRanges) {
      char text[16] = "";
      // "%g" keeps six significant digits, enough for limits such as -200, 0.0001 and 100000. A
      // limit with more digits would be rounded before it is written: 98686.91 would go out as
      // 98686.9 and no longer test the exact end.
      if (side != 2) std::snprintf(text, sizeof text, "%g", side == 0 ? range.low : range.high);
      CopyFieldText(reinterpret_cast<char*>(file.get()) + range.offset, 11, text);
      // Kept in table order, so entry k here belongs to range k when the fields are read back.
      written.push_back(text);
    }
    const std::string path = WriteRecord(*file);
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1) << ::testing::PrintToString(ShownTexts());
    for (size_t k = 0; k < written.size(); ++k)
      EXPECT_EQ(FieldText(reinterpret_cast<const char*>(CurrentDriverRecord) +
                              kDriverRecordTextRanges[k].offset,
                          11),
                written[k]);
  }
}

// The S-I model's starting coefficients a driver file keeps as floats (Leb, Ke, Le, Rss): one
// outside its range refuses the file and changes nothing; both ends of every range load.
TEST_F(DriverTextChecks, AFileWithAnSiCoefficientOutsideItsRangeIsRefused) {
  // The word is the index into voice_coil_model_values: 0 Leb, 1 Ke, 2 Le, 3 Rss. Messages show
  // the stored float, not the literal: floats near 1000 are about 0.00006 apart, so 1000.0001f is
  // held as 1000.00012, and 1e-40f reads 9.99995e-41. As with the parameter texts, an exact 0
  // loads while a tiny nonzero value is refused.
  const struct {
    int32_t word;
    float value;
    const char* problem;  // null: loads
  } cases[] = {
      {0, -0.001f, "Leb -0.001 Out Of Range (0.001-1000 mH)"},
      {0, 1000.0001f, "Leb 1000.00012 Out Of Range (0.001-1000 mH)"},
      {1, 1e30f, "Ke 1e+30 Out Of Range (0.001-1000 sH)"},
      {2, 5000.0f, "Le 5000 Out Of Range (0.001-1000 mH)"},
      {3, 1e6f, "Rss 1e+06 Out Of Range (0.001-100000 ohm)"},
      // A vanishing coefficient (a float denormal, 1e-30, just below the least): the model
      // divides by Ke^2 w + Le^2 w^2 and by Rss.
      {0, 1e-40f, "Leb 9.99995e-41 Out Of Range (0.001-1000 mH)"},
      {1, 1e-30f, "Ke 1e-30 Out Of Range (0.001-1000 sH)"},
      {2, 0.0009f, "Le 0.0009 Out Of Range (0.001-1000 mH)"},
      {3, 1e-45f, "Rss 1.4013e-45 Out Of Range (0.001-100000 ohm)"},
      {2, 0.001f, nullptr},
      {0, 0.0f, nullptr},
      {1, 1000.0f, nullptr},
      {2, 1000.0f, nullptr},
      {3, 100000.0f, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.word) + " " + std::to_string(c.value));
    auto file = Woofer();
    // These values are binary floats in the record, so the number is stored directly and there is
    // no malformed text to try, only values out of range.
    file->voice_coil_model_values[c.word] = c.value;
    const std::string path = WriteRecord(*file);
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    plat::ClearMessageBoxRecord();
    if (c.problem == nullptr) {
      ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1)
          << ::testing::PrintToString(ShownTexts());
      // Exact equality is right for a float here, since the value is carried through the file as
      // bytes and never converted to text and back.
      EXPECT_EQ(CurrentDriverRecord->voice_coil_model_values[c.word], c.value);
      continue;
    }
    EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                                std::string("This Driver File is NOT Recognized\n\n") + c.problem});
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
  }
}

// What the program itself writes loads again: the defaults of start-up and of "New", the five
// slot drivers, a driver typed into the editor, each in both sizes.
TEST_F(DriverTextChecks, EveryDriverTheProgramWritesLoads) {
  std::vector<std::unique_ptr<DriverRecord>> files;
  files.push_back(DefaultDriver());
  for (DriverRecord* slot : DriverSlotRecords) {
    auto record = DefaultDriver();
    // The slot records belong to the program, so the vector, which deletes what it holds, must own
    // copies and not the slot pointers themselves. The copy is made before ClearDriverForEditor
    // below can change the program's state.
    std::memcpy(record.get(), slot, sizeof(DriverRecord));
    files.push_back(std::move(record));
  }
  files.push_back(Woofer());
  ClearDriverForEditor();
  files.push_back(DefaultDriver());
  // A name of its own keeps this file intact while WriteRecord rewrites driver.WFR in the loop; it
  // is opened last, after all the others.
  const std::string saved = PathOf("saved.WFR");
  // Goes through the program's own save routine, whereas the other files are raw copies of
  // records, so the saving side is tested against the loader's range checks too.
  ASSERT_EQ(SaveDriverFile(FrameWindow, saved.c_str()), 1);
  for (size_t i = 0; i < files.size(); ++i) {
    // The cast gives both list entries the type size_t, without which the braced list would not
    // deduce a single element type.
    for (const size_t size : {sizeof(DriverRecord), size_t(kDriverFileLegacySize)}) {
      SCOPED_TRACE(std::to_string(i) + " " + std::to_string(size));
      const std::string path = WriteRecord(*files[i], size);
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1)
          << ::testing::PrintToString(ShownTexts());
    }
  }
  EXPECT_EQ(OpenDriverFile(FrameWindow, saved.c_str()), 1);
}

// eta = 4 pi^2 / c^3 x Fs^3 x Vas / Qe with c = 344 m/s: 39.478418 / 40707584 x 40^3 x 0.050
// / 0.40 = 7.7584e-3, i.e. 0.78 %, and 10 log10(eta) + 112.1 = -21.1027 + 112.1 = 91.0 dB.
TEST_F(DriverTextChecks, TheEfficiencyOfAnOpenedDriverIsTheClosedForm) {
  const std::string path = WriteRecord(*Woofer());
  ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1);
  std::string text;
  // The read-out is taken from the record as loaded, so it depends on Qe, Fs and Vas having
  // survived the trip through the file.
  ASSERT_TRUE(EfficiencyReadoutText(*CurrentDriverRecord, &text));
  // Rounded for display: 0.77584 % becomes 0.78 and 90.997 dB becomes 91.0. The unrounded values
  // are checked separately below.
  EXPECT_EQ(text, "Calculated 2PI Eff = 91.0 dB, 0.78 %");
  ReferenceEfficiency e;
  // The arguments are Qe, Fs in hertz and Vas in litres; the closed form below uses cubic metres,
  // hence 0.050 there for the 50.0 here.
  ASSERT_TRUE(ComputeReferenceEfficiency(0.40, 40.0, 50.0, &e));
  // 64000 is 40^3, and 64000 x 0.050 / 0.40 = 8000, which multiplied by 4 pi^2 / 344^3 gives
  // 7.7584e-3.
  const double eta = 4.0 * M_PI * M_PI / (344.0 * 344.0 * 344.0) * 64000.0 * 0.050 / 0.40;
  EXPECT_NEAR(e.eta, eta, 1e-12);
  EXPECT_NEAR(e.level_db, 10.0 * std::log10(eta) + 112.1, 1e-9);

  // A text no file can hold, put into the record by another road, gives no read-out rather
  // than an infinite one.
  CopyFieldText(CurrentDriverRecord->parameters.fs, "1e300");
  EXPECT_FALSE(EfficiencyReadoutText(*CurrentDriverRecord, &text));
  // Puts the resonance back to a usable value so that the last check turns on the efficiency text
  // alone.
  CopyFieldText(CurrentDriverRecord->parameters.fs, "40");
  // Also beyond what a file may carry, since the efficiency range ends at 200 dB.
  CopyFieldText(CurrentDriverRecord->parameters.efficiency, "1e30");
  EXPECT_EQ(StoreSplComplexRelativeToEfficiency(*CurrentDriverRecord), 1);
}

}  // namespace
}  // namespace kv::testing
