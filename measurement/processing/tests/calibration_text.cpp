// The text files of the measurement pages and the calibration curves built
// from filter sections: golden bytes of the writers, the reader's tokens and
// refusals, and the synthesis against the textbook high-pass.
#include "measurement/processing/calibration_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/driver_plot_mapping.h"
#include "measurement/processing/calibration_curves.h"
#include "shell/child_window_rules.h"

namespace kv {
namespace {

constexpr double kCalibrationPi = 3.14159265358979323846;

// Writes the global FrequencyGrid that the tests below hand to the writer and the synthesis, so a
// test calls this before its first use rather than rely on what an earlier test left there.
void FillGrid(int32_t startCode, int32_t stopCode) {
  ComputeDriverPlotFrequencyGrid(startCode, stopCode, 830, FrequencyGrid, FrequencyGridColumns);
}

// A calibration text of `entries` lines "f level phase" with the given separator.
std::string Triples(int32_t entries, const char* separator, double level, double phase) {
  std::string text;
  char line[96];
  for (int32_t i = 0; i < entries; ++i) {
    // The level climbs by 0.01 an entry so that neighbours differ: from level 1.0, entry 5 reads
    // "25 1.05 30.00". Even entry 748 reaches just 8.48, well inside the level range the reader
    // accepts.
    std::snprintf(line, sizeof line, "%d%s%.2f%s%.2f\n", 20 + i, separator, level + 0.01 * i,
                  separator, phase);
    text += line;
  }
  return text;
}

using Curve = std::vector<float>;  // 750 pairs

// Views the flat vector as rows of {level, phase}, so the curve must already hold 1500 floats;
// entry i then lands at 2 * i and 2 * i + 1. The fault text is not asked for here.
CalibrationTextResult Parse(const std::string& text, Curve& curve) {
  return ParseCalibrationText(std::span<const char>(text.data(), text.size()),
                              reinterpret_cast<float(*)[2]>(curve.data()));
}

TEST(CurveText, EveryLineHasTheFixedLayoutAndTwoSpacesBeforeCrLf) {
  float f[750], level[750], phase[1500];
  for (int32_t i = 0; i < 750; ++i) {
    f[i] = 20.0f + i;
    level[i] = -3.5f;
    phase[2 * i] = 45.25f;  // read 2 floats apart
    phase[2 * i + 1] = 999.0f;
  }
  level[1] = 0.004f;   // rounds to 0.00
  level[2] = -0.004f;  // prints -0.00
  const std::string text = CurveTextFile(f, level, phase, 1);
  // Golden lines: the first three and the last.
  const std::string head =
      "20.00    -3.50    45.25  \r\n"
      "21.00    0.00    999.00  \r\n"
      "22.00    -0.00    45.25  \r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const std::string last = "769.00    -3.50    999.00  \r\n";
  // Compares the very end of the text, so anything written after the last line's CR LF would fail
  // here.
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  size_t lines = 0;
  // Counts the line ends together with their two spaces; a line without them would bring the count
  // below 750.
  for (size_t p = text.find("  \r\n"); p != std::string::npos; p = text.find("  \r\n", p + 1))
    ++lines;
  EXPECT_EQ(lines, 750u);
}

TEST(CurveText, ImpulseTextWithAndWithoutHeaderAndNormalization) {
  const float samples[3] = {0.5f, -0.25f, 1.0f};
  struct Case {
    const char* name;
    // The first number asks for the header lines, the second for division by the divisor.
    AsciiImpulseFormat format;
    // Takes effect just with the second format number set: the single column keeps 0.5 despite a
    // divisor of 2.0, while "normalized by 0.5" turns 0.5 into 1.0 and -0.25 into -0.5.
    double divisor;
    // Sample lines to write, which may exceed the three samples given. The header repeats it after
    // the sample interval in milliseconds, 1000 / 48000 = 0.020833.
    int32_t count;
    const char* golden;
  };
  const Case cases[] = {
      {"single column", {0, 0}, 2.0, 3, "0.500000    \r\n-0.250000    \r\n1.000000    \r\n"},
      {"MLSSA style at 48 kHz",
       {1, 0},
       2.0,
       3,
       "0   \r\n0.020833   \r\n3   \r\n0.500000    \r\n-0.250000    \r\n1.000000    \r\n"},
      {"normalized by 0.5", {0, 1}, 0.5, 2, "1.000000    \r\n-0.500000    \r\n"},
      {"a divisor of 0 writes the samples unscaled", {0, 1}, 0.0, 2,
       "0.500000    \r\n-0.250000    \r\n"},
      {"samples past the array are zeros", {0, 0}, 1.0, 4,
       "0.500000    \r\n-0.250000    \r\n1.000000    \r\n0.000000    \r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AsciiImpulseText(samples, 3, c.count, 48000.0, c.divisor, c.format), c.golden)
        << c.name;
}

TEST(CalibrationTextReader, TokensSeparatorsAndPhaseLimits) {
  struct Case {
    const char* name;
    // Together with the 748 ordinary entries this makes 749, the fewest the reader takes. The
    // frequency must parse but does not reach the curve, which holds level and phase alone.
    std::string first;  // the first entry's text, followed by 748 ordinary entries
    float level;
    // A phase outside the limits is clamped, not wrapped by a turn: -200 becomes -179.9, where
    // wrapping would give 160.
    float phase;
  };
  const Case cases[] = {
      {"capital E is part of a number", "10 1.5E+02 -12.5\n", 150.0f, -12.5f},
      {"so is a small e", "1.5e+02 1.5e-1 7e1\n", 0.15f, 70.0f},
      {"a frequency in any notation", "+.5E+3 -2 3\n", -2.0f, 3.0f},
      {"tabs separate", "10\t-3.25\t45\n", -3.25f, 45.0f},
      {"commas and semicolons separate", "10,4;5\n", 4.0f, 5.0f},
      {"letters other than E separate", "f=10 L=-1 P=2\n", -1.0f, 2.0f},
      {"phase below -180", "10 0 -200\n", 0.0f, -179.9f},
      {"phase above 180", "10 0 200\n", 0.0f, 179.9f},
      {"exactly -180 stays", "10 0 -180\n", 0.0f, -180.0f},
      {"a phase far past the ends", "10 0 -1E300\n", 0.0f, -179.9f},
  };
  for (const Case& c : cases) {
    Curve curve(1500, -1.0f);
    ASSERT_EQ(Parse(c.first + Triples(748, " ", 1.0, 30.0), curve), CalibrationTextResult::Ok)
        << c.name;
    EXPECT_FLOAT_EQ(curve[0], c.level) << c.name;
    EXPECT_FLOAT_EQ(curve[1], c.phase) << c.name;
    // Had the first entry used up one number too many or too few, frequency, level and phase would
    // shift here and the 1.00 and 30.00 of the next entry would not line up.
    EXPECT_FLOAT_EQ(curve[2], 1.0f) << c.name;  // the next entry starts where it should
    EXPECT_FLOAT_EQ(curve[3], 30.0f) << c.name;
  }
}

TEST(CalibrationTextReader, ShortTruncatedOrOverlongInputIsRefusedAndLeavesTheCurve) {
  std::string exact = Triples(749, " ", 1.0, 30.0);
  // Drops the final newline, so nothing separates the last "30.00" from the end of the data. The
  // count of 749 would be enough; the refusal comes from the number that might have been cut
  // short.
  exact.pop_back();  // the last number ends with the file
  // The token's value is a plain 0, a valid level, so its length alone decides: 39 characters are
  // refused and 38 are taken.
  const std::string longToken = "10 " + std::string(39, '0') + " 3\n" + Triples(748, " ", 1, 3);
  const std::string fitToken = "10 " + std::string(38, '0') + " 3\n" + Triples(748, " ", 1, 3);
  struct Case {
    const char* name;
    std::string text;
    CalibrationTextResult result;
  };
  const Case cases[] = {
      {"748 entries", Triples(748, " ", 1.0, 30.0), CalibrationTextResult::TooFewEntries},
      {"an empty file", "", CalibrationTextResult::TooFewEntries},
      {"two numbers of the last entry", Triples(748, " ", 1, 3) + "5 6\n",
       CalibrationTextResult::TooFewEntries},
      {"ends inside the last number", exact, CalibrationTextResult::EndsInsideNumber},
      {"a 39-character token", longToken, CalibrationTextResult::TokenTooLong},
      {"a 38-character token", fitToken, CalibrationTextResult::Ok},
      {"exactly 749 entries", Triples(749, " ", 1.0, 30.0), CalibrationTextResult::Ok},
  };
  for (const Case& c : cases) {
    // No text here holds a level or phase of -7, so a single value stored before the refusal would
    // show in the loop below.
    Curve curve(1500, -7.0f);
    EXPECT_EQ(Parse(c.text, curve), c.result) << c.name;
    if (c.result != CalibrationTextResult::Ok) {
      for (float v : curve) ASSERT_EQ(v, -7.0f) << c.name;
    }
  }
}

// Every run of number characters is read whole: one that is not one number, anywhere in the
// file and in any of the three places, refuses the file naming its line and the word there,
// and the curve stays.
TEST(CalibrationTextReader, ARunThatIsNotOneNumberRefusesTheFileNamingItsLine) {
  const struct {
    const char* entry;  // the entry on line 7; `{}` marks the place of the run
    // The refusal names the whole word around the run: in "Level" just the letters e count as
    // number characters, yet all of "Level" is reported. "dB" passes as separators, while the "re"
    // after it is refused.
    const char* word;   // as the refusal names it
  } cases[] = {
      {"10 1.2.3 4", "1.2.3"},   {"10 5-3 4", "5-3"},       {"10 -- 4", "--"},
      {"10 E 4", "E"},           {"10 +-+ 4", "+-+"},       {"10 4 7.7.7", "7.7.7"},
      {"1.2.3 4 5", "1.2.3"},    {"10 1e 4", "1e"},         {"10 . 4", "."},
      {"10 - 4", "-"},           {"10 4 5e+", "5e+"},       {"10 1E5E5 4", "1E5E5"},
      {"Level 4 5", "Level"},    {"10 4 5 dB re 1 V", "re"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string text = Triples(6, " ", 1.0, 30.0) + c.entry + "\r\n" +
                             Triples(748, " ", 1.0, 30.0);
    Curve curve(1500, -7.0f);
    std::string fault;
    EXPECT_EQ(ParseCalibrationText(std::span<const char>(text.data(), text.size()),
                                   reinterpret_cast<float(*)[2]>(curve.data()), &fault),
              CalibrationTextResult::NotANumber);
    EXPECT_EQ(fault, std::string("Line 7: ") + c.word + " Is Not A Number");
    for (float v : curve) ASSERT_EQ(v, -7.0f);
  }
  // A frequency or phase past the double range, and an over-long token, name theirs.
  const struct {
    const char* entry;
    // The place of the number decides the result: 1E999 as a frequency is NumberOutOfRange, as a
    // level LevelOutOfRange with the limits in the text. A phase that still fits a double is
    // clamped instead, as -1E300 is in the token test above.
    CalibrationTextResult result;
    const char* fault;
  } others[] = {
      {"1E999 4 5", CalibrationTextResult::NumberOutOfRange, "Line 3: 1E999 Out Of Range"},
      {"10 4 -1e999", CalibrationTextResult::NumberOutOfRange, "Line 3: -1e999 Out Of Range"},
      {"10 1E999 5", CalibrationTextResult::LevelOutOfRange,
       "Line 3: Level 1E999 Out Of Range (-200-200 dB)"},
      {"10 -700 5", CalibrationTextResult::LevelOutOfRange,
       "Line 3: Level -700 Out Of Range (-200-200 dB)"},
  };
  for (const auto& c : others) {
    SCOPED_TRACE(c.entry);
    const std::string text =
        Triples(2, " ", 1.0, 30.0) + c.entry + "\n" + Triples(748, " ", 1.0, 30.0);
    Curve curve(1500, -7.0f);
    std::string fault;
    EXPECT_EQ(ParseCalibrationText(std::span<const char>(text.data(), text.size()),
                                   reinterpret_cast<float(*)[2]>(curve.data()), &fault),
              c.result);
    EXPECT_EQ(fault, c.fault);
    for (float v : curve) ASSERT_EQ(v, -7.0f);
  }
}

// A level is added to every conversion's result: one beyond +-200 dB, or one that overflows a
// float, refuses the whole file (anywhere in it) and the curve stays; the ends are taken.
TEST(CalibrationTextReader, ALevelOutOfRangeOrOverflowingRefusesTheFile) {
  const struct {
    // The refused values fail at different depths: 200.001 is just past the limit, 1E39 is past
    // the float range, and 1E400 is past the double range too.
    const char* level;
    bool taken;
  } cases[] = {
      {"200", true},     {"-200", true},    {"200.001", false}, {"-200.001", false},
      {"1E39", false},   {"-1E39", false},  {"1E400", false},   {"1E300", false},
      {"99999999999999999999", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // The first, a middle and the last of the 749 entries: `at` entries before and 748 - at after
    // keep the total at 749, so a refused level is the sole reason for a refusal.
    for (const int32_t at : {0, 500, 748}) {
      const std::string text = Triples(at, " ", 1.0, 30.0) + "10 " + c.level + " 4\n" +
                               Triples(748 - at, " ", 1.0, 30.0);
      Curve curve(1500, -7.0f);
      if (c.taken) {
        ASSERT_EQ(Parse(text, curve), CalibrationTextResult::Ok);
        EXPECT_EQ(curve[size_t(2 * at)], float(std::atof(c.level)));
      } else {
        EXPECT_EQ(Parse(text, curve), CalibrationTextResult::LevelOutOfRange) << at;
        for (float v : curve) ASSERT_EQ(v, -7.0f) << at;
      }
    }
  }
}

TEST(CalibrationTextReader, AWrittenCurveReadsBackWithItsLastPointRepeated) {
  FillGrid(4, 5);
  float level[750], phase[750];
  for (int32_t i = 0; i < 750; ++i) {
    // Runs from -90 to 97.25 dB, inside the accepted range, in steps that two decimals hold
    // exactly.
    level[i] = float(0.25 * i - 90.0);
    // Folds the phase into -180 to 180 so that the reader has nothing to clamp: at i = 61, 183
    // becomes -177.
    phase[i] = float(std::remainder(3.0 * i, 360.0));
  }
  Curve curve(1500, 0.0f);
  ASSERT_EQ(Parse(CurveTextFile(FrequencyGrid, level, phase, 1), curve),
            CalibrationTextResult::Ok);
  for (int32_t i = 0; i < 749; ++i) {
    ASSERT_NEAR(curve[size_t(2 * i)], level[i], 0.005) << i;
    ASSERT_NEAR(curve[size_t(2 * i + 1)], phase[i], 0.005) << i;
  }
  // The writer puts out 750 lines but the reader keeps 749 entries and copies the last into point
  // 749. The level there is therefore 97.00, that of point 748, and not the 97.25 that was
  // written.
  EXPECT_EQ(curve[1498], curve[1496]);
  EXPECT_EQ(curve[1499], curve[1497]);
}

// ---- Synthesis -------------------------------------------------------------------------

AnalogFilterSections ByPassChain() {
  AnalogFilterSections chain = DefaultAnalogFilterSections();
  // Silences every section, so that a test can switch on a single one and compare the curve with
  // that filter's own formula.
  for (AnalogFilterSection& s : chain.sections) s.family = kFilterByPass;
  return chain;
}

TEST(CalibrationSynthesis, ButterworthHighPassAloneIsTheTextbookThirdOrder) {
  FillGrid(4, 5);
  AnalogFilterSections chain = ByPassChain();
  chain.sections[0] = DefaultAnalogFilterSections().sections[0];  // HP +18dB/oct at 30 Hz
  // The formula below holds for this configuration alone; if the default section changes, the test
  // stops here instead of failing at 750 points.
  ASSERT_EQ(chain.sections[0].configuration, 7);
  float curve[750][2];
  SynthesizeCalibrationCurve(chain, FrequencyGrid, kMikeFloors, curve);
  float inverted[750][2];
  chain.invert = 1;
  SynthesizeCalibrationCurve(chain, FrequencyGrid, kMikeFloors, inverted);
  for (int32_t i = 0; i < 750; ++i) {
    const double x = 30.0 / FrequencyGrid[i];
    const std::complex<double> s(0.0, 1.0 / x);
    // The third-order Butterworth high-pass at s = j f / 30, whose squared magnitude is 1 / (1 +
    // x^6). At 30 Hz x is 1, which gives -3.01 dB and a phase of 135 degrees.
    const std::complex<double> h = s * s * s / ((s + 1.0) * (s * s + s + 1.0));
    const double level = -10.0 * std::log10(1.0 + std::pow(x, 6));
    EXPECT_NEAR(curve[i][0], level, 0.01) << FrequencyGrid[i];
    const double phase = std::arg(h) * 180.0 / kCalibrationPi;
    // Takes whole turns out of the difference: 179.98 against -179.98 degrees counts as 0.04
    // apart, not 359.96.
    EXPECT_NEAR(std::remainder(curve[i][1] - phase, 360.0), 0.0, 0.1) << FrequencyGrid[i];
    // Inverting the chain negates level and phase alike, as the reciprocal of the response does.
    EXPECT_NEAR(inverted[i][0], -curve[i][0], 1e-3) << i;
    EXPECT_NEAR(std::remainder(inverted[i][1] + curve[i][1], 360.0), 0.0, 1e-2) << i;
  }
}

TEST(CalibrationSynthesis, ByPassIsFlatAndTheFloorsDifferByCurve) {
  FillGrid(4, 5);
  float curve[750][2];
  SynthesizeCalibrationCurve(ByPassChain(), FrequencyGrid, kMikeFloors, curve);
  for (int32_t i = 0; i < 750; ++i) {
    ASSERT_NEAR(curve[i][0], 0.0, 1e-6) << i;
    ASSERT_EQ(curve[i][1], 0.0f) << i;
  }
  // A 48 dB/oct high-pass at 100 kHz has nothing left in the audio band.
  AnalogFilterSections chain = ByPassChain();
  chain.sections[0] = {kFilterButterworth, 9, 100000.0f, 1.0f, 0.0f};
  struct Case {
    CalibrationFloors floors;
    double level;
  } cases[] = {{kMikeFloors, -100.0}, {kPreampFloors, -130.0}};
  for (const Case& c : cases) {
    SynthesizeCalibrationCurve(chain, FrequencyGrid, c.floors, curve);
    // At a thousandth of the cut-off, 48 dB/oct would come to about -480 dB, so what the lowest
    // grid point reads is the floor itself.
    EXPECT_NEAR(curve[0][0], c.level, 1e-3);
  }
}

// A level between the floor and 0 dB is the chain's own: the floor only bounds what lies below
// it. A third-order Butterworth high-pass at 30 kHz falls through both floors in the audio band.
TEST(CalibrationSynthesis, TheFloorBoundsTheLevelWithoutMovingOneAboveIt) {
  FillGrid(4, 5);
  AnalogFilterSections chain = ByPassChain();
  // The exact level passes -100 dB near 646 Hz (x = 46.4) and -130 dB near 204 Hz (x = 147), so
  // each floor has grid points on both sides.
  chain.sections[0] = {kFilterButterworth, 7, 30000.0f, 1.0f, 0.0f};
  struct Case {
    CalibrationFloors floors;
    double floorDb;
  } cases[] = {{kMikeFloors, -100.0}, {kPreampFloors, -130.0}};
  for (const Case& c : cases) {
    float curve[750][2];
    SynthesizeCalibrationCurve(chain, FrequencyGrid, c.floors, curve);
    int32_t aboveNearFloor = 0;
    for (int32_t i = 0; i < 750; ++i) {
      const double x = 30000.0 / FrequencyGrid[i];
      const double exact = -10.0 * std::log10(1.0 + std::pow(x, 6));
      if (exact > c.floorDb) {
        // A floor added to the power, instead of limiting it, would lift a level close to the
        // floor by up to 3 dB, far beyond this tolerance.
        EXPECT_NEAR(curve[i][0], exact, 0.01) << FrequencyGrid[i] << " Hz";
        if (exact < c.floorDb + 10.0) ++aboveNearFloor;
      } else {
        EXPECT_NEAR(curve[i][0], c.floorDb, 1e-3) << FrequencyGrid[i] << " Hz";
      }
    }
    // Keeps the check above from passing without a test of the critical stretch: the grid must
    // have points where the level is within 10 dB of the floor, about 646 to 949 Hz for -100 dB
    // and 204 to 300 Hz for -130 dB.
    EXPECT_GT(aboveNearFloor, 0) << "no point within 10 dB above the floor " << c.floorDb;
  }
}

}  // namespace
}  // namespace kv
