/*
 * Loads ready-made brick shapes into the FEM model. The loaders hold data alone, blocks of cells
 * and setting texts, and pass it through Load or LoadVehicle to Apply, which clears the model,
 * marks the cells, writes the texts and refreshes the Mesh page. A list row reaches its loader
 * through the table in LoadFemPreset. Nothing is numbered here: the speaker texts name nodes by
 * the numbers the next mesh build will give, so changing a shape or the numbering order moves the
 * speakers.
 */
#include "room/fem/fem_presets.h"

#include <initializer_list>
#include <iterator>
#include <string>

#include "platform/controls.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/fem/fem_mesh.h"
#include "room/fem/fem_model_clear.h"
#include "shell/window_blocks.h"
#include "shell/window_handles.h"

namespace kv {

// The order must match `kLoaders` in LoadFemPreset, index for index; the last row has no loader.
// The node counts are those the mesh build arrives at, such as 11 x 8 x 7 = 616 for the first.
const char* const kFemLoadModelRows[kFemPresetCount + 1] = {
    "Loudspeaker (616 nodes)", "Loudspeaker (275 nodes)", "Sedan (805 nodes)",
    "Sedan (441 nodes)",       "Station Wagon (896 nodes)", "Van (812 nodes)",
    "Van (357 nodes)",         "Test Box (693 nodes)",    "Test Box (275 nodes)",
    "Example 1",               "Example 2",               "User's Model"};

namespace {

// Cells marked: layers, rows and columns, each an inclusive range.
struct Block {
  // Both ends count: columns 0-5 are six cells and seven nodes. Mark checks no range, so a block
  // must stay within layers 0-9, rows 0-17 and columns 0-21.
  int32_t layer0, layer1, row0, row1, column0, column1;
};

// Rows of one layer of a vehicle; columns 3-8.
struct Rows {
  int32_t layer, row0, row1;
};

// With a null first size Apply skips the sizes, the frequency and the mode layer together, so
// those may be null just in that case.
struct Settings {
  const char* sizes[3];  // null: unchanged
  const char* frequency;
  const char* speakers[9];
  const char* modeLayer;
};

void Mark(const Block& b) {
  for (int32_t l = b.layer0; l <= b.layer1; ++l)
    for (int32_t r = b.row0; r <= b.row1; ++r)
      for (int32_t c = b.column0; c <= b.column1; ++c) FemModel->planMarks[l][r][c] = kGridOccupied;
}

// Shows the settings in the Mesh page's boxes, when it is open.
void ShowOnMeshPage(plat::Hwnd page) {
  if (page == nullptr || !plat::IsWindow(page)) return;
  const FemModelRecord& f = *FemModel;
  plat::SetDlgItemText(page, kIdFemElementSizeX, std::string(FieldText(f.elementSizeXText)));
  plat::SetDlgItemText(page, kIdFemElementSizeY, std::string(FieldText(f.elementSizeYText)));
  plat::SetDlgItemText(page, kIdFemElementSizeZ, std::string(FieldText(f.elementSizeZText)));
  plat::SetDlgItemText(page, kIdFemElementLayer, std::string(FieldText(f.elementLayerText)));
  plat::SetDlgItemText(page, kIdFemNodeLayer, std::string(FieldText(f.nodeLayerText)));
}

// Clear, marks, grids, repaint, then the settings: all of `s` for a box or an example, only
// the speakers for a vehicle (null sizes), which keeps the sizes and the frequency it found.
int32_t Apply(plat::Hwnd page, const Block* blocks, size_t count, const Settings& s) {
  if (FemModel == nullptr) return 0;
  // Comes first because it also empties the plan marks; otherwise the old shape would remain under
  // the new one.
  ClearFemModel();
  for (size_t i = 0; i < count; ++i) Mark(blocks[i]);
  MarkFemElementsFromPlan();
  InvalidateIfOpen(kWinFemFloorPlan);
  InvalidateIfOpen(kWinFemWireMesh);
  FemModelRecord& f = *FemModel;
  if (s.sizes[0] != nullptr) {
    CopyFieldText(f.elementSizeXText, s.sizes[0]);
    CopyFieldText(f.elementSizeYText, s.sizes[1]);
    CopyFieldText(f.elementSizeZText, s.sizes[2]);
    CopyFieldText(f.pressureFrequencyText, s.frequency);
    CopyFieldText(f.modeLayerText, s.modeLayer);
    CopyFieldText(f.pressureLayerText, "2");
    CopyFieldText(f.elementLayerText, "0");
    CopyFieldText(f.nodeLayerText, "0");
    f.elementCount = 0;
    f.nodeCount = 0;
    f.nextNodeNumber = 0;
    f.nextElementNumber = 0;
  }
  for (int32_t i = 0; i < 9; ++i) CopyFieldText(f.speakerNodeTexts[i], s.speakers[i]);
  // Has to follow the clear, which sets 0. The layer maps ask for state 1 or 2, so they refuse the
  // new shape until the state becomes one of these.
  f.modelState = 9;
  f.mikeNode = 0;
  ShowOnMeshPage(page);
  return 0;
}

int32_t Load(plat::Hwnd page, std::initializer_list<Block> blocks, const Settings& s) {
  return Apply(page, blocks.begin(), blocks.size(), s);
}

// A vehicle: rows per layer, columns 3-8; speaker 1 at node 1.
int32_t LoadVehicle(plat::Hwnd page, std::initializer_list<Rows> rows) {
  static const Settings kVehicle = {
      {nullptr, nullptr, nullptr}, nullptr, {"1", "*", "*", "*", "*", "*", "*", "*", "*"}, nullptr};
  Block blocks[32];
  size_t n = 0;
  for (const Rows& r : rows)
    if (n < std::size(blocks)) blocks[n++] = {r.layer, r.layer, r.row0, r.row1, 3, 8};
  return Apply(page, blocks, n, kVehicle);
}

constexpr const char* kStars = "*";

}  // namespace

// Seven rows by six columns by ten layers make 420 elements. The nine speaker nodes form a 3 x 3
// patch on the front face, row 11: 10, 14 and 18 are columns 2-4 at node layer 1, 116, 118 and 120
// the same columns at layer 2, and 172, 174 and 176 at layer 3.
int32_t LoadFemPresetLoudspeaker616(plat::Hwnd page) {
  return Load(page, {{0, 9, 11, 17, 0, 5}},
              {{"0.080", "0.080", "0.075"},
               "68.89",
               {"10", "14", "18", "116", "118", "120", "172", "174", "176"},
               "1"});
}

int32_t LoadFemPresetLoudspeaker275(plat::Hwnd page) {
  return Load(page, {{0, 9, 14, 17, 0, 3}},
              {{"0.120", "0.120", "0.075"},
               "68.89",
               {"5", "10", "14", "51", "54", "56", "76", "79", "81"},
               "2"});
}

// Layer 0 numbers the 2 x 63 nodes of its two planes as 0-125; its last cell adds 124 and 125, so
// node 124 is the right back corner at the floor.
int32_t LoadFemPresetTestBox693(plat::Hwnd page) {
  return Load(page, {{0, 9, 10, 17, 0, 5}},
              {{"0.50", "0.55", "0.25"},
               "39.13",
               {"124", kStars, kStars, kStars, kStars, kStars, kStars, kStars, kStars},
               "2"});
}

int32_t LoadFemPresetTestBox275(plat::Hwnd page) {
  return Load(page, {{0, 9, 14, 17, 0, 3}},
              {{"0.50", "0.55", "0.25"},
               "68.89",
               {"48", kStars, kStars, kStars, kStars, kStars, kStars, kStars, kStars},
               "2"});
}

// Two blocks form an L and join by sharing the seven nodes of row 4 in each plane. Speakers 166
// and 186 are the left and right back corners at the floor, row 9.
int32_t LoadFemPresetExample1(plat::Hwnd page) {
  return Load(page, {{0, 9, 0, 3, 0, 5}, {0, 9, 4, 8, 0, 9}},
              {{"0.550", "0.611", "0.250"},
               "52.91",
               {"166", "186", kStars, kStars, kStars, kStars, kStars, kStars, kStars},
               "2"});
}

// A stepped pyramid of 962 elements and 1344 nodes, close under the limits of 1000 and 1350: a few
// more cells and the mesh build would refuse it.
int32_t LoadFemPresetExample2(plat::Hwnd page) {
  return Load(page,
              {{0, 3, 5, 17, 0, 12},
               {4, 4, 6, 16, 1, 11},
               {5, 5, 7, 15, 2, 10},
               {6, 6, 8, 14, 3, 9},
               {7, 7, 9, 13, 4, 8},
               {8, 8, 10, 12, 5, 7},
               {9, 9, 11, 11, 6, 6}},
              {{"0.50", "0.55", "0.25"},
               "52.91",
               {"1", kStars, kStars, kStars, kStars, kStars, kStars, kStars, kStars},
               "2"});
}

// Row 12 stays empty in layers 2-5, which leaves node rows 12 and 13 unconnected there; the parts
// in front and behind meet through layers 0 and 6.
int32_t LoadFemPresetSedan805(plat::Hwnd page) {
  return LoadVehicle(page, {{0, 10, 16},
                            {1, 10, 11}, {1, 15, 17},
                            {2, 8, 11}, {2, 13, 17},
                            {3, 8, 11}, {3, 13, 15},
                            {4, 8, 11}, {4, 13, 14},
                            {5, 8, 11}, {5, 13, 15},
                            {6, 5, 17},
                            {7, 6, 16},
                            {8, 7, 15},
                            {9, 8, 14}});
}

int32_t LoadFemPresetSedan441(plat::Hwnd page) {
  return LoadVehicle(page, {{0, 12, 17},
                            {1, 12, 12}, {1, 16, 17},
                            {2, 10, 12}, {2, 14, 17},
                            {3, 10, 12}, {3, 14, 15},
                            {4, 8, 17},
                            {5, 9, 16}});
}

// Rows 8 and 12 are gaps in layers 3-5, so three separate parts are joined from above by layer 6.
int32_t LoadFemPresetStationWagon896(plat::Hwnd page) {
  return LoadVehicle(page, {{0, 10, 16},
                            {1, 11, 11}, {1, 15, 17},
                            {2, 9, 11}, {2, 13, 17},
                            {3, 5, 7}, {3, 9, 11}, {3, 13, 15},
                            {4, 5, 7}, {4, 9, 11}, {4, 13, 14},
                            {5, 5, 7}, {5, 9, 11}, {5, 13, 15},
                            {6, 5, 17},
                            {7, 5, 16},
                            {8, 5, 15},
                            {9, 6, 14}});
}

int32_t LoadFemPresetVan812(plat::Hwnd page) {
  return LoadVehicle(page, {{0, 7, 16},
                            {1, 7, 16},
                            {2, 8, 17},
                            {3, 9, 17},
                            {4, 9, 17},
                            {5, 7, 17},
                            {6, 8, 17},
                            {7, 9, 17},
                            {8, 10, 17},
                            {9, 11, 16}});
}

int32_t LoadFemPresetVan357(plat::Hwnd page) {
  return LoadVehicle(page, {{0, 11, 16},
                            {1, 11, 17},
                            {2, 11, 17},
                            {3, 11, 17},
                            {4, 12, 17},
                            {5, 13, 16}});
}

int32_t LoadFemPreset(int32_t row, plat::Hwnd page) {
  using Loader = int32_t (*)(plat::Hwnd);
  static constexpr Loader kLoaders[kFemPresetCount] = {
      LoadFemPresetLoudspeaker616, LoadFemPresetLoudspeaker275, LoadFemPresetSedan805,
      LoadFemPresetSedan441,       LoadFemPresetStationWagon896, LoadFemPresetVan812,
      LoadFemPresetVan357,         LoadFemPresetTestBox693,     LoadFemPresetTestBox275,
      LoadFemPresetExample1,       LoadFemPresetExample2};
  if (row < 0 || row >= kFemPresetCount) return 0;
  return kLoaders[row](page);
}

void SelectFemLoadModel(int32_t row, plat::Hwnd page) {
  if (FemModel == nullptr || row < 0 || row > kFemUserModelRow) return;
  FemModel->loadModel = row;
  if (row < kFemPresetCount && IsOpen(kWinFemFloorPlan)) LoadFemPreset(row, page);
}

}  // namespace kv
