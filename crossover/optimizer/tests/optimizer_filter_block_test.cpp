// EvaluateOptimizerFilterBlock: the filter block's gain from the working copy's parameters,
// against values worked by hand from the sections' closed forms at f = fc (Butterworth 12 dB:
// 1 / (1.414 j); 24 dB: E4 / D4 = -1.4145 / 2.0008; Linkwitz the squares; a parametric and a
// shelf of 6 dB: 10^(6/20) and 10^(6/40)), the delay as e^(-j 2 pi f tau) and the level and
// polarity, while the schematic's own record holds a block that would give 1.
#include <gtest/gtest.h>

#include <cmath>

#include "crossover/optimizer/tests/optimizer_test_support.h"

namespace kv::solver_test {
namespace {

class OptimizerFilterBlock : public OptimizerTest {};

struct BlockCase {
  const char* name;
  float type, config, fc, f, gain_db, q, delay_ms, polarity, level_db;
  double re, im;  // expected gain, or magnitude in `re` when im is NaN
  double tol;
};

const double kMagnitudeOnly = std::nan("");

const BlockCase kCases[] = {
    {"Butterworth LP 12 at fc", 1, 1, 1000, 1000, 0, 1, 0, 1, 0, 0.0, -0.707, 1e-5},
    {"Butterworth LP 24 at fc", 1, 3, 1000, 1000, 0, 1, 0, 1, 0, -0.70696, 0.0, 1e-5},
    {"Linkwitz LP 12 at fc", 2, 1, 500, 500, 0, 1, 0, 1, 0, 0.0, -0.5, 1e-5},
    {"Linkwitz LP 24 at fc", 2, 3, 500, 500, 0, 1, 0, 1, 0, -0.49985, 0.0, 1e-5},
    {"Linkwitz LP 18 is flat", 2, 2, 500, 1500, 0, 1, 0, 1, 0, 1.0, 0.0, 1e-6},
    {"Q-parametric +6 dB at fc", 3, 0, 2000, 2000, 6, 4, 0, 1, 0, 1.99526, 0.0, 1e-5},
    {"Q-parametric -6 dB at fc", 3, 0, 2000, 2000, -6, 0.7f, 0, 1, 0, 0.50119, 0.0, 1e-5},
    {"Shelving-6dB at fc", 4, 0, 300, 300, 6, 1, 0, 1, 0, 1.41254, kMagnitudeOnly, 1e-5},
    {"Shelving-12dB at fc", 5, 0, 300, 300, 6, 1, 0, 1, 0, 1.41254, kMagnitudeOnly, 1e-5},
    {"Shelving+6dB at fc", 6, 0, 300, 300, 6, 1, 0, 1, 0, 1.41254, kMagnitudeOnly, 1e-5},
    {"Shelving+12dB at fc", 7, 0, 300, 300, 6, 1, 0, 1, 0, 1.41254, kMagnitudeOnly, 1e-5},
    {"1 ms at 250 Hz", 8, 0, 1000, 250, 0, 1, 1, 1, 0, 0.0, -1.0, 1e-6},
    {"1 ms at 250 Hz reversed", 8, 0, 1000, 250, 0, 1, 1, 0, 0, 0.0, 1.0, 1e-6},
    {"1 ms at 250 Hz, +6 dB level", 8, 0, 1000, 250, 0, 1, 1, 1, 6, 0.0, -1.99526, 1e-5},
    {"type 8 is exactly 1", 8, 0, 1000, 777, 0, 1, 0, 1, 0, 1.0, 0.0, 0.0},
};

TEST_F(OptimizerFilterBlock, GainsFromTheWorkingCopy) {
  AddElement(kCadFilterModule, 1, 2);
  CopyLiveToWorkingCopy();
  float* live = CadValueRecords[0]->parameters;
  live[3] = 8;  // the schematic's own block: a plain wire
  live[6] = 1000;
  live[12] = 1;
  for (const BlockCase& c : kCases) {
    SCOPED_TRACE(c.name);
    float* p = OptimizerValueRecords[0]->parameters;
    p[3] = c.type;
    p[4] = c.config;
    p[6] = c.fc;
    p[9] = c.q;
    p[10] = c.gain_db;
    p[11] = c.delay_ms;
    p[12] = c.polarity;
    p[13] = c.level_db;
    const ComplexPair h = EvaluateOptimizerFilterBlock(c.f, 0);
    if (std::isnan(c.im)) {
      EXPECT_NEAR(std::hypot(h.re, h.im), c.re, c.tol);
    } else {
      EXPECT_NEAR(h.re, c.re, c.tol);
      EXPECT_NEAR(h.im, c.im, c.tol);
    }
  }
}

}  // namespace
}  // namespace kv::solver_test
