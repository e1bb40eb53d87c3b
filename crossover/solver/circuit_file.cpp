// Circuit files. A read goes whole into the image block and is checked there (size, then the
// schematic check of every reader and the slot kinds) before the working
// schematic takes anything; a save builds the image in the same block and writes it through
// the atomic seam.
#include "crossover/solver/circuit_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "store/cad_store.h"
#include "crossover/solver/circuit_file_dialog.h"
#include "records/record_text.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr int32_t kSlotKindLast = 6;  // "Port"

// The image block of the global store, or a block of its own when the store has none.
struct ImageBlock {
  CircuitImage* image = CircuitFileImage;
  std::unique_ptr<CircuitImage> own;
  ImageBlock() {
    if (image == nullptr) {
      own = std::make_unique<CircuitImage>();
      image = own.get();
    }
  }
};

// The first value of the image that the working tables cannot take, as its message; empty
// when the schematic passes the schematic check (values included) and every slot kind fits.
std::string FirstOutOfRange(const CircuitImage& image) {
  if (std::string fault = CheckSchematicImage(SchematicBlockView(image.schematic, true));
      !fault.empty())
    return fault;
  for (const int32_t kind : image.slot_driver_kinds)
    if (kind < 0 || kind > kSlotKindLast) return OutOfRange("Driver Kind", kind, 0, kSlotKindLast);
  return {};
}

}  // namespace

void PackCircuitFileImage(CircuitImage& image) {
  std::memset(&image, 0, sizeof image);
  PackCircuitImage(image);
}

int32_t WriteCircuitFile(plat::Hwnd owner, const char* path) {
  ImageBlock block;
  PackCircuitFileImage(*block.image);
  if (plat::WriteWholeFileAtomic(path, block.image, sizeof(CircuitImage)) != plat::FileStatus::Ok) {
    WarnUser(owner, path);
    return 0;
  }
  KeepCadAsHeld();
  return 1;
}

int32_t ReadCircuitFile(plat::Hwnd owner, const char* path) {
  return ReadCircuitFile(owner, path, nullptr);
}

int32_t ReadCircuitFile(plat::Hwnd owner, const char* path, CircuitImageCheck check) {
  ImageBlock block;
  CircuitImage& image = *block.image;
  const plat::ReadResult read = plat::ReadWholeFile(path, &image, sizeof image);
  if (read.status == plat::FileStatus::OpenFailed) {
    WarnUser(owner, path);
    return 0;
  }
  if (read.fileSize != kCircuitImageSize) {
    WarnUser(owner, "This File is NOT Recognized");
    return 0;
  }
  if (read.status != plat::FileStatus::Ok || read.bytesRead != sizeof image) {
    WarnUser(owner, path);
    return 0;
  }
  std::string bad = FirstOutOfRange(image);
  if (bad.empty() && check != nullptr) bad = check(image);
  if (!bad.empty()) {
    WarnUser(owner, bad);
    return 0;
  }
  // The node texts are copied at most 10 characters and terminated, whatever the file holds.
  if (UnpackCircuitImage(image) != 0) return 0;  // counts were checked above
  KeepCadAsHeld();
  NoteCadReplaced();
  return 1;
}

void OpenCircuitFile(plat::Hwnd owner, char* path, char* title) {
  if (RunFileChooser(CircuitFileDialogRecord, InitCircuitFileDialog, owner, false, path, title) !=
      1)
    return;
  ReadCircuitFile(owner, path);
}

void SaveCircuitFile(plat::Hwnd owner, char* path, char* title) {
  if (RunFileChooser(CircuitFileDialogRecord, InitCircuitFileDialog, owner, true, path, title) != 1)
    return;
  WriteCircuitFile(owner, path);
}

}  // namespace kv
