// Turning a font description (face, cell height and average width in pixels,
// weight) into a Qt font whose metrics on a given device come out at those
// pixel sizes; the dialog fonts of templates and the base units of their
// dialog units.
#pragma once

#include <QFont>
#include <bitset>
#include <cstdint>

#include "platform/draw.h"

class QPaintDevice;

namespace plat {

QFont ResolveFont(const Font& font, QPaintDevice* device);

// The printable characters of Latin-1 (code points 0x20-0x7E and 0xA0-0xFF) that the face `font`
// resolves to on `device` draws itself, without a fallback face.
const std::bitset<256>& OwnLatin1Characters(const Font& font, QPaintDevice* device);

// The face's average character width in pixels (frequency-weighted lowercase
// and space), the measure a font's asked width is matched against.
int32_t AverageCharWidth(const QFont& font, QPaintDevice* device);

// The cell height painters lay out a text of `font` for when it differs from the cell it is drawn
// in, else 0. The bitmap sans face that "Helv" and "MS Sans Serif" name has no size below its
// 13-pixel cell (8 points): asked smaller, the face comes in that cell, and painters place their
// labels and legends for it (a label 8 pixels above the line it names, centred on it). The text
// is drawn at the size asked, centred in that cell.
int32_t LaidOutCellHeight(const Font& font);

// The font of a dialog template: its face at its size in points (96 dots per
// inch); no face means the program's dialog font, "System" the system font.
inline constexpr const char* kDefaultDialogFace = "MS Sans Serif";
inline constexpr int32_t kDefaultDialogPoints = 8;
Font DialogFontOf(const char* face, int32_t points);

// Base units of a dialog drawn in `font`: the average width of the 52 letters
// A-Z a-z (rounded) and the font's line spacing (its cell height and the face's
// line gap). A dialog unit is a quarter of
// the first horizontally and an eighth of the second vertically.
void DialogBaseUnits(const QFont& font, QPaintDevice* device, int32_t* baseX, int32_t* baseY);

}  // namespace plat
