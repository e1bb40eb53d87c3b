// The per-node absorption of both room models' Mesh pages: the list of the record's 1,350 rows,
// "Reset", and the modal "Enter Absorption Coefficient" ("FEMmatrixDumping") that a double click
// on a row opens, owned by the main frame. The dialog takes the row's coefficient, keeps its
// absolute value within 0.001..1, stores it into the model's array and rewrites the row.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

enum class RoomModelKind : int32_t { Fem, Del };

// The row the dialog edits, one per model.
extern int32_t FemAbsorptionRow;
extern int32_t DelAbsorptionRow;

// The dialog procedures of "FEMmatrixDumping" for each model.
plat::LResult EnterFemNodeAbsorption(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam lParam);
plat::LResult EnterDelNodeAbsorption(plat::Hwnd dialog, plat::Message message,
                                     plat::WParam wParam, plat::LParam lParam);

// The page's list filled with the model's rows and the model's array parsed from them.
void ShowNodeAbsorptionRows(plat::Hwnd page, int32_t listId, RoomModelKind model);
// A double click on the list: the caret row edited in the dialog, then shown again.
void EditNodeAbsorption(plat::Hwnd page, int32_t listId, RoomModelKind model);
// "Reset": every row and coefficient 0.001, the list filled again.
void ResetNodeAbsorption(plat::Hwnd page, int32_t listId, RoomModelKind model);

}  // namespace kv
