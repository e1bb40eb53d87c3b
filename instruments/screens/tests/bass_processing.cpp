// The bass processor's equalizer curve and its block processing drawn into a
// real image: "All Flat" on y = 99 and a 4th-order low-pass where three pixels
// per dB put it; a block's two live curves and band markers at the pixels the
// level mapping predicts for a known spectrum, with the synthesized curve
// frozen under "Bypass EQ"; the WAV source with its short last read and its
// end; the recorder's copy of the processed block.
#include "instruments/screens/bass_processing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "instruments/signal/spectrum_analysis.h"
#include "instruments/signal/tests/bass_work_arrays.h"
#include "platform/draw.h"
#include "platform/msgbox.h"
#include "platform/wav.h"
#include "shell/shared_gdi.h"

namespace kv {
namespace {
namespace bass_processing_test {

constexpr double kPi = 3.14159265358979323846;
const plat::Colour kNavy = plat::Rgb(0, 0, 164), kYellow = plat::Rgb(255, 228, 0),
                   kOrange = plat::Rgb(255, 96, 0), kCyan = plat::Rgb(0, 255, 255),
                   kBackground = plat::Rgb(200, 200, 200);

// The analyser's axis from 20 Hz to 20 kHz: f[i] = 20 x 1000^(i / 750).
std::vector<float> Grid() {
  std::vector<float> f(kBassEqCurvePoints);
  BuildSpectrumGrid(20.0, 20000.0, f.data());
  return f;
}

std::vector<int16_t> Sines(const std::vector<std::pair<double, double>>& tones, int32_t frames,
                           double rate) {
  std::vector<int16_t> v(2 * size_t(frames));
  for (int32_t t = 0; t < frames; ++t) {
    double s = 0;
    for (auto [hz, a] : tones) s += a * std::sin(2 * kPi * hz * t / rate);
    v[2 * size_t(t)] = v[2 * size_t(t) + 1] = int16_t(std::lround(s));
  }
  return v;
}

std::span<const std::byte> Bytes(const std::vector<int16_t>& v, size_t firstFrame, size_t frames) {
  return {reinterpret_cast<const std::byte*>(v.data() + 2 * firstFrame), 4 * frames};
}

class BassProcessingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SharedGdiObjects.created) {
      CreateSharedGdiObjects();
      ownGdi_ = true;
    }
  }
  void TearDown() override {
    if (ownGdi_) DeleteSharedGdiObjects();
  }

  BassEqSettingsRecord Flat() {
    BassEqSettingsRecord s;
    SetBassEqAllFlat(s);
    return s;
  }

  bool ownGdi_ = false;
  testing::BassWorkArrays buffers_;
  std::vector<float> grid_ = Grid();
};

}  // namespace bass_processing_test

using bass_processing_test::BassProcessingTest;

