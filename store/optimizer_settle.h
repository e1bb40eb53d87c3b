// The settling of a network optimizer run (the crossover's and the system's) that the
// rotating-coordinate search left above its error bound. That search stops when its best error
// falls by less than 1e-5 of itself over two stages, or when its steps shrink below 1e-5 of the
// values; in the long curved valleys of a ladder's eight values it meets either while the
// values are still up to a third away from the minimum (with the phase constraint an error of
// 13 where the minimum lies at 0.0006). The settling goes on from that point with a downhill
// simplex on the logarithms of the values (they stay above 0, and a move is relative to each
// value, whatever its unit), which follows such valleys, until the error falls below the bound,
// or the simplex has shrunk to 1e-5 of every value with its errors within 1e-6 of each other
// and a fresh simplex about its best point lowers the error by no more than 1e-6 of it (each one
// that does is followed by another): the values have then settled in a minimum. It never takes
// more evaluations than it is given, and says which of these ended it.
#pragma once

#include <cstdint>
#include <functional>

#include "store/rosenbrock_search.h"

namespace kv {

enum class SettleEnd : int32_t {
  BelowBound,  // an error below the bound
  Settled,     // simplex and errors shrunk, and a fresh simplex found nothing lower
  Cap,         // the evaluations given ran out first: the values have not settled
  Aborted,     // `abortRequested` said so
  NotPositive,  // a value not above 0 (or no number) has no logarithm: nothing ran
};

// A simplex's first vertices lie this far (in the logarithm of each value) from its best point.
constexpr double kSettleSimplexSize = 0.1;
// Shrunk: every vertex within this of the best point in the logarithm of every value, and the
// errors within kSettleErrorSpread of the best one (relative).
constexpr double kSettleStepTolerance = 1e-5;
constexpr double kSettleErrorSpread = 1e-6;

struct SettleRun {
  SettleEnd end = SettleEnd::Settled;
  int32_t evaluations = 0;  // evaluations made, at most the cap
};

// From `x` (`variables` values above 0) with its error `error`: moves x to the best point found
// and `error` to its error. `evaluate` computes the error at the values given (it may also leave
// them in the working copy); `abortRequested`, asked after every evaluation, ends the settling.
// The last evaluation made need not be at the best point.
SettleRun SettleOptimizedValues(float* x, int32_t variables, float& error, float bound,
                                int32_t cap, const std::function<float(const float*)>& evaluate,
                                const std::function<bool()>& abortRequested);

// The settling as the optimizers' screens run it, as RunPumpedSearch runs the search: running
// set for it and cleared after it, the window messages pumped after every evaluation (a quit of
// the program seen there sets quit), abort or quit ending it as Aborted, the abort cleared at
// its end.
SettleRun RunPumpedSettle(const OptimizerRunFlags& flags, float* x, int32_t variables,
                          float& error, float bound, int32_t cap,
                          const std::function<float(const float*)>& evaluate);

}  // namespace kv
