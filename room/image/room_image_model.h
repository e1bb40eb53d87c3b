// The room of the image method: its size and wall coefficient (texts of project slot 1), the
// working speaker and microphone positions, the per-axis tables of squared image distances, the
// complex accumulator of the image sum and the room-mode texts; the method's own frequency grid,
// the enumeration of the images and the sum over them at one frequency.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numerics/constants.h"
#include "store/global_store.h"

namespace kv {

constexpr int32_t kImageTableLength = 50;  // entries per family; the first n are used
constexpr int32_t kImageFamilies = 4;
constexpr int32_t kImageAxes = 3;           // x, y, z
constexpr int32_t kImagesBeforeARun = 5;    // n until the first table build
constexpr int32_t kRoomModeTexts = 100;  // "***" rows of a list with no modes yet
// Images per axis n of the speed settings "Fast", "Mid" and "Slow".
constexpr std::array<int32_t, 3> kImagesPerAxisOfSpeed = {6, 12, 20};
// 2 pi and the speed of sound (m/s) of the image sum and of the mode list (half of it).
constexpr double kImageTwoPi = kExactTwoPi;
constexpr double kImageSoundSpeed = 344.0;

struct RoomImageModel {
  float speaker[3];     // Xs, Ys, Zs in metres: project centimetres x 0.01
  float microphone[3];  // Xm, Ym, Zm
  int32_t speed;        // 0..2; other values keep n
  int32_t imagesPerAxis;
  // [axis x, y, z][family 0..3][lattice index i]: squared axial distance from the microphone
  // to the images s - 2Li, -s - 2Li, 2L(i+1) - s and 2L(i+1) + s.
  float tables[kImageAxes][kImageFamilies][kImageTableLength];
  float re, im;  // accumulator of SumImageSources; the caller clears it
  // The rows of the "Room Modes" list: one per mode of the last room checked, or 100 "***".
  std::vector<std::string> modeTexts;
  // The last finished run's images left out, as the dB they can at most put its level off at
  // the bin worst hit (ImageTruncationErrorDb; infinite when they may outweigh a dip);
  // negative before any run.
  double truncationDb = -1.0;
};

// One process-wide instance (user-interface thread).
extern RoomImageModel RoomImage;

// Start-up state: positions 0, speed 0, n 5, tables and accumulator 0, 100 mode texts "***".
void ResetRoomImageModel();
// The mode texts: 100 times "***".
void ClearRoomModeTexts();

struct RoomSize {
  float lx, ly, lz;  // metres
};
// Lx, Ly, Lz and the wall reflection coefficient from the texts of project slot 1, read as
// decimal numbers (0 for a text that is not one) and rounded to floats.
RoomSize ReadRoomSize();
float ReadWallReflection();
// The six working positions from the project's centimetre positions times 0.01.
void RefreshRoomPositions();

// The method's grid: f_j = 10 + 4j/15 Hz, j = 0..749 (10.0 .. 209.733 Hz). The runs and the sum
// always take their frequencies from here; the plot axis is 10 .. 210 Hz.
const std::array<float, kGridPoints>& ImageGridFrequencies();

// n from the speed setting, then the twelve families for the room and positions as they are.
void BuildImageDistanceTables();

// Number of walls the image of family `family` at lattice index i has met: 2i, 2i + 1, 2i + 1
// and 2i + 2 for the images s - 2Li, -s - 2Li, 2L(i+1) - s and 2L(i+1) + s.
constexpr int32_t ImageReflections(int32_t family, int32_t i) {
  constexpr int32_t kFamilyWalls[kImageFamilies] = {0, 1, 1, 2};
  return 2 * i + kFamilyWalls[family];
}

// Every image of the tables, 64 n^3 in all, in the order of the sum (z lattice index, z family,
// x index, y index, x family, y family, outermost first): visit(r, reflections) with r the
// distance to the microphone in metres, sqrt(Dy + Dx + Dz) in single precision.
template <class Visit>
void ForEachImage(Visit&& visit) {
  const int32_t n = RoomImage.imagesPerAxis;
  const auto& dx = RoomImage.tables[0];
  const auto& dy = RoomImage.tables[1];
  const auto& dz = RoomImage.tables[2];
  for (int32_t i = 0; i < n; ++i)
    for (int32_t c = 0; c < kImageFamilies; ++c)
      for (int32_t j = 0; j < n; ++j)
        for (int32_t l = 0; l < n; ++l)
          for (int32_t b = 0; b < kImageFamilies; ++b)
            for (int32_t a = 0; a < kImageFamilies; ++a) {
              const float squared = dy[a][l] + dx[b][j] + dz[c][i];
              const float r = std::sqrt(squared);
              visit(r, ImageReflections(a, l) + ImageReflections(b, j) + ImageReflections(c, i));
            }
}

// A bound on what the images a sum of n images per axis leaves out can add to the pressure at
// any frequency: the sum of their magnitudes beta^N / r. Images in the order of the sum's
// lattice: +-s + 2Lq for q = -(n-1)..n on each axis, having met |2q| (+s) or |2q - 1| (-s)
// walls. Those out to 3n per axis are summed one by one; beyond, each axis' images weigh
// beta^2Q (1 + beta) / (1 - beta) in all (Q = 3n) and lie at least (2Q - 1) L from the
// microphone along it, while the other two axes' images weigh (1 + beta) / (1 - beta) each.
// Infinite for a coefficient of 1 or more.
double TruncatedImageMagnitude(const RoomSize& room, float beta, const float speaker[3],
                               const float microphone[3], int32_t n);

// How far the images left out can put a level off, both ways: at a bin whose computed pressure
// is |p|, the converged |p'| lies within |p| -+ `bound`, so its level within
// 20 log10(1 - bound / |p|) .. 20 log10(1 + bound / |p|) dB of the curve. The largest over
// `levels` (the bins' 10 log10 |p|^2), dB; infinite when the bound reaches |p| at some bin (a
// dip the images left out may fill or deepen without limit).
double ImageTruncationErrorDb(double bound, const float* levels, int32_t count);

// Adds p(f) = sum of beta^N e^(-i k r) / r over every image, k = 2 pi f / 344 and f the grid
// frequency of `bin`, to the accumulator: a unit point source (1 at 1 m) in the room whose six
// walls reflect with the wall coefficient. Uses the tables as BuildImageDistanceTables left
// them. A bin outside 0..749 adds nothing. Returns 0.
int32_t SumImageSources(int32_t bin);

}  // namespace kv
