// Room-correction file reading and writing; the record changes only after the whole file
// was read and its range codes and values checked.
#include "data/side_files_room.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "data/side_files_io.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "records/room_correction_ranges.h"
#include "records/room_store.h"
#include "shell/frame.h"
#include "store/preferences.h"

namespace kv {

FileDialogRecord RoomFileDialogRecord;

static_assert(sizeof(RoomCorrectionRecord) == kRoomCorrectionFileSize);

namespace {

bool Finite(const float* values, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

bool TailsFinite(const RoomChannelTails& t) {
  return std::isfinite(t.highPassSlope) && std::isfinite(t.highPassHz) &&
         std::isfinite(t.lowPassHz) && std::isfinite(t.lowPassSlope);
}

// True when every float of the record (settings, delays, curves) is finite.
bool ValuesFinite(const RoomCorrectionRecord& r) {
  return std::all_of(std::begin(r.tails), std::end(r.tails), TailsFinite) &&
         Finite(r.delayMs, std::size(r.delayMs)) &&
         Finite(&r.curves[0][0], sizeof r.curves / sizeof(float)) && Finite(&r.rollOffFromHz, 1) &&
         Finite(&r.rollOffToHz, 1) && Finite(&r.rollOffDbPerDecade, 1);
}

}  // namespace

int32_t ReadRoomCorrectionFile(plat::Hwnd owner, const char* path) {
  std::vector<char> bytes;
  int64_t size = -1;
  const FileReadStatus status = ReadFileBytes(path, kRoomCorrectionFileSize, bytes, &size);
  if (status == FileReadStatus::kNotOpened || status == FileReadStatus::kReadError) {
    WarnFileName(owner, path);
    return 0;
  }
  const std::string refused = "This File is NOT Recognized";
  if (status == FileReadStatus::kTooLarge || size != kRoomCorrectionFileSize) {
    WarnMessage(owner, refused);
    return 0;
  }
  RoomCorrectionRecord loaded;
  std::memcpy(&loaded, bytes.data(), sizeof loaded);
  if (!ValidRangeCode(loaded.rangeCodes[0]) || !ValidRangeCode(loaded.rangeCodes[1])) {
    WarnMessage(owner, refused);
    return 0;
  }
  // The settings the design reads, each within the range its edit takes, named when refused.
  if (const std::string fault = RoomCorrectionValuesFault(loaded); !fault.empty()) {
    WarnMessage(owner, refused + "\n\n" + fault);
    return 0;
  }
  if (!ValuesFinite(loaded)) {
    WarnMessage(owner, refused);
    return 0;
  }
  if (RoomCorrection == nullptr) return 0;
  *RoomCorrection = loaded;
  if (loaded.rangeCodes[0] != FrequencyRangeCodes[0] ||
      loaded.rangeCodes[1] != FrequencyRangeCodes[1]) {
    plat::MessageBox(FrameWindow,
                     RangeMismatchText(FrequencyRangeCodes[0], FrequencyRangeCodes[1],
                                       loaded.rangeCodes[0], loaded.rangeCodes[1]),
                     kFrameMessageTitle, plat::MbIcon::Warning);
  }
  return 1;
}

int32_t WriteRoomCorrectionFile(plat::Hwnd owner, const char* path) {
  if (RoomCorrection == nullptr) return 0;
  if (plat::WriteWholeFileAtomic(path, RoomCorrection, sizeof(RoomCorrectionRecord)) !=
      plat::FileStatus::Ok) {
    WarnFileName(owner, path);
    return 0;
  }
  return 1;
}

void FillRoomFileDialogRecord(plat::Hwnd owner) {
  FillFileDialogRecord(RoomFileDialogRecord, owner, {{"ROOM Files (*.cor)", "*.cor"}},
                       kRoomFileNameSize, kRoomFileNameSize);
}

int32_t ChooseAndOpenRoomFile(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen = RunFileChooser(RoomFileDialogRecord, FillRoomFileDialogRecord, owner,
                                        false, file_name, file_title);
  if (chosen != 1) return chosen;
  return ReadRoomCorrectionFile(owner, file_name);
}

int32_t ChooseAndSaveRoomFile(plat::Hwnd owner, char* file_name, char* file_title) {
  const int32_t chosen = RunFileChooser(RoomFileDialogRecord, FillRoomFileDialogRecord, owner, true,
                                        file_name, file_title);
  if (chosen != 1) return chosen;
  return WriteRoomCorrectionFile(owner, file_name);
}

}  // namespace kv
