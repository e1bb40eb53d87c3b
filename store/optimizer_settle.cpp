/*
 * Minimises an error over positive values with a downhill simplex that moves in their logarithms.
 * SettleOptimizedValues checks the input and hands it to a Settler, whose Run starts one Simplex
 * after another from the best point so far. Every error passes through Evaluate, which records the
 * best point and decides whether the cap, the bound or an abort ends the work. RunPumpedSettle
 * wraps the same call with the run flags and the message pump.
 */
#include "store/optimizer_settle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "platform/window.h"

namespace kv {

namespace {

// The simplex's moves for n variables (reflection 1, then expansion, contraction and shrink
// by the sizes that keep a simplex of many variables from collapsing early).
struct Moves {
  double expand, contract, shrink;
  // With n = 8 this gives expand 1.25, contract 0.6875 and shrink 0.875. For n = 1 the shrink
  // formula would give 0 and drop the other vertex onto the best one, hence the fixed 0.5.
  explicit Moves(int32_t n)
      : expand(1.0 + 2.0 / n), contract(0.75 - 0.5 / n), shrink(n > 1 ? 1.0 - 1.0 / n : 0.5) {}
};

class Settler {
 public:
  // The two functions are kept by reference, so they must outlive the Settler.
  Settler(int32_t n, float bound, int32_t cap, const std::function<float(const float*)>& evaluate,
          const std::function<bool()>& abortRequested)
      : n_(n), bound_(bound), cap_(cap), evaluate_(evaluate), abort_(abortRequested),
        trial_(size_t(n)), bestX_(size_t(n)) {}

  // However the run ends, x and error receive the best point seen, so a capped or aborted run
  // still keeps its gains. An incoming error that is not finite counts as infinity, and comes back
  // as infinity if no evaluation gives a finite one.
  SettleRun Run(float* x, float& error) {
    std::copy_n(x, n_, bestX_.begin());
    bestError_ = std::isfinite(error) ? double(error) : kNone;
    std::vector<double> start(static_cast<size_t>(n_));
    for (int32_t j = 0; j < n_; ++j) start[size_t(j)] = std::log(double(x[j]));
    SettleEnd end = SettleEnd::Settled;
    if (error < bound_) {
      end = SettleEnd::BelowBound;
    } else {
      // Simplex after simplex about the best point, while each lowers the error.
      for (bool first = true;; first = false) {
        const double before = bestError_;
        if (!Simplex(start, end)) break;
        // The first simplex is always followed by a second, as it has no earlier result to be
        // judged against. After that, an error of 2.0 must fall below 1.999998 to earn another.
        if (!first && !(bestError_ < before - kSettleErrorSpread * std::fabs(before))) break;
        for (int32_t j = 0; j < n_; ++j) start[size_t(j)] = std::log(double(bestX_[size_t(j)]));
      }
    }
    std::copy(bestX_.begin(), bestX_.end(), x);
    error = float(bestError_);
    return {end, evaluations_};
  }

 private:
  static constexpr double kNone = std::numeric_limits<double>::infinity();

  // The error at exp(y); false (with `end` set) when the cap, the bound or an abort ends the
  // settling. A value that is no number counts as no improvement.
  bool Evaluate(const std::vector<double>& y, double& f, SettleEnd& end) {
    // Tested before the call, so the count cannot pass the cap; a cap of 0 evaluates nothing.
    if (evaluations_ >= cap_) {
      end = SettleEnd::Cap;
      return false;
    }
    for (int32_t j = 0; j < n_; ++j) trial_[size_t(j)] = float(std::exp(y[size_t(j)]));
    const float e = evaluate_(trial_.data());
    ++evaluations_;
    f = std::isfinite(e) ? double(e) : kNone;
    // Recorded before the bound and abort tests, so the evaluation that ends the run can still be
    // the best point.
    if (f < bestError_) {
      bestError_ = f;
      bestX_ = trial_;
    }
    if (e < bound_) {
      end = SettleEnd::BelowBound;
      return false;
    }
    if (abort_ && abort_()) {
      end = SettleEnd::Aborted;
      return false;
    }
    return true;
  }

