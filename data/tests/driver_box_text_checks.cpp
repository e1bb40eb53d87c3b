// The enclosure's texts and the amplitude model's section frequencies read back from a driver
// file the program saved: one text outside its range refuses the file with the field, the text
// and the range, and changes nothing; the ends of the ranges load; the import corrections are
// read whole against their ranges before anything is imported.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/import_record.h"
#include "data/tests/driver_file_fixture.h"
#include "records/driver_record_texts.h"
#include "records/enclosure_box_texts.h"
#include "records/record_text.h"

namespace kv::testing {
namespace {

// Makes test files by letting the program save its current driver and then changing bytes in the
// copy. A refusal can then be put down to the changed text, as long as the current driver itself
// is valid when it is saved.
class DriverBoxTextChecks : public FileModuleTest {
 protected:
  // The current driver saved by the program.
  std::string Saved() {
    const std::string saved = PathOf("saved.WFR");
    EXPECT_EQ(SaveDriverFile(FrameWindow, saved.c_str()), 1);
    return saved;
  }
  // The driver as the program saves it, with the text at `offset` (`size` bytes) replaced.
  std::string SavedWith(size_t offset, size_t size, const char* text) {
    std::vector<uint8_t> bytes = ReadBytes(Saved());
    // The file is a plain image of DriverRecord, which is why an offset into the record can be
    // used as an offset into the file. A different size would make the offsets in the tables
    // meaningless.
    EXPECT_EQ(bytes.size(), sizeof(DriverRecord));
    CopyFieldText(reinterpret_cast<char*>(bytes.data()) + offset, size, text);
    // The changed copy gets its own name, so the file the program saved stays as it was.
    const std::string path = PathOf("changed.WFR");
    WriteBytes(path, bytes.data(), bytes.size());
    return path;
  }
};

// One text to plant in a saved file and the refusal it must cause.
struct BadFileText {
  // Counted in bytes from the start of DriverRecord.
  size_t offset;
  // The field's whole width with its terminator: 11 for the box, tail and impedance texts, 20 for
  // a section frequency.
  size_t size;
  const char* text;
  const char* problem;  // after "This Driver File is NOT Recognized\n\n"
};

const BadFileText kBadFileTexts[] = {
    {27516, 11, "nan", "Rear Box Vb nan Out Of Range (0.001-100000 litres)"},
    {27527, 11, "-1", "Front Box Vb -1 Out Of Range (0.001-100000 litres)"},
    {27538, 11, "inf", "Rear Box Qb inf Out Of Range (0.001-100000)"},
    {27560, 11, "20001", "Rear Box Fb 20001 Out Of Range (0.001-20000 Hz)"},
    {27582, 11, "5x", "Radiator Fp 5x Out Of Range (0.001-20000 Hz)"},
    {27615, 11, "1e300", "PR Diameter 1e+300 Out Of Range (0.001-1000 cm)"},
    {27626, 11, "7 7", "TL/H Length 7 7 Out Of Range (0.001-100 m)"},
    {27637, 11, "abc", "TL/H Stuffing abc Out Of Range (1e-06-1000 kg/m^3)"},
    {27688, 11, "-inf", "Dipole W -inf Out Of Range (0.001-100 m)"},
    {27765, 11, "10000.5", "Port Diameter 10000.5 Out Of Range (0.001-10000 mm)"},
    {27930, 11, "-0.1", "Shape 5 Diameter -0.1 Out Of Range (0.001-10000 cm)"},
    {28080, 11, "NAN", "Hyperb.3dB NAN Out Of Range (0.001-20000 Hz)"},
    {28972, 11, "0.5", "Time/Polar Freq 0.5 Out Of Range (1-20000 Hz)"},
    // Every box quantity that is divided by or must be above 0: a vanishing number, or one
    // just below the least its range takes, is none.
    {27516, 11, "1e-320", "Rear Box Vb 1e-320 Out Of Range (0.001-100000 litres)"},
    {27527, 11, "0.0009", "Front Box Vb 0.0009 Out Of Range (0.001-100000 litres)"},
    {27538, 11, "1e-320", "Rear Box Qb 1e-320 Out Of Range (0.001-100000)"},
    {27549, 11, "0.0009", "Front Box Qb 0.0009 Out Of Range (0.001-100000)"},
    {27560, 11, "1e-320", "Rear Box Fb 1e-320 Out Of Range (0.001-20000 Hz)"},
    {27571, 11, "0.0009", "Front Box Fb 0.0009 Out Of Range (0.001-20000 Hz)"},
    {27582, 11, "1e-320", "Radiator Fp 1e-320 Out Of Range (0.001-20000 Hz)"},
    {27593, 11, "0.0009", "PR/Port Qp 0.0009 Out Of Range (0.001-100000)"},
    {27604, 11, "1e-320", "Radiator Vap 1e-320 Out Of Range (0.001-100000 litres)"},
    {27615, 11, "0.0009", "PR Diameter 0.0009 Out Of Range (0.001-1000 cm)"},
    {27626, 11, "1e-320", "TL/H Length 1e-320 Out Of Range (0.001-100 m)"},
    {27648, 11, "1e-320", "TL Taper 1e-320 Out Of Range (0.001-1000)"},
    {27670, 11, "1e-320", "Horn St/Sd 1e-320 Out Of Range (0.001-1000)"},
    {27688, 11, "0.0009", "Dipole W 0.0009 Out Of Range (0.001-100 m)"},
    {27699, 11, "1e-320", "Dipole L 1e-320 Out Of Range (0.001-100 m)"},
    {27765, 11, "0.0009", "Port Diameter 0.0009 Out Of Range (0.001-10000 mm)"},
    {27776, 11, "1e-320", "Double Port Diameter 1e-320 Out Of Range (0.001-10000 mm)"},
    {27787, 11, "0.0009", "Quad Port Diameter 0.0009 Out Of Range (0.001-10000 mm)"},
    {27798, 11, "1e-320", "Square Port X 1e-320 Out Of Range (0.001-10000 mm)"},
    {27809, 11, "0.0009", "Square Port Y 0.0009 Out Of Range (0.001-10000 mm)"},
    {27820, 11, "1e-320", "Shape 1 Width 1e-320 Out Of Range (0.001-10000 cm)"},
    {27831, 11, "0.0009", "Shape 1 Height 0.0009 Out Of Range (0.001-10000 cm)"},
    {27842, 11, "1e-320", "Shape 2 Width 1e-320 Out Of Range (0.001-10000 cm)"},
    {27853, 11, "0.0009", "Shape 2 Height 0.0009 Out Of Range (0.001-10000 cm)"},
    {27864, 11, "1e-320", "Shape 2 Depth 1e-320 Out Of Range (0.001-10000 cm)"},
    {27875, 11, "0.0009", "Shape 3 Width 0.0009 Out Of Range (0.001-10000 cm)"},
    {27886, 11, "1e-320", "Shape 3 Height 1e-320 Out Of Range (0.001-10000 cm)"},
    {27897, 11, "0.0009", "Shape 3 Depth 1 0.0009 Out Of Range (0.001-10000 cm)"},
    {27908, 11, "1e-320", "Shape 3 Depth 2 1e-320 Out Of Range (0.001-10000 cm)"},
    {27919, 11, "0.0009", "Shape 4 Height 0.0009 Out Of Range (0.001-10000 cm)"},
    {27930, 11, "1e-320", "Shape 5 Diameter 1e-320 Out Of Range (0.001-10000 cm)"},
    {27959, 11, "0.0009", "Front Width 0.0009 Out Of Range (0.001-10000 cm)"},
    {27970, 11, "1e-320", "Front Height 1e-320 Out Of Range (0.001-10000 cm)"},
    {28080, 11, "0.0009", "Hyperb.3dB 0.0009 Out Of Range (0.001-20000 Hz)"},
    // The tails' start and stop and the impedance model's values.
    {offsetof(DriverRecord, transfer_function_texts) + 11, 11, "1e-320", "SPL Low-Pass Tail Start 1e-320 Out Of Range (0.1-100000 Hz)"},
    {offsetof(DriverRecord, transfer_function_texts) + 33, 11, "0.09", "SPL High-Pass Tail Stop 0.09 Out Of Range (0.1-100000 Hz)"},
    {offsetof(DriverRecord, transfer_function_texts) + 55, 11, "1e-320", "Zin Low-Pass Tail Start 1e-320 Out Of Range (0.1-100000 Hz)"},
    {offsetof(DriverRecord, transfer_function_texts) + 77, 11, "0.09", "Zin High-Pass Tail Stop 0.09 Out Of Range (0.1-100000 Hz)"},
    {offsetof(DriverRecord, impedance_model_texts), 11, "1e-320", "Le(1kHz) 1e-320 Out Of Range (0.001-1000 mH)"},
    {offsetof(DriverRecord, impedance_model_texts) + 11, 11, "0.0009", "Ze(10kHz) 0.0009 Out Of Range (0.001-100000 ohm)"},
    {offsetof(DriverRecord, impedance_model_texts) + 22, 11, "1e-320", "R1 1e-320 Out Of Range (0.001-100000 % of Ze)"},
    {offsetof(DriverRecord, impedance_model_texts) + 77, 11, "0.0009", "L3 0.0009 Out Of Range (0.001-100000 % of Le)"},
    {offsetof(DriverRecord, impedance_model_texts) + 110, 11, "1e-320", "R5 1e-320 Out Of Range (0.001-100000 % of Re)"},
    {offsetof(DriverRecord, impedance_model_texts) + 121, 11, "0.00009", "Kr 9e-05 Out Of Range (0.0001-100000 ohm s^Xr)"},
    {offsetof(DriverRecord, impedance_model_texts) + 132, 11, "1e-320", "Xr 1e-320 Out Of Range (0.0001-4)"},
    {offsetof(DriverRecord, impedance_model_texts) + 143, 11, "1e-320", "Ki 1e-320 Out Of Range (0.0001-100000 ohm s^Xi)"},
    {offsetof(DriverRecord, impedance_model_texts) + 154, 11, "0.00009", "Xi 9e-05 Out Of Range (0.0001-4)"},
    // A section frequency is a 20-byte text: the whole of it is read.
    {26416, 20, "1000.0abc", "Section Frequency 1000.0abc Out Of Range (0.1-98686.9 Hz)"},
    {26416 + 20 * 49, 20, "98686.91", "Section Frequency 98686.91 Out Of Range (0.1-98686.9 Hz)"},
    {26436, 20, "0", "Section Frequency 0 Out Of Range (0.1-98686.9 Hz)"},
    {26456, 20, "1e6", "Section Frequency 1e+06 Out Of Range (0.1-98686.9 Hz)"},
};

TEST_F(DriverBoxTextChecks, ASavedFileWithOneBoxOrSectionTextOutsideItsRangeIsRefused) {
  for (const BadFileText& c : kBadFileTexts) {
    SCOPED_TRACE(c.problem);
    const std::string path = SavedWith(c.offset, c.size, c.text);
    CopyFieldText(CurrentDriverRecord->enclosure_box_texts[0], "77.0");
    // Taken after the edit above, since the comparison below covers the whole record and would
    // otherwise report that edit as a change.
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    // Emptied before the open, so that the list compared below holds this file's message alone.
    // The comparison also fails if a second box is shown.
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                                std::string("This Driver File is NOT Recognized\n\n") + c.problem});
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
    // A project's driver slot is held to the same texts.
    auto record = DefaultDriver();
    std::vector<uint8_t> bytes = ReadBytes(path);
    // The file's bytes can be copied straight over a record because the two have the same layout
    // and size.
    std::memcpy(record.get(), bytes.data(), sizeof(DriverRecord));
    // The content check returns the bare problem text. The "NOT Recognized" heading belongs to the
    // message shown on opening a file.
    EXPECT_EQ(CheckDriverContent(*record), c.problem);
  }
}

