// The ranges of the schematic elements' values: which parameter of which type is ranged, a
// typed text against its range (blank where 0 is in it), and the check every reader runs over
// an element list, compared as the record's floats hold the values.
#include "records/component_value_ranges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kv {
namespace {

TEST(ComponentValueRanges, EachTypeRangesTheParametersItsSolveReads) {
  namespace cv = component_values;
  struct Case {
    int32_t type;
    const ComponentValueRange* p0;
    const ComponentValueRange* p1;
    const ComponentValueRange* p2;
  };
  const Case cases[] = {
      {kCadResistorH, &cv::kR, nullptr, nullptr},
      {kCadCapacitorV, nullptr, nullptr, &cv::kC},
      {kCadSeriesLRV, &cv::kR, &cv::kL, nullptr},
      {kCadParallelRLV, &cv::kR, &cv::kL, nullptr},
      {kCadSeriesRCH, &cv::kR, nullptr, &cv::kC},
      {kCadParallelRLCV, &cv::kR, &cv::kL, &cv::kC},
      {kCadVariableResistorH, &cv::kKr, &cv::kXr, nullptr},
      {kCadVariableInductorH, &cv::kKi, &cv::kXi, nullptr},
      {kCadDifferentialAmpLeft, &cv::kGain, &cv::kRin, &cv::kRout},
      {kCadSuperComponent, &cv::kGain, &cv::kRin, &cv::kRout},
      {kCadDriver, nullptr, nullptr, nullptr},
      {kCadFilterModule, nullptr, nullptr, nullptr},
      {kCadGround, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ComponentValueRangeOf(c.type, 0), c.p0);
    EXPECT_EQ(ComponentValueRangeOf(c.type, 1), c.p1);
    EXPECT_EQ(ComponentValueRangeOf(c.type, 2), c.p2);
    EXPECT_EQ(ComponentValueRangeOf(c.type, 14), nullptr) << "the state is no typed value";
  }
  // The super-component's filter inputs and delay; its list codes and flags are not values.
  EXPECT_EQ(ComponentValueRangeOf(kCadSuperComponent, 5), &cv::kHighPass);
  EXPECT_EQ(ComponentValueRangeOf(kCadSuperComponent, 6), &cv::kLowPass);
  EXPECT_EQ(ComponentValueRangeOf(kCadSuperComponent, 7), &cv::kRo);
  EXPECT_EQ(ComponentValueRangeOf(kCadSuperComponent, 8), &cv::kCo);
  EXPECT_EQ(ComponentValueRangeOf(kCadSuperComponent, 9), &cv::kQo);
  EXPECT_EQ(ComponentValueRangeOf(kCadSuperComponent, 11), &cv::kDelay);
  for (const int32_t code : {3, 4, 10, 12, 13})
    EXPECT_EQ(ComponentValueRangeOf(kCadSuperComponent, code), nullptr) << code;
  // Every default of a cleared slot lies in the range of each type that reads it.
  for (int32_t type = kCadFirstType; type <= kCadLastType; ++type)
    for (int32_t p = 0; p < kCadValueParameters; ++p)
      if (const ComponentValueRange* r = ComponentValueRangeOf(type, p)) {
        EXPECT_GE(kCadValueDefaults[p], r->low) << type << " " << p;
        EXPECT_LE(kCadValueDefaults[p], r->high) << type << " " << p;
      }
}

TEST(ComponentValueRanges, TextsAreReadWholeInsideTheRange) {
  namespace cv = component_values;
  struct Case {
    const ComponentValueRange* range;
    const char* text;
    const char* fault;  // "" when taken
    double value;
  };
  const Case cases[] = {
      {&cv::kR, "0.0000001", "", 1e-7},
      {&cv::kR, "1e9", "", 1e9},
      {&cv::kR, " 8.2 ", "", 8.2},
      {&cv::kR, "0", "R 0 Out Of Range (1e-07-1e+09 ohm)", 0},
      {&cv::kR, "", "R  Out Of Range (1e-07-1e+09 ohm)", 0},
      {&cv::kR, "-4.7", "R -4.7 Out Of Range (1e-07-1e+09 ohm)", 0},
      {&cv::kR, "1.000001e9", "R 1.000001e9 Out Of Range (1e-07-1e+09 ohm)", 0},
      {&cv::kL, "nan", "L nan Out Of Range (1e-07-1e+06 mH)", 0},
      {&cv::kC, "inf", "C inf Out Of Range (1e-07-1e+06 uF)", 0},
      {&cv::kC, "1e300", "C 1e+300 Out Of Range (1e-07-1e+06 uF)", 0},
      {&cv::kC, "4.7u", "C 4.7u Out Of Range (1e-07-1e+06 uF)", 0},
      {&cv::kC, "7 7", "C 7 7 Out Of Range (1e-07-1e+06 uF)", 0},
      {&cv::kC, "3.0000e+01", "", 30.0},  // read whole, not its first characters
      {&cv::kRout, "", "", 0.0},          // blank is 0, which the dialogs complete
      {&cv::kRout, "-1", "Rout -1 Out Of Range (0-100000 ohm)", 0},
      {&cv::kDelay, "-5", "", -5.0},
      {&cv::kDelay, "1000.001", "Delay 1000.001 Out Of Range (-1000-1000 ms)", 0},
      {&cv::kHighPass, "98686.91", "", 98686.91},
      {&cv::kHighPass, "98687", "High-Pass f3dB 98687 Out Of Range (0.1-98686.91 Hz)", 0},
      // A cut-off is 0 (not given) or one from the least, 0.1 Hz.
      {&cv::kHighPass, "0", "", 0.0},
      {&cv::kHighPass, "", "", 0.0},
      {&cv::kHighPass, "0.1", "", 0.1},
      {&cv::kHighPass, "1e-320", "High-Pass f3dB 1e-320 Out Of Range (0.1-98686.91 Hz)", 0},
      {&cv::kLowPass, "1e-300", "Low-Pass f3dB 1e-300 Out Of Range (0.1-98686.91 Hz)", 0},
      {&cv::kLowPass, "0.0999", "Low-Pass f3dB 0.0999 Out Of Range (0.1-98686.91 Hz)", 0},
      {&cv::kRo, "", "Ro  Out Of Range (1-1e+09 ohm)", 0},  // 0 is not in its range
      {&cv::kQo, "0.005", "Qo 0.005 Out Of Range (0.01-100)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -123.0;
    EXPECT_EQ(ComponentValueTextFault(*c.range, c.text, &value), c.fault);
    EXPECT_DOUBLE_EQ(value, *c.fault == '\0' ? c.value : -123.0);
  }
}

TEST(ComponentValueRanges, ElementListCheckNamesTheFirstValueOutOfRange) {
  CadElementRecord elements[3]{};
  CadValueRecord values[3]{};
  for (CadValueRecord& v : values) SetDefaultCadValueRecord(v);
  elements[0].type = kCadResistorV;
  elements[1].type = kCadSeriesLRCH;
  elements[2].type = kCadSuperComponent;
  EXPECT_EQ(CheckComponentValues(elements, 3, values), "");

  struct Case {
    int32_t element;
    int32_t parameter;
    float value;
    const char* fault;
  };
  const Case cases[] = {
      {0, 0, 0.0f, "Element 1 R 0 Out Of Range (1e-07-1e+09 ohm)"},
      {1, 1, -3.0f, "Element 2 L -3 Out Of Range (1e-07-1e+06 mH)"},
      {1, 2, 2e6f, "Element 2 C 2e+06 Out Of Range (1e-07-1e+06 uF)"},
      {2, 8, 0.0f, "Element 3 Co 0 Out Of Range (1e-06-1e+06 uF)"},
      {2, 11, -1500.0f, "Element 3 Delay -1500 Out Of Range (-1000-1000 ms)"},
      // A cut-off a file leaves below the least (a float denormal, just below): refused.
      {2, 5, 1e-40f, "Element 3 High-Pass f3dB 9.99995e-41 Out Of Range (0.1-98686.91 Hz)"},
      {2, 6, 0.09f, "Element 3 Low-Pass f3dB 0.09 Out Of Range (0.1-98686.91 Hz)"},
      {2, 6, 0.0f, ""},
      {2, 5, 0.1f, ""},
      // The ends as a dialog stores them, as floats, pass.
      {0, 0, float(1e-7), ""},
      {1, 2, float(1e6), ""},
      {2, 6, float(98686.91), ""},
      // A value the element's type does not read, and a value past the list's count, pass.
      {0, 2, -1.0f, ""},
      // A value that is not finite is left to the readers' finiteness check.
      {0, 0, std::numeric_limits<float>::quiet_NaN(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    CadValueRecord saved = values[c.element];
    values[c.element].parameters[c.parameter] = c.value;
    EXPECT_EQ(CheckComponentValues(elements, 3, values), c.fault);
    values[c.element] = saved;
  }
  values[2].parameters[0] = -1.0f;
  EXPECT_EQ(CheckComponentValues(elements, 2, values), "") << "element 3 is past the count";
}

}  // namespace
}  // namespace kv
