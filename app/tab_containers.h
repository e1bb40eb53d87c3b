// The ten tab containers: modeless dialogs whose tab control shows one page
// at a time, created on selection and destroyed on leaving, and which open
// and close the plot windows that belong with each page. The frame opens
// them with OpenTabContainer (tab_pages.h); each procedure returns false for
// every message.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

struct TabContainerDef;
// The definitions of the ten containers in TabContainerId order, for
// InstallTabContainers.
const TabContainerDef* TabContainerTable();

plat::LResult TAB_Enclosure_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult EnclosureOptimizationBox(plat::Hwnd dialog, plat::Message message,
                                       plat::WParam wParam, plat::LParam lParam);
plat::LResult TAB_FEM_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);
plat::LResult TAB_DEL_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);
plat::LResult TAB_MLS_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam);
plat::LResult SystemOptimization(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);
plat::LResult Optimization(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam lParam);
plat::LResult CadPlotControlProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);
plat::LResult SystemPlotControlProc(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                    plat::LParam lParam);
plat::LResult TAB_EDITOR_Control(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                 plat::LParam lParam);

// ---- Enclosure optimizer results (owned by "EnclosureOptimizationBox") -------
constexpr int32_t kOptimizerRuns = 30;
constexpr int32_t kOptimizerResultValues = 9;
constexpr int32_t kOptimizerRowChars = 158;
constexpr int32_t kSealedOptimizerTimer = 3028;
constexpr int32_t kVentedOptimizerTimer = 3029;
constexpr int32_t kBandpassOptimizerTimer = 3030;
constexpr uint32_t kOptimizerTickMs = 100;

// 0 sealed, 1 vented, 2 band-pass: set by the page that starts a run series.
extern int32_t EnclosureOptimizerBoxType;
// Index of the next run, 0..30.
extern int32_t EnclosureOptimizerRun;
// Row last applied from the list.
extern int32_t EnclosureOptimizerSelectedRow;
// The container that owns the result list, recorded by it at initialisation
// and on every notification; the runs write their texts through it.
extern plat::Hwnd EnclosureOptimizerListOwner;

// The list line of one result row: 158 blanks; value i formatted "%.2f" and
// cut to 8 characters, starting at column c(i) plus the sum of (8 - length)
// of the values before it, c = 0, 15, 30, 45, 60, 75, 90, 105, 115. The text
// is NUL-terminated in `text` (at least 159 bytes).
void FormatOptimizerResultRow(const float values[kOptimizerResultValues], char* text, int32_t size);

// A value as the driver record takes it from the list: fixed-point with six
// decimals, cut to its first 7 characters (0.25 gives "0.25000").
void FormatOptimizerValueText(float value, char (&text)[11]);

}  // namespace kv