TEST_F(DriverBoxTextChecks, TheEndsOfTheBoxRangesAndBlankTextsLoadAsWritten) {
  for (const int32_t side : {0, 1, 2}) {  // every low end, every high end, every text blank
    SCOPED_TRACE(side);
    for (const DriverTextRange& range : kEnclosureTextRanges) {
      char text[16] = "";
      // "%g" keeps six significant digits, so 100000 and 1e-06 are written exactly. A limit that
      // needs more digits would be rounded here, and the text would no longer be the end of the
      // range.
      if (side != 2) std::snprintf(text, sizeof text, "%g", side == 0 ? range.low : range.high);
      CopyFieldText(reinterpret_cast<char*>(CurrentDriverRecord) + range.offset, 11, text);
    }
    // The section frequency is set by hand beside the loop, which writes 11-byte fields. Its high
    // end, 98686.9, is the largest value the refusal message names.
    CopyFieldText(CurrentDriverRecord->amplitude_frequency_texts[0],
                  side == 0 ? "0.1" : side == 1 ? "98686.9" : "");
    // Kept as the reference for the comparison after loading, because the open overwrites the
    // current record.
    const std::vector<uint8_t> saved = BytesOf(*CurrentDriverRecord);
    const std::string path = Saved();
    // Blanks the first box text in memory once the file is written, so for the two number passes
    // the text found there afterwards must have come from the file.
    std::memset(CurrentDriverRecord->enclosure_box_texts, 0, sizeof(char[11]));
    plat::ClearMessageBoxRecord();
    ASSERT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 1)
        << ::testing::PrintToString(ShownTexts());
    for (const DriverTextRange& range : kEnclosureTextRanges)
      EXPECT_EQ(FieldText(reinterpret_cast<const char*>(CurrentDriverRecord) + range.offset, 11),
                FieldText(reinterpret_cast<const char*>(saved.data()) + range.offset, 11))
          << range.name;
    EXPECT_EQ(FieldText(CurrentDriverRecord->amplitude_frequency_texts[0]),
              side == 0 ? "0.1" : side == 1 ? "98686.9" : "");
  }
}

