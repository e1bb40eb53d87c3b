#include "instruments/screens/bass_processing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "numerics/soundcard/level_meter.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/shared_gdi.h"

namespace kv {

namespace bass_processing {

constexpr int32_t kBottom = 430;
constexpr double kRuleHz = 210.0;  // below it a column draws only above level 2
// Colour-ramp pens of the display: the synthesized bass, the output, the band.
constexpr int32_t kSynthPen = 9, kOutputPen = 5, kMarkerPen = 29;

// One live curve from its column levels: a move to the first column above
// level 1, then a line to every later column (below 210 Hz only above level 2).
void DrawLiveCurve(plat::Dc& dc, const float* v, const float* grid) {
  bool started = false;
  for (int32_t j = 0; j < kBassCurveColumns; ++j) {
    const int32_t x = kBassEqCurveLeft + j;
    const int32_t y = int32_t(float(kBottom) - v[j]);
    if (!started) {
      if (v[j] > 1.0f) {
        dc.MoveTo(x, y);
        started = true;
      }
    } else if (grid[j] >= kRuleHz || v[j] > 2.0f) {
      dc.LineTo(x, y);
    }
  }
}

void DrawMarker(plat::Dc& dc, const float* grid, double f) {
  const int32_t j = BassMarkerColumn(grid, f);
  if (j < 0) return;
  dc.MoveTo(kBassEqCurveLeft + j, kBottom);
  dc.LineTo(kBassEqCurveLeft + j, 10);
}

void DrawBlock(BassProcessorIo& io, const BassSynthStateRecord& synth, double binWidth,
               int32_t frames) {
  plat::Dc& dc = *io.plot;
  if (io.memory && !io.memory->IsNull())
    dc.BitBlt(kBassPlotLeft, kBassPlotTop, kBassPlotWidth, kBassPlotHeight, *io.memory, 0, 0,
              plat::Rop3::SrcCopy);
  float v[kBassCurveColumns];
  const plat::Pen previous = dc.SelectPen(SharedGdiObjects.ColourRampPens[kSynthPen]);
  BassCurveColumns(io.work.filteredSynth, nullptr, 2.0f, frames, binWidth, io.grid, v);
  DrawLiveCurve(dc, v, io.grid);
  dc.SelectPen(SharedGdiObjects.ColourRampPens[kOutputPen]);
  BassCurveColumns(io.work.outputLeft, io.work.outputRight, 1.0f, frames, binWidth, io.grid, v);
  DrawLiveCurve(dc, v, io.grid);
  dc.SelectPen(SharedGdiObjects.ColourRampPens[kMarkerPen]);
  DrawMarker(dc, io.grid, synth.f1);
  DrawMarker(dc, io.grid, synth.f2);
  dc.SelectPen(previous);
}

int32_t g_failWriteAt = 0;  // the test hook's write number, 0: none

void RecorderWarning(plat::WavResult r) {
  plat::MessageBox(FrameWindow, plat::WavResultText(r), kFrameMessageTitle, plat::MbIcon::Warning);
}

void PaintMeter(plat::Hwnd meter, const BassPeakPair& peaks) {
  if (meter) PaintLevelMeter(meter, peaks.left * (1.0f / 904.0f), peaks.right * (1.0f / 904.0f));
}

}  // namespace bass_processing

int32_t ComputeBassEqResponse(plat::Dc* dc, const float* grid, const BassEqSettingsRecord& settings,
                              double rate, int32_t blockBytes, const BassWorkBuffers& w) {
  const BassEqParameters p = ReadBassEqParameters(settings);
  if (dc && grid) {
    const plat::Pen previous = dc->SelectPen(SharedGdiObjects.PenNavy2);
    for (int32_t i = 0; i < kBassEqCurvePoints; ++i) {
      const int32_t x = kBassEqCurveLeft + i;
      const int32_t y = BassEqCurveY(BassEqChainResponse(p, grid[i]));
      if (i == 0) dc->MoveTo(x, y);
      dc->LineTo(x, y);
    }
    dc->SelectPen(previous);
  }
  if (w.eqResponse && w.synthLowPass)
    FillBassEqTables(p, BassBinWidth(rate, blockBytes), w.eqResponse, w.synthLowPass);
  return 0;
}

BassBlockEnd ProcessBassBlock(BassProcessorIo& io, BassSynthStateRecord& synth,
                              std::span<const std::byte> captured) {
  const int32_t bytes = io.blockBytes;
  auto* block = reinterpret_cast<std::byte*>(io.work.block);
  if (io.readWav) {
    const int64_t got = io.wav ? plat::WavReadBytes(io.wav, block, bytes) : -1;
    if (got <= 0) return BassBlockEnd::SourceEnded;
    // A short last read ends in silence, not in the previous block's output.
    std::memset(block + got, 0, size_t(bytes - got));
  } else {
    const size_t n = std::min(captured.size(), size_t(bytes));
    if (n) std::memcpy(block, captured.data(), n);
    std::memset(block + n, 0, size_t(bytes) - n);
  }

  BassBlockSettings s;
  s.frames = bytes / 4;
  s.rate = io.rate;
  s.bassLevel = io.bassLevel;
  s.outputLevel = io.outputLevel;
  s.bypassEq = io.bypassEq;
  s.leftPolarity = io.leftPolarity;
  s.rightPolarity = io.rightPolarity;
  BassBlockSpectra(s, synth, io.work, &io.inputPeaks);
  io.peaks = io.inputPeaks;
  bass_processing::PaintMeter(io.inputMeter, io.peaks);

  if (io.plot && io.grid)
    bass_processing::DrawBlock(io, synth, io.rate / double(2 * s.frames), s.frames);

  BassBlockOutput(s, io.work, &io.peaks);
  bass_processing::PaintMeter(io.outputMeter, io.peaks);

  if (io.recording && io.take && io.take->table) {
    RecordBassBlock(*io.take, block, bytes, io.title, sizeof io.title);
    if (io.titleWindow) plat::SetWindowText(io.titleWindow, io.title);
  }
  return BassBlockEnd::Processed;
}

void FailRecordedWavWriteForTest(int32_t nth) {
  bass_processing::g_failWriteAt = nth;
}

bool WriteRecordedWav(const std::string& path, uint32_t rate, RecordedBlockList& take) {
  plat::WavFile* file = nullptr;
  const plat::WavResult opened = plat::WavOpenWrite16Stereo(path, rate, &file);
  if (opened != plat::WavResult::Ok) {
    bass_processing::RecorderWarning(plat::WavResult::OpenFailed);
    return false;
  }
  int32_t writes = 0;
  auto failsHere = [&writes] {
    return ++writes == bass_processing::g_failWriteAt;
  };
  // The blocks go to the file through one staging buffer of 64 long blocks: the layer
  // copies a few large runs of one buffer far faster than 3,000 blocks spread over the heap.
  constexpr size_t kStagingBytes = 64 * size_t(kBassLongBlockBytes);
  std::vector<int16_t> staging(kStagingBytes / 2);
  size_t staged = 0;  // bytes
  plat::WavResult r = plat::WavResult::Ok;
  auto flush = [&] {
    if (staged == 0 || r != plat::WavResult::Ok) return;
    r = plat::WavWriteFrames16(file, staging.data(), int64_t(staged / 4));
    staged = 0;
  };
  for (int32_t i = 0; i < take.count && r == plat::WavResult::Ok; ++i) {
    const RecordedBlock& b = take.table[i];
    if (staged + size_t(b.bytes) > kStagingBytes) flush();
    std::memcpy(reinterpret_cast<std::byte*>(staging.data()) + staged, b.data.get(), size_t(b.bytes));
    staged += size_t(b.bytes);
    if (failsHere()) r = plat::WavResult::WriteError;
  }
  flush();
  const plat::WavResult closed = plat::WavClose(file);
  if (r == plat::WavResult::Ok && (closed != plat::WavResult::Ok || failsHere()))
    r = plat::WavResult::WriteError;
  if (r != plat::WavResult::Ok) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    bass_processing::RecorderWarning(plat::WavResult::WriteError);
    return false;
  }
  take.ReleaseBlocks();
  return true;
}

}  // namespace kv
