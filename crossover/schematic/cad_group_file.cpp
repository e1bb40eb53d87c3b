// Group files. A file is read whole into a scratch image and checked (exact size, then the
// schematic check of every reader) before the paste buffer takes anything from it; a save builds the image
// in a scratch block and writes it through the atomic seam.
#include "crossover/schematic/cad_group_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"

namespace kv {

FileDialogRecord CadFileDialogRecord;

namespace {

}  // namespace

std::string CheckCadGroupImage(const CadGroupImage& image) {
  SchematicImageView view =
      ElementListView(image.elements, image.element_count, image.wires, image.wire_count);
  view.values = image.values;
  view.value_floats = kCadGroupSavedParameters;
  view.ranged_values = image.values;
  std::string fault = CheckSchematicImage(view);
  if (fault.empty() && !(image.origin_x >= -kCadCoordinateLimit &&
                         image.origin_x <= kCadCoordinateLimit &&
                         image.origin_y >= -kCadCoordinateLimit &&
                         image.origin_y <= kCadCoordinateLimit))
    fault = "Group Origin Out Of Range";
  return fault;
}

void InitCadFileDialog(plat::Hwnd owner) {
  FillFileDialogRecord(CadFileDialogRecord, owner,
                       {{"CAD Circuits (*.cad)", "*.cad"}, {"All Files (*.*)", "*.*"}}, 2048, 2048);
}

void PackCadGroupImage(const CadGroupImage& buffer, CadGroupImage& file) {
  std::memset(&file, 0, sizeof file);
  file.origin_x = buffer.origin_x;
  file.origin_y = buffer.origin_y;
  file.wire_count = buffer.wire_count;
  file.element_count = buffer.element_count;
  std::memcpy(file.wires, buffer.wires, sizeof file.wires);
  std::memcpy(file.elements, buffer.elements, sizeof file.elements);
  for (int32_t i = 0; i < kCadMaxElements; ++i)
    std::memcpy(file.values[i].parameters, buffer.values[i].parameters,
                sizeof(float) * kCadGroupSavedParameters);
}

int32_t WriteCadGroupFile(plat::Hwnd owner, const char* path) {
  auto image = std::make_unique<CadGroupImage>();
  PackCadGroupImage(CadPasteBuffer, *image);
  if (plat::WriteWholeFileAtomic(path, image.get(), sizeof *image) != plat::FileStatus::Ok) {
    WarnUser(owner, path);
    return 0;
  }
  return 1;
}

int32_t ReadCadGroupFile(plat::Hwnd owner, const char* path) {
  auto image = std::make_unique<CadGroupImage>();
  const plat::ReadResult read = plat::ReadWholeFile(path, image.get(), sizeof *image);
  if (read.status == plat::FileStatus::OpenFailed) {
    WarnUser(owner, path);
    return 0;
  }
  if (read.fileSize != kCadGroupFileSize) {
    WarnUser(owner, "This File is NOT Recognized");
    return 0;
  }
  if (read.status != plat::FileStatus::Ok || read.bytesRead != sizeof *image) {
    WarnUser(owner, path);
    return 0;
  }
  if (const std::string fault = CheckCadGroupImage(*image); !fault.empty()) {
    WarnUser(owner, fault);
    return 0;
  }
  CadGroupImage& b = CadPasteBuffer;
  b.wire_count = image->wire_count;
  b.element_count = image->element_count;
  std::memcpy(b.wires, image->wires, sizeof b.wires);
  for (int32_t i = 0; i < kCadMaxElements; ++i) {
    SetDefaultCadValueRecord(b.values[i]);
    std::memcpy(b.values[i].parameters, image->values[i].parameters,
                sizeof(float) * kCadGroupSavedParameters);
  }
  std::memcpy(b.elements, image->elements, sizeof b.elements);
  b.origin_x = image->origin_x;
  b.origin_y = image->origin_y;
  return 1;
}

int32_t LoadCadFile(plat::Hwnd owner, char* path, char* title) {
  CadFileDialogRecord.owner = owner;
  CadFileDialogRecord.flags = kChooserOpenFlags;
  const int32_t chosen = RunFileDialog(CadFileDialogRecord, false, path, title);
  if (chosen != 1) return chosen;
  return ReadCadGroupFile(owner, path);
}

int32_t SaveCadFile(plat::Hwnd owner, char* path, char* title) {
  CadFileDialogRecord.owner = owner;
  CadFileDialogRecord.flags = kChooserOverwritePrompt;
  const int32_t chosen = RunFileDialog(CadFileDialogRecord, true, path, title);
  if (chosen != 1) return chosen;
  return WriteCadGroupFile(owner, path);
}

}  // namespace kv
