/*
 * Keeps two float arrays in step with fixed-width text rows. Parsing carries the rows into the
 * floats, while the reset and the single-entry setter go the other way and write a float together
 * with its row. Rows changed by another route reach the floats only through a new parse.
 */
#include "room/fem/room_absorption.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace kv {

float FemAbsorptionCoefficients[kRoomAbsorptionRows];
float DelAbsorptionCoefficients[kRoomAbsorptionRows];

namespace {

// Before the records are read the arrays hold what the start-up rows say.
struct RoomAbsorptionStartValues {
  // Static storage starts at zero, which is below kMinAbsorption, so this constructor raises both
  // arrays to 0.001 during start-up.
  RoomAbsorptionStartValues() {
    std::fill(std::begin(FemAbsorptionCoefficients), std::end(FemAbsorptionCoefficients),
              kMinAbsorption);
    std::fill(std::begin(DelAbsorptionCoefficients), std::end(DelAbsorptionCoefficients),
              kMinAbsorption);
  }
} const kRoomAbsorptionStartValues;

}  // namespace

void ParseAbsorptionRows(const char (&rows)[kRoomAbsorptionRows][kRoomAbsorptionRowBytes],
                         float (&coefficients)[kRoomAbsorptionRows]) {
  for (int32_t k = 0; k < kRoomAbsorptionRows; ++k)
    coefficients[k] = AbsorptionRowCoefficient(rows[k]);
}

void ParseRoomAbsorption() {
  // A null record leaves its array as it was, with the start-up values or the last ones set.
  if (FemModel != nullptr) ParseAbsorptionRows(FemModel->absorptionRows, FemAbsorptionCoefficients);
  if (DelModel != nullptr) ParseAbsorptionRows(DelModel->absorptionRows, DelAbsorptionCoefficients);
}

void ResetAbsorptionRows(char (&rows)[kRoomAbsorptionRows][kRoomAbsorptionRowBytes],
                         float (&coefficients)[kRoomAbsorptionRows]) {
  for (int32_t k = 0; k < kRoomAbsorptionRows; ++k)
    SetNodeAbsorption(rows, coefficients, k, kMinAbsorption);
}

void SetNodeAbsorption(char (&rows)[kRoomAbsorptionRows][kRoomAbsorptionRowBytes],
                       float (&coefficients)[kRoomAbsorptionRows], int32_t row, float coefficient) {
  // Tested before both writes, so a refused row changes neither the float nor the text.
  if (row < 0 || row >= kRoomAbsorptionRows) return;
  coefficients[row] = coefficient;
  FormatAbsorptionRow(rows[row], row, coefficient);
}

}  // namespace kv
