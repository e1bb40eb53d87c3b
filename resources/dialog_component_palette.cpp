// "ComponentCADSelection": 111 x 321 dialog units. The font (Arial, 10 points) makes a dialog
// unit two pixels wide, so that the template is the 222 pixels wide the frame makes it and the
// list (42 units) starts right of the 80-pixel symbol column; the column, 640 pixels high, is
// painted over the static frame and below it inside the 672-pixel window. The two black frames come
// before the buttons they surround so that they lie beneath them. The list stops above "Draw" (a
// list shows whole rows only).
#include "resources/dialog_component_palette.h"

#include <array>

namespace kv {

namespace dialog_component_palette {

using plat::ControlDef;
using plat::ControlKind;

constexpr const char* kPaletteFontFace = "Arial";
constexpr int16_t kPaletteFontPoints = 10;

constexpr std::array<ControlDef, 21> kControls{{
    {ControlKind::Static, kPaletteSymbolFrame, "", 0, 0, 44, 316},
    {ControlKind::ListBox, kPaletteComponentList, "", 42, 1, 65, 196, plat::kCtlVScroll},
    {ControlKind::Static, kPaletteCutCopyFrame, "", 42, 256, 66, 22, plat::kCtlBorder},
    {ControlKind::Static, kPalettePasteLoadFrame, "", 42, 278, 66, 11, plat::kCtlBorder},
    {ControlKind::CheckBox, kPaletteDraw, "Draw", 43, 198, 31, 10},
    {ControlKind::CheckBox, kPaletteErase, "Erase", 75, 198, 33, 10},
    {ControlKind::Button, kPaletteUndo, "Undo", 43, 208, 31, 10},
    {ControlKind::Button, kPaletteRedo, "Redo", 77, 208, 30, 10},
    {ControlKind::CheckBox, kPaletteWipeComp, "Wipe Comp", 43, 218, 64, 10},
    {ControlKind::CheckBox, kPaletteWipeWire, "Wipe Wire", 43, 228, 64, 10},
    {ControlKind::CheckBox, kPaletteMove, "Move", 43, 238, 30, 9},
    {ControlKind::CheckBox, kPaletteGroup, "Group", 74, 238, 33, 9, plat::kCtlMultiline},
    {ControlKind::CheckBox, kPaletteAdd, "Add", 43, 247, 30, 9},
    {ControlKind::CheckBox, kPaletteCut, "Cut", 43, 257, 30, 10},
    {ControlKind::CheckBox, kPaletteCopy, "Copy", 43, 267, 30, 10},
    {ControlKind::Button, kPaletteSave, "Save", 74, 258, 32, 18},
    {ControlKind::CheckBox, kPalettePaste, "Paste", 43, 279, 30, 9},
    {ControlKind::Button, kPaletteLoad, "Load", 74, 279, 32, 9},
    {ControlKind::CheckBox, kPaletteCadNodes, "CAD Nodes", 43, 290, 64, 10},
    {ControlKind::CheckBox, kPaletteSchemNodes, "Schem Nodes", 43, 300, 64, 10},
    {ControlKind::CheckBox, kPaletteCompValues, "Comp Values", 43, 310, 64, 10},
}};

}  // namespace dialog_component_palette

const plat::DialogTemplate& ComponentCadSelectionTemplate() {
  static const plat::DialogTemplate kTemplate{"ComponentCADSelection",
                                              "Select CAD Component",
                                              0,
                                              0,
                                              111,
                                              321,
                                              dialog_component_palette::kPaletteFontFace,
                                              dialog_component_palette::kPaletteFontPoints,
                                              plat::kDlgSysMenu,
                                              dialog_component_palette::kControls};
  return kTemplate;
}

}  // namespace kv
