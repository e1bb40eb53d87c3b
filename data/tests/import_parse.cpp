// The text readers of the converters: numbers and their character sets, the line rule and
// the data start, column rows, DAAS pairs, key searches and the first-lines preview, each
// against hand-read expectations, and random bytes read without harm.
#include "data/import_parse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "import_fixture.h"

namespace kv {
namespace {

using testing::Span;

TEST(ImportNumbers, ScanTable) {
  struct Case {
    const char* text;
    NumberChars chars;
    bool found;
    double value;
    size_t begin, end;
    bool whole;
  };
  const Case cases[] = {
      {"  12.5 x", NumberChars::kWithExponent, true, 12.5, 2, 6, true},
      {"abc-3.25e2;", NumberChars::kWithExponent, true, -325.0, 3, 10, true},
      {"Freq", NumberChars::kWithExponent, true, 0.0, 2, 3, false},  // the "e" of a word
      {"Freq", NumberChars::kPlain, false, 0.0, 0, 0, false},
      {"1.5E+3", NumberChars::kWithExponent, true, 1500.0, 0, 6, true},
      {"1.5E+3", NumberChars::kPlain, true, 1.5, 0, 3, true},
      {"--5", NumberChars::kPlain, true, 0.0, 0, 3, false},       // atof of garbage
      {"1.2.3", NumberChars::kPlain, true, 1.2, 0, 5, false},     // longest prefix only
      {"12-5", NumberChars::kPlain, true, 12.0, 0, 4, false},
      {"1e5e3", NumberChars::kWithExponent, true, 1e5, 0, 5, false},
      {"3e", NumberChars::kWithExponent, true, 3.0, 0, 2, false},
      {"\xff\xfe\x80 7", NumberChars::kPlain, true, 7.0, 4, 5, true},  // non-ASCII skipped
      {"", NumberChars::kWithExponent, false, 0.0, 0, 0, false},
      {"+", NumberChars::kWithExponent, true, 0.0, 0, 1, false},
      {"-.5", NumberChars::kPlain, true, -0.5, 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    size_t pos = 0;
    ScannedNumber n;
    ASSERT_EQ(ScanNumber(Span(text), pos, c.chars, n), c.found);
    if (!c.found) {
      EXPECT_EQ(pos, text.size());
      continue;
    }
    EXPECT_DOUBLE_EQ(n.value, c.value);
    EXPECT_EQ(n.begin, c.begin);
    EXPECT_EQ(n.end, c.end);
    EXPECT_EQ(pos, c.end);
    EXPECT_EQ(n.whole, c.whole);
  }
}

// A run of any length is read whole: forty ones are (10^40 - 1) / 9, and a value written
// with fifty zeros after the point keeps its digits.
TEST(ImportNumbers, LongRunsAreReadWholeNotCut) {
  const std::string text = std::string(40, '1') + " 5 0." + std::string(50, '0') + "1234";
  size_t pos = 0;
  ScannedNumber n;
  ASSERT_TRUE(ScanNumber(Span(text), pos, NumberChars::kPlain, n));
  EXPECT_EQ(pos, 40u);
  EXPECT_TRUE(n.whole);
  EXPECT_NEAR(n.value / ((1e40 - 1.0) / 9.0), 1.0, 1e-15);
  ASSERT_TRUE(ScanNumber(Span(text), pos, NumberChars::kPlain, n));
  EXPECT_DOUBLE_EQ(n.value, 5.0);
  ASSERT_TRUE(ScanNumber(Span(text), pos, NumberChars::kPlain, n));
  EXPECT_TRUE(n.whole);
  EXPECT_NEAR(n.value / 1.234e-51, 1.0, 1e-15);

  double value = 0.0;
  EXPECT_TRUE(ReadWholeImportNumber("1e999", &value));  // one number, past the range
  EXPECT_TRUE(std::isinf(value));
  for (const char* text : {"", " 5", "5 ", "2,907", "1.2.3", "0x10", "5x", "inf", "nan"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadWholeImportNumber(text, &value));
  }
}

// Puts the whole process under a locale for the scope, and back afterwards.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    active_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~LocaleScope() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  std::string saved_;
  bool active_ = false;
};

// Files hold numbers with a decimal point; a user whose locale writes a decimal comma reads
// them the same. scripts/install-deps.sh generates the locale, so it is there to run under.
TEST(ImportNumbers, DecimalPointWhateverTheUserLocale) {
  LocaleScope german("de_DE.UTF-8");
  ASSERT_TRUE(german.active()) << "no de_DE.UTF-8 locale: run scripts/install-deps.sh";
  // The locale really reads a comma: a reader that followed it would get these wrong.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  ASSERT_DOUBLE_EQ(std::strtod("2,907", nullptr), 2.907);
  ASSERT_DOUBLE_EQ(std::strtod("2.907", nullptr), 2.0);

  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"2.907", 2.907},
      {"-3.25e2", -325.0},
      {"1.5E+3", 1500.0},
      {"0.001", 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = 0.0;
    ASSERT_TRUE(ReadWholeImportNumber(c.text, &value));
    EXPECT_DOUBLE_EQ(value, c.value);
  }
  // A comma is no number character: in a file it stands between two numbers.
  ImportColumnSettings two;
  two.total_columns = 2;
  const std::vector<ImportRow> rows = ReadColumnRows(Span("100,5\n2,907\n"), two);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[1].frequency, 2.0);
  EXPECT_DOUBLE_EQ(rows[1].magnitude, 907.0);

