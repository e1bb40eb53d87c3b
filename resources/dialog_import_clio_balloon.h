// The template of the modal dialog "ImportClioBaloonBox" ("CLIO Directivity Baloon File
// Importer"): the CLIO converter's statistics, corrections, preview, column choices and
// "Amplitude", plus the plane of the file search, "Auto Repair", the two name lists, the
// search-result area and the buttons that search and load a series.
#pragma once

#include <cstdint>

#include "platform/dialog.h"
#include "resources/dialog_import_column.h"

namespace kv {

constexpr int32_t kClioSearchArea = 7058;
constexpr int32_t kClioHorizontalCaption = 8998;
constexpr int32_t kClioVerticalCaption = 8999;
constexpr int32_t kClioGetFileNamesButton = 9020;
constexpr int32_t kClioHorizontalCheck = 9021;
constexpr int32_t kClioVerticalCheck = 9022;
constexpr int32_t kClioHorizontalList = 9023;
constexpr int32_t kClioVerticalList = 9024;
constexpr int32_t kClioLoadHorizontalButton = 9025;
constexpr int32_t kClioLoadVerticalButton = 9026;
constexpr int32_t kClioAutoRepairCheck = 9027;

// The search-result area's rectangle in dialog units.
constexpr plat::Rect kClioSearchAreaUnits = {416, 182, 416 + 220, 182 + 200};

const plat::DialogTemplate& ImportClioBaloonTemplate();

}  // namespace kv
