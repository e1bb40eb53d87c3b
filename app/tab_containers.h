// The ten tab containers: modeless dialogs whose tab control shows one page
// at a time, created on selection and destroyed on leaving, and which open
// and close the plot windows that belong with each page. The frame opens
// them with OpenTabContainer (tab_pages.h); each procedure returns false for
// every message.
#pragma once

#include <cstdint>

#include "enclosure/screens/enclosure_optimizer_runs.h"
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
// The series state, the result rows and their list lines: enclosure/screens/enclosure_optimizer_runs.h.
constexpr int32_t kSealedOptimizerTimer = 3028;
constexpr int32_t kVentedOptimizerTimer = 3029;
constexpr int32_t kBandpassOptimizerTimer = 3030;
constexpr uint32_t kOptimizerTickMs = 100;

// A value as the driver record takes it from the list: fixed-point with six
// decimals, cut to its first 7 characters (0.25 gives "0.25000").
void FormatOptimizerValueText(float value, char (&text)[11]);

}  // namespace kv
