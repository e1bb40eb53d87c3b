#include "resources/dialog_mls_calibration.h"

#include <array>

namespace kv {
namespace dialog_mls_calibration {

using plat::ControlDef;
using K = plat::ControlKind;
constexpr uint32_t kList = plat::kCtlVScroll;
constexpr uint32_t kGroup = plat::kCtlGroup;

// One section: a group box, two lists side by side and the three edits.
constexpr int16_t kSectionHeight = 86;
constexpr std::array<const char*, 5> kSectionNames = {
    "High-Pass Section", "Low-Pass Section 1", "Low-Pass Section 2", "Low-Pass Section 3",
    "Low-Pass Section 4"};

constexpr std::array<ControlDef, 5 * 11 + 3> CreateCalibrationControls() {
  std::array<ControlDef, 5 * 11 + 3> c{};
  size_t n = 0;
  for (int16_t s = 0; s < 5; ++s) {
    const CalibrationSectionIds& id = kCalibrationSectionIds[s];
    const int16_t y = int16_t(4 + s * kSectionHeight);
    c[n++] = {K::GroupBox, 0, kSectionNames[size_t(s)], 4, y, 234, int16_t(kSectionHeight - 4)};
    c[n++] = {K::Static, 0, "Filter Type", 10, int16_t(y + 10), 70, 9};
    c[n++] = {K::ListBox, id.type, "", 10, int16_t(y + 20), 78, 58, kList};
    c[n++] = {K::Static, 0, "Filter Configuration", 92, int16_t(y + 10), 80, 9};
    c[n++] = {K::ListBox, id.configuration, "", 92, int16_t(y + 20), 78, 58, kList};
    c[n++] = {K::Static, 0, "Cut-Off Hz", 176, int16_t(y + 10), 56, 9};
    c[n++] = {K::Edit, id.cutoff, "", 176, int16_t(y + 20), 56, 12};
    c[n++] = {K::Static, 0, "Q", 176, int16_t(y + 34), 56, 9};
    c[n++] = {K::Edit, id.q, "", 176, int16_t(y + 44), 56, 12};
    c[n++] = {K::Static, 0, "Gain / Slope", 176, int16_t(y + 58), 56, 9};
    c[n++] = {K::Edit, id.gain, "", 176, int16_t(y + 68), 56, 12};
  }
  const int16_t y = int16_t(4 + 5 * kSectionHeight);
  c[n++] = {K::CheckBox, kIdInvertResponse, "Invert Response", 10, y, 90, 12};
  c[n++] = {K::Button, plat::kIdCancel, "Cancel", 130, y, 50, 14};
  c[n++] = {K::DefButton, plat::kIdOk, "Done", 186, y, 50, 14};
  return c;
}

constexpr auto kCreateControls = CreateCalibrationControls();

constexpr std::array<ControlDef, 10> kAsciiControls{{
    {K::GroupBox, 0, "Layout", 4, 2, 92, 40},
    {K::RadioButton, kIdAsciiSingleColumn, "Single Column", 10, 12, 80, 12, kGroup},
    {K::RadioButton, kIdAsciiMlssaStyle, "MLSSA Style ", 10, 26, 80, 12},
    {K::GroupBox, 0, "Normalize By", 100, 2, 96, 58},
    {K::CheckBox, kIdAsciiNormalize, "Normalize", 106, 12, 80, 12, kGroup},
    {K::Static, 0, "MLS", 106, 28, 22, 9},
    {K::Edit, kIdAsciiMlsMaximum, "", 130, 27, 60, 12},
    {K::Static, 0, "ESS", 106, 43, 22, 9},
    {K::Edit, kIdAsciiEssMaximum, "", 130, 42, 60, 12},
    {K::DefButton, plat::kIdOk, "Done", 24, 46, 50, 14},
}};

constexpr std::array<ControlDef, 28> kTargetControls{{
    {K::Static, 0, "Reference Filter Type", 6, 4, 120, 9},
    {K::ListBox, kIdTargetType, "", 6, 14, 120, 90, kList},
    {K::Static, 0, "Reference Filter Configuration", 132, 4, 140, 9},
    {K::ListBox, kIdTargetConfiguration, "", 132, 14, 140, 90, kList},
    {K::GroupBox, 0, "Reference Frequencies", 6, 108, 130, 60},
    {K::Static, 0, "High-Pass F3dB", 12, 120, 64, 9},
    {K::Edit, kIdTargetHighPass, "", 78, 119, 44, 12},
    {K::Static, 0, "Hz", 124, 120, 10, 9},
    {K::Static, 0, "Low-Pass F3dB", 12, 135, 64, 9},
    {K::Edit, kIdTargetLowPass, "", 78, 134, 44, 12},
    {K::Static, 0, "Hz", 124, 135, 10, 9},
    {K::Static, 0, "Qo", 12, 150, 64, 9},
    {K::Edit, kIdTargetQo, "", 78, 149, 44, 12},
    {K::GroupBox, 0, "Target Shape", 142, 108, 130, 76},
    {K::Static, 0, "From", 148, 120, 54, 9},
    {K::Edit, kIdTargetFrom, "", 204, 119, 44, 12},
    {K::Static, 0, "Hz", 250, 120, 14, 9},
    {K::Static, 0, "To", 148, 135, 54, 9},
    {K::Edit, kIdTargetTo, "", 204, 134, 44, 12},
    {K::Static, 0, "Hz", 250, 135, 14, 9},
    {K::Static, 0, "Roll-off", 148, 150, 54, 9},
    {K::Edit, kIdTargetRolloff, "", 204, 149, 44, 12},
    {K::Static, 0, "Attenuation", 148, 165, 54, 9},
    {K::Edit, kIdTargetAttenuation, "", 204, 164, 44, 12},
    {K::Button, kIdTargetPlot, "Plot Target", 6, 190, 60, 14},
    {K::Button, kIdTargetRipples, "Add Ripples", 72, 190, 60, 14},
    {K::Button, kIdTargetClear, "Clear", 138, 190, 40, 14},
    {K::Button, kIdTargetPrint, "Print", 184, 190, 40, 14},
}};

constexpr std::array<ControlDef, 1> kTargetCancel{{
    {K::Button, plat::kIdCancel, "Cancel", 230, 190, 42, 14},
}};

// The target dialog's controls with its "Cancel".
constexpr std::array<ControlDef, 29> TargetControls() {
  std::array<ControlDef, 29> c{};
  for (size_t i = 0; i < kTargetControls.size(); ++i) c[i] = kTargetControls[i];
  c[28] = kTargetCancel[0];
  return c;
}
constexpr auto kAllTargetControls = TargetControls();

}  // namespace dialog_mls_calibration

const plat::DialogTemplate& EnterCreateCalibrationTemplate() {
  static const plat::DialogTemplate kTemplate{"EnterCreateCalibration",
                                              "Calibration File Data",
                                              20,
                                              10,
                                              242,
                                              456,
                                              "",
                                              8,
                                              plat::kDlgSysMenu,
                                              dialog_mls_calibration::kCreateControls};
  return kTemplate;
}

const plat::DialogTemplate& AsciiIrFormatingTemplate() {
  static const plat::DialogTemplate kTemplate{"ASCII_IR_Formating",
                                              "ASCII Formating Style",
                                              60,
                                              40,
                                              200,
                                              64,
                                              "",
                                              8,
                                              plat::kDlgSysMenu,
                                              dialog_mls_calibration::kAsciiControls};
  return kTemplate;
}

const plat::DialogTemplate& MlsOptTargetsTemplate() {
  static const plat::DialogTemplate kTemplate{"MLS_Opt_Targets",
                                              "Optimization Control",
                                              40,
                                              20,
                                              278,
                                              210,
                                              "",
                                              8,
                                              plat::kDlgSysMenu,
                                              dialog_mls_calibration::kAllTargetControls};
  return kTemplate;
}

}  // namespace kv
