// The frame's Import commands of the converters (401 to 406): each runs the converter's
// set-filter function and chooser on the frame's chooser buffers of that converter, and
// after an import (results 1, 9011, 9014, 9015) refreshes the driver editor.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kImportChooserBufferSize = 2048;

// Chooser buffers kept between commands, so that a chooser reopens on the last name.
extern char ImpImportFileName[kImportChooserBufferSize];
extern char ImpImportFileTitle[kImportChooserBufferSize];
extern char LmsImportFileName[kImportChooserBufferSize];
extern char LmsImportFileTitle[kImportChooserBufferSize];
extern char ClioImportFileName[kImportChooserBufferSize];
extern char ClioImportFileTitle[kImportChooserBufferSize];
extern char DaasImportFileName[kImportChooserBufferSize];
extern char DaasImportFileTitle[kImportChooserBufferSize];

// Each returns the chooser's result (0 when nothing was imported).
int32_t ImportImpCommand(plat::Hwnd frame);   // 401 "Import IMP SPL, Z [Ref=0dB]"
int32_t ImportLmsCommand(plat::Hwnd frame);   // 402 "Import LMS SPL, Z, TS [Ref=SPLdB]", 406
int32_t ImportClioCommand(plat::Hwnd frame);  // 403 "Import CLIO SPL, Z, TS", 404
int32_t ImportDaasCommand(plat::Hwnd frame);  // 405 "Import DAAS SPL, Z, TS"

// True when `result` is one the import tail treats as an import.
bool IsImportResult(int32_t result);

// Runs the command of `id` when it is 401 to 406; false for any other id.
bool RunImportCommand(plat::Hwnd frame, int32_t id);

}  // namespace kv
