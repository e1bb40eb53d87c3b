// The three enclosure calculators in the program's dialog font. The vent calculator has its
// box row on top, the vent sketch under it, one column of inputs and results per vent kind,
// the port impedance plot at the lower left and the radiator and flared-vent results beside
// it; the shape calculator follows its table of positions; the rectangular box calculator
// has its inputs down the left and the cabinet picture filling the right.
#include "resources/dialog_enclosure_calculators.h"

#include <array>

namespace kv {

namespace dialog_enclosure_calculators {

using plat::ControlDef;
using K = plat::ControlKind;

// The pictures are drawn in pixels at about two pixels per dialog unit (the vent sketch reaches
// x = 940 in a frame of 445 units, the cabinet y = 875 in 450): the three dialogs use the
// dialog face at 12 points, whose units are 2.25 pixels.
constexpr int16_t kPicturePoints = 12;

// Gives the text the y of the edit it stands beside and moves it down 2 units, so 8 units of text
// sit inside an 11-unit edit. Callers therefore pass the row's y, not the text's own. The sum is
// an int, and brace initialisation rejects narrowing, hence the cast. The id of -1 is shared by
// the captions, so none of them can be singled out by its id.
constexpr ControlDef Label(const char* text, int16_t x, int16_t y, int16_t w = 12) {
  return {K::Static, -1, text, x, int16_t(y + 2), w, 8};
}
// The default width of 34 is built into the vent columns. With the edit at column + 9 it ends at
// column + 43, and the unit text starts at column + 45. A wider edit would run into its unit
// unless that offset grows too.
constexpr ControlDef Edit(int32_t id, int16_t x, int16_t y, int16_t w = 34) {
  return {K::Edit, id, "", x, y, w, 11, plat::kCtlBorder};
}
// Takes y as it is, without the 2-unit shift of Label, because results stand on rows of their own.
// The default width of 72 leaves 2 units free in the 74-unit pitch of the vent columns. The text
// starts empty and the id is how a result is addressed.
constexpr ControlDef Out(int32_t id, int16_t x, int16_t y, int16_t w = 72) {
  return {K::Static, id, "", x, y, w, 8};
}
// Draws only a caption and border. The controls inside are separate entries with dialog
// coordinates, not offsets from the box: the box at 256, 145 has its read-out at 260, 155. Moving
// a group means moving its contents by the same amount.
constexpr ControlDef Group(const char* text, int16_t x, int16_t y, int16_t w, int16_t h) {
  return {K::GroupBox, -1, text, x, y, w, h};
}
// Reserves a rectangle for a picture as an empty static. Unlike Out it has no default size,
// because each picture needs its own, and it carries an id so that the area can be found.
constexpr ControlDef Frame(int32_t id, int16_t x, int16_t y, int16_t w, int16_t h) {
  return {K::Static, id, "", x, y, w, h};
}
// Makes ordinary push buttons only. The default button of each dialog is written out in full in
// its table, since this helper fixes the kind to K::Button.
constexpr ControlDef Button(int32_t id, const char* text, int16_t x, int16_t y, int16_t w = 62,
                            int16_t h = 14) {
  return {K::Button, id, text, x, y, w, h};
}

// ---- "VentCalculator", 452 x 293 ----------------------------------------------------------
// Columns of the vent kinds: left edge of each.
constexpr int16_t kSingle = 4, kDouble = 78, kSquare = 152, kQuad = 226, kRadiator = 300,
                  kFlare = 374;
// The sketch frame starts at 13 and is 53 high, so it ends at 66 and the first row begins one unit
// lower. A taller sketch needs a larger value here, and the plot at y = 145 then has to move as
// well.
constexpr int16_t kTop = 67;  // first input row under the sketch
// Takes the number of edit rows and static rows above the wanted row, not a row index. An edit row
// is 11 units plus a gap of 1, a static row 8 plus 1. Row(2, 1) is 67 + 24 + 9 = 100. The deepest
// entry is Row(2, 5) = 67 + 24 + 45 = 136, which ends at 144, one unit above the plot, so one more
// row in the square vent column would overlap it.
constexpr int16_t Row(int16_t edits, int16_t statics) {
  return int16_t(kTop + 12 * edits + 9 * statics);
}

// The first entry is spelled out because it needs id 10 and an unshifted y. The flared-vent column
// has two-letter captions, so its edits start at column + 15 and its units at column + 51 instead
// of 9 and 45. There each edit is followed by its inch read-out, so both arguments of Row grow
// down the column. The right-hand results end at 372 + 78 = 450, inside the width of 452.
// std::to_array takes the length from the list, so entries can be added without a count.
constexpr auto kVent = std::to_array<ControlDef>({
    {K::Static, 10, "Mandatory Parameters:", 5, 3, 84, 8},
    Label("Vb1", 92, 0, 14),
    Edit(kVentVb1, 107, 0),
    Label("lt", 143, 0, 10),
    Label("Fb1", 158, 0, 14),
    Edit(kVentFb1, 173, 0),
    Label("Hz", 209, 0, 12),
    Label("Vb2", 228, 0, 14),
    Edit(kVentVb2, 243, 0),
    Label("lt", 279, 0, 10),
    Label("Fb2", 294, 0, 14),
    Edit(kVentFb2, 309, 0),
    Label("Hz", 345, 0, 12),
    Frame(kVentSketch, 4, 13, 445, 53),
    // Single vent.
    Label("d", kSingle, Row(0, 0), 8),
    Edit(kVentSingleD, kSingle + 9, Row(0, 0)),
    Label("mm", kSingle + 45, Row(0, 0), 16),
    Out(kVentInSingleD, kSingle, Row(1, 0)),
    Out(kVentSingleL, kSingle, Row(1, 1)),
    Out(kVentSingleVol, kSingle, Row(1, 2)),
    Out(kVentSingleDmin, kSingle, Row(1, 3)),
    Out(kVentInSingleL, kSingle, Row(1, 4)),
    Out(kVentInSingleDmin, kSingle, Row(1, 5)),
    Out(kVentInSingleVol, kSingle, Row(1, 6)),
    // Two vents.
    Label("d", kDouble, Row(0, 0), 8),
    Edit(kVentDoubleD, kDouble + 9, Row(0, 0)),
    Label("mm", kDouble + 45, Row(0, 0), 16),
    Out(kVentInDoubleD, kDouble, Row(1, 0)),
    Out(kVentDoubleL, kDouble, Row(1, 1)),
    Out(kVentDoubleVol, kDouble, Row(1, 2)),
    Out(kVentInDoubleL, kDouble, Row(1, 3)),
    Out(kVentInDoubleVol, kDouble, Row(1, 4)),
    // Square vent.
    Label("X", kSquare, Row(0, 0), 8),
    Edit(kVentSquareX, kSquare + 9, Row(0, 0)),
    Label("mm", kSquare + 45, Row(0, 0), 16),
    Label("Y", kSquare, Row(1, 0), 8),
    Edit(kVentSquareY, kSquare + 9, Row(1, 0)),
    Label("mm", kSquare + 45, Row(1, 0), 16),
    Out(kVentInSquareX, kSquare, Row(2, 0)),
    Out(kVentInSquareY, kSquare, Row(2, 1)),
    Out(kVentSquareL, kSquare, Row(2, 2)),
    Out(kVentSquareVol, kSquare, Row(2, 3)),
    Out(kVentInSquareL, kSquare, Row(2, 4)),
    Out(kVentInSquareVol, kSquare, Row(2, 5)),
    // Four vents.
    Label("d", kQuad, Row(0, 0), 8),
    Edit(kVentQuadD, kQuad + 9, Row(0, 0)),
    Label("mm", kQuad + 45, Row(0, 0), 16),
    Out(kVentInQuadD, kQuad, Row(1, 0)),
    Out(kVentQuadL, kQuad, Row(1, 1)),
    Out(kVentQuadVol, kQuad, Row(1, 2)),
    Out(kVentInQuadL, kQuad, Row(1, 3)),
    Out(kVentInQuadVol, kQuad, Row(1, 4)),
    // Passive radiator diameter.
    Label("d", kRadiator, Row(0, 0), 8),
    Edit(kVentRadiatorD, kRadiator + 9, Row(0, 0)),
    Label("cm", kRadiator + 45, Row(0, 0), 16),
    Out(kVentInRadiatorD, kRadiator, Row(1, 0)),
    // Flared vent radii and count.
    Label("Rm", kFlare, Row(0, 0), 14),
    Edit(kVentFlareRm, kFlare + 15, Row(0, 0)),
    Label("mm", kFlare + 51, Row(0, 0), 16),
    Out(kVentInFlareRm, kFlare, Row(1, 0)),
    Label("Rt", kFlare, Row(1, 1), 14),
    Edit(kVentFlareRt, kFlare + 15, Row(1, 1)),
    Label("mm", kFlare + 51, Row(1, 1), 16),
    Out(kVentInFlareRt, kFlare, Row(2, 1)),
    Label("Rf", kFlare, Row(2, 2), 14),
    Edit(kVentFlareRf, kFlare + 15, Row(2, 2)),
    Label("mm", kFlare + 51, Row(2, 2), 16),
    Out(kVentInFlareRf, kFlare, Row(3, 2)),
    Label("Qty", kFlare, Row(3, 3), 14),
    Edit(kVentFlareQty, kFlare + 15, Row(3, 3)),
    // Port impedance plot.
    Frame(kVentPlot, 4, 145, 247, 146),
    // Radiator results.
    Group("PR Mass For Above 'd'", 256, 145, 112, 21),
    Out(kVentPrMd, 260, 155, 104),
    Group("Md Distribution for Above 'Fb'", 256, 168, 112, 48),
    Out(kVentPrMech, 260, 178, 104),
    Out(kVentPrAir, 260, 187, 104),
    Out(kVentPrCompliance, 260, 196, 104),
    Out(kVentPrTotal, 260, 205, 104),
    Group("Checks for Fb and Fp", 256, 218, 112, 30),
    Out(kVentPrCheckFp, 260, 228, 104),
    Out(kVentPrCheckFb, 260, 237, 104),
    // Flared vent results.
    Out(kVentFlareSingle, 372, 148, 78),
    Out(kVentFlareDouble, 372, 157, 78),
    Out(kVentFlareVolume, 372, 166, 78),
    Out(kVentInFlareSingle, 372, 178, 78),
    Out(kVentInFlareDouble, 372, 187, 78),
    Out(kVentInFlareVolume, 372, 196, 78),
    // Buttons.
    Button(kVentExample, " Example ", 256, 254),
    {K::DefButton, plat::kIdOk, "Calculate Vb1", 322, 254, 62, 14},
    Button(kVentCalculateVb2, "Calculate Vb2", 388, 254),
    Button(kVentPrint, "Print", 256, 272),
    Button(kVentCopy, "Copy", 322, 272),
    Button(plat::kIdCancel, "Exit", 388, 272),
});

// ---- "EnclosureCalculator", 408 x 158 -----------------------------------------------------
constexpr ControlDef ShapeEdit(int32_t id, int16_t x, int16_t y) {
  // Names the width instead of relying on the default in Edit, so a change to that default leaves
  // this dialog alone. The table gives captions a y one less than their edit: caption 73 is drawn
  // at 75, one unit below the top of the edit at 74.
  return Edit(id, x, y, 34);
}

// Positions here are plain numbers, so a new input means shifting the entries below it by hand.
// Inputs in a shape's column are 13 units apart. The horn captions are written out instead of
// using Label, because Label would push them 2 units below the Out values that share their y.
// Space is tight between columns: the shape 5 result ends at 265 + 44 = 309 and the horn captions
// beside it start at 310.
constexpr auto kShapes = std::to_array<ControlDef>({
    {K::Static, 10, "Mandatory Parameters:", 5, 3, 84, 8},
    Label("Vb1", 102, 0, 14),
    Edit(kShapeVb1, 117, 2, 34),
    Label("lt", 153, 0, 10),
    Label("Vb2", 172, 0, 14),
    Edit(kShapeVb2, 187, 2, 34),
    Label("lt", 223, 0, 10),
    Frame(kShapeSketch, 3, 17, 401, 55),
    // Shape 1.
    Label("w", 7, 73, 9),
    ShapeEdit(kShape1W, 17, 74),
    Label("cm", 53, 73, 12),
    Label("h", 7, 86, 9),
    ShapeEdit(kShape1H, 17, 87),
    Label("cm", 53, 86, 12),
    Out(kShape1Result, 5, 102, 62),
    // Shape 2.
    Label("w1", 70, 73, 11),
    ShapeEdit(kShape2W1, 82, 74),
    Label("h", 70, 86, 11),
    ShapeEdit(kShape2H, 82, 87),
    Label("d", 70, 99, 11),
    ShapeEdit(kShape2D, 82, 100),
    Out(kShape2Result, 70, 115, 62),
    // Shape 3.
    Label("w", 135, 73, 11),
    ShapeEdit(kShape3W, 147, 74),
    Label("h", 135, 86, 11),
    ShapeEdit(kShape3H, 147, 87),
    Label("d1", 135, 99, 11),
    ShapeEdit(kShape3D1, 147, 100),
    Label("d2", 135, 112, 11),
    ShapeEdit(kShape3D2, 147, 113),
    Out(kShape3Result, 135, 128, 64),
    // Shape 4.
    Label("h", 201, 73, 8),
    ShapeEdit(kShape4H, 209, 74),
    Out(kShape4ResultW, 201, 89, 62),
    Out(kShape4ResultX, 201, 102, 62),
    // Shape 5.
    Label("d", 260, 73, 8),
    ShapeEdit(kShape5D, 268, 74),
    Out(kShape5Result, 265, 89, 44),
    // Horn.
    {K::Static, -1, "Length [m]:", 330, 75, 44, 8},
    Out(kHornLength, 375, 75, 30),
    {K::Static, -1, "Throat St [m^2]:", 310, 88, 64, 8},
    Out(kHornThroat, 375, 88, 30),
    {K::Static, -1, "Mouth Sm [m^2]:", 310, 101, 64, 8},
    Out(kHornMouth, 375, 101, 30),
    {K::Static, -1, "Flare Constant:", 310, 114, 64, 8},
    Out(kHornFlare, 375, 114, 30),
    {K::Static, -1, "Expansion:", 298, 127, 40, 8},
    Out(kHornExpansion, 340, 127, 64),
    {K::Static, -1, "St/Sd:", 340, 140, 34, 8},
    Out(kHornRatio, 375, 140, 30),
    {K::DefButton, plat::kIdOk, "Calculate", 7, 130, 50, 25},
    Button(kShapeExample, " Example ", 67, 140, 36, 14),
    Button(plat::kIdCancel, "Cancel", 106, 140, 36, 14),
    Button(kShapePrint, "Print", 145, 140, 36, 14),
    Button(kShapeCopy, "Copy", 184, 140, 36, 14),
});

// ---- "RectangularBoxCalculator", 500 x 450 -------------------------------------------------
constexpr int16_t kLeftW = 84;  // width of the input column
// Sizes the box from its row count: 12 units for caption and margins plus 13 per row. The four-row
// box at 29 is 12 + 52 = 64 high and ends at 93, and the next starts at 95. The count must match
// the highest row used inside plus one, and a changed count moves the groups that follow.
constexpr ControlDef BoxGroup(const char* text, int16_t y, int16_t rows) {
  return Group(text, 2, y, kLeftW, int16_t(12 + 13 * rows));
}
// Here y is the top of the surrounding group and row counts from 0 within it. For the group at 29,
// row 2 gives 29 + 10 + 26 = 65, and Label then lowers the text to 67.
constexpr ControlDef BoxLabel(const char* text, int16_t y, int16_t row) {
  return Label(text, 6, int16_t(y + 10 + 13 * row), 10);
}
// Uses the same row formula as BoxLabel, so caption and edit line up only if both get the same y
// and row. The bottom row's edit ends 4 units above the group's border: for one row, y + 21
// against y + 25.
constexpr ControlDef BoxEdit(int32_t id, int16_t y, int16_t row) {
  return Edit(id, 18, int16_t(y + 10 + 13 * row), 40);
}
// Starts 3 units after the edit, which ends at 18 + 40 = 58, and stops at 75, inside the group's
// right edge at 86.
constexpr ControlDef BoxUnit(const char* text, int16_t y, int16_t row) {
  return Label(text, 61, int16_t(y + 10 + 13 * row), 14);
}
// A bar takes a whole row of its own below the edit it belongs to, so it counts towards the rows
// given to BoxGroup. In the group at 29, row 1 puts it at 52, and its height of 9 ends it at 61,
// before the next row at 65.
constexpr ControlDef BoxBar(int32_t id, int16_t y, int16_t row) {
  return {K::ScrollBar, id, "", 6, int16_t(y + 10 + 13 * row), 76, 9};
}

// Each entry repeats the y of its group, so moving a group means changing that number in all of
// its lines. "Box Front Face" needs four rows because width edit, width bar, height edit and
// height bar alternate. The picture starts at 88, 2 units right of the groups, and 88 + 412
// reaches the full dialog width of 500.
constexpr auto kBox = std::to_array<ControlDef>({
    BoxGroup("Enclosure Volume", 2, 1),
    BoxEdit(kBoxVolume, 2, 0),
    BoxUnit("lt", 2, 0),
    BoxGroup("Box Front Face", 29, 4),
    BoxLabel("W", 29, 0),
    BoxEdit(kBoxWidth, 29, 0),
    BoxUnit("cm", 29, 0),
    BoxBar(kBoxWidthBar, 29, 1),
    BoxLabel("H", 29, 2),
    BoxEdit(kBoxHeight, 29, 2),
    BoxUnit("cm", 29, 2),
    BoxBar(kBoxHeightBar, 29, 3),
    BoxGroup("Brace Dimensions", 95, 2),
    BoxLabel("X", 95, 0),
    BoxEdit(kBoxBraceX, 95, 0),
    BoxUnit("cm", 95, 0),
    BoxLabel("Y", 95, 1),
    BoxEdit(kBoxBraceY, 95, 1),
    BoxUnit("cm", 95, 1),
    BoxGroup("Wall Thickness", 135, 1),
    BoxEdit(kBoxWall, 135, 0),
    BoxUnit("cm", 135, 0),
    BoxGroup("Driver+Extra Volume", 162, 1),
    BoxEdit(kBoxDriverVolume, 162, 0),
    BoxUnit("lt", 162, 0),
    BoxGroup("Driver Cut-out Radius", 189, 1),
    BoxEdit(kBoxCutoutRadius, 189, 0),
    BoxUnit("cm", 189, 0),
    BoxGroup("Port 1 Location", 216, 2),
    BoxLabel("X", 216, 0),
    BoxEdit(kBoxPort1X, 216, 0),
    BoxUnit("cm", 216, 0),
    BoxLabel("Y", 216, 1),
    BoxEdit(kBoxPort1Y, 216, 1),
    BoxUnit("cm", 216, 1),
    BoxGroup("Port 2 Location", 256, 2),
    BoxLabel("X", 256, 0),
    BoxEdit(kBoxPort2X, 256, 0),
    BoxUnit("cm", 256, 0),
    BoxLabel("Y", 256, 1),
    BoxEdit(kBoxPort2Y, 256, 1),
    BoxUnit("cm", 256, 1),
    {K::DefButton, plat::kIdOk, "Calculate", 4, 300, 80, 14},
    Button(kBoxExample, " Example ", 4, 318, 80),
    Button(plat::kIdCancel, "Done", 4, 336, 80),
    Button(kBoxPrint, "Print", 4, 354, 80),
    Frame(kBoxPicture, 88, 0, 412, 450),
});

}  // namespace dialog_enclosure_calculators

// The template is a function-local static: it is built on the first call, which the language makes
// safe across threads, and later calls return the same object. The size of 452 x 293 has to hold
// kVent, whose plot ends lowest at 145 + 146 = 291.
const plat::DialogTemplate& VentCalculatorTemplate() {
  static const plat::DialogTemplate t{"VentCalculator",
                                      "Vent/PR Calculator",
                                      10,
                                      10,
                                      452,
                                      293,
                                      "",
                                      dialog_enclosure_calculators::kPicturePoints,
                                      plat::kDlgSysMenu,
                                      dialog_enclosure_calculators::kVent};
  return t;
}
// Uses the same once-only construction as the vent template. The height of 158 leaves 3 units
// under the Calculate button, which ends at 130 + 25 = 155, and the sketch ends 4 units short of
// the right edge.
const plat::DialogTemplate& EnclosureCalculatorTemplate() {
  static const plat::DialogTemplate t{"EnclosureCalculator",
                                      "Enclosure Calculator",
                                      10,
                                      10,
                                      408,
                                      158,
                                      "",
                                      dialog_enclosure_calculators::kPicturePoints,
                                      plat::kDlgSysMenu,
                                      dialog_enclosure_calculators::kShapes};
  return t;
}
// The size is tied to the last entry of kBox, whose picture frame fills the dialog to 500 across
// and 450 down. Change both together, or the frame is cut off or leaves a bare strip.
const plat::DialogTemplate& RectangularBoxCalculatorTemplate() {
  static const plat::DialogTemplate t{"RectangularBoxCalculator",
                                      "Rectangular Enclosure Dimensions",
                                      0,
                                      0,
                                      500,
                                      450,
                                      "",
                                      dialog_enclosure_calculators::kPicturePoints,
                                      plat::kDlgSysMenu,
                                      dialog_enclosure_calculators::kBox};
  return t;
}

}  // namespace kv
