// The template of the schematic editor's modeless palette "ComponentCADSelection"
// ("Select CAD Component"): the symbol column on the left (an empty static the palette paints
// over), the component list and the mode, undo/redo, group-file and view buttons on the right.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kPaletteSymbolFrame = 1024;
constexpr int32_t kPaletteComponentList = 1003;
constexpr int32_t kPaletteDraw = 1002;
constexpr int32_t kPaletteErase = 1001;
constexpr int32_t kPaletteUndo = 1009;
constexpr int32_t kPaletteRedo = 1010;
constexpr int32_t kPaletteWipeComp = 1008;
constexpr int32_t kPaletteWipeWire = 1016;
constexpr int32_t kPaletteMove = 1007;
constexpr int32_t kPaletteGroup = 1017;
constexpr int32_t kPaletteAdd = 1004;
constexpr int32_t kPaletteCut = 1005;
constexpr int32_t kPaletteCopy = 1011;
constexpr int32_t kPaletteSave = 1014;
constexpr int32_t kPalettePaste = 1006;
constexpr int32_t kPaletteLoad = 1015;
constexpr int32_t kPaletteCadNodes = 1012;
constexpr int32_t kPaletteSchemNodes = 1013;
constexpr int32_t kPaletteCompValues = 1018;
constexpr int32_t kPaletteCutCopyFrame = 101;
constexpr int32_t kPalettePasteLoadFrame = 102;

const plat::DialogTemplate& ComponentCadSelectionTemplate();

}  // namespace kv
