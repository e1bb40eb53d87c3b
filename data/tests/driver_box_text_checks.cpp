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
#include <vector>

#include "data/import_record.h"
#include "data/tests/driver_file_fixture.h"
#include "records/driver_record_texts.h"
#include "records/enclosure_box_texts.h"
#include "records/record_text.h"

namespace kv::testing {
namespace {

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
    EXPECT_EQ(bytes.size(), sizeof(DriverRecord));
    CopyFieldText(reinterpret_cast<char*>(bytes.data()) + offset, size, text);
    const std::string path = PathOf("changed.WFR");
    WriteBytes(path, bytes.data(), bytes.size());
    return path;
  }
};

struct BadFileText {
  size_t offset;
  size_t size;
  const char* text;
  const char* problem;  // after "This Driver File is NOT Recognized\n\n"
};

const BadFileText kBadFileTexts[] = {
    {27516, 11, "nan", "Rear Box Vb nan Out Of Range (0-100000 litres)"},
    {27527, 11, "-1", "Front Box Vb -1 Out Of Range (0-100000 litres)"},
    {27538, 11, "inf", "Rear Box Qb inf Out Of Range (0-100000)"},
    {27560, 11, "20001", "Rear Box Fb 20001 Out Of Range (0-20000 Hz)"},
    {27582, 11, "5x", "Radiator Fp 5x Out Of Range (0-20000 Hz)"},
    {27615, 11, "1e300", "PR Diameter 1e+300 Out Of Range (0-1000 cm)"},
    {27626, 11, "7 7", "TL/H Length 7 7 Out Of Range (0-100 m)"},
    {27637, 11, "abc", "TL/H Stuffing abc Out Of Range (0-1000 kg/m^3)"},
    {27688, 11, "-inf", "Dipole W -inf Out Of Range (0-100 m)"},
    {27765, 11, "10000.5", "Port Diameter 10000.5 Out Of Range (0-10000 mm)"},
    {27930, 11, "-0.1", "Shape 5 Diameter -0.1 Out Of Range (0-10000 cm)"},
    {28080, 11, "NAN", "Hyperb.3dB NAN Out Of Range (0-20000 Hz)"},
    {28972, 11, "0.5", "Time/Polar Freq 0.5 Out Of Range (1-20000 Hz)"},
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
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    plat::ClearMessageBoxRecord();
    EXPECT_EQ(OpenDriverFile(FrameWindow, path.c_str()), 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{
                                std::string("This Driver File is NOT Recognized\n\n") + c.problem});
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
    // A project's driver slot is held to the same texts.
    auto record = DefaultDriver();
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::memcpy(record.get(), bytes.data(), sizeof(DriverRecord));
    EXPECT_EQ(CheckDriverContent(*record), c.problem);
  }
}

TEST_F(DriverBoxTextChecks, TheEndsOfTheBoxRangesAndBlankTextsLoadAsWritten) {
  for (const int32_t side : {0, 1, 2}) {  // every low end, every high end, every text blank
    SCOPED_TRACE(side);
    for (const DriverTextRange& range : kEnclosureTextRanges) {
      char text[16] = "";
      if (side != 2) std::snprintf(text, sizeof text, "%g", side == 0 ? range.low : range.high);
      CopyFieldText(reinterpret_cast<char*>(CurrentDriverRecord) + range.offset, 11, text);
    }
    CopyFieldText(CurrentDriverRecord->amplitude_frequency_texts[0],
                  side == 0 ? "0.1" : side == 1 ? "98686.9" : "");
    const std::vector<uint8_t> saved = BytesOf(*CurrentDriverRecord);
    const std::string path = Saved();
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

// Rows "f 90 0" on every other grid frequency.
std::string FlatRows(const FrequencyGridArray& grid) {
  std::string text;
  for (size_t k = 0; k < grid.size(); k += 2) text += std::to_string(grid[k]) + " 90 0\r\n";
  return text;
}

TEST_F(DriverBoxTextChecks, ACorrectionTextItsRangeRefusesImportsNothing) {
  const FrequencyGridArray grid = SystemFrequencyGrid();
  const std::string rows = FlatRows(grid);
  struct Case {
    CorrectionTexts texts;
    const char* problem;
  };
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
  StoreCorrectionTexts(*CurrentDriverRecord, {"88", "0", "0"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(CorrectionTextsFault(c.texts), c.problem);
    const std::vector<uint8_t> before = BytesOf(*CurrentDriverRecord);
    EXPECT_EQ(ImportColumnCurve(ColumnConverter::kClio, true, rows, ImportColumnSettings{},
                                c.texts, grid, *CurrentDriverRecord),
              ImportStatus::kCorrectionRefused);
    EXPECT_EQ(ImportDaasCurve(DaasCurve::kSplMagnitude, rows, c.texts, grid, *CurrentDriverRecord),
              ImportStatus::kCorrectionRefused);
    StoreCorrectionTexts(*CurrentDriverRecord, c.texts);  // Cancel keeps the accepted texts
    EXPECT_TRUE(BytesOf(*CurrentDriverRecord) == before);
  }
  // An accepted scale is taken as typed: 90 dB rows land at 90 - 20.5 = 69.5 dB.
  ASSERT_EQ(ImportColumnCurve(ColumnConverter::kClio, true, rows, ImportColumnSettings{},
                              {"88", "0", "-20.5"}, grid, *CurrentDriverRecord),
            ImportStatus::kImported);
  EXPECT_NEAR(CurrentDriverRecord->curves.spl_db[400], 69.5, 1e-3);
  EXPECT_EQ(FieldText(CurrentDriverRecord->import_adjust_texts[1]), "-20.5");
}

}  // namespace
}  // namespace kv::testing
