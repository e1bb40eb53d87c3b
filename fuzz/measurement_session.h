// What the load-path targets of the measurement pages share: the impulse channels as regions
// a refused file must leave alone, the check that a number a file brought into a text field
// is its whole text, and the text impulse import driven through "ImportTXTIRBox".
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "fuzz/harness.h"

namespace kv::fuzz {

// The In and Ref channels whole.
void AddImpulseChannelRegions(Regions& regions);
// Regions of the channels alone, their baseline taken once.
Regions& ImpulseChannelRegions();

// Queues the typing of the three texts into "ImportTXTIRBox" and its "Import TXT File".
void QueueTxtImpulseDialog(const std::string& input, const std::string& reference,
                           const std::string& bin);

// Empty when `text` is exactly `value` printed with `format` and nothing was cut (at most ten
// characters) and a value that is not zero does not read back as zero; else what went wrong.
std::string ShownNumberFault(const char* what, const char* format, double value,
                             const char* text);

// The first non-finite value of the channels over the cleared span.
std::string NonFiniteInChannels();

// A text impulse import of a page: the input is the three texts typed into "Input",
// "Reference" and "Inserted at FFT Bin" (each a length byte and its bytes), then the file.
// `import` reads the file at the path and shows the dialog; it returns true when the
// channels were replaced. A refusal must leave the channels as they were; an import must
// leave only finite values in them.
std::string RunTextImpulseImport(const uint8_t* data, size_t size,
                                 bool (*import)(const char* path));

}  // namespace kv::fuzz
