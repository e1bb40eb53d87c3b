#include "directivity/processing/turntable_ir_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "directivity/processing/turntable_impulse.h"
#include "directivity/processing/turntable_link.h"
#include "measurement/processing/field_numbers.h"
#include "measurement/processing/level_offset.h"
#include "measurement/processing/mls_buffers.h"
#include "measurement/processing/mls_processing.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "numerics/signals.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

AnsiIrFileDialogRecord AnsiIrFileDialog;

namespace {

constexpr const char* kMessageTitle = "Kelvanora Message";

void Warn(plat::Hwnd owner, const std::string& text) {
  plat::MessageBox(owner, text, kMessageTitle, plat::MbIcon::Warning);
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// The chosen path into the kept buffers (bounded), and the file's name as its title.
void KeepChosenPath(const std::string& path) {
  std::snprintf(AnsiIrFileDialog.path, sizeof AnsiIrFileDialog.path, "%s", path.c_str());
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::snprintf(AnsiIrFileDialog.title, sizeof AnsiIrFileDialog.title, "%s", name.c_str());
}

}  // namespace

void SetAnsiIrFileFilter(plat::Hwnd owner) { AnsiIrFileDialog.owner = owner; }

plat::FileRequest AnsiIrFileRequest(bool save) {
  plat::FileRequest r;
  r.owner = AnsiIrFileDialog.owner;
  r.filters = {{"ANSI IR (*.ANS)", "*.ans"}, {"All Files (*.*)", "*.*"}};
  r.initialName = AnsiIrFileDialog.path;
  r.overwritePrompt = save;
  r.mustExist = false;
  return r;
}

std::string ParseTurntableIrSet(const uint8_t* data, size_t size, TurntableIrSetRecord* out) {
  if (data == nullptr || size != sizeof(TurntableIrSetRecord)) return kAnsiIrNotRecognizedText;
  // The header is read apart first, so that a foreign file costs no copy of its samples.
  TurntableIrSetHeader h;
  std::memcpy(&h, data + offsetof(TurntableIrSetRecord, header), sizeof h);
  const bool headerOk =
      std::isfinite(h.windowWidth) && std::isfinite(h.levelOffsetDb) &&
      std::isfinite(h.sampleRateIndex) && h.sampleRateIndex >= 0.0f && h.sampleRateIndex < 8.0f &&
      InRange(h.smoothingIndex, 0, 5) && InRange(h.mlsLengthIndex, 0, 5) &&
      InRange(h.startCode, 0, 7) && InRange(h.stopCode, 0, 7) &&
      InRange(h.tenDegreeStride, 0, 1) && InRange(h.horizontalPlane, 0, 1) &&
      InRange(h.displaySource, 0, 6);
  if (!headerOk) return kAnsiIrNotRecognizedText;
  // The two numbers the page shows in its fields ("%.2f"): taken only whole, and a window
  // width only one that a conversion can use.
  if (std::string fault = WindowWidthRangeFault(double(h.windowWidth)); !fault.empty())
    return fault;
  // A level offset beyond a measurement's range first: its levels may be more than a float
  // holds, and the set would turn into infinite polar rows.
  if (std::string fault = LevelOffsetFault(double(h.levelOffsetDb)); !fault.empty()) return fault;
  if (std::string fault = FieldNumberFault("Add dB", "%.2f", double(h.levelOffsetDb));
      !fault.empty())
    return fault;
  const size_t samples = offsetof(TurntableIrSetRecord, header) / sizeof(float);
  for (size_t i = 0; i < samples; ++i) {
    float v;
    std::memcpy(&v, data + i * sizeof v, sizeof v);
    if (!std::isfinite(v)) return kAnsiIrNotRecognizedText;
  }
  std::memcpy(out, data, size);
  return std::string();
}

int32_t ChooseAndReadAnsiIr(plat::Hwnd owner) {
  const std::optional<plat::FileChoice> choice = plat::ChooseOpenFile(AnsiIrFileRequest(false));
  if (!choice) return 0;
  KeepChosenPath(choice->path);
  std::vector<uint8_t> bytes(sizeof(TurntableIrSetRecord) + 1);
  const plat::ReadResult r = plat::ReadWholeFile(choice->path.c_str(), bytes.data(), bytes.size());
  if (r.status != plat::FileStatus::Ok) {
    Warn(owner, choice->path);
    return 0;
  }
  if (TurntableIrSet == nullptr) return 0;
  const std::string refusal = ParseTurntableIrSet(bytes.data(), r.bytesRead, TurntableIrSet);
  if (!refusal.empty()) {
    Warn(owner, refusal);
    return 0;
  }
  return 1;
}

namespace {

// The save chooser, then `set` written whole into the chosen file.
int32_t ChooseAndWriteSet(plat::Hwnd owner, const TurntableIrSetRecord* set) {
  const std::optional<plat::FileChoice> choice = plat::ChooseSaveFile(AnsiIrFileRequest(true));
  if (!choice) return 0;
  KeepChosenPath(choice->path);
  if (set == nullptr) return 0;
  if (plat::WriteWholeFileAtomic(choice->path.c_str(), set, sizeof(TurntableIrSetRecord)) !=
      plat::FileStatus::Ok) {
    Warn(owner, choice->path);
    return 0;
  }
  return 1;
}

}  // namespace

int32_t ChooseAndWriteAnsiIr(plat::Hwnd owner) {
  return ChooseAndWriteSet(owner, TurntableIrSet);
}

std::string TurntableIrSetSaveRefusal() {
  // The width as the file's reader takes it back: any the conversions could use, of any MLS.
  if (std::string fault = WindowWidthTextFault(MlsSettings.windowWidthText); !fault.empty())
    return fault;
  double db = 0.0;
  if (std::string offset = LevelOffsetTextFault(MlsSettings.addDbText, &db); !offset.empty())
    return offset;
  // The reader takes a level offset only whole in the page's "%.2f" field.
  return FieldNumberFault("Add dB", "%.2f", db);
}

int32_t SaveTurntableIrSet(plat::Hwnd page) {
  if (TurntableIrSet == nullptr) return 0;
  if (std::string refusal = TurntableIrSetSaveRefusal(); !refusal.empty()) {
    Warn(page, refusal);
    return 0;
  }
  TurntableIrSetRecord& set = *TurntableIrSet;
  if (ImpulseRefChannel != nullptr)
    std::memcpy(set.reference, ImpulseRefChannel, sizeof set.reference);
  set.header.windowWidth = float(WholeTextNumber(MlsSettings.windowWidthText));
  std::memset(set.header.unused_4, 0, sizeof set.header.unused_4);
  set.header.sampleRateIndex = float(MlsSettings.sampleRate);
  double levelOffset = 0.0;
  LevelOffsetTextFault(MlsSettings.addDbText, &levelOffset);
  set.header.levelOffsetDb = float(levelOffset);
  set.header.smoothingIndex = MlsSettings.smoothing;
  set.header.zero_20 = 0;
  set.header.zero_24 = 0;
  set.header.mlsLengthIndex = MlsSettings.length;
  set.header.startCode = FrequencyRangeCodes[0];
  set.header.stopCode = FrequencyRangeCodes[1];
  set.header.tenDegreeStride = Turntable.tenDegreeStride;
  set.header.horizontalPlane = Turntable.horizontalPlane;
  set.header.displaySource = CtaDisplaySource;
  set.header.zero_52 = 0;
  set.header.zero_56 = 0;
  SetAnsiIrFileFilter(page);
  // A file holds the impulses of the one plane its plane word names: those saved in the other
  // plane are left out of it (zeros, as a slot never saved) and named.
  const bool horizontal = Turntable.horizontalPlane == 1;
  const std::string other = TurntableOtherPlaneAngles(horizontal);
  if (other.empty()) return ChooseAndWriteAnsiIr(page);
  std::unique_ptr<TurntableIrSetRecord> planeSet(new TurntableIrSetRecord(set));
  for (int32_t slot = 0; slot < kTurntableIrSlots; ++slot)
    if (TurntableSlotHoldsOtherPlaneImpulse(slot, horizontal))
      std::fill_n(planeSet->slots[slot], kTurntableIrSamples, 0.0f);
  if (ChooseAndWriteSet(page, planeSet.get()) != 1) return 0;
  char text[768];
  std::snprintf(text, sizeof text, kOtherPlaneLeftOutOfFileText, horizontal ? "Vertical" : "Horizontal",
                other.c_str(), horizontal ? "Horizontal" : "Vertical",
                horizontal ? "Vertical" : "Horizontal");
  plat::MessageBox(page, text, kMessageTitle, plat::MbIcon::Information);
  return 1;
}

int32_t LoadTurntableIrSet(plat::Hwnd page) {
  SetAnsiIrFileFilter(page);
  if (ChooseAndReadAnsiIr(page) != 1) return 0;
  const TurntableIrSetRecord& set = *TurntableIrSet;
  MlsSettings.sampleRate = int32_t(set.header.sampleRateIndex);
  MlsSettings.smoothing = set.header.smoothingIndex;
  SmoothingSpan = SmoothingSpanOf(set.header.smoothingIndex);
  MlsSettings.length = set.header.mlsLengthIndex;
  FormatFieldNumber("%.2f", double(set.header.levelOffsetDb), MlsSettings.addDbText,
                    sizeof MlsSettings.addDbText);
  FormatFieldNumber("%.2f", double(set.header.windowWidth), MlsSettings.windowWidthText,
                    sizeof MlsSettings.windowWidthText);
  Turntable.horizontalPlane = set.header.horizontalPlane;
  // The file holds the impulses of the plane it names.
  TagTurntableSetPlane(set.header.horizontalPlane == 1);
  Turntable.tenDegreeStride = set.header.tenDegreeStride;
  CtaDisplaySource = set.header.displaySource;
  if (ImpulseRefChannel != nullptr && ImpulseInChannel != nullptr) {
    std::memcpy(ImpulseRefChannel, set.reference, sizeof set.reference);
    std::memcpy(ImpulseInChannel, set.slots[0], sizeof set.slots[0]);
    WriteImpulsePreviews(ImpulseRefChannel, ImpulseInChannel, ImpulseViewState.scrollOrigin);
  }
  if (ShowLoadedTurntableSettings != nullptr) ShowLoadedTurntableSettings(page);
  if (plat::Hwnd w = WindowHandle(kWinMlsImpulseResponse)) plat::InvalidateWindow(w, true);
  return 1;
}

}  // namespace kv
