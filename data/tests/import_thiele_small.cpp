// Thiele-Small imports: LMS and CLIO parameter files read by key, DAAS files by position,
// with the derived values worked out by hand; missing keys leave their texts alone.
#include "data/import_thiele_small.h"

#include <gtest/gtest.h>

#include <string>

#include "records/record_text.h"
#include "import_fixture.h"

namespace kv {
namespace {

using testing::DefaultDriver;
using testing::Span;

std::string T(const char (&field)[11]) {
  return std::string(FieldText(field));
}

TEST(LmsThieleSmall, KeysValuesAndDerivedTexts) {
  const std::string file =
      "LMS Thiele/Small report\r\n"
      "Revc=  6.23 Ohms\r\n"
      "Fo=  35.1 Hz\r\n"
      "Sd=  22.0 cm^2\r\n"
      "Krm=  4.5 mOhm\r\n"
      "Erm=  0.71\r\n"
      "Kxm=  12.0 mH\r\n"
      "Exm=  0.66\r\n"
      "Vas=  41.2 Ltrs\r\n"
      "Mms=  12.345678901234 Grams\r\n"
      "BL=  7.1 Tm\r\n"
      "Qms=  3.1\r\n"
      "Qes=  0.42\r\n"
      "Qts=  0.37\r\n"
      "SPLo=  88.5 dB\r\n";
  auto record = DefaultDriver();
  ThieleSmallTexts texts = ThieleSmallTextsOf(*record);
  // Mms has more characters than its field keeps: refused whole, not cut to another number.
  EXPECT_EQ(ReadLmsThieleSmall(Span(file), texts), 13);
  EXPECT_EQ(texts.refusal, "Dynamic Mass 12.345678901234 Too Long (At Most 10 Characters)");
  EXPECT_EQ(T(texts.parameters.re), "6.23");
  EXPECT_EQ(T(texts.parameters.fs), "35.1");
  EXPECT_EQ(T(texts.parameters.diameter), "16.74");  // 2 sqrt(220 / pi) = 16.7365
  EXPECT_EQ(T(texts.impedance_model_texts[kModelKr]), "0.0045");
  EXPECT_EQ(T(texts.impedance_model_texts[kModelXr]), "0.71");
  EXPECT_EQ(T(texts.impedance_model_texts[kModelKi]), "0.0120");
  EXPECT_EQ(T(texts.impedance_model_texts[kModelXi]), "0.66");
  EXPECT_EQ(T(texts.parameters.vas), "41.2");
  EXPECT_EQ(T(texts.parameters.moving_mass), T(record->parameters.moving_mass));
  EXPECT_EQ(T(texts.parameters.bl), "7.1");
  EXPECT_EQ(T(texts.parameters.qm), "3.1");
  EXPECT_EQ(T(texts.parameters.qe), "0.42");
  EXPECT_EQ(T(texts.parameters.qt), "0.37");
  EXPECT_EQ(T(texts.parameters.efficiency), "88.5");
}

// The model texts an import writes are held to their ranges too: an exponent Erm of 7.5 (past
// the 0-4 of a slope of w^X) is refused whole and Xr keeps its text; the other keys go in.
TEST(LmsThieleSmall, AModelTextOutsideItsRangeIsRefused) {
  const std::string file =
      "Revc=  6.23 Ohms\r\n"
      "Erm=  7.5\r\n"
      "Exm=  0.66\r\n";
  auto record = DefaultDriver();
  ThieleSmallTexts texts = ThieleSmallTextsOf(*record);
  EXPECT_EQ(ReadLmsThieleSmall(Span(file), texts), 2);
  EXPECT_EQ(texts.refusal, "Xr 7.5 Out Of Range (0.0001-4)");
  EXPECT_EQ(T(texts.impedance_model_texts[kModelXr]), T(record->impedance_model_texts[kModelXr]));
  EXPECT_EQ(T(texts.impedance_model_texts[kModelXi]), "0.66");
  EXPECT_EQ(T(texts.parameters.re), "6.23");
}

TEST(LmsThieleSmall, MissingKeysLeaveTheirTextsUnchanged) {
  auto record = DefaultDriver();
  ThieleSmallTexts texts = ThieleSmallTextsOf(*record);
  const std::string before_re = T(texts.parameters.re);
  EXPECT_EQ(ReadLmsThieleSmall(Span("Qts=  0.5\r\nFo=  no value here"), texts), 1);
  EXPECT_EQ(T(texts.parameters.qt), "0.5");
  EXPECT_EQ(T(texts.parameters.re), before_re);
  EXPECT_EQ(ReadLmsThieleSmall(Span(""), texts), 0);
  EXPECT_EQ(ReadLmsThieleSmall(Span("revc=  6.0 fo=  30"), texts), 0);  // case matters
}

TEST(ClioThieleSmall, KeysSpellingsAndTheTenKilohertzImpedance) {
  const std::string file =
      "CLIO T&S\r\n"
      "Re     5.8\r\n"
      "Fs     42.0\r\n"
      "Qms    2.9\r\n"
      "Qes    0.51\r\n"
      "Qts    0.43\r\n"
      "Bl     6.6\r\n"
      "Vas    18.3\r\n"
      "dBSpl  87.2\r\n"
      "D      170\r\n"
      "L1K    0.42\r\n"
      "Ms     14.1\r\n"
      "L10K   0.15\r\n";
  auto record = DefaultDriver();
  ThieleSmallTexts texts = ThieleSmallTextsOf(*record);
  EXPECT_EQ(ReadClioThieleSmall(Span(file), texts), 12);
  EXPECT_EQ(T(texts.parameters.re), "5.8");
  EXPECT_EQ(T(texts.parameters.fs), "42.0");
  EXPECT_EQ(T(texts.parameters.qm), "2.9");
  EXPECT_EQ(T(texts.parameters.qe), "0.51");
  EXPECT_EQ(T(texts.parameters.qt), "0.43");
  EXPECT_EQ(T(texts.parameters.bl), "6.6");
  EXPECT_EQ(T(texts.parameters.vas), "18.3");
  EXPECT_EQ(T(texts.parameters.efficiency), "87.2");  // second spelling
  EXPECT_EQ(T(texts.parameters.diameter), "17.00");   // mm to cm
  EXPECT_EQ(T(texts.parameters.le), "0.42");
  EXPECT_EQ(T(texts.impedance_model_texts[kModelLe1k]), "0.42");
  EXPECT_EQ(T(texts.parameters.moving_mass), "14.1");
  // sqrt(5.8^2 + (2 pi 10000 * 0.00015)^2) = sqrt(33.64 + 88.826) = 11.066
  EXPECT_EQ(T(texts.impedance_model_texts[kModelZe10k]), "11.07");
  EXPECT_EQ(T(texts.parameters.eddy_r), "11.07");
}

TEST(DaasThieleSmall, TheFirstTwelveNumbersByPosition) {
  auto record = DefaultDriver();
  ThieleSmallTexts texts = ThieleSmallTextsOf(*record);
  const std::string unused_le = T(texts.parameters.le);
  // The 3rd, 5th and 8th numbers are not used; "e" is no number character here.
  const std::string file = "Fs=31.5 Re=6.1 1 Qm 4.2 2 BL 7.7 Qe 0.38 3e 89.1 0.35 21.4 55.0 9 9";
  EXPECT_EQ(ReadDaasThieleSmall(Span(file), texts), 12);
  EXPECT_EQ(T(texts.parameters.fs), "31.5");
  EXPECT_EQ(T(texts.parameters.re), "6.1");
  EXPECT_EQ(T(texts.parameters.qm), "4.2");
  EXPECT_EQ(T(texts.parameters.bl), "7.7");
  EXPECT_EQ(T(texts.parameters.qe), "0.38");
  EXPECT_EQ(T(texts.parameters.efficiency), "89.1");
  EXPECT_EQ(T(texts.parameters.qt), "0.35");
  EXPECT_EQ(T(texts.parameters.moving_mass), "21.4");
  EXPECT_EQ(T(texts.parameters.vas), "55.0");
  EXPECT_EQ(T(texts.parameters.le), unused_le);
  // A file of eleven numbers stores nothing.
  ThieleSmallTexts untouched = ThieleSmallTextsOf(*record);
  EXPECT_EQ(ReadDaasThieleSmall(Span("1 2 3 4 5 6 7 8 9 10 11\r\n"), untouched), 0);
  EXPECT_EQ(T(untouched.parameters.fs), T(record->parameters.fs));
}

}  // namespace
}  // namespace kv
