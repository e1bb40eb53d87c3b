// The template of the modal dialog "ExportKVBaloonData" ("Kelvanora ANSI Directivity File
// Exporter"): the export's folder and root, the file being written, the last values written,
// the plane and source choices, "Export" and "EXIT".
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kDirExportPathStatic = 9001;
constexpr int32_t kDirExportRootStatic = 9003;
constexpr int32_t kDirExportFileStatic = 9005;
constexpr int32_t kDirExportFrequencyStatic = 9006;
constexpr int32_t kDirExportLevelStatic = 9007;
constexpr int32_t kDirExportPhaseStatic = 9008;
constexpr int32_t kDirExportButton = 9009;
constexpr int32_t kDirExportHorizontalCheck = 9021;
constexpr int32_t kDirExportVerticalCheck = 9022;
constexpr int32_t kDirExportDriverCheck = 9028;
constexpr int32_t kDirExportProjectCheck = 9029;

const plat::DialogTemplate& ExportKVBaloonDataTemplate();

}  // namespace kv
