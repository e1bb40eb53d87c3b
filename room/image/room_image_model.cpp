// The image method's room, tables and sum. The sum walks a per-run list of the images (their
// distances and wall counts, in the order of ForEachImage) and keeps the amplitudes beta^N / r
// for the wall coefficient it last saw, so a frequency costs one phase, one sine and one cosine
// per image and allocates nothing.
#include "room/image/room_image_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
  for (auto& text : RoomImage.modeTexts) CopyFieldText(text, kEmptyModeText);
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
