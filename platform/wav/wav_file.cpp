// WAV reading and writing on libsndfile. The first twelve bytes are checked
// here (a RIFF file of form 'WAVE') so that a file of another kind is told
// apart from a damaged WAV file; libsndfile then parses the chunks.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/wav.h"

namespace plat {

// Reads 16-bit and 24-bit PCM WAV files and writes 16-bit stereo ones, leaving the samples to
// libsndfile and scanning the chunks itself to tell why a file is refused. WavOpenRead goes from
// the header test to the chunk scan, the stated format and the whole frames present, and only then
// to sf_open, so the first step that fails decides the result. Success hands the caller a heap
// object holding the libsndfile handle, the frame size and the direction, which the read, seek and
// write calls check first. WavClose must end its use, and frees it.
struct WavFile {
  SNDFILE* sf = nullptr;
  // Bytes in one frame across its channels: 6 for 24-bit stereo.
  int32_t blockAlign = 0;
  int32_t channels = 0;
  // Set once at opening; reads and seeks refuse a writing handle, and writes refuse a reading one.
  bool writing = false;
};

namespace {

// `opened` separates a file that could not be opened from one that is no WAV file, since both
// return false.
bool LooksLikeWave(const std::string& path, bool* opened) {
  *opened = false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  *opened = true;
  unsigned char head[12] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  // A file shorter than twelve bytes fails on the count; the size word in bytes 4 to 7 is not
  // compared.
  return n == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
         std::memcmp(head + 8, "WAVE", 4) == 0;
}

// Little-endian whatever the machine: bytes 44 AC give 0xAC44, which is 44100.
uint16_t Le16(const unsigned char* p) {
  return uint16_t(p[0] | p[1] << 8);
}
// Each byte is widened before its shift, as a top byte of 0x80 or more would overflow a signed
// int.
uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Walks the chunks after the RIFF header: the first 'fmt ' chunk's fields and
// whether a 'data' chunk follows anywhere; of the first 'data' chunk, its size word and the
// bytes of it the file holds (`present`).
void ScanWavChunks(const std::string& path, WavInfo* info, int64_t* present) {
  *present = 0;
  info->chunkProblem = WavChunkProblem::None;
  info->statedValid = false;
  info->stated = WaveFormat{};
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  bool fmtSeen = false, fmtWhole = false, dataSeen = false;
  long at = 12;
  unsigned char head[8];
  // The walk ends at the first place where a whole eight-byte chunk header cannot be read.
  while (std::fseek(f, at, SEEK_SET) == 0 && std::fread(head, 1, 8, f) == 8) {
    const uint32_t size = Le32(head + 4);
    if (std::memcmp(head, "fmt ", 4) == 0 && !fmtSeen) {
      fmtSeen = true;
      unsigned char fmt[40] = {};
      // At most 40 bytes are kept, enough for the fields used below; a longer record is only
      // checked for being present.
      const size_t want = std::min<size_t>(size, sizeof fmt);
      fmtWhole = size >= 16 && std::fread(fmt, 1, want, f) == want;
      if (fmtWhole && size > want) {  // the rest of a longer record must be there too
        // Seeking past the end of a file succeeds, so only reading the chunk's last byte proves
        // that it is there.
        fmtWhole = std::fseek(f, at + 8 + long(size) - 1, SEEK_SET) == 0 && std::fgetc(f) != EOF;
      }
      if (fmtWhole) {
        WaveFormat& s = info->stated;
        s.formatTag = Le16(fmt);
        s.channels = Le16(fmt + 2);
        s.samplesPerSec = Le32(fmt + 4);
        s.avgBytesPerSec = Le32(fmt + 8);
        s.blockAlign = Le16(fmt + 12);
        s.bitsPerSample = Le16(fmt + 14);
        s.validBitsPerSample = s.bitsPerSample;
        // The valid bits and channel mask end at byte 24, so a shorter extensible record keeps the
        // plain bit count.
        if (s.formatTag == kWaveFormatExtensible && size >= 24) {
          s.validBitsPerSample = Le16(fmt + 18);
          s.channelMask = Le32(fmt + 20);
        }
        info->statedValid = true;
      }
    } else if (std::memcmp(head, "data", 4) == 0 && !dataSeen) {
      dataSeen = true;
      info->statedDataBytes = size;
      long end = 0;
      // With the chunk header at 36, a size word of 2000 and a file of 1044 bytes, 1000 bytes are
      // present.
      if (std::fseek(f, 0, SEEK_END) == 0 && (end = std::ftell(f)) >= at + 8)
        *present = std::min<int64_t>(size, int64_t(end) - (at + 8));
    }
    // The two chunks may come in either order, so the walk goes on until both were met.
    if (dataSeen && fmtSeen) break;
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + long(size) + long(size & 1);
  }
  std::fclose(f);
  // A problem with 'fmt ' hides a missing 'data' chunk, which keeps the order of refusals in
  // WavOpenRead.
  if (!fmtSeen)
    info->chunkProblem = WavChunkProblem::NoFmt;
  else if (!fmtWhole)
    info->chunkProblem = WavChunkProblem::ShortFmt;
  else if (!dataSeen)
    info->chunkProblem = WavChunkProblem::NoData;
}

// The stated formats the reader takes: PCM (plain or extensible) of 16 or 24
// bits, mono or stereo, at a rate a card offers.
bool StatedFormatReadable(const WaveFormat& s) {
  // An extensible record passes on its tag, bits, channels and rate alone; its actual encoding is
  // settled by the subtype check after sf_open.
  return (s.formatTag == kWaveFormatPcm || s.formatTag == kWaveFormatExtensible) &&
         (s.bitsPerSample == 16 || s.bitsPerSample == 24) && s.channels >= 1 && s.channels <= 2 &&
         s.samplesPerSec >= kWavLowestRate && s.samplesPerSec <= kWavHighestRate;
}

}  // namespace

const char* WavResultText(WavResult result) {
  switch (result) {
    case WavResult::Ok:
      return "OK";
    case WavResult::OpenFailed:
      return "Failed to open file";
    case WavResult::NotWav:
      return "Not a WAV-audio file";
    case WavResult::Damaged:
      return "Damaged WAV file: its 'fmt ' or 'data' chunk cannot be read";
    case WavResult::UnsupportedFormat:
      return "Unsupported WAV format: only 16-bit or 24-bit PCM, mono or stereo, can be read";
    case WavResult::ReadError:
      return "Error reading 'data' chunk.";
    case WavResult::WriteError:
      return "Error writing WAV file";
  }
  // Reached only by a value that is none of the enumerators.
  return "Unknown WAV file error";
}

// After a refusal `*file` is null, while `info` keeps what the scan found, so the caller can still
// name the stated format.
WavResult WavOpenRead(const std::string& path, WavFile** file, WavInfo* info) {
  if (!file || !info) return WavResult::OpenFailed;
  *file = nullptr;
  bool opened = false;
  *info = WavInfo{};
  if (!LooksLikeWave(path, &opened)) return opened ? WavResult::NotWav : WavResult::OpenFailed;
  int64_t present = 0;
  ScanWavChunks(path, info, &present);
  info->presentDataBytes = present;
  if (info->chunkProblem == WavChunkProblem::NoFmt || info->chunkProblem == WavChunkProblem::ShortFmt)
    return WavResult::Damaged;
  if (!StatedFormatReadable(info->stated)) return WavResult::UnsupportedFormat;
  if (info->chunkProblem == WavChunkProblem::NoData) return WavResult::Damaged;
  // The whole frames the file holds of the chunk, by the stated frame size.
  const int64_t statedBlock = int64_t(info->stated.channels) * (info->stated.bitsPerSample / 8);
  // The format check above guarantees a non-zero divisor. For 24-bit stereo, 1000 bytes hold 166
  // frames, with 4 bytes left over.
  const int64_t presentFrames = present / statedBlock;
  if (presentFrames == 0) {
    info->chunkProblem = WavChunkProblem::EmptyData;
    return WavResult::Damaged;
  }
  SF_INFO sfInfo{};
  SNDFILE* sf = sf_open(path.c_str(), SFM_READ, &sfInfo);
  if (!sf) return WavResult::Damaged;
  // From here on each refusal must close `sf`, because no WavFile owns it yet.
  const int major = sfInfo.format & SF_FORMAT_TYPEMASK;
  const int sub = sfInfo.format & SF_FORMAT_SUBMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) {
    sf_close(sf);
    return WavResult::NotWav;
  }
  if ((sub != SF_FORMAT_PCM_16 && sub != SF_FORMAT_PCM_24) || sfInfo.channels < 1 ||
      sfInfo.channels > 2 || sfInfo.samplerate < int(kWavLowestRate) ||
      sfInfo.samplerate > int(kWavHighestRate)) {
    sf_close(sf);
    return WavResult::UnsupportedFormat;
  }
  const uint16_t bits = sub == SF_FORMAT_PCM_16 ? 16 : 24;
  // Built from what libsndfile reports and always tagged plain PCM, even when the file's own
  // record is extensible.
  WaveFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = uint16_t(sfInfo.channels);
  f.samplesPerSec = uint32_t(sfInfo.samplerate);
  f.bitsPerSample = bits;
  f.validBitsPerSample = bits;
  f.blockAlign = uint16_t(f.channels * bits / 8);
  f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
  info->format = f;
  // The smaller count wins, so the frames promised never exceed what the scan found in the file.
  info->frames = std::min<int64_t>(sfInfo.frames, presentFrames);
  info->dataBytes = info->frames * f.blockAlign;
  // Catches both a cut file and a chunk ending inside a frame: 166 frames of 6 bytes are 996, less
  // than a stated 1000.
  if (info->dataBytes < info->statedDataBytes) info->chunkProblem = WavChunkProblem::ShortData;
  *file = new WavFile{sf, f.blockAlign, f.channels, false};
  return WavResult::Ok;
}