  const std::string line = "100.5\t-3.25\t45.75";
  const double expected[] = {100.5, -3.25, 45.75};
  size_t pos = 0;
  for (double value : expected) {
    ScannedNumber n;
    ASSERT_TRUE(ScanNumber(Span(line), pos, NumberChars::kWithExponent, n));
    EXPECT_DOUBLE_EQ(n.value, value);
  }
}

TEST(ImportLines, EveryLineEndCountsOnceAndEmptyLinesCount) {
  struct Case {
    const char* text;
    int32_t erase;
    size_t start;
  };
  const Case cases[] = {
      {"a\r\nb\r\nc", 1, 3}, {"a\r\nb\r\nc", 2, 6}, {"a\nb\nc", 2, 4}, {"a\rb\rc", 2, 4},
      {"\r\n\r\nx", 2, 4},   {"\n\nx", 1, 1},       {"abc", 1, 3},     {"abc", 5, 3},
      {"a\r\nb", 0, 0},      {"a\r\nb", -3, 0},     {"", 2, 0},        {"a\r", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" erase " << c.erase);
    EXPECT_EQ(DataStart(Span(c.text), c.erase), c.start);
  }
}

TEST(ImportLines, ALineLongerThanAnyBufferIsStillOneLine) {
  const std::string text = "header " + std::string(5000, 'e') + "\r\n100 90 0\r\n";
  EXPECT_EQ(DataStart(Span(text), 1), text.size() - 10);
}

TEST(ImportColumns, MapTable) {
  struct Case {
    int32_t include[5];
    int32_t total;
    ColumnMap map;
    bool usable;
  };
  const Case cases[] = {
      {{1, 1, 1, 0, 0}, 3, {1, 2, 3}, true},
      {{1, 1, 0, 0, 0}, 3, {1, 2, 0}, true},
      {{1, 0, 1, 0, 0}, 3, {1, 0, 3}, true},
      {{0, 1, 1, 1, 0}, 4, {2, 3, 4}, true},
      {{0, 0, 1, 1, 1}, 5, {3, 4, 5}, true},
      {{0, 0, 1, 1, 1}, 4, {3, 4, 0}, true},  // phase column beyond the row
      {{1, 1, 1, 0, 0}, 2, {1, 2, 0}, true},
      {{0, 0, 1, 1, 1}, 2, {0, 0, 0}, false},  // frequency beyond the row
      {{0, 0, 0, 1, 1}, 5, {0, 0, 0}, false},  // no frequency column
      {{1, 1, 1, 0, 0}, 0, {0, 0, 0}, false},
      {{1, 1, 1, 0, 0}, 1, {1, 0, 0}, false},  // a row of one number
      {{1, 1, 1, 0, 0}, 6, {1, 2, 3}, false},  // more than the five columns
      {{7, 1, 1, 0, 0}, 3, {2, 3, 0}, true},   // only 1 marks a column as used
  };
  for (const Case& c : cases) {
    ImportColumnSettings s;
    std::copy(std::begin(c.include), std::end(c.include), s.include);
    s.total_columns = c.total;
    const ColumnMap m = MapColumns(s);
    SCOPED_TRACE(::testing::Message() << c.include[0] << c.include[1] << c.include[2]
                                      << c.include[3] << c.include[4] << " total " << c.total);
    EXPECT_EQ(m.frequency, c.map.frequency);
    EXPECT_EQ(m.magnitude, c.map.magnitude);
    EXPECT_EQ(m.phase, c.map.phase);
    EXPECT_EQ(ColumnSettingsUsable(s), c.usable);
  }
}

