/*
 * Lays out a stand-alone settings dialog as constant data, a fixed-size table of controls wrapped
 * in a template that one accessor returns. The left half pairs each plotted quantity with an edit
 * and its unit; the right half holds the time-domain scales, the stimulus boxes and the simulation
 * switches. No value is checked or stored here: the code that runs the dialog fills the edits and
 * reads them back by the ids from the header.
 */
#include "resources/dialog_vertical_resolution.h"

#include <array>

namespace kv {
namespace dialog_vertical_resolution {

using plat::ControlDef;
using plat::ControlKind;
// Short form for the border flag, which each edit in the table carries; the other controls leave
// the style out and get the default.
constexpr uint32_t kB = plat::kCtlBorder;

// The count must follow the rows: one row too many does not compile, but one too few does, and
// leaves an empty control at the end. The left rows are 13 units apart with the edit one unit
// above its caption, so Impedance has 25 and 24. Only Amplitude has two edits, the centre at x =
// 67 and the resolution at 106. The Pin edit is wider but keeps the common right edge: 91 + 40 =
// 106 + 25 = 131. The "[1 - 10 ]" is caption text and limits nothing by itself.
constexpr std::array<ControlDef, 48> kControls{{
    {ControlKind::Button, kVresDone, "Done", 228, 129, 40, 15},
    {ControlKind::Button, kVresCancel, "Cancel", 159, 129, 40, 15},
    {ControlKind::GroupBox, 61, "Frequency Domain --- Centre -- Resolution", 2, 1, 150, 143},
    {ControlKind::GroupBox, 62, "Time Domain", 156, 1, 114, 92},
    {ControlKind::Static, 0, "Amplitude", 9, 12, 55, 9},
    {ControlKind::Edit, kVresSplCentre, "", 67, 11, 25, 12, kB},
    {ControlKind::Static, 0, "dB", 93, 12, 10, 9},
    {ControlKind::Edit, kVresSplResolution, "", 106, 11, 25, 12, kB},
    {ControlKind::Static, 0, "dB", 133, 12, 17, 9},
    {ControlKind::Static, 0, "Impedance", 9, 25, 90, 9},
    {ControlKind::Edit, kVresImpedance, "", 106, 24, 25, 12, kB},
    {ControlKind::Static, 0, "ohm", 133, 25, 17, 9},
    {ControlKind::Static, 0, "Group Delay", 9, 38, 90, 9},
    {ControlKind::Edit, kVresGroupDelay, "", 106, 37, 25, 12, kB},
    {ControlKind::Static, 0, "ms", 133, 38, 17, 9},
    {ControlKind::Static, 0, "Excursion", 9, 51, 90, 9},
    {ControlKind::Edit, kVresExcursion, "", 106, 50, 25, 12, kB},
    {ControlKind::Static, 0, "mm", 133, 51, 17, 9},
    {ControlKind::Static, 0, "Velocity", 9, 64, 90, 9},
    {ControlKind::Edit, kVresVelocity, "", 106, 63, 25, 12, kB},
    {ControlKind::Static, 0, "m/s", 133, 64, 17, 9},
    {ControlKind::Static, 0, "Actual Power Output", 9, 77, 90, 9},
    {ControlKind::Edit, kVresPower, "", 106, 76, 25, 12, kB},
    {ControlKind::Static, 0, "W", 133, 77, 17, 9},
    {ControlKind::Static, 0, "Back EMF", 9, 90, 90, 9},
    {ControlKind::Edit, kVresEmf, "", 106, 89, 25, 12, kB},
    {ControlKind::Static, 0, "V", 133, 90, 17, 9},
    {ControlKind::Static, 0, "Enclosure Pressure", 9, 103, 90, 9},
    {ControlKind::Edit, kVresPressure, "", 106, 102, 25, 12, kB},
    {ControlKind::Static, 0, "kPa", 133, 103, 17, 9},
    {ControlKind::Static, 0, "Pin", 9, 116, 70, 9},
    {ControlKind::Edit, kVresPin, "", 91, 115, 40, 12, kB},
    {ControlKind::Static, 0, "W", 133, 116, 17, 9},
    {ControlKind::Static, 0, " Polar Plot Offset", 7, 130, 90, 9},
    {ControlKind::Edit, kVresPolarOffset, "", 105, 128, 25, 12, kB},
    {ControlKind::Static, 0, "dB", 134, 130, 16, 9},
    {ControlKind::Edit, kVresPercentPerDivision, "", 159, 10, 25, 12, kB},
    {ControlKind::Static, 0, "Vout/Vin per division [%]", 187, 12, 82, 9},
    {ControlKind::CheckBox, kVresSquareWave, "Square Wave", 160, 24, 55, 10},
    {ControlKind::Edit, kVresTimeScaleFactor, "", 159, 35, 25, 12, kB},
    {ControlKind::Static, 0, "Time Scale Factor [1 - 10 ]", 187, 37, 82, 9},
    {ControlKind::CheckBox, kVresImpulse, "Impulse", 160, 53, 40, 10},
    {ControlKind::Edit, kVresImpulseDuration, "", 159, 64, 30, 12, kB},
    {ControlKind::Static, 0, "Impulse Duration [ms]", 193, 65, 76, 9},
    {ControlKind::CheckBox, kVresStepFunction, "Step Function", 160, 81, 60, 10},
    {ControlKind::CheckBox, kVresIncludeCompensation, "Include Compensation Circuit", 159, 95, 105,
     10},
    {ControlKind::CheckBox, kVresPlotCompensation, "Plot Compensation Circuit", 159, 106, 97, 10},
    {ControlKind::CheckBox, kVresIncludeDiffraction, "Include Box Diffraction Effect", 159, 117,
     105, 10},
}};

}  // namespace dialog_vertical_resolution

// Returns one shared, read-only object; the caller may hold on to it but does not own it.
const plat::DialogTemplate& VerticalResolutionTemplate() {
  // With a caption and a system menu instead of the child style this opens as a window of its own.
  // The group on the left and the two buttons both end at y = 144, two units above the bottom
  // edge.
  static const plat::DialogTemplate kTemplate{
      "VerticalResolution", "Vertical Resolution Control",        40, 30, 272, 146, "", 8,
      plat::kDlgSysMenu,    dialog_vertical_resolution::kControls};
  return kTemplate;
}

}  // namespace kv
