// Circuit files ("*.cir"): the whole schematic (counts, value records with their transfer
// tables, wires, joints, element records, optimise flags and the ten trace slots) as one raw
// 2,096,612-byte CircuitImage, recognised by its size alone. A file of another size, or one
// whose counts, node numbers, element types or slot kinds lie outside the tables, is refused
// with a message and the schematic keeps what it had.
#pragma once

#include <cstdint>
#include <string>

#include "records/circuit_image.h"
#include "platform/window.h"

namespace kv {

// The file image of the working schematic: the schematic and the trace slots as they are, the
// node texts cut at their NUL, every other byte (reserved words, the undo words, the tail) 0.
void PackCircuitFileImage(CircuitImage& image);

// Writes the working schematic to `path` atomically; 1 when written, else 0 after a warning
// whose text is the path (the old file unchanged).
int32_t WriteCircuitFile(plat::Hwnd owner, const char* path);

// Reads `path` and replaces the working schematic and the trace slots' texts, kinds and ON
// flags; 1 when replaced. 0 after a warning: the path when the file cannot be opened or read,
// "This File is NOT Recognized" for another size, the value out of range otherwise; nothing
// has changed then. Wire selection states, the slots' polar angle indexes and the undo images
// are left as they are; nothing is solved or repainted.
int32_t ReadCircuitFile(plat::Hwnd owner, const char* path);

// The same for a caller that takes more of the image than the schematic check covers (the
// codes its own dialog lists): `check` sees the image after the schematic check and returns
// the refusal's message, or empty; a refusal warns and changes nothing, as above.
using CircuitImageCheck = std::string (*)(const CircuitImage& image);
int32_t ReadCircuitFile(plat::Hwnd owner, const char* path, CircuitImageCheck check);

// Run the chooser on the caller's 2048-byte path and title buffers and, when a file was
// chosen, read or write it. Cancel does nothing.
void OpenCircuitFile(plat::Hwnd owner, char* path, char* title);
void SaveCircuitFile(plat::Hwnd owner, char* path, char* title);

}  // namespace kv