std::string WavDataShortfallText(const WavInfo& info) {
  if (info.chunkProblem == WavChunkProblem::EmptyData)
    return "The WAV File's 'data' Chunk Holds No Whole Sample";
  if (info.chunkProblem != WavChunkProblem::ShortData) return std::string();
  char text[200];
  // Nothing is missing from a chunk the file holds whole: its size is not a whole number of
  // samples.
  if (info.presentDataBytes >= info.statedDataBytes)
    std::snprintf(text, sizeof text,
                  "The WAV File's 'data' Chunk Of %lld Bytes Ends Inside A Sample\n"
                  "Only The %lld Whole Samples It Holds Are Read",
                  static_cast<long long>(info.statedDataBytes),
                  static_cast<long long>(info.frames));
  else
    std::snprintf(text, sizeof text,
                  "The WAV File Lacks %lld Of The %lld Bytes Its 'data' Chunk States\n"
                  "Only The %lld Whole Samples It Holds Are Read",
                  static_cast<long long>(info.statedDataBytes - info.presentDataBytes),
                  static_cast<long long>(info.statedDataBytes),
                  static_cast<long long>(info.frames));
  return text;
}

// Rounds the request down to whole frames, so 1000 bytes at 6 per frame asks for 996. A request
// smaller than one frame returns 0, which looks the same as the end of the data.
int64_t WavReadBytes(WavFile* file, void* buffer, int64_t bytes) {
  if (!file || file->writing || !buffer || bytes < 0) return -1;
  const int64_t whole = bytes - bytes % file->blockAlign;
  if (whole == 0) return 0;
  const sf_count_t n = sf_read_raw(file->sf, buffer, whole);
  // A short count is an error only if libsndfile reports one; otherwise the data has ended.
  if (n < whole && sf_error(file->sf) != SF_ERR_NO_ERROR) return -1;
  return n - n % file->blockAlign;
}