std::vector<ImportRow> Rows(const std::string& text, std::vector<int32_t> include, int32_t total,
                            int32_t erase) {
  ImportColumnSettings s;
  for (size_t i = 0; i < 5; ++i) s.include[i] = i < include.size() ? include[i] : 0;
  s.total_columns = total;
  s.erase_lines = erase;
  return ReadColumnRows(Span(text), s);
}

// A header left unerased would put its words' letters "e" into the columns, every row after
// it out of step: the read refuses it, naming the line and the word.
TEST(ImportColumnRows, AHeaderLeftUnerasedIsRefusedNamingItsWord) {
  const std::string text = "Freq dB Phase\r\n100 90 10\r\n200 91 20\r\n";
  ImportColumnSettings s;
  ImportNumberFault fault;
  EXPECT_TRUE(ReadColumnRows(Span(text), s, &fault).empty());
  EXPECT_EQ(ImportNumberFaultText(fault), "Line 1: Freq Is Not A Number");

  const std::vector<ImportRow> erased = Rows(text, {1, 1, 1}, 3, 1);
  ASSERT_EQ(erased.size(), 2u);
  EXPECT_DOUBLE_EQ(erased[1].frequency, 200.0);
  EXPECT_DOUBLE_EQ(erased[1].magnitude, 91.0);
  EXPECT_DOUBLE_EQ(erased[1].phase, 20.0);
}

// Every run of number characters that is not one number, wherever it stands; the line is
// the file's (erased lines count), whatever its line ends.
TEST(ImportColumnRows, ARunThatIsNotOneNumberRefusesTheRead) {
  struct Case {
    const char* name;
    std::string text;
    int32_t erase;
    const char* message;
  };
  const std::string long_word = std::string(45, '7') + ".1.";
  const Case cases[] = {
      {"two points", "100 90 1\r\n1.2.3 91 2\r\n", 0, "Line 2: 1.2.3 Is Not A Number"},
      {"a range", "100 90 1\n200 91 2\n300 12-5 3\n", 0, "Line 3: 12-5 Is Not A Number"},
      {"two exponents", "1e5e3 90 1\r\n", 0, "Line 1: 1e5e3 Is Not A Number"},
      {"an exponent without digits", "100 90 3e\r\n", 0, "Line 1: 3e Is Not A Number"},
      {"a unit after a sign", "100 90 1\r200 -dB 2\r", 0, "Line 2: -dB Is Not A Number"},
      {"a line of dashes", "x\r\n100 90 1\r\n-----\r\n200 91 2\r\n", 1,
       "Line 3: ----- Is Not A Number"},
      {"a header after the erased lines", "CLIO\r\nFreq(Hz) dBSPL\r\n100 90 1\r\n", 1,
       "Line 2: Freq(Hz) Is Not A Number"},
      {"a word cut for the message", "100 90 1\n" + long_word + " 5 6\n", 0,
       "Line 2: 7777777777777777777777777777777777777777... Is Not A Number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportColumnSettings s;
    s.erase_lines = c.erase;
    ImportNumberFault fault;
    EXPECT_TRUE(ReadColumnRows(Span(c.text), s, &fault).empty());
    EXPECT_EQ(ImportNumberFaultText(fault), c.message);
  }
}

TEST(ImportColumnRows, RowsRunAcrossLineBreaks) {
  // Three numbers a line read as pairs.
  const std::vector<ImportRow> rows = Rows("100 90 10\r\n200 91 20\r\n", {1, 1}, 2, 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0].frequency, 100.0);
  EXPECT_DOUBLE_EQ(rows[0].magnitude, 90.0);
  EXPECT_DOUBLE_EQ(rows[1].frequency, 10.0);
  EXPECT_DOUBLE_EQ(rows[1].magnitude, 200.0);
  EXPECT_DOUBLE_EQ(rows[2].frequency, 91.0);
  EXPECT_DOUBLE_EQ(rows[2].magnitude, 20.0);
}

