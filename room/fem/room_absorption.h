// The per-node absorption coefficients the sweeps read, one array per room model, kept in step
// with the rows of the model's record: parsed from the rows at start-up and after a file is read,
// reset with them, and each entry rewritten with its row by the absorption dialog.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/room_store.h"

namespace kv {

extern float FemAbsorptionCoefficients[kRoomAbsorptionRows];
extern float DelAbsorptionCoefficients[kRoomAbsorptionRows];

constexpr float kMinAbsorption = 0.001f;
constexpr float kMaxAbsorption = 1.0f;

// Every coefficient from its row (the number from column 6).
void ParseAbsorptionRows(const char (&rows)[kRoomAbsorptionRows][kRoomAbsorptionRowBytes],
                         float (&coefficients)[kRoomAbsorptionRows]);
// Both models' arrays from their records (nothing for a record not allocated).
void ParseRoomAbsorption();
// Every row rewritten with 0.001 and every coefficient 0.001.
void ResetAbsorptionRows(char (&rows)[kRoomAbsorptionRows][kRoomAbsorptionRowBytes],
                         float (&coefficients)[kRoomAbsorptionRows]);
// Node `row`'s coefficient set, its row rewritten. Nothing for a row outside the table.
void SetNodeAbsorption(char (&rows)[kRoomAbsorptionRows][kRoomAbsorptionRowBytes],
                       float (&coefficients)[kRoomAbsorptionRows], int32_t row, float coefficient);

}  // namespace kv
