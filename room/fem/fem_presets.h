// The eleven ready-made brick models of the "Load Model" list and the row that selects the
// user's own model. A preset clears the model, marks its cells, writes its settings and leaves
// the mesh to the next mesh build.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

constexpr int32_t kFemPresetCount = 11;
constexpr int32_t kFemUserModelRow = 11;

// The rows of the "Load Model" list, 0-11.
extern const char* const kFemLoadModelRows[kFemPresetCount + 1];

// Each takes the FEM Mesh page (or null while it is not open), whose size and layer boxes it
// sets, and returns 0.
int32_t LoadFemPresetLoudspeaker616(plat::Hwnd meshPage);
int32_t LoadFemPresetLoudspeaker275(plat::Hwnd meshPage);
int32_t LoadFemPresetSedan805(plat::Hwnd meshPage);
int32_t LoadFemPresetSedan441(plat::Hwnd meshPage);
int32_t LoadFemPresetStationWagon896(plat::Hwnd meshPage);
int32_t LoadFemPresetVan812(plat::Hwnd meshPage);
int32_t LoadFemPresetVan357(plat::Hwnd meshPage);
int32_t LoadFemPresetTestBox693(plat::Hwnd meshPage);
int32_t LoadFemPresetTestBox275(plat::Hwnd meshPage);
int32_t LoadFemPresetExample1(plat::Hwnd meshPage);
int32_t LoadFemPresetExample2(plat::Hwnd meshPage);

// The preset of list row 0-10.
int32_t LoadFemPreset(int32_t row, plat::Hwnd meshPage);

// A double click on list row `row`: the row is kept in `loadModel`, and its preset loaded
// while the "FEM Floor Plan" window is open. "User's Model" loads nothing.
void SelectFemLoadModel(int32_t row, plat::Hwnd meshPage);

// Controls of the FEM Mesh page the presets fill.
constexpr int32_t kIdFemElementSizeX = 2507;
constexpr int32_t kIdFemElementSizeY = 2508;
constexpr int32_t kIdFemElementSizeZ = 2509;
constexpr int32_t kIdFemNodeLayer = 2520;
constexpr int32_t kIdFemElementLayer = 2530;

}  // namespace kv