int64_t WavReadFrames32(WavFile* file, int32_t* samples, int64_t frames) {
  if (!file || file->writing || !samples || frames < 0) return -1;
  // Counts frames, not samples, so the buffer needs room for `frames` times the channel count.
  // libsndfile scales to the full 32-bit range.
  const sf_count_t n = sf_readf_int(file->sf, samples, frames);
  if (n < frames && sf_error(file->sf) != SF_ERR_NO_ERROR) return -1;
  return n;
}

bool WavSeekFrame(WavFile* file, int64_t frame) {
  if (!file || file->writing) return false;
  return sf_seek(file->sf, frame, SEEK_SET) == frame;
}

WavResult WavOpenWrite16Stereo(const std::string& path, uint32_t rate, WavFile** file) {
  if (!file) return WavResult::OpenFailed;
  *file = nullptr;
  SF_INFO sfInfo{};
  sfInfo.samplerate = int(rate);
  sfInfo.channels = 2;
  sfInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // Checked before opening, since SFM_WRITE truncates an existing file; a refused rate leaves that
  // file as it was.
  if (rate < kWavLowestRate || rate > kWavHighestRate || !sf_format_check(&sfInfo))
    return WavResult::UnsupportedFormat;
  SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &sfInfo);
  if (!sf) return WavResult::OpenFailed;
  *file = new WavFile{sf, 4, 2, true};
  return WavResult::Ok;
}

WavResult WavWriteFrames16(WavFile* file, const int16_t* frames, int64_t count) {
  // Null `frames` is accepted only together with a count of 0.
  if (!file || !file->writing || (!frames && count > 0) || count < 0) return WavResult::WriteError;
  // A partial write is reported as WriteError, though some of the frames may already be in the
  // file.
  return sf_writef_short(file->sf, frames, count) == count ? WavResult::Ok : WavResult::WriteError;
}

WavResult WavClose(WavFile* file) {
  if (!file) return WavResult::Ok;
  // For a written file this completes the header, so an error here means the file may be unusable;
  // after reading it is ignored.
  const int err = sf_close(file->sf);
  // Taken before the delete, because the result below still depends on it.
  const bool writing = file->writing;
  delete file;
  return err == 0 || !writing ? WavResult::Ok : WavResult::WriteError;
}

}  // namespace plat
