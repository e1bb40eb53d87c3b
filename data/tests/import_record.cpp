// Imports into the driver record, all or nothing: a good file replaces the curves, texts,
// import source and plot mode it should and nothing else; every malformed input of a
// table is refused with its status and leaves the record byte for byte as it was.
#include "data/import_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/record_text.h"
#include "import_fixture.h"

namespace kv {
namespace {

using testing::DefaultDriver;
using testing::Exact;
using testing::SameBytes;
using testing::Span;

const FrequencyGridArray& Grid() {
  static const FrequencyGridArray grid = MakeFrequencyGridFromCodes(2, 7);  // 5 Hz .. 100 kHz
  return grid;
}

// "freq level phase" rows on every grid frequency: level 80 + i / 100, phase 0.
std::string ColumnFile(const std::string& header = "Freq[Hz] dB Phase\r\n") {
  std::string text = header;
  for (size_t i = 0; i < Grid().size(); ++i)
    text += Exact(Grid()[i]) + "  " + std::to_string(80.0 + double(i) / 100.0) + "  0\r\n";
  return text;
}

ImportColumnSettings ThreeColumns(int32_t erase = 1) {
  ImportColumnSettings s;
  s.erase_lines = erase;
  return s;
}

TEST(ColumnImport, AmplitudeReplacesTheSplCurvesAndNothingElse) {
  auto record = DefaultDriver();
  record->import_source = 0;
  record->driver_plot_mode = 1;
  auto before = DefaultDriver();
  std::memcpy(before.get(), record.get(), sizeof(DriverRecord));

  ImportReadout readout;
  const CorrectionTexts corrections{"88.0", "0.0", "1.5"};
  ASSERT_EQ(ImportColumnCurve(ColumnConverter::kLms, true, Span(ColumnFile()), ThreeColumns(),
                              corrections, Grid(), *record, &readout),
            ImportStatus::kImported);
  // Bin k averages the rows on f[k] and f[k+1]; LMS adds the scale but no efficiency.
  for (size_t k = 0; k < 749; ++k)
    ASSERT_NEAR(record->curves.spl_db[k], 80.0 + (double(k) + 0.5) / 100.0 + 1.5, 1e-4) << k;
  EXPECT_FLOAT_EQ(record->curves.spl_db[749], 1.0f);
  EXPECT_EQ(record->import_source, kImportSourceLms);
  EXPECT_EQ(record->driver_plot_mode, 0);
  EXPECT_EQ(FieldText(record->import_adjust_texts[1]), "1.5");
  EXPECT_NEAR(readout.frequency, Grid()[748], 1e-3);
  EXPECT_NEAR(readout.magnitude, 80.0 + 748.5 / 100.0 + 1.5, 1e-4);

  // Everything outside the SPL curves, the texts and the two words is as it was.
  DriverRecord& b = *before;
  std::memcpy(b.curves.spl_db, record->curves.spl_db, sizeof b.curves.spl_db);
  std::memcpy(b.curves.spl_phase, record->curves.spl_phase, sizeof b.curves.spl_phase);
  std::memcpy(b.parameters.efficiency, record->parameters.efficiency, 11);
  std::memcpy(b.import_adjust_texts, record->import_adjust_texts, sizeof b.import_adjust_texts);
  b.import_source = record->import_source;
  b.driver_plot_mode = record->driver_plot_mode;
  EXPECT_TRUE(SameBytes(b, *record));
}

TEST(ColumnImport, ImpedanceOfEachMember) {
  struct Case {
    ColumnConverter converter;
    int32_t source;
  };
  for (const Case c : {Case{ColumnConverter::kImp, 1}, Case{ColumnConverter::kLms, 2},
                       Case{ColumnConverter::kClio, 3}}) {
    auto record = DefaultDriver();
    const float spl_before = record->curves.spl_db[100];
    ASSERT_EQ(ImportColumnCurve(c.converter, false, Span(ColumnFile()), ThreeColumns(),
                                {"", "5", "9"}, Grid(), *record),
              ImportStatus::kImported);
    EXPECT_NEAR(record->curves.impedance[100], 80.0 + 100.5 / 100.0, 1e-4);  // no corrections
    EXPECT_FLOAT_EQ(record->curves.impedance[749], 1.0f);
    EXPECT_FLOAT_EQ(record->curves.spl_db[100], spl_before);
    EXPECT_EQ(record->import_source, c.source);
    EXPECT_EQ(record->driver_plot_mode, 1);
  }
}

TEST(ColumnImport, ImpAddsTheEfficiencyAndRequiresIt) {
  std::string zero_db = "f dB ph\r\n";
  for (float f : Grid()) zero_db += Exact(f) + " 0 0\r\n";
  auto record = DefaultDriver();
  ASSERT_EQ(ImportColumnCurve(ColumnConverter::kImp, true, Span(zero_db), ThreeColumns(),
                              {"88", "0", "2"}, Grid(), *record),
            ImportStatus::kImported);
  EXPECT_FLOAT_EQ(record->curves.spl_db[300], 90.0f);
  EXPECT_EQ(record->import_source, kImportSourceImp);

  // No efficiency (0 or blank) asks for one; a text its range refuses is named.
  const std::pair<const char*, ImportStatus> efficiencies[] = {
      {"0", ImportStatus::kNoEfficiency},
      {"", ImportStatus::kNoEfficiency},
      {"-3", ImportStatus::kCorrectionRefused},
      {"abc", ImportStatus::kCorrectionRefused}};
  for (const auto& [efficiency, status] : efficiencies) {
    auto unchanged = DefaultDriver();
    auto copy = DefaultDriver();
    EXPECT_EQ(ImportColumnCurve(ColumnConverter::kImp, true, Span(zero_db), ThreeColumns(),
                                {efficiency, "0", "2"}, Grid(), *unchanged),
              status)
        << efficiency;
    EXPECT_TRUE(SameBytes(*unchanged, *copy));
  }
}

TEST(ColumnImport, CorrectionTextsLongerThanTheirFieldsAreRefusedNotCut) {
  auto record = DefaultDriver();
  auto copy = DefaultDriver();
  EXPECT_EQ(ImportColumnCurve(ColumnConverter::kClio, true, Span(ColumnFile()), ThreeColumns(),
                              {"90", "0.000000000001", "3"}, Grid(), *record),
            ImportStatus::kCorrectionRefused);
  EXPECT_EQ(CorrectionTextsFault({"90", "0.000000000001", "3"}),
            "Import Delay 0.000000000001 Too Long (At Most 10 Characters)");
  StoreCorrectionTexts(*record, {"12345678901234", "0.000000000001", "3"});
  EXPECT_EQ(FieldText(record->parameters.efficiency), FieldText(copy->parameters.efficiency));
  EXPECT_EQ(FieldText(record->import_adjust_texts[0]), FieldText(copy->import_adjust_texts[0]));
  EXPECT_EQ(FieldText(record->import_adjust_texts[1]), "3");
}

// Malformed inputs per reader: refused with the status, the record unchanged.
TEST(ImportRefusals, MalformedInputsLeaveTheRecordUnchanged) {
  struct Case {
    const char* name;
    std::string text;
    ImportColumnSettings settings;
    ImportStatus column_status;
  };
  ImportColumnSettings no_frequency = ThreeColumns();
  no_frequency.include[0] = no_frequency.include[1] = no_frequency.include[2] = 0;
  ImportColumnSettings one_column = ThreeColumns();
  one_column.total_columns = 1;
  ImportColumnSettings erase_all = ThreeColumns(100000);
  const std::string below = "1 80 0\r\n2 81 0\r\n3 82 0\r\n";  // under the 5 Hz start
  const Case cases[] = {
      {"empty file", "", ThreeColumns(), ImportStatus::kNoRows},
      {"header only", "Freq dB Phase\r\n", ThreeColumns(), ImportStatus::kNoRows},
      {"text without numbers", "no data; only words\r\nat all\r\n", ThreeColumns(0),
       ImportStatus::kNoRows},
      {"a header left unerased", ColumnFile(), ThreeColumns(0), ImportStatus::kNotANumber},
      {"a value with two points", "100 80 0\r\n200 8.1.1 0\r\n", ThreeColumns(0),
       ImportStatus::kNotANumber},
      {"binary bytes", std::string("\xff\xfe\x00\x01\x80\x81", 6), ThreeColumns(0),
       ImportStatus::kNoRows},
      {"one number cut short", "12", ThreeColumns(0), ImportStatus::kNoRows},
      {"frequencies below the grid", below, ThreeColumns(0), ImportStatus::kNoDataInRange},
      {"frequencies above the grid", "200000 80 0\r\n300000 80 0", ThreeColumns(0),
       ImportStatus::kNoDataInRange},
      {"every line erased", ColumnFile(), erase_all, ImportStatus::kNoRows},
      {"no frequency column", ColumnFile(), no_frequency, ImportStatus::kBadColumns},
      {"one column", ColumnFile(), one_column, ImportStatus::kBadColumns},
      {"overflowing numbers only", "1e999 1e999 1e999\r\n", ThreeColumns(0), ImportStatus::kNoRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (ColumnConverter converter :
         {ColumnConverter::kImp, ColumnConverter::kLms, ColumnConverter::kClio}) {
      for (bool amplitude : {true, false}) {
        auto record = DefaultDriver();
        auto copy = DefaultDriver();
        EXPECT_EQ(ImportColumnCurve(converter, amplitude, Span(c.text), c.settings,
                                    {"88", "1", "2"}, Grid(), *record),
                  c.column_status);
        EXPECT_TRUE(SameBytes(*record, *copy));
      }
    }
    // The DAAS pair reader on the same text: refused whenever it finds no pair in range.
    for (DaasCurve curve : {DaasCurve::kSplMagnitude, DaasCurve::kSplPhase,
                            DaasCurve::kImpedanceMagnitude, DaasCurve::kImpedancePhase}) {
      auto record = DefaultDriver();
      auto copy = DefaultDriver();
      const ImportStatus status =
          ImportDaasCurve(curve, Span(c.text), {"88", "1", "2"}, Grid(), *record);
      if (status != ImportStatus::kImported) {
        EXPECT_TRUE(status == ImportStatus::kNoRows || status == ImportStatus::kNoDataInRange ||
                    status == ImportStatus::kNotANumber);
        EXPECT_TRUE(SameBytes(*record, *copy));
      }
    }
  }
}

TEST(ImportRefusals, ThieleSmallWithoutParametersChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"keys of another system", "Re     5.8\r\nFs     40\r\n"},
      {"keys without values", "Revc=  Ohm\r\nFo=  Hz\r\nQts=  "},
      {"binary", std::string("\0Revc\xff=", 7)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = DefaultDriver();
    auto copy = DefaultDriver();
    EXPECT_EQ(ImportKeyedThieleSmall(ColumnConverter::kLms, Span(c.text), *record),
              ImportStatus::kNoParameters);
    EXPECT_TRUE(SameBytes(*record, *copy));
  }
  auto record = DefaultDriver();
  auto copy = DefaultDriver();
  EXPECT_EQ(ImportDaasThieleSmall(Span("31.5 6.1 2 4.2"), *record), ImportStatus::kTooFewNumbers);
  EXPECT_EQ(ImportKeyedThieleSmall(ColumnConverter::kClio, Span("Revc=  6.2"), *record),
            ImportStatus::kNoParameters);
  EXPECT_TRUE(SameBytes(*record, *copy));
}

// A value that is not one number refuses the whole Thiele-Small import, naming its line:
// "1.5e2" read by the keys' characters would be "1.5", a hundredth of the value written.
TEST(ImportRefusals, ThieleSmallValueThatIsNotOneNumberChangesNothing) {
  struct Case {
    const char* name;
    ColumnConverter converter;  // kImp: the DAAS read by position
    std::string text;
    std::string refusal;
  };
  const Case cases[] = {
      {"LMS computed value", ColumnConverter::kLms, "Revc=  6.2\r\nSd=  1.2.3\r\n",
       "Line 2: 1.2.3 Is Not A Number"},
      {"LMS exponent", ColumnConverter::kLms, "Vas=  1.5e2 L\r\n", "Line 1: 1.5e2 Is Not A Number"},
      {"LMS text value", ColumnConverter::kLms, "Fo=  35\r\nQts=  0.3-1\r\n",
       "Line 2: 0.3-1 Is Not A Number"},
      {"LMS thousandth", ColumnConverter::kLms, "Krm=  12-5\n", "Line 1: 12-5 Is Not A Number"},
      {"CLIO tenth", ColumnConverter::kClio, "Re     6.2\rD      16.5.1mm\r",
       "Line 2: 16.5.1mm Is Not A Number"},
      {"CLIO inductance", ColumnConverter::kClio, "Re     6.2\nL10K   2E-2\n",
       "Line 2: 2E-2 Is Not A Number"},
      {"LMS past the double range", ColumnConverter::kLms, "Krm=  1" + std::string(400, '0'),
       "Line 1: 1" + std::string(39, '0') + "... Is Not A Number"},
      {"CLIO inductance whose Ze would overflow", ColumnConverter::kClio,
       "Re     6.2\nL10K   1" + std::string(300, '0') + "\n",
       "Line 2: 1" + std::string(39, '0') + "... Is Not A Number"},
      {"DAAS position", ColumnConverter::kImp, "35 6.2 1 4.1 2 7.5\n0.4 3 88..1 0.35 12 20",
       "Line 2: 88..1 Is Not A Number"},
      {"DAAS unused position", ColumnConverter::kImp, "35 6.2 1-2 4.1 2 7.5 0.4 3 88 0.35 12 20",
       "Line 1: 1-2 Is Not A Number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto record = DefaultDriver();
    auto copy = DefaultDriver();
    std::string refusal;
    const ImportStatus status =
        c.converter == ColumnConverter::kImp
            ? ImportDaasThieleSmall(Span(c.text), *record, &refusal)
            : ImportKeyedThieleSmall(c.converter, Span(c.text), *record, &refusal);
    EXPECT_EQ(status, ImportStatus::kParameterRefused);
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_TRUE(SameBytes(*record, *copy));
  }
}

TEST(ImportThieleSmallRecord, SourcesAndOnlyTheNamedTexts) {
  auto record = DefaultDriver();
  auto before = DefaultDriver();
  const float curve = record->curves.spl_db[10];
  record->driver_plot_mode = before->driver_plot_mode = 1;
  ASSERT_EQ(ImportKeyedThieleSmall(ColumnConverter::kLms, Span("Qts=  0.31\r\n"), *record),
            ImportStatus::kImported);
  EXPECT_EQ(FieldText(record->parameters.qt), "0.31");
  EXPECT_EQ(record->import_source, kImportSourceLmsThieleSmall);
  EXPECT_EQ(record->driver_plot_mode, 1);
  EXPECT_FLOAT_EQ(record->curves.spl_db[10], curve);
  ASSERT_EQ(ImportKeyedThieleSmall(ColumnConverter::kClio, Span("Qts    0.33\r\n"), *record),
            ImportStatus::kImported);
  EXPECT_EQ(record->import_source, kImportSourceClioThieleSmall);
  ASSERT_EQ(ImportDaasThieleSmall(Span("1 2 3 4 5 6 7 8 9 10 11 12"), *record),
            ImportStatus::kImported);
  EXPECT_EQ(record->import_source, kImportSourceDaasThieleSmall);
  EXPECT_EQ(FieldText(record->parameters.vas), "12");
}

TEST(DaasImport, CurvesSourcesAndPlotModes) {
  std::string pairs;
  for (float f : Grid()) pairs += Exact(f) + "\t-12.5\r\n";
  auto record = DefaultDriver();
  ASSERT_EQ(
      ImportDaasCurve(DaasCurve::kSplMagnitude, Span(pairs), {"", "", "100"}, Grid(), *record),
      ImportStatus::kImported);
  EXPECT_FLOAT_EQ(record->curves.spl_db[200], 87.5f);  // -12.5 + 100, no efficiency
  EXPECT_EQ(record->import_source, kImportSourceDaasMagnitude);
  EXPECT_EQ(record->driver_plot_mode, 0);
  EXPECT_EQ(FieldText(record->import_adjust_texts[1]), "100");

  ASSERT_EQ(
      ImportDaasCurve(DaasCurve::kImpedancePhase, Span(pairs), {"", "", "7"}, Grid(), *record),
      ImportStatus::kImported);
  EXPECT_FLOAT_EQ(record->curves.impedance_phase[200], -12.5f);
  EXPECT_FLOAT_EQ(record->curves.impedance_phase[749], 0.0f);  // copy of the empty 748
  EXPECT_EQ(record->import_source, kImportSourceDaasPhase);
  EXPECT_EQ(record->driver_plot_mode, 1);
  EXPECT_EQ(FieldText(record->import_adjust_texts[1]), "100");  // impedance keeps the texts
}

}  // namespace
}  // namespace kv
