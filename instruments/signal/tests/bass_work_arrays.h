// The bass processor's work blocks in arrays of their own, at the sizes of their largest use,
// for the tests and benchmarks that run a block without the measurement store.
#pragma once

#include <cstdint>
#include <vector>

#include "instruments/signal/bass_block.h"
#include "instruments/signal/bass_eq.h"

namespace kv::testing {

struct BassWorkArrays {
  std::vector<int16_t> block = std::vector<int16_t>(2 * kBassMaxFrames);
  std::vector<float> eq = std::vector<float>(2 * kBassEqTableEntries);
  std::vector<float> lp = std::vector<float>(2 * kBassEqTableEntries);
  // Input L, R; synthesizer; filtered synthesizer S; output L, R.
  std::vector<std::vector<float>> spectra =
      std::vector<std::vector<float>>(6, std::vector<float>(4 * kBassMaxFrames));
  std::vector<float> tails = std::vector<float>(2 * kBassMaxFrames);

  BassWorkBuffers Work() {
    return {block.data(),      eq.data(),         lp.data(),         spectra[0].data(),
            spectra[1].data(), spectra[2].data(), spectra[3].data(), spectra[4].data(),
            spectra[5].data(), tails.data(),      tails.data() + kBassMaxFrames};
  }
};

}  // namespace kv::testing