TEST(ImportColumnRows, ChosenColumnsOfAWideRow) {
  const std::vector<ImportRow> rows = Rows("1 100 90 10\n2 200 91 20\n", {0, 1, 1, 1, 0}, 4, 0);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[1].frequency, 200.0);
  EXPECT_DOUBLE_EQ(rows[1].magnitude, 91.0);
  EXPECT_DOUBLE_EQ(rows[1].phase, 20.0);
  // Phase not included: it stays 0.
  const std::vector<ImportRow> no_phase = Rows("100 90 10\n", {1, 1, 0}, 3, 0);
  ASSERT_EQ(no_phase.size(), 1u);
  EXPECT_DOUBLE_EQ(no_phase[0].phase, 0.0);
}

TEST(ImportColumnRows, BadRowsAreDropped) {
  struct Case {
    const char* name;
    std::string text;
    size_t rows;
    double last_frequency;
  };
  const Case cases[] = {
      {"cut in the middle of the last row", "100 90 1\r\n200 91", 1, 100.0},
      {"cut in the middle of a number", "100 90 1\r\n200 91 2", 2, 200.0},
      {"overflowing value", "100 90 1\r\n150 1e999 0\r\n200 91 2\r\n", 2, 200.0},
      {"no numbers", "no digits  to read\r\n", 0, 0.0},
      {"empty", "", 0, 0.0},
      {"binary", std::string("\0\x01\x02\xff", 4), 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ImportRow> rows = Rows(c.text, {1, 1, 1}, 3, 0);
    ASSERT_EQ(rows.size(), c.rows);
    if (!rows.empty()) {
      EXPECT_DOUBLE_EQ(rows.back().frequency, c.last_frequency);
    }
  }
}

TEST(ImportPairs, PlainPairsFromTheStart) {
  const std::vector<ImportPair> pairs = ReadPlainPairs(Span("f=10.5 -3\n20e2 7 99 5"));
  // "e" is not a number character here: 20 and 2 are two numbers; the lone 5 is dropped.
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_DOUBLE_EQ(pairs[0].frequency, 10.5);
  EXPECT_DOUBLE_EQ(pairs[0].value, -3.0);
  EXPECT_DOUBLE_EQ(pairs[1].frequency, 20.0);
  EXPECT_DOUBLE_EQ(pairs[1].value, 2.0);
  EXPECT_DOUBLE_EQ(pairs[2].frequency, 7.0);
  EXPECT_DOUBLE_EQ(pairs[2].value, 99.0);
  EXPECT_TRUE(ReadPlainPairs(Span("")).empty());

  // A run of these characters that is not one number refuses the pairs, as do the first
  // twelve numbers of the Thiele-Small read.
  ImportNumberFault fault;
  EXPECT_TRUE(ReadPlainPairs(Span("10 1\n20 2\n30 1.2.3\n"), &fault).empty());
  EXPECT_EQ(ImportNumberFaultText(fault), "Line 3: 1.2.3 Is Not A Number");
  fault = {};
  EXPECT_TRUE(FirstPlainNumberTexts(Span("35 6.2 --\n"), 12, &fault).empty());
  EXPECT_EQ(ImportNumberFaultText(fault), "Line 1: -- Is Not A Number");
  const std::string long_number = "1" + std::string(40, '0');
  const std::vector<std::string_view> whole = FirstPlainNumberTexts(Span(long_number), 12);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].size(), 41u);
}

