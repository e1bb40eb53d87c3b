// The image method's room, tables and sum. The sum walks a per-run list of the images (their
// distances and wall counts, in the order of ForEachImage) and keeps the amplitudes beta^N / r
// for the wall coefficient it last saw, so a frequency costs one phase, one sine and one cosine
// per image and allocates nothing.
#include "room/image/room_image_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "data/project_file.h"
#include "records/project_record.h"
#include "records/record_text.h"

namespace kv {

RoomImageModel RoomImage = {};

namespace {

constexpr char kEmptyModeText[] = "***";

std::array<float, kGridPoints> MakeImageGrid() {
  std::array<float, kGridPoints> f{};
  for (int32_t j = 0; j < kGridPoints; ++j) {
    // Pixel column K = 80 + j of the plot: f = (K - 42.5) x 4/15.
    const float column = float(80 + j);
    f[size_t(j)] = float((double(column) - 42.5) * 4.0 / 15.0);
  }
  return f;
}

// The images of the last table build, in the order of the sum.
struct ImageList {
  std::vector<float> distance;
  std::vector<int16_t> reflections;
  std::vector<float> amplitude;  // beta^N / r for `beta`
  float beta = 0.0f;
  bool amplitudesValid = false;
};
ImageList g_images;

void FillAmplitudes(float beta) {
  ImageList& list = g_images;
  list.amplitude.resize(list.distance.size());
  for (size_t t = 0; t < list.distance.size(); ++t) {
    const float weight = float(std::pow(double(beta), double(list.reflections[t])));
    list.amplitude[t] = weight / list.distance[t];
  }
  list.beta = beta;
  list.amplitudesValid = true;
}

}  // namespace

void ClearRoomModeTexts() {
  RoomImage.modeTexts.assign(size_t(kRoomModeTexts), kEmptyModeText);
}

void ResetRoomImageModel() {
  RoomImage = RoomImageModel{};
  RoomImage.imagesPerAxis = kImagesBeforeARun;
  ClearRoomModeTexts();
  g_images = ImageList{};
}

RoomSize ReadRoomSize() {
  const ProjectRecord* p = ProjectSlotRecord(0);
  if (p == nullptr) return {0.0f, 0.0f, 0.0f};
  return {float(ParseFieldNumber(p->room_dimension_texts[0])),
          float(ParseFieldNumber(p->room_dimension_texts[1])),
          float(ParseFieldNumber(p->room_dimension_texts[2]))};
}

float ReadWallReflection() {
  const ProjectRecord* p = ProjectSlotRecord(0);
  return p != nullptr ? float(ParseFieldNumber(p->wall_reflection_text)) : 0.0f;
}

void RefreshRoomPositions() {
  const ProjectRecord* p = ProjectSlotRecord(0);
  if (p == nullptr) return;
  for (int32_t k = 0; k < 3; ++k) {
    RoomImage.speaker[k] = float(p->room_switches[k]) * 0.01f;
    RoomImage.microphone[k] = float(p->room_switches[3 + k]) * 0.01f;
  }
}

const std::array<float, kGridPoints>& ImageGridFrequencies() {
  static const std::array<float, kGridPoints> grid = MakeImageGrid();
  return grid;
}

void BuildImageDistanceTables() {
  RoomImageModel& m = RoomImage;
  if (m.speed >= 0 && m.speed < int32_t(kImagesPerAxisOfSpeed.size()))
    m.imagesPerAxis = kImagesPerAxisOfSpeed[size_t(m.speed)];
  const RoomSize room = ReadRoomSize();
  const float lengths[kImageAxes] = {room.lx, room.ly, room.lz};
  for (int32_t axis = 0; axis < kImageAxes; ++axis) {
    const float L = lengths[axis], s = m.speaker[axis], mic = m.microphone[axis];
    for (int32_t i = 0; i < m.imagesPerAxis; ++i) {
      const float base = 2.0f * L * float(i);
      const float d[kImageFamilies] = {base + (L - s) - (L - mic), base + (L + s) - (L - mic),
                                       base + (L - s) + (L - mic), base + (L + s) + (L - mic)};
      for (int32_t f = 0; f < kImageFamilies; ++f) m.tables[axis][f][i] = d[f] * d[f];
    }
  }
  ImageList& list = g_images;
  const size_t count = size_t(64) * size_t(m.imagesPerAxis) * size_t(m.imagesPerAxis) *
                       size_t(m.imagesPerAxis);
  list.distance.clear();
  list.reflections.clear();
  list.distance.reserve(count);
  list.reflections.reserve(count);
  ForEachImage([&](float r, int32_t reflections) {
    list.distance.push_back(r);
    list.reflections.push_back(int16_t(reflections));
  });
  list.amplitudesValid = false;
}

double TruncatedImageMagnitude(const RoomSize& room, float beta, const float speaker[3],
                               const float microphone[3], int32_t n) {
  if (n < 1) return 0.0;
  const double b = double(beta);
  if (!(b < 1.0)) return std::numeric_limits<double>::infinity();
  const int32_t reach = 3 * n;
  const double lengths[kImageAxes] = {room.lx, room.ly, room.lz};
  // Per axis: the squared distance, the weight beta^N and whether the sum holds the image.
  struct AxisImage {
    double d2, weight;
    bool inSum;
  };
  std::vector<AxisImage> axes[kImageAxes];
  for (int32_t a = 0; a < kImageAxes; ++a)
    for (int32_t q = -(reach - 1); q <= reach; ++q)
      for (const int32_t sign : {1, -1}) {
        const double x = sign * double(speaker[a]) + 2.0 * lengths[a] * q;
        const double d = double(microphone[a]) - x;
        const int32_t walls = sign > 0 ? std::abs(2 * q) : std::abs(2 * q - 1);
        axes[a].push_back({d * d, std::pow(b, walls), q > -n && q <= n});
      }
  double left = 0.0;
  for (const AxisImage& z : axes[2])
    for (const AxisImage& y : axes[1]) {
      const double dyz = y.d2 + z.d2, wyz = y.weight * z.weight;
      const bool yzInSum = y.inSum && z.inSum;
      for (const AxisImage& x : axes[0]) {
        if (yzInSum && x.inSum) continue;
        const double r2 = x.d2 + dyz;
        if (!(r2 > 0.0)) return std::numeric_limits<double>::infinity();  // on the microphone
        left += wyz * x.weight / std::sqrt(r2);
      }
    }
  // Beyond the reach on some axis: each such image counted on one axis it lies beyond, at no
  // less than that axis' distance. The positions may stand a rounding outside their walls.
  const double all = (1.0 + b) / (1.0 - b);
  const double beyond = std::pow(b, 2.0 * reach) * all;
  for (int32_t a = 0; a < kImageAxes; ++a) {
    const double nearest = (2.0 * reach - 1.0) * lengths[a] - 1e-3;
    if (!(nearest > 0.0)) return std::numeric_limits<double>::infinity();
    left += beyond / nearest * all * all;
  }
  return left;
}

double ImageTruncationErrorDb(double bound, const float* levels, int32_t count) {
  const double tail = std::max(bound, 0.0);
  double worst = 0.0;
  for (int32_t j = 0; j < count; ++j) {
    const double p = std::pow(10.0, double(levels[j]) / 20.0);
    if (!(tail < p)) return std::numeric_limits<double>::infinity();
    // The lower side is the larger: -20 log10(1 - x) >= 20 log10(1 + x).
    worst = std::max(worst, -20.0 * std::log10(1.0 - tail / p));
  }
  return worst;
}

int32_t SumImageSources(int32_t bin) {
  if (bin < 0 || bin >= kGridPoints || g_images.distance.empty()) return 0;
  const float beta = ReadWallReflection();
  if (!g_images.amplitudesValid || beta != g_images.beta) FillAmplitudes(beta);
  const float f = ImageGridFrequencies()[size_t(bin)];
  const float k = float(-kImageTwoPi * double(f) / kImageSoundSpeed);
  const float* r = g_images.distance.data();
  const float* a = g_images.amplitude.data();
  const size_t count = g_images.distance.size();
  float re = RoomImage.re, im = RoomImage.im;
  for (size_t t = 0; t < count; ++t) {
    const float phase = k * r[t];
    re += a[t] * std::cos(phase);
    im += a[t] * std::sin(phase);
  }
  RoomImage.re = re;
  RoomImage.im = im;
  return 0;
}

}  // namespace kv