// The positive quantities of the enclosure side read from a driver file through the values near
// 0: 0 (not given), the least and a plain value load as written; a vanishing one (1e-320 below a
// double's full precision, 1e-300, a float's denormal 1e-40) and one just below the least refuse
// the file naming that least, and the current driver is byte for byte as it was.
TEST_F(DriverBoxTextChecks, NearZeroValuesLoadFromTheirLeastUpOrRefuseTheFile) {
  // The input power lies in a nested struct, so its place in the record is the sum of two offsets.
  // The other two texts are given as plain record offsets.
  const size_t pin = offsetof(DriverRecord, parameters) + offsetof(DriverParameterTexts, pin);
  const struct {
    size_t offset;
    const char* name;
    const char* range;
  } texts[] = {{pin, "Input Power", "(1e-06-10000 W)"},
               {27637, "TL/H Stuffing", "(1e-06-1000 kg/m^3)"},
               {27659, "Flare Const", "(1e-06-1000 1/m)"}};
  const char* refer = "This Driver File is NOT Recognized\n\n";
  // Opens a file written beforehand and checks one of two outcomes. With a problem text the open
  // must return 0, show that one message and leave the record untouched; with an empty one it must
  // return 1.
  auto open = [&](const std::string& path, const char* problem) {
    CopyFieldText(CurrentDriverRecord->enclosure_box_texts[0], "77.0");
    // The snapshot has to follow the "77.0" edit and precede the open, or the comparison would
    // measure the wrong change.
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    plat::ClearMessageBoxRecord();
    const int32_t opened = OpenDriverFile(FrameWindow, path.c_str());
    if (*problem != 0) {
      EXPECT_EQ(opened, 0);
      EXPECT_EQ(ShownTexts(), std::vector<std::string>{std::string(refer) + problem});
      EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
    } else {
      EXPECT_EQ(opened, 1) << ::testing::PrintToString(ShownTexts());
    }
  };
  for (const auto& t : texts) {
    // The texts are spelled the way the messages print numbers, so the expected message can be
    // built from the text itself: "9e-07" gives "Input Power 9e-07 Out Of Range (1e-06-10000 W)".
    // 1e-06 is the limit itself and loads, and 0 loads although it lies below the limit.
    for (const auto& [text, refused] :
         {std::pair<std::string, bool>{"0", false}, {"1e-320", true}, {"1e-300", true},
          {"9e-07", true}, {"1e-06", false}, {"2.5", false}}) {
      SCOPED_TRACE(std::string(t.name) + " " + text);
      const std::string problem =
          refused ? std::string(t.name) + " " + text + " Out Of Range " + t.range : "";
      open(SavedWith(t.offset, 11, text.c_str()), problem.c_str());
      if (!refused) {
        // The text must come back as it was typed, not reformatted from the number it was read as.
        EXPECT_EQ(FieldText(reinterpret_cast<const char*>(CurrentDriverRecord) + t.offset, 11),
                  text);
      }
    }
  }
  // The flared vent's floats: the radii from 0.1 mm, the count from one vent.
  const struct {
    // Indexes both kVentFlareRanges and vent_calculator_factors, so the two must stay in the same
    // order: 0 to 2 are the radii, 3 is the number of vents.
    int32_t k;
    // A float near 1e-40 is a multiple of 2^-149 with few digits left: 1e-40f is stored as 71362
    // steps, which is why the messages show 9.99995e-41.
    float value;
    const char* problem;  // "" where the file loads
  } floats[] = {{0, 0.0f, ""},
                {0, 1e-40f, "Flare Rm 9.99995e-41 Out Of Range (0.1-10000 mm)"},
                {0, 0.09f, "Flare Rm 0.09 Out Of Range (0.1-10000 mm)"},
                {0, 0.1f, ""},
                {1, 1e-40f, "Flare Rt 9.99995e-41 Out Of Range (0.1-10000 mm)"},
                {1, -5.0f, "Flare Rt -5 Out Of Range (0.1-10000 mm)"},
                {1, 60.0f, ""},
                {2, 0.09f, "Flare Rf 0.09 Out Of Range (0.1-10000 mm)"},
                {2, 1e-40f, "Flare Rf 9.99995e-41 Out Of Range (0.1-10000 mm)"},
                {2, 0.1f, ""},
                {3, 1e-40f, "Flared Vents 9.99995e-41 Out Of Range (1-100)"},
                {3, 0.9f, "Flared Vents 0.9 Out Of Range (1-100)"},
                {3, 0.0f, ""},
                {3, 1.0f, ""}};
  for (const auto& f : floats) {
    SCOPED_TRACE(std::string(kVentFlareRanges[f.k].name) + " " + std::to_string(f.value));
    // Saved afresh for each row. A value that loaded earlier stays in the current record and goes
    // into the next file, so the rows expected to load must be valid or later rows would be
    // refused because of them.
    std::vector<uint8_t> bytes = ReadBytes(Saved());
    // Stops the test before the copy below could write past the end of a short buffer.
    ASSERT_EQ(bytes.size(), sizeof(DriverRecord));
    // These fields are binary floats, not texts, so the four bytes are planted as they are.
    std::memcpy(bytes.data() + kVentFlareRanges[f.k].offset, &f.value, sizeof f.value);
    const std::string path = PathOf("changed.WFR");
    WriteBytes(path, bytes.data(), bytes.size());
    open(path, f.problem);
    if (*f.problem == 0) {
      // Exact equality is right here, because the float is carried as bytes and never passes
      // through a decimal text.
      EXPECT_EQ(CurrentDriverRecord->vent_calculator_factors[f.k], f.value);
    }
  }
}

