// Group files ("*.cad"): the paste buffer saved and loaded as a raw 1,570,832-byte image
// (origin, counts, 256 wires, 256 element records, 256 value slots of which parameters 0..13
// are kept). A file of another size, or one the schematic check refuses, is refused with a
// message and leaves the paste buffer as it was.
#pragma once

#include <cstdint>
#include <string>

#include "store/cad_store.h"
#include "data/driver_choosers.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kCadGroupSavedParameters = 14;  // parameters 0..13 travel with a file

// The group files' chooser record, set up by InitCadFileDialog before each Save or Load.
extern FileDialogRecord CadFileDialogRecord;
void InitCadFileDialog(plat::Hwnd owner);

// The file image of a paste buffer: origin, counts, wires and element records as they are,
// parameters 0..13 at the head of each value slot, every other byte zero.
void PackCadGroupImage(const CadGroupImage& buffer, CadGroupImage& file);

// The reader's check of a group image: the schematic check (counts, types inside and past the
// element count, node words, pins and wire ends, parameters 0..13 finite) and the origin within
// the plane's bounds. Empty when the image may be taken, else the message.
std::string CheckCadGroupImage(const CadGroupImage& image);

// Write the paste buffer to `path` atomically; 1 when the whole file was written, else 0 after
// a warning naming the path (the old file unchanged).
int32_t WriteCadGroupFile(plat::Hwnd owner, const char* path);
// Read `path` into the paste buffer; 1 when loaded, else 0 after a warning: the path when the
// file cannot be opened or read, "This File is NOT Recognized" for another size, the count
// that is out of range otherwise. Parameters 14 and the transfer function of the value
// records take their defaults.
int32_t ReadCadGroupFile(plat::Hwnd owner, const char* path);

// The palette's Load and Save: run the chooser on the caller's 2048-byte path and title
// buffers, then read or write. The chooser's 0 when cancelled; 1 when a file was read or
// written; 0 when it was refused or could not be written.
int32_t LoadCadFile(plat::Hwnd owner, char* path, char* title);
int32_t SaveCadFile(plat::Hwnd owner, char* path, char* title);

}  // namespace kv