  // One simplex from `start` (its first vertex, at the best error) until it has shrunk: true
  // then, false when an evaluation ended the settling (`end` says why).
  bool Simplex(const std::vector<double>& start, SettleEnd& end) {
    const int32_t m = n_ + 1;
    std::vector<std::vector<double>> y(size_t(m), start);
    std::vector<double> f(size_t(m), bestError_);
    for (int32_t i = 1; i < m; ++i) {
      // Vertex i differs from the start only in variable i - 1, which is multiplied by exp(0.1),
      // about 1.105.
      y[size_t(i)][size_t(i - 1)] += kSettleSimplexSize;
      if (!Evaluate(y[size_t(i)], f[size_t(i)], end)) return false;
    }
    const Moves moves(n_);
    std::vector<int32_t> order(static_cast<size_t>(m));
    std::vector<double> centre(static_cast<size_t>(n_)), reflected(static_cast<size_t>(n_)), other(static_cast<size_t>(n_));
    // The point on the line from the worst vertex through the centre: t = 1 mirrors the worst
    // vertex, a larger t goes further, and a negative t lies on the worst vertex's side.
    const auto along = [&](double t, std::vector<double>& out) {
      const std::vector<double>& worst = y[size_t(order.back())];
      for (int32_t j = 0; j < n_; ++j)
        out[size_t(j)] = centre[size_t(j)] + t * (centre[size_t(j)] - worst[size_t(j)]);
    };
    for (;;) {
      std::iota(order.begin(), order.end(), 0);
      std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return f[size_t(a)] < f[size_t(b)]; });
      const std::vector<double>& best = y[size_t(order[0])];
      const double fBest = f[size_t(order[0])];
      double spread = 0.0, size = 0.0;
      for (int32_t i = 1; i < m; ++i) {
        spread = std::max(spread, f[size_t(order[size_t(i)])] - fBest);
        for (int32_t j = 0; j < n_; ++j)
          size = std::max(size, std::fabs(y[size_t(order[size_t(i)])][size_t(j)] - best[size_t(j)]));
      }
      if (size <= kSettleStepTolerance && spread <= kSettleErrorSpread * std::fabs(fBest)) return true;
      std::fill(centre.begin(), centre.end(), 0.0);
      // The centre leaves out the worst vertex, which is last in the order.
      for (int32_t i = 0; i < n_; ++i)
        for (int32_t j = 0; j < n_; ++j) centre[size_t(j)] += y[size_t(order[size_t(i)])][size_t(j)] / n_;
      const int32_t w = order.back();
      const double fSecond = f[size_t(order[size_t(n_ - 1)])];
      double fr = 0.0, fo = 0.0;
      along(1.0, reflected);
      if (!Evaluate(reflected, fr, end)) return false;
      if (fr < fBest) {
        along(moves.expand, other);
        if (!Evaluate(other, fo, end)) return false;
        if (fo < fr) {
          y[size_t(w)] = other, f[size_t(w)] = fo;
        } else {
          y[size_t(w)] = reflected, f[size_t(w)] = fr;
        }
        continue;
      }
      // Being better than the second worst means the new vertex is not the worst of the next pass,
      // which would otherwise reflect it straight back.
      if (fr < fSecond) {
        y[size_t(w)] = reflected, f[size_t(w)] = fr;
        continue;
      }
      // Contract outside (towards the reflected point) or inside (towards the worst).
      const bool outside = fr < f[size_t(w)];
      along(outside ? moves.contract : -moves.contract, other);
      if (!Evaluate(other, fo, end)) return false;
      if (fo < (outside ? fr : f[size_t(w)])) {
        y[size_t(w)] = other, f[size_t(w)] = fo;
        continue;
      }
      // Shrink towards the best vertex.
      const std::vector<double> keep = best;
      // Starts at 1, so the best vertex keeps its place and error; each of the n others moves and
      // costs an evaluation.
      for (int32_t i = 1; i < m; ++i) {
        std::vector<double>& v = y[size_t(order[size_t(i)])];
        for (int32_t j = 0; j < n_; ++j)
          v[size_t(j)] = keep[size_t(j)] + moves.shrink * (v[size_t(j)] - keep[size_t(j)]);
        if (!Evaluate(v, f[size_t(order[size_t(i)])], end)) return false;
      }
    }
  }

  const int32_t n_;
  const float bound_;
  const int32_t cap_;
  const std::function<float(const float*)>& evaluate_;
  const std::function<bool()>& abort_;
  std::vector<float> trial_, bestX_;
  double bestError_ = kNone;
  int32_t evaluations_ = 0;
};

}  // namespace

SettleRun SettleOptimizedValues(float* x, int32_t variables, float& error, float bound,
                                int32_t cap, const std::function<float(const float*)>& evaluate,
                                const std::function<bool()>& abortRequested) {
  // Returning here also keeps the divisions by n away from zero.
  if (variables < 1) return {SettleEnd::Settled, 0};
  // Written as a negated comparison so that a NaN is refused too.
  for (int32_t j = 0; j < variables; ++j)
    if (!(x[j] > 0.0f) || !std::isfinite(x[j])) return {SettleEnd::NotPositive, 0};
  return Settler(variables, bound, std::max(cap, 0), evaluate, abortRequested).Run(x, error);
}

SettleRun RunPumpedSettle(const OptimizerRunFlags& flags, float* x, int32_t variables,
                          float& error, float bound, int32_t cap,
                          const std::function<float(const float*)>& evaluate) {
  // Asked after each evaluation that has not already ended the run. Quit is only ever set here and
  // stays set for the caller, while the abort request is cleared at the end.
  const std::function<bool()> abort = [&flags] {
    if (plat::PumpMessages()) *flags.quit = true;
    return *flags.abortRequested || *flags.quit;
  };
  *flags.running = true;
  SettleRun run;
  {
    const plat::ComputationScope computing;  // a close of the program waits for the stop
    run = SettleOptimizedValues(x, variables, error, bound, cap, evaluate, abort);
  }
  *flags.running = false;
  *flags.abortRequested = false;
  return run;
}

}  // namespace kv