// Rows "f 90 0" on every other grid frequency.
std::string FlatRows(const FrequencyGridArray& grid) {
  std::string text;
  // The step of 2 leaves the odd grid points without a row of their own. With 90 dB in every row,
  // filling a point in between from its neighbours also gives 90. The three columns are frequency,
  // level and phase.
  for (size_t k = 0; k < grid.size(); k += 2) text += std::to_string(grid[k]) + " 90 0\r\n";
  return text;
}

TEST_F(DriverBoxTextChecks, ACorrectionTextItsRangeRefusesImportsNothing) {
  const FrequencyGridArray grid = SystemFrequencyGrid();
  const std::string rows = FlatRows(grid);
  struct Case {
    // In order: the efficiency in dB, the delay in ms and the level scale in dB, as the messages
    // below name them.
    CorrectionTexts texts;
    const char* problem;
  };
  // Each case has one bad text among good ones, so the message identifies the check that refused
  // it. -1000.01 and 200.0001 lie just past their limits. "3.00000e+01" is 30 and would be within
  // the range, but its 11 characters exceed the ten a field can hold beside its terminator.
  const Case cases[] = {
      {{"88", "nan", "0"}, "Import Delay nan Out Of Range (-1000-1000 ms)"},
      {{"88", "1e300", "0"}, "Import Delay 1e+300 Out Of Range (-1000-1000 ms)"},
      {{"88", "5x", "0"}, "Import Delay 5x Out Of Range (-1000-1000 ms)"},
      {{"88", "-1000.01", "0"}, "Import Delay -1000.01 Out Of Range (-1000-1000 ms)"},
      {{"88", "0", "inf"}, "Import Level Scale inf Out Of Range (-200-200 dB)"},
      {{"88", "0", "7 7"}, "Import Level Scale 7 7 Out Of Range (-200-200 dB)"},
      {{"88", "0", "abc"}, "Import Level Scale abc Out Of Range (-200-200 dB)"},
      {{"88", "0", "200.0001"}, "Import Level Scale 200.0001 Out Of Range (-200-200 dB)"},
      // Read whole: the first ten characters alone would be a 3 dB scale.
      {{"88", "0", "3.00000e+01"}, "Import Level Scale 3.00000e+01 Too Long (At Most 10 Characters)"},
      {{"700", "0", "0"}, "Efficiency 1W/1m 700 Out Of Range (0-200 dB)"},
  };
  // Gives the record known, accepted texts first, which differ from those of every case, so a
  // refused text that was stored would show in the byte comparison.
  StoreCorrectionTexts(*CurrentDriverRecord, {"88", "0", "0"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(CorrectionTextsFault(c.texts), c.problem);
    // One snapshot serves the two imports and the store that follow. A change made by any of the
    // three fails the comparison at the end of the loop.
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    // The same rows, converter and settings import successfully after the loop, so the refusal
    // here comes from the correction texts and not from the data.
    EXPECT_EQ(ImportColumnCurve(ColumnConverter::kClio, true, rows, ImportColumnSettings{},
                                c.texts, grid, *CurrentDriverRecord),
              ImportStatus::kCorrectionRefused);
    // The second import path takes the same texts and must refuse them in the same way.
    EXPECT_EQ(ImportDaasCurve(DaasCurve::kSplMagnitude, rows, c.texts, grid, *CurrentDriverRecord),
              ImportStatus::kCorrectionRefused);
    StoreCorrectionTexts(*CurrentDriverRecord, c.texts);  // refused texts are not stored
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
  }
  // An accepted scale is taken as typed: 90 dB rows land at 90 - 20.5 = 69.5 dB.
  ASSERT_EQ(ImportColumnCurve(ColumnConverter::kClio, true, rows, ImportColumnSettings{},
                              {"88", "0", "-20.5"}, grid, *CurrentDriverRecord),
            ImportStatus::kImported);
  // Index 400 is even, so this grid point has a row of its own in the imported text.
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[400], 69.5, 1e-3);
  // The import itself stored the level scale, the third correction text, at index 1. No separate
  // store call was made with "-20.5".
  EXPECT_EQ(FieldText(CurrentDriverRecord->import_adjust_texts[1]), "-20.5");
}

}  // namespace
}  // namespace kv::testing
