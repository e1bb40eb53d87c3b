// The templates of the three column converters "ImportImpBox", "ImportLmsBox" and
// "ImportClioBox" (480 x 177 dialog units, Times New Roman 10): file statistics, the
// correction factors, the first-lines preview, the column choices and the import buttons.
#pragma once

#include <cstdint>

#include "platform/dialog.h"

namespace kv {

// Control ids shared by the converter templates (the DAAS template uses the first ones).
constexpr int32_t kImportLengthReadout = 9000;
constexpr int32_t kImportFrequencyReadout = 9001;
constexpr int32_t kImportMagnitudeReadout = 9002;
constexpr int32_t kImportPhaseReadout = 9003;
constexpr int32_t kImportDelayEdit = 9005;
constexpr int32_t kImportScaleEdit = 9006;
constexpr int32_t kImportEfficiencyEdit = 9007;
constexpr int32_t kImportPrintButton = 9008;
constexpr int32_t kImportAmplitudeButton = 9009;  // DAAS: SPL "Magnitude"
constexpr int32_t kImportImpedanceButton = 9010;  // DAAS: impedance "Magnitude"
constexpr int32_t kImportClioThieleSmallButton = 9011;
constexpr int32_t kImportDaasSplPhaseButton = 9012;
constexpr int32_t kImportDaasImpedancePhaseButton = 9013;
constexpr int32_t kImportDaasThieleSmallButton = 9014;
constexpr int32_t kImportLmsThieleSmallButton = 9015;
constexpr int32_t kImportPreviewStatic = 7050;
constexpr int32_t kImportEraseLinesEdit = 7051;
constexpr int32_t kImportIncludeColumn1 = 7052;  // .. 7056 for column 5
constexpr int32_t kImportTotalColumnsEdit = 7057;

// The preview static's rectangle in dialog units.
constexpr plat::Rect kImportPreviewUnits = {4, 4, 4 + 311, 4 + 149};

const plat::DialogTemplate& ImportImpTemplate();
const plat::DialogTemplate& ImportLmsTemplate();
const plat::DialogTemplate& ImportClioTemplate();

}  // namespace kv