TEST(ImportKeys, FirstFiveCharactersAndTheValueAfterThem) {
  const std::string text = "Revc=  6.23 Ohm\r\nFo=  ,  -35.5Hz\r\nBL=  \r\n";
  const size_t re = FindKey(Span(text), "Revc=  ");
  ASSERT_EQ(re, 0u);
  EXPECT_EQ(KeyValueText(Span(text), re), "6.23");
  const size_t fo = FindKey(Span(text), "Fo=  ");
  EXPECT_EQ(KeyValueText(Span(text), fo), "-35.5");
  EXPECT_EQ(FindKey(Span(text), "revc="), std::string_view::npos);  // case-sensitive
  EXPECT_EQ(FindKey(Span(text), "Qms=  "), std::string_view::npos);
  // A key at the very end has no value.
  EXPECT_EQ(KeyValueText(Span(text), FindKey(Span(text), "BL=  ")), "");
  const std::string cut = "Revc=";
  EXPECT_EQ(KeyValueText(Span(cut), 0), "");
  // Either spelling; the first position where one of them matches.
  const std::string clio = "x dBSpl 88.1 DbSpl 90.0";
  EXPECT_EQ(FindKey(Span(clio), "DbSpl", "dBSpl"), 2u);
  // The value's run of plain characters ends before an exponent the file goes on with.
  const std::string exponent = "Vas=  1.5e2 Sd=  2E-3 Fo=  35 Hz Qms=  4.1e";
  for (const auto& [key, runs_on] : {std::pair{"Vas=  ", true}, std::pair{"Sd=  ", true},
                                     std::pair{"Fo=  ", false}, std::pair{"Qms=  ", false}}) {
    SCOPED_TRACE(key);
    const std::string_view value = KeyValueText(Span(exponent), FindKey(Span(exponent), key));
    const size_t end = size_t(value.data() - exponent.data()) + value.size();
    EXPECT_EQ(RunsIntoExponent(Span(exponent), end), runs_on);
  }
}

TEST(ImportPreview, LinesAreCutAndCounted) {
  std::string many;
  for (int i = 0; i < 30; ++i) many += "line " + std::to_string(i) + "\r\n";
  const PreviewLayout at_most = LayoutPreview(Span(many));
  ASSERT_EQ(at_most.lines.size(), 21u);
  EXPECT_EQ(at_most.completed, 21);
  EXPECT_EQ(at_most.lines[20], "line 20");

  const std::string long_line = "a\r\n" + std::string(300, 'x') + "\r\nb\r\n";
  const PreviewLayout cut = LayoutPreview(Span(long_line));
  ASSERT_EQ(cut.lines.size(), 2u);
  EXPECT_EQ(cut.lines[1].size(), 128u);
  EXPECT_EQ(cut.completed, 1);

  const PreviewLayout unterminated = LayoutPreview(Span("a\nb"));
  ASSERT_EQ(unterminated.lines.size(), 2u);
  EXPECT_EQ(unterminated.completed, 2);
  EXPECT_EQ(LayoutPreview(Span("")).completed, 0);
}

// Any bytes at all: the readers end, and what they return lies inside the text.
TEST(ImportParseRobustness, RandomBytesAreReadWithoutHarm) {
  std::mt19937 random(12345);
  const char alphabet[] = "0123456789-+.eE \r\n\t,;abcRevc=Fo=  Sd\xff\x80";
  for (int trial = 0; trial < 400; ++trial) {
    std::string text(size_t(random() % 600), '\0');
    for (char& c : text)
      c = trial % 2 ? char(random()) : alphabet[random() % (sizeof alphabet - 1)];
    const std::span<const char> span = Span(text);
    ImportColumnSettings s;
    s.total_columns = 2 + int32_t(random() % 4);
    s.erase_lines = int32_t(random() % 5) - 1;
    for (int32_t& flag : s.include) flag = int32_t(random() % 2);
    for (const ImportRow& row : ReadColumnRows(span, s)) {
      EXPECT_TRUE(std::isfinite(row.frequency) && std::isfinite(row.magnitude) &&
                  std::isfinite(row.phase));
    }
    ImportNumberFault fault;
    if (ReadColumnRows(span, s, &fault).empty() && fault.line != 0) {
      EXPECT_GE(fault.line, 1);
      EXPECT_LE(fault.word.size(), kShownWordChars + 3);
    }
    ReadPlainPairs(span);
    for (std::string_view number : FirstPlainNumberTexts(span, 12)) {
      EXPECT_GE(number.data(), text.data());
      EXPECT_LE(number.data() + number.size(), text.data() + text.size());
    }
    const size_t key = FindKey(span, "Revc=  ");
    if (key != std::string_view::npos) KeyValueText(span, key);
    const PreviewLayout layout = LayoutPreview(span);
    EXPECT_LE(layout.lines.size(), 21u);
    EXPECT_LE(DataStart(span, s.erase_lines), text.size());
  }
}

}  // namespace
}  // namespace kv
