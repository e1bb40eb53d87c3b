// The modal dialogs behind the MLS page's calibration and export commands:
// "EnterCreateCalibration" with "Create", "ASCII_IR_Formating" with "Export
// IR in ASCII", and "MLS_Opt_Targets" with "Target".
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace kv {

inline constexpr const char* kLinkwitzHighPassText = "HP Option NOT Applicable To Linkwitz Filters";
inline constexpr const char* kLinkwitzLowPassText = "LP Option NOT Applicable To Linkwitz Filters";
inline constexpr const char* kLinkwitzBoxTitle = "LR";
inline constexpr const char* kOptionNotImplementedText = "Option Not Implemented";

plat::LResult EnterCreateCalibration(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
plat::LResult AsciiIrFormating(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                               plat::LParam lParam);
plat::LResult MlsOptTargets(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);

// "Create" (10600): refused with both "Use It" on; otherwise the dialog, and
// on "Done" the chain into the curve that is on.
void CreateCalibrationCurve();
// "Export IR in ASCII" (10231): refused without impulses; otherwise the
// formatting dialog, then the save chooser and the writer.
void ExportImpulseAscii(int32_t page);
// "Target" (10227): the target dialog, owned by the frame.
void RunMlsTargetDialog();

}  // namespace kv
