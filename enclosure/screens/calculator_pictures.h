// What the enclosure calculators share: their pictures (a device context on a static frame of
// the dialog, filled and set up before the drawing), dotted lines, texts from one format and
// a number, the driver-record fields their edits stand for, and the selected-area copy of a
// calculator dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "records/driver_record.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Fills the client area of `frame` with `fill`, selects the black 1-pixel pen, a hollow brush,
// the small "Helv" font and transparent text, runs `draw`, then restores the context. Nothing
// for a null or destroyed window. Returns 0.
int32_t PaintCalculatorPicture(plat::Hwnd frame, plat::Colour fill, void (*draw)(plat::Dc&));

// A line of single pixels every second pixel from (x0, y0) to (x1, y1), horizontal or
// vertical.
void DottedLine(plat::Dc& dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, plat::Colour c);

// `format` with one number (snprintf); "ERROR" when the number is not finite.
std::string FormatValue(const char* format, double value);
// The first `chars` characters of "%f" of the value (a non-finite value gives "ERROR").
std::string CutValue(double value, int32_t chars = 5);

// An 11-byte decimal text of the current driver record at its byte offset; its value
// (DriverTextValue: a ranged Thiele-Small or enclosure text that its range refuses reads as
// NaN).
char* RecordText(int32_t offset);
double RecordValue(int32_t offset);
// The refusal of an edit's whole text by the range of the record text at `offset` (for a text
// without a range, by its length), or "". Nothing is stored.
std::string EditTextFault(plat::Hwnd dialog, int32_t id, int32_t offset);
// Reads an edit into the record text at `offset`. A Thiele-Small or enclosure text with a range
// is taken whole and written only when the range accepts it; else the record keeps its text
// and the refusal is returned ("Input Power 1e300 Out Of Range (1e-06-10000 W)"). Any other text
// is stored whole when it is at most 9 characters; a longer one is refused whole ("Text <text>
// Too Long (At Most 9 Characters)") and the record keeps its text.
std::string StoreEdit(plat::Hwnd dialog, int32_t id, int32_t offset);
// The text an edit of `dialog` held when it was last shown from the record or left with an
// accepted text: what a refusal puts back.
std::string& KeptEditText(plat::Hwnd dialog, int32_t id);
// StoreEdit for an edit being left or a value about to be used: accepted, the text is kept; a
// refusal is shown in a message box and the kept text, the last one accepted as a whole, is
// put back into the record and the edit. False on a refusal.
bool StoreEditOrRefuse(plat::Hwnd dialog, int32_t id, int32_t offset);
// Writes a value the calculator derives into the record text at `offset`, as
// DerivedValueText(format, value), when the text's range takes it (a text without a range
// takes any); else the refusal is shown in a message box and the record keeps its text. False
// on a refusal: a value too small to be one ("Shape 1 Height 1e-08 Out Of Range (0.001-10000
// cm)") is said, never written as 0 (not given).
bool WriteDerivedOrRefuse(plat::Hwnd dialog, int32_t offset, const char* format, double value);
// Shows the record text at `offset` in an edit and keeps it.
void ShowText(plat::Hwnd dialog, int32_t id, int32_t offset);

// The frequency axis of the calculator plots: the next grid frequency after f (steps of 1, 10,
// 100, ... by decade), and the label of f ("%.0f", "%.0fk"), or false where the axis writes none.
double NextAxisFrequency(double f);
bool AxisLabel(double start, double f, char* text, size_t size);

// The selected-area copy of a calculator dialog while the program-wide flag is set: feed it
// the left presses, mouse moves and left releases. True when it took the message.
bool TrackCalculatorAreaCopy(plat::Hwnd dialog, plat::Message message, plat::LParam lParam);
// Forgets a copy in progress (a dialog that opens starts afresh).
void ResetCalculatorAreaCopy();

}  // namespace kv
