// The small dialogs of the data subsystem: the text impulse import "ImportTXTIRBox" (factors
// and FFT bin of an impulse read from a text file by the MLS or ESS page) and the notes
// editors "ProjectNotes" (the first project record's notes) and "DriverNotes" (the current
// driver's notes).
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

// Ranges of the typed values: factors within 1e-6 .. 1,000,000, the bin a whole number within
// 0..100,000. A typed text outside them is refused ("Input Factor 0 Out Of Range
// (1e-06-1e+06)"); the limits keep a value given by other means within them (factors below 1e-6
// become 1.0, above 1,000,000 become 1,000,000).
constexpr double kTxtIrMinFactor = 1e-6;
constexpr double kTxtIrMaxFactor = 1000000.0;
constexpr int32_t kTxtIrMaxBin = 100000;
float LimitTxtIrFactor(double typed);
int32_t LimitTxtIrBin(double typed);

// Result 1: TxtImpulseImportValues hold the values typed; 0 cancelled.
plat::LResult ImportTXTIRBox(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam);
// Runs "ImportTXTIRBox" modally; its result.
int32_t RunImportTxtIrDialog(plat::Hwnd owner);

// Notes texts hold at most 1,019 characters and the terminator; line breaks are stored as
// CR LF (a lone LF from the edit becomes CR LF) and shown as the edit's own line breaks.
constexpr int32_t kNotesTextSize = 1020;
std::string NotesForEdit(const char* field);
void StoreNotes(char* field, const std::string& edited);

// Result 1 when closed with "Done"; Escape and the close box do nothing.
plat::LResult ProjectNotes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);
plat::LResult DriverNotes(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                          plat::LParam lParam);
// Run the modal dialogs; their result.
int32_t RunProjectNotesDialog(plat::Hwnd owner);
int32_t RunDriverNotesDialog(plat::Hwnd owner);

}  // namespace kv