TEST_F(BassProcessingTest, TheEqualizerCurveLiesWhereThreePixelsPerDbPutIt) {
  plat::Image image(850, 440, plat::Rgb(255, 255, 255));
  {
    auto dc = plat::MakeImageDc(image);
    ComputeBassEqResponse(dc.get(), grid_.data(), Flat(), 44100.0, 16384, buffers_.Work());
  }
  for (int32_t i = 0; i < kBassEqCurvePoints - 1; i += 7)
    EXPECT_EQ(image.Pixel(40 + i, 99), bass_processing_test::kNavy) << i;
  EXPECT_NE(image.Pixel(60, 110), bass_processing_test::kNavy);
  size_t notUnity = 0;
  for (int32_t j = 0; j < kBassEqTableEntries; ++j)
    notUnity += buffers_.eq[2 * size_t(j)] != 1.0f || buffers_.eq[2 * size_t(j) + 1] != 0.0f;
  EXPECT_EQ(notUnity, 0u);

  // A 4th-order Butterworth low-pass at 1 kHz: y = trunc(100 + 10 log10(1 + x^8) x 3).
  BassEqSettingsRecord s = Flat();
  s.lowPassType = kBassFilterButterworth;
  s.lowPassSlope = 3;
  SetBassEqText(s.lowPassFo, "1000");
  plat::Image second(850, 440, plat::Rgb(255, 255, 255));
  {
    auto dc = plat::MakeImageDc(second);
    ComputeBassEqResponse(dc.get(), grid_.data(), s, 44100.0, 16384, buffers_.Work());
  }
  int32_t checked = 0;
  for (int32_t i = 0; i < kBassEqCurvePoints - 1; i += 11) {
    const double x = grid_[size_t(i)] / 1000.0;
    const double level = std::max(30.0 * std::log10(1.0 / (1.0 + std::pow(x, 8)) + 1e-13), -330.0);
    const int32_t y = int32_t(100.0 - level);
    EXPECT_EQ(second.Pixel(40 + i, y), bass_processing_test::kNavy) << i << " y " << y;
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

TEST_F(BassProcessingTest, ABlockDrawsItsCurvesAndBandMarkersAtThePredictedPixels) {
  const double rate = 44100.0, df = rate / 8192.0;
  const int32_t frames = 4096;
  BassWorkBuffers w = buffers_.Work();
  ClearBassWork(w);
  ComputeBassEqResponse(nullptr, nullptr, Flat(), rate, 16384, w);
  BassSynthStateRecord synth;
  SetBassBand(synth, 50.0f, 150.0f, df);
  plat::Image memory(kBassPlotWidth, kBassPlotHeight, bass_processing_test::kBackground);
  plat::Image plot(850, 440, plat::Rgb(255, 255, 255));
  auto dc = plat::MakeImageDc(plot);
  BassProcessorIo io;
  io.work = w;
  io.rate = rate;
  io.bassLevel = 50;
  io.outputLevel = 50;
  io.plot = dc.get();
  io.memory = &memory;
  io.grid = grid_.data();
  // A peak at bin 20 (tone at bin 10) and a strong tone on bin 200.
  const double a20 = 2000.0, a200 = 8000.0;
  const std::vector<int16_t> input =
      bass_processing_test::Sines({{20 * df, a20}, {200 * df, a200}}, 2 * frames, rate);
  ASSERT_EQ(ProcessBassBlock(io, synth, bass_processing_test::Bytes(input, 0, frames)),
            BassBlockEnd::Processed);
  // Under bypass the output is the input and the synthesized curve the last block's.
  io.bypassEq = true;
  ASSERT_EQ(ProcessBassBlock(io, synth, bass_processing_test::Bytes(input, frames, frames)),
            BassBlockEnd::Processed);
  dc->Flush();

  auto firstColumnOf = [&](int32_t bin) {
    for (int32_t j = 0; j < kBassCurveColumns; ++j)
      if (int32_t(grid_[size_t(j)] / df) <= bin && bin <= grid_[size_t(j + 1)] / df) return j;
    return -1;
  };
  // The output at bin 200: P = 2 (A F / 2)^2, y = 30 log10 P - 171.
  const double p200 = 2 * std::pow(a200 * frames / 2.0, 2);
  const int32_t j200 = firstColumnOf(200);
  ASSERT_GE(j200, 0);
  EXPECT_EQ(plot.Pixel(40 + j200, int32_t(430 - (30 * std::log10(p200) - 171))),
            bass_processing_test::kOrange);
  // The synthesized tone: amplitude 0.04 x 50 x 0.000992 sqrt(2 (A F / 2)^2 + 0.1)
  // at bin 10, its spectrum (amplitude F / 2) times the 80 Hz low-pass at bin 11.
  const double magnitude = 0.0009922480620155039 * std::sqrt(2 * std::pow(a20 * frames / 2.0, 2) + 0.1);
  const double c = 1 / std::sqrt(1 + std::pow(11 * df / 80.0, 16));
  const double s = 2.0 * magnitude * frames / 2.0 * c;
  const int32_t j10 = firstColumnOf(10);
  ASSERT_GE(j10, 0);
  EXPECT_EQ(plot.Pixel(40 + j10, int32_t(430 - (30 * std::log10(2 * s * s) - 171))),
            bass_processing_test::kYellow);
  // The band markers at F1 and F2, from the bottom line up to y = 10.
  for (double f : {50.0, 150.0}) {
    int32_t j = -1;
    for (int32_t k = 0; k < kBassCurveColumns; ++k)
      if (grid_[size_t(k)] < f && f < grid_[size_t(k + 1)]) j = k;
    ASSERT_GE(j, 0);
    EXPECT_EQ(plot.Pixel(40 + j, 20), bass_processing_test::kCyan) << f;
    EXPECT_EQ(plot.Pixel(40 + j, 429), bass_processing_test::kCyan) << f;
  }
  // Elsewhere the memory image's background.
  EXPECT_EQ(plot.Pixel(45, 12), bass_processing_test::kBackground);
  EXPECT_EQ(plot.Pixel(800, 30), bass_processing_test::kBackground);
}

TEST_F(BassProcessingTest, AWavSourceEndsItsLastBlockInSilenceAndThenEnds) {
  const std::string path =
      ::testing::TempDir() + "kv_bass_processing_source.wav";
  const int32_t frames = 4096;
  const std::vector<int16_t> input = bass_processing_test::Sines({{441.0, 9000.0}}, frames + frames / 2, 44100.0);
  plat::WavFile* file = nullptr;
  ASSERT_EQ(plat::WavOpenWrite16Stereo(path, 44100, &file), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavWriteFrames16(file, input.data(), frames + frames / 2), plat::WavResult::Ok);
  ASSERT_EQ(plat::WavClose(file), plat::WavResult::Ok);
  plat::WavInfo info;
  ASSERT_EQ(plat::WavOpenRead(path, &file, &info), plat::WavResult::Ok);

  BassWorkBuffers w = buffers_.Work();
  ClearBassWork(w);
  ComputeBassEqResponse(nullptr, nullptr, Flat(), 44100.0, 16384, w);
  // What the previous block left in ProcessingBlock must not come back.
  std::fill(w.block, w.block + 2 * frames, int16_t(12345));
  BassSynthStateRecord synth;
  SetBassBand(synth, 50.0f, 150.0f, 44100.0 / 8192.0);
  RecordedBlockList take;
  ASSERT_TRUE(take.Allocate());
  BassProcessorIo io;
  io.work = w;
  io.outputLevel = 50;
  io.readWav = true;
  io.wav = file;
  io.recording = true;
  io.take = &take;
  std::vector<int16_t> output;
  for (int block = 0; block < 2; ++block) {
    ASSERT_EQ(ProcessBassBlock(io, synth, {}), BassBlockEnd::Processed);
    output.insert(output.end(), w.block, w.block + 2 * frames);
  }
  EXPECT_EQ(ProcessBassBlock(io, synth, {}), BassBlockEnd::SourceEnded);
  plat::WavClose(file);
  std::filesystem::remove(path);

  int32_t worst = 0;
  for (size_t i = 0; i < output.size(); ++i)
    worst = std::max(worst, std::abs(output[i] - (i < input.size() ? input[i] : 0)));
  EXPECT_LE(worst, 1);
  // The take holds both processed blocks as they were played.
  ASSERT_EQ(take.count, 2);
  EXPECT_EQ(take.table[1].bytes, 16384);
  EXPECT_EQ(std::memcmp(take.table[1].data.get(), output.data() + 2 * frames, 16384), 0);
  EXPECT_STREQ(io.title, "Wave Recorder, WAV File Buffer = 0.1 %");
  EXPECT_GT(io.peaks.left, 8900.0f);

  // "Read WAV File" without an open file ends at once.
  io.wav = nullptr;
  EXPECT_EQ(ProcessBassBlock(io, synth, {}), BassBlockEnd::SourceEnded);
}

namespace bass_processing_test {

// A take of blocks of the given lengths (frame n of the take holds n and -n, modulo 30,000).
RecordedBlockList RecorderTake(const std::vector<int32_t>& lengths) {
  RecordedBlockList take;
  EXPECT_TRUE(take.Allocate());
  char title[kBassTitleSize];
  int32_t frame = 0;
  for (int32_t bytes : lengths) {
    std::vector<int16_t> block(size_t(bytes) / 2);
    for (size_t f = 0; f < block.size() / 2; ++f, ++frame) {
      block[2 * f] = int16_t(frame % 30000);
      block[2 * f + 1] = int16_t(-(frame % 30000));
    }
    RecordBassBlock(take, reinterpret_cast<const std::byte*>(block.data()), bytes, title, sizeof title);
  }
  return take;
}

}  // namespace bass_processing_test

TEST_F(BassProcessingTest, TheTakeIsWrittenBlockByBlockInItsOwnLengths) {
  struct Case {
    const char* what;
    std::vector<int32_t> lengths;
    uint32_t rate;
    int64_t frames;
  };
  const Case cases[] = {
      {"no blocks", {}, 44100, 0},
      {"one short block", {16384}, 44100, 4096},
      {"blocks of both lengths", {16384, 32768, 16384}, 48000, 4096 + 8192 + 4096},
      {"a full take", std::vector<int32_t>(3000, 16384), 44100, 12288000},
  };
  const std::string path =
      ::testing::TempDir() + "kv_bass_processing_take.wav";
  for (const Case& c : cases) {
    plat::ClearMessageBoxRecord();
    RecordedBlockList take = bass_processing_test::RecorderTake(c.lengths);
    ASSERT_TRUE(WriteRecordedWav(path, c.rate, take)) << c.what;
    EXPECT_TRUE(plat::ShownMessageBoxes().empty());
    EXPECT_EQ(take.count, 0) << c.what;
    EXPECT_EQ(take.capacity, 3000);
    plat::WavFile* file = nullptr;
    plat::WavInfo info;
    if (c.frames == 0) {
      // A take of no blocks is a file with an empty 'data' chunk, which no reader takes.
      EXPECT_EQ(plat::WavOpenRead(path, &file, &info), plat::WavResult::Damaged) << c.what;
      EXPECT_EQ(info.chunkProblem, plat::WavChunkProblem::EmptyData);
      EXPECT_EQ(info.statedDataBytes, 0);
      EXPECT_EQ(info.stated.samplesPerSec, c.rate);
      continue;
    }
    ASSERT_EQ(plat::WavOpenRead(path, &file, &info), plat::WavResult::Ok) << c.what;
    EXPECT_EQ(info.frames, c.frames) << c.what;
    EXPECT_EQ(info.format.samplesPerSec, c.rate);
    EXPECT_EQ(info.format.channels, 2);
    EXPECT_EQ(info.format.bitsPerSample, 16);
    // The first 20,000 frames in recording order, across the block edges.
    std::vector<int16_t> back(2 * size_t(std::min<int64_t>(c.frames, 20000)));
    if (!back.empty()) {
      EXPECT_EQ(plat::WavReadBytes(file, back.data(), int64_t(back.size()) * 2), int64_t(back.size()) * 2);
    }
    size_t wrong = 0;
    for (size_t f = 0; f < back.size() / 2; ++f)
      wrong += back[2 * f] != int16_t(f % 30000) || back[2 * f + 1] != int16_t(-int32_t(f % 30000));
    EXPECT_EQ(wrong, 0u) << c.what;
    plat::WavClose(file);
  }
  std::filesystem::remove(path);
}

TEST_F(BassProcessingTest, AFailedFileKeepsTheTakeAndSaysWhy) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  struct Case {
    const char* what;
    std::string path;
    int32_t failingWrite;
    const char* message;
  };
  const Case cases[] = {
      {"a folder that does not exist", (folder / "kv_no_such_folder" / "take.wav").string(), 0,
       "Failed to open file"},
      {"the second block's write", (folder / "kv_bass_failed_write.wav").string(), 2,
       "Error writing WAV file"},
      {"the close", (folder / "kv_bass_failed_close.wav").string(), 4, "Error writing WAV file"},
  };
  for (const Case& c : cases) {
    plat::ClearMessageBoxRecord();
    RecordedBlockList take = bass_processing_test::RecorderTake({16384, 16384, 16384});
    FailRecordedWavWriteForTest(c.failingWrite);
    EXPECT_FALSE(WriteRecordedWav(c.path, 44100, take)) << c.what;
    FailRecordedWavWriteForTest(0);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u) << c.what;
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
    EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.what;
    EXPECT_EQ(take.count, 3) << c.what;
    EXPECT_EQ(take.table[2].bytes, 16384);
  }
  plat::ClearMessageBoxRecord();
}

}  // namespace
}  // namespace kv
