// WAV files: files built byte by byte here with known samples are read back
// as stored and as samples; written files are checked byte by byte; files of
// other kinds and formats are refused, each with its own text; files cut at every length are
// refused or read as the whole frames they hold, said short.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/wav.h"

namespace {

using namespace plat;
namespace fs = std::filesystem;

void Put16(std::vector<unsigned char>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(std::vector<unsigned char>& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// A RIFF/WAVE file with a plain 16-byte 'fmt ' chunk and the given data.
std::vector<unsigned char> MakeWav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                   const std::vector<unsigned char>& data, bool withFmt = true) {
  std::vector<unsigned char> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched below
  PutTag(b, "WAVE");
  if (withFmt) {
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    const uint16_t align = uint16_t(channels * bits / 8);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
  }
  PutTag(b, "data");
  Put32(b, uint32_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  if (data.size() % 2) b.push_back(0);
  const uint32_t riffSize = uint32_t(b.size() - 8);
  std::memcpy(b.data() + 4, &riffSize, 4);
  return b;
}

class WavFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kv_wav_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = (dir_ / name).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::vector<unsigned char> ReadAll(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<unsigned char> b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(uint8_t(c));
    std::fclose(f);
    return b;
  }

  fs::path dir_;
};

TEST_F(WavFiles, Reads16BitMonoAsStoredAndAsSamples) {
  const int16_t samples[] = {0, 1, -1, 32767, -32768, 0x1234, -0x1234};
  std::vector<unsigned char> data;
  for (int16_t s : samples) Put16(data, uint16_t(s));
  const std::string path = Write("mono16.wav", MakeWav(1, 1, 22050, 16, data));

  WavFile* f = nullptr;
  WavInfo info;
  ASSERT_EQ(WavOpenRead(path, &f, &info), WavResult::Ok);
  EXPECT_EQ(info.format.channels, 1);
  EXPECT_EQ(info.format.samplesPerSec, 22050u);
  EXPECT_EQ(info.format.bitsPerSample, 16);
  EXPECT_EQ(info.format.blockAlign, 2);
  EXPECT_EQ(info.format.avgBytesPerSec, 44100u);
  EXPECT_EQ(info.frames, 7);
  EXPECT_EQ(info.dataBytes, 14);
  // Read in blocks of three frames: 6, 6, 2 bytes, then the end.
  std::vector<unsigned char> got;
  unsigned char block[6];
  for (int64_t want : {6, 6, 2, 0}) {
    const int64_t n = WavReadBytes(f, block, sizeof block);
    ASSERT_EQ(n, want);
    got.insert(got.end(), block, block + n);
  }
  EXPECT_EQ(got, data);
  ASSERT_TRUE(WavSeekFrame(f, 3));
  int32_t wide[4];
  ASSERT_EQ(WavReadFrames32(f, wide, 4), 4);
  EXPECT_EQ(wide[0], 32767 << 16);
  EXPECT_EQ(wide[1], int32_t(0x80000000u));
  EXPECT_EQ(wide[2], 0x12340000);
  EXPECT_EQ(wide[3], -0x12340000);
  EXPECT_EQ(WavClose(f), WavResult::Ok);
}

TEST_F(WavFiles, Reads24BitStereoAndMono) {
  const int32_t samples[] = {0x123456, -0x123456, 0x7FFFFF, -0x800000, 1, -1};
  std::vector<unsigned char> data;
  for (int32_t s : samples) {
    data.push_back(uint8_t(s));
    data.push_back(uint8_t(s >> 8));
    data.push_back(uint8_t(s >> 16));
  }
  for (uint16_t channels : {uint16_t(2), uint16_t(1)}) {
    SCOPED_TRACE(channels);
    const std::string path = Write("s24.wav", MakeWav(1, channels, 96000, 24, data));
    WavFile* f = nullptr;
    WavInfo info;
    ASSERT_EQ(WavOpenRead(path, &f, &info), WavResult::Ok);
    EXPECT_EQ(info.format.channels, channels);
    EXPECT_EQ(info.format.bitsPerSample, 24);
    EXPECT_EQ(info.format.blockAlign, 3 * channels);
    EXPECT_EQ(info.frames, 6 / channels);
    std::vector<unsigned char> raw(data.size());
    ASSERT_EQ(WavReadBytes(f, raw.data(), int64_t(raw.size())), int64_t(data.size()));
    EXPECT_EQ(raw, data);
    ASSERT_TRUE(WavSeekFrame(f, 0));
    int32_t wide[6];
    ASSERT_EQ(WavReadFrames32(f, wide, 6 / channels), 6 / channels);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wide[i], int32_t(uint32_t(samples[i]) << 8)) << i;
    EXPECT_EQ(WavClose(f), WavResult::Ok);
  }
}

TEST_F(WavFiles, Written16BitStereoHasTheStandardLayoutAndReadsBack) {
  const std::string path = (dir_ / "out.wav").string();
  std::vector<int16_t> frames;
  for (int i = 0; i < 1000; ++i) {
    frames.push_back(int16_t(i * 37 - 18000));
    frames.push_back(int16_t(-i * 29));
  }
  WavFile* f = nullptr;
  ASSERT_EQ(WavOpenWrite16Stereo(path, 48000, &f), WavResult::Ok);
  ASSERT_EQ(WavWriteFrames16(f, frames.data(), 600), WavResult::Ok);
  ASSERT_EQ(WavWriteFrames16(f, frames.data() + 1200, 400), WavResult::Ok);
  ASSERT_EQ(WavClose(f), WavResult::Ok);

  const std::vector<unsigned char> b = ReadAll(path);
  auto u16 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  ASSERT_GE(b.size(), 44u + 4000u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  const uint32_t fmtSize = u32(16);
  EXPECT_EQ(u16(20), 1u);       // PCM
  EXPECT_EQ(u16(22), 2u);       // stereo
  EXPECT_EQ(u32(24), 48000u);   // rate
  EXPECT_EQ(u32(28), 192000u);  // bytes per second
  EXPECT_EQ(u16(32), 4u);       // block align
  EXPECT_EQ(u16(34), 16u);      // bits
  // Find the data chunk after the format chunk.
  size_t at = 20 + fmtSize;
  while (at + 8 <= b.size() &&
         std::string(b.begin() + long(at), b.begin() + long(at) + 4) != "data") {
    at += 8 + u32(at + 4);
  }
  ASSERT_LE(at + 8, b.size());
  EXPECT_EQ(u32(at + 4), 4000u);
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(int16_t(u16(at + 8 + 2 * i)), frames[i]) << i;
  }

  WavInfo info;
  ASSERT_EQ(WavOpenRead(path, &f, &info), WavResult::Ok);
  EXPECT_EQ(info.frames, 1000);
  std::vector<int16_t> back(2000);
  EXPECT_EQ(WavReadBytes(f, back.data(), 4000), 4000);
  EXPECT_EQ(back, frames);
  EXPECT_EQ(WavClose(f), WavResult::Ok);
}

struct RefusedCase {
  const char* name;
  std::vector<unsigned char> bytes;
  WavResult expected;
  const char* text;
};

TEST_F(WavFiles, FilesOfOtherKindsAndFormatsAreRefusedWithTheirText) {
  const std::vector<unsigned char> someData(64, 0x11);
  const std::string textFile = "This is a plain text file, not a sound.\n";
  std::vector<unsigned char> avi = MakeWav(1, 2, 48000, 16, someData);
  std::memcpy(avi.data() + 8, "AVI ", 4);
  const std::vector<RefusedCase> cases = {
      {"text named .wav",
       {textFile.begin(), textFile.end()},
       WavResult::NotWav,
       "Not a WAV-audio file"},
      {"RIFF of another form", avi, WavResult::NotWav, "Not a WAV-audio file"},
      {"empty file", {}, WavResult::NotWav, "Not a WAV-audio file"},
      {"32-bit float", MakeWav(3, 2, 48000, 32, someData), WavResult::UnsupportedFormat,
       "Unsupported WAV format: only 16-bit or 24-bit PCM, mono or stereo, can be read"},
      {"8-bit PCM", MakeWav(1, 2, 48000, 8, someData), WavResult::UnsupportedFormat, nullptr},
      {"three channels", MakeWav(1, 3, 48000, 16, std::vector<unsigned char>(60)),
       WavResult::UnsupportedFormat, nullptr},
      {"no fmt chunk", MakeWav(1, 2, 48000, 16, someData, false), WavResult::Damaged,
       "Damaged WAV file: its 'fmt ' or 'data' chunk cannot be read"},
      {"header only",
       {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
       WavResult::Damaged,
       nullptr},
      // Rates no sound card offers; at 2,000,000,000 Hz the bytes-per-second word of a 24-bit
      // stereo file (6 bytes a frame) would wrap in 32 bits.
      {"rate past 384 kHz", MakeWav(1, 2, 384001, 16, someData), WavResult::UnsupportedFormat,
       nullptr},
      {"rate of 2 GHz", MakeWav(1, 2, 2000000000u, 24, std::vector<unsigned char>(60)),
       WavResult::UnsupportedFormat, nullptr},
      {"rate below 1 kHz", MakeWav(1, 1, 999, 16, someData), WavResult::UnsupportedFormat,
       nullptr},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("refused.wav", c.bytes);
    WavFile* f = reinterpret_cast<WavFile*>(1);
    WavInfo info;
    EXPECT_EQ(WavOpenRead(path, &f, &info), c.expected);
    EXPECT_EQ(f, nullptr);
    if (c.text) {
      EXPECT_STREQ(WavResultText(c.expected), c.text);
    }
  }
  WavFile* f = nullptr;
  WavInfo info;
  EXPECT_EQ(WavOpenRead((dir_ / "missing.wav").string(), &f, &info), WavResult::OpenFailed);
  EXPECT_STREQ(WavResultText(WavResult::OpenFailed), "Failed to open file");
  EXPECT_EQ(WavOpenWrite16Stereo((dir_ / "no/such/dir/x.wav").string(), 48000, &f),
            WavResult::OpenFailed);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(WavClose(nullptr), WavResult::Ok);
}

// The highest rate a card offers is taken, with its bytes per second exact: 384,000 frames of
// 6 bytes; a write at a rate past it is refused before a file is made.
TEST_F(WavFiles, RatesUpTo384KilohertzAreTaken) {
  const std::string path =
      Write("fast.wav", MakeWav(1, 2, 384000, 24, std::vector<unsigned char>(60, 0x22)));
  WavFile* f = nullptr;
  WavInfo info;
  ASSERT_EQ(WavOpenRead(path, &f, &info), WavResult::Ok);
  EXPECT_EQ(info.format.samplesPerSec, 384000u);
  EXPECT_EQ(info.format.avgBytesPerSec, 2304000u);
  EXPECT_EQ(WavClose(f), WavResult::Ok);
  f = reinterpret_cast<WavFile*>(1);
  const std::filesystem::path refused = dir_ / "refused_rate.wav";
  EXPECT_EQ(WavOpenWrite16Stereo(refused.string(), 2000000000u, &f), WavResult::UnsupportedFormat);
  EXPECT_EQ(f, nullptr);
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// A refused file tells which chunk was missing or short, and the fields its
// 'fmt ' chunk states, so that a screen can name them.
TEST_F(WavFiles, RefusalsNameTheChunkAndTheStatedFormat) {
  const std::vector<unsigned char> someData(64, 0x11);
  std::vector<unsigned char> noData = MakeWav(1, 2, 44100, 16, {});
  noData.resize(noData.size() - 8);  // drop the empty 'data' chunk
  std::vector<unsigned char> shortFmt = MakeWav(1, 2, 48000, 16, someData, false);
  for (const char c : {'f', 'm', 't', ' '}) shortFmt.push_back(uint8_t(c));
  Put32(shortFmt, 16);
  Put16(shortFmt, 1);  // six of the sixteen bytes, then the end of the file
  Put32(shortFmt, 48000);
  struct Row {
    const char* name;
    std::vector<unsigned char> bytes;
    WavResult result;
    WavChunkProblem problem;
    bool stated;
    uint16_t channels, bits;
    uint32_t rate;
  };
  const Row rows[] = {
      {"8-bit at 96 kHz", MakeWav(1, 2, 96000, 8, someData), WavResult::UnsupportedFormat,
       WavChunkProblem::None, true, 2, 8, 96000},
      {"32-bit mono", MakeWav(1, 1, 44100, 32, someData), WavResult::UnsupportedFormat,
       WavChunkProblem::None, true, 1, 32, 44100},
      {"16-bit mono", MakeWav(1, 1, 96000, 16, someData), WavResult::Ok, WavChunkProblem::None,
       true, 1, 16, 96000},
      {"no 'fmt '", MakeWav(1, 2, 48000, 16, someData, false), WavResult::Damaged,
       WavChunkProblem::NoFmt, false, 0, 0, 0},
      {"short 'fmt '", shortFmt, WavResult::Damaged, WavChunkProblem::ShortFmt, false, 0, 0, 0},
      {"no 'data'", noData, WavResult::Damaged, WavChunkProblem::NoData, true, 2, 16, 44100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string path = Write("chunks.wav", r.bytes);
    WavFile* f = nullptr;
    WavInfo info;
    EXPECT_EQ(WavOpenRead(path, &f, &info), r.result);
    WavClose(f);
    EXPECT_EQ(info.chunkProblem, r.problem);
    EXPECT_EQ(info.statedValid, r.stated);
    if (r.stated) {
      EXPECT_EQ(info.stated.channels, r.channels);
      EXPECT_EQ(info.stated.bitsPerSample, r.bits);
      EXPECT_EQ(info.stated.samplesPerSec, r.rate);
    }
  }
}

// A 16-bit mono and a 24-bit stereo file of 48 data bytes, cut after every byte: too short for
// the RIFF header, the 'fmt ' chunk or the 'data' chunk's header each is refused with its
// problem; a 'data' chunk without a whole frame is refused as empty; one that holds some of its
// frames is read as those frames, said short against the 48 bytes stated; the whole file reads
// whole. The header is 12 + 24 + 8 = 44 bytes.
TEST_F(WavFiles, AFileCutAtEveryLengthIsRefusedOrReadAsTheWholeFramesItHolds) {
  constexpr int64_t kHeader = 44, kData = 48;
  std::vector<unsigned char> data(kData);
  for (int64_t k = 0; k < kData; ++k) data[size_t(k)] = uint8_t(7 * k + 3);
  for (const auto& [channels, bits] : {std::pair<uint16_t, uint16_t>{1, 16}, {2, 24}}) {
    const int64_t block = channels * bits / 8;
    const std::vector<unsigned char> whole = MakeWav(1, channels, 48000, bits, data);
    ASSERT_EQ(int64_t(whole.size()), kHeader + kData);
    for (int64_t length = 0; length <= int64_t(whole.size()); ++length) {
      SCOPED_TRACE(std::to_string(bits) + "-bit, " + std::to_string(length) + " bytes");
      const std::string path =
          Write("cut.wav", std::vector<unsigned char>(whole.begin(), whole.begin() + length));
      WavFile* f = nullptr;
      WavInfo info;
      const WavResult result = WavOpenRead(path, &f, &info);
      const int64_t frames = std::max<int64_t>(0, length - kHeader) / block;
      if (length < 12) {
        EXPECT_EQ(result, WavResult::NotWav);
      } else if (length < 20) {
        EXPECT_EQ(result, WavResult::Damaged);
        EXPECT_EQ(info.chunkProblem, WavChunkProblem::NoFmt);
      } else if (length < 36) {
        EXPECT_EQ(result, WavResult::Damaged);
        EXPECT_EQ(info.chunkProblem, WavChunkProblem::ShortFmt);
      } else if (length < kHeader) {
        EXPECT_EQ(result, WavResult::Damaged);
        EXPECT_EQ(info.chunkProblem, WavChunkProblem::NoData);
      } else if (frames == 0) {
        EXPECT_EQ(result, WavResult::Damaged);
        EXPECT_EQ(info.chunkProblem, WavChunkProblem::EmptyData);
        EXPECT_EQ(f, nullptr);
      } else {
        ASSERT_EQ(result, WavResult::Ok);
        EXPECT_EQ(info.chunkProblem, length == kHeader + kData ? WavChunkProblem::None
                                                              : WavChunkProblem::ShortData);
        EXPECT_EQ(info.statedDataBytes, kData);
        EXPECT_EQ(info.frames, frames);
        EXPECT_EQ(info.dataBytes, frames * block);
        std::vector<unsigned char> read(size_t(kData + 16), 0xEE);
        EXPECT_EQ(WavReadBytes(f, read.data(), int64_t(read.size())), frames * block);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + frames * block, read.begin()));
      }
      WavClose(f);
    }
  }
}

// A 'data' chunk that states more than the file holds (4,000 bytes over 2,000) is read as the
// 2,000 it holds, said short; one that states nothing over bytes that follow it is empty.
TEST_F(WavFiles, ADataChunkStatingMoreOrNothingIsSaidShortOrRefused) {
  std::vector<unsigned char> over = MakeWav(1, 1, 44100, 16, std::vector<unsigned char>(2000, 1));
  const uint32_t claim = 4000;
  std::memcpy(over.data() + 40, &claim, 4);
  WavFile* f = nullptr;
  WavInfo info;
  ASSERT_EQ(WavOpenRead(Write("over.wav", over), &f, &info), WavResult::Ok);
  EXPECT_EQ(info.chunkProblem, WavChunkProblem::ShortData);
  EXPECT_EQ(info.statedDataBytes, 4000);
  EXPECT_EQ(info.dataBytes, 2000);
  EXPECT_EQ(info.frames, 1000);
  EXPECT_EQ(WavDataShortfallText(info),
            "The WAV File Lacks 2000 Of The 4000 Bytes Its 'data' Chunk States\n"
            "Only The 1000 Whole Samples It Holds Are Read");
  WavClose(f);

  // The bytes missing are those the file lacks, a partial last sample counted as held: 1,999
  // of 4,000 held lack 2,001.
  std::vector<unsigned char> cut = MakeWav(1, 1, 44100, 16, std::vector<unsigned char>(2000, 1));
  std::memcpy(cut.data() + 40, &claim, 4);
  cut.pop_back();
  f = nullptr;
  ASSERT_EQ(WavOpenRead(Write("cut.wav", cut), &f, &info), WavResult::Ok);
  EXPECT_EQ(WavDataShortfallText(info),
            "The WAV File Lacks 2001 Of The 4000 Bytes Its 'data' Chunk States\n"
            "Only The 999 Whole Samples It Holds Are Read");
  WavClose(f);

  // A stereo chunk of 1,001 bytes with 2,000 following it lacks nothing: it ends inside its
  // 251st sample (4 bytes each), and the 250 whole ones are read.
  std::vector<unsigned char> odd = MakeWav(1, 2, 44100, 16, std::vector<unsigned char>(3001, 1));
  const uint32_t oddSize = 1001;
  std::memcpy(odd.data() + 40, &oddSize, 4);
  f = nullptr;
  ASSERT_EQ(WavOpenRead(Write("odd.wav", odd), &f, &info), WavResult::Ok);
  EXPECT_EQ(info.chunkProblem, WavChunkProblem::ShortData);
  EXPECT_EQ(info.frames, 250);
  EXPECT_EQ(WavDataShortfallText(info),
            "The WAV File's 'data' Chunk Of 1001 Bytes Ends Inside A Sample\n"
            "Only The 250 Whole Samples It Holds Are Read");
  WavClose(f);

  std::vector<unsigned char> nothing = MakeWav(1, 2, 44100, 16, std::vector<unsigned char>(64, 1));
  const uint32_t zero = 0;
  std::memcpy(nothing.data() + 40, &zero, 4);
  f = nullptr;
  EXPECT_EQ(WavOpenRead(Write("nothing.wav", nothing), &f, &info), WavResult::Damaged);
  EXPECT_EQ(info.chunkProblem, WavChunkProblem::EmptyData);
  EXPECT_EQ(f, nullptr);
}

}  // namespace
