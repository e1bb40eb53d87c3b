// The template of the modal dialog "ImportTXTIRBox" ("TXT Impulse Response"): the length and
// point count of the text impulse file, the two multiplication factors and the FFT bin.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

constexpr int32_t kTxtIrLengthStatic = 9000;
constexpr int32_t kTxtIrPointsStatic = 9001;
constexpr int32_t kTxtIrInputEdit = 9005;
constexpr int32_t kTxtIrReferenceEdit = 9006;
constexpr int32_t kTxtIrBinEdit = 9007;
constexpr int32_t kTxtIrPrintButton = 9008;
constexpr int32_t kTxtIrImportButton = 9009;

const plat::DialogTemplate& ImportTxtIrTemplate();

}  // namespace kv
