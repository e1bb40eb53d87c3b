// A balloon file image for the tests of the balloon import: all pressures 0 until set, the
// trailer's choices and range codes written as a file holds them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/directivity_balloon.h"

namespace kv::testing {

class BalloonImage {
 public:
  BalloonImage() : bytes_(size_t(kBalloonFileSize), 0) {}
  // The pressure of point `point` of image row `row`.
  void Set(int32_t row, int32_t point, float re, float im) {
    const float v[2] = {re, im};
    std::memcpy(bytes_.data() + size_t(row) * size_t(kBalloonRowBytes) + size_t(point) * 8, v, 8);
  }
  void Trailer(float window, float rate, float smoothing, int32_t start, int32_t stop,
               int32_t stride) {
    uint8_t* t = bytes_.data() + kBalloonTrailerOffset;
    std::memcpy(t + 0, &window, 4);
    std::memcpy(t + 4, &rate, 4);
    std::memcpy(t + 8, &smoothing, 4);
    std::memcpy(t + 20, &start, 4);
    std::memcpy(t + 24, &stop, 4);
    std::memcpy(t + 28, &stride, 4);
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace kv::testing
