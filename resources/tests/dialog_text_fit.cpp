// Every text of every dialog template, and of the control tables of the windows that build their
// own controls, fits its control as the platform layer lays it out: each template is built for
// real, the number fields that show values get typical values, and a text wider (or a wrapped
// static taller) than its control's room fails with the template, the control and the sizes; so
// does a control that the template's own edges cut. The
// captions the preferences and pen-colour windows paint beside their controls must end before them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "numerics/soundcard/level_meter.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/draw.h"
#include "platform/window.h"
#include "resources/dialog_amplitudemodel.h"
#include "resources/dialog_blcas_parameters.h"
#include "resources/dialog_cad_opt_targets.h"
#include "resources/dialog_cad_plots.h"
#include "resources/dialog_calculators.h"
#include "resources/dialog_component_palette.h"
#include "resources/dialog_component_values.h"
#include "resources/dialog_corner_location.h"
#include "resources/dialog_diffraction.h"
#include "resources/dialog_digi_equalizer.h"
#include "resources/dialog_digi_filter.h"
#include "resources/dialog_room_correction.h"
#include "resources/dialog_system_linearizer.h"
#include "resources/dialog_drivereditor.h"
#include "resources/dialog_editcrossover.h"
#include "resources/dialog_editfilter.h"
#include "resources/dialog_enclosure_calculators.h"
#include "resources/dialog_enclosure_design.h"
#include "resources/dialog_system_polar.h"
#include "resources/dialog_enterscales.h"
#include "resources/dialog_ess_acquire.h"
#include "resources/dialog_mls_acquire.h"
#include "resources/dialog_mls_turntable.h"
#include "resources/dialog_wave_recorder_bass.h"
#include "resources/dialog_fem_pages.h"
#include "resources/dialog_export_kv_balloon.h"
#include "resources/dialog_filter_blocks.h"
#include "resources/dialog_frontpanel.h"
#include "resources/dialog_group_component.h"
#include "resources/dialog_impedancemodel.h"
#include "resources/dialog_import_clio_balloon.h"
#include "resources/dialog_import_column.h"
#include "resources/dialog_import_daas.h"
#include "resources/dialog_import_txt_ir.h"
#include "resources/dialog_mls_calibration.h"
#include "resources/dialog_module_values.h"
#include "resources/dialog_notes.h"
#include "resources/dialog_pen_colours.h"
#include "resources/dialog_preferences.h"
#include "resources/dialog_projectfile.h"
#include "resources/dialog_tab_containers.h"
#include "resources/dialog_tab_pages.h"
#include "resources/dialog_oscilloscope.h"
#include "resources/dialog_non_coherence.h"
#include "resources/dialog_spectrum_analyser.h"
#include "resources/dialog_system_optimizer.h"
#include "resources/dialog_thd_analog.h"
#include "resources/dialog_thd.h"
#include "resources/dialog_volterra.h"
#include "resources/dialog_transfer_function.h"
#include "resources/dialog_vertical_resolution.h"

namespace kv {
namespace {

// Serves both the dialogs and the plain test window. InitDialog is answered with 1, and Command
// stops here with 0, so filling edits or lists cannot set off any action while a test measures.
// Everything else gets the default handling.
plat::LResult QuietProc(plat::Hwnd h, plat::Message m, plat::WParam w, plat::LParam l) {
  if (m == plat::Msg::InitDialog) return 1;
  if (m == plat::Msg::Command) return 0;  // no button ends or changes anything here
  return plat::DefWindowProc(h, m, w, l);
}

// Values the number fields show in use, the widest of their kind: the driver
// page's diameter and area as the wizard writes them ("%.4f", "%.3f"), and the
// imperial read-outs beside them.
struct TypicalText {
  // The id must exist in the template the value is listed for. The test asserts that before it
  // sets the text, so an outdated id fails instead of being skipped.
  int32_t id;
  const char* text;
};
// The texts are set as they stand and nothing is calculated, but they belong together: a diameter
// of 25.0000 gives an area of pi / 4 x 25 x 25 = 490.874, and the read-outs beside them follow
// with 25 / 2.54 = 9.84 in and 490.874 / 6.4516 = 76.09 in^2. When a format gains a digit,
// lengthen the text here, or the test goes on measuring the shorter one.
constexpr TypicalText kDriverEditorValues[] = {
    {kDeRe, "6.4000"},
    {kDeQe, "0.3800"},
    {kDeQt, "0.3500"},
    {kDeLe, "0.8500"},
    {kDeBl, "10.500"},
    {kDeEddy, "0.1000"},
    {kDePower, "100.00"},
    {kDeEfficiency, "89.500"},
    {kDeQm, "4.5000"},
    {kDeVas, "123.456"},
    {kDeDiameter, "25.0000"},
    {kDeArea, "490.874"},
    {kDeXmax, "12.500"},
    {kDeMass, "45.000"},
    {kDeFs, "28.000"},
    {kDeOffset, "2.0000"},
    {kDeGapHeight, "8.0000"},
    {kDeCoilHeight, "32.000"},
    {kDeRibbonWidth, "1.0000"},
    {kDeRibbonHeight, "5.0000"},
    {kDeVasImperial, "4.36 ft^3"},
    {kDeDiameterImperial, "9.84 in"},
    {kDeAreaImperial, "76.09 in^2"},
    {kDeXmaxImperial, "0.492 in"},
    {kDeMassImperial, "1.59 ounc"},
};

// One case of the fit test: a template with the texts to put into it before measuring. With no
// values, the template is measured with its own texts.
struct NamedTemplate {
  // A string and not a pointer, because the names of the tab pages are put together at run time.
  std::string name;
  // Not owned. It points at the object the template's accessor returns by reference, which must
  // therefore outlive the list.
  const plat::DialogTemplate* tmpl;
  std::vector<TypicalText> values;
};

// Collects the cases in three steps: the fixed list, the turntable page with its read-outs, then
// every tab page by number. A template may appear more than once, with and without values; the
// front panel does, so both its bare and its filled state are measured. A new dialog is covered
// only once it is entered here or is one of the tab pages.
std::vector<NamedTemplate> AllTemplates() {
  // Sums such as kVolterraFirstParameter + 2 address one edit of a consecutive run, here 10180 + 2
  // = 10182, the edit of parameter slot 2. Renumbering such a run moves the value to another
  // control, or fails the test if no control has that id.
  std::vector<NamedTemplate> all = {
      {"AmplitudeModel", &AmplitudeModelTemplate(), {}},
      {"DriverEditor",
       &DriverEditorTemplate(),
       {std::begin(kDriverEditorValues), std::end(kDriverEditorValues)}},
      {"EnterScales", &EnterScalesTemplate(), {}},
      {"FEMmatrixDumping", &FemMatrixDumpingTemplate(), {{kAbsorptionEditId, "0.001"}}},
      {"EditCrossover", &EditCrossoverTemplate(), {}},
      {"DiffractionCalculator", &DiffractionCalculatorTemplate(), {}},
      {"ManualDiffractionEntry", &ManualDiffractionEntryTemplate(), {}},
      {"FrontPanelLayout", &FrontPanelLayoutTemplate(), {}},
      {"ExportKVBaloonData", &ExportKVBaloonDataTemplate(), {}},
      {"SystemPolar",
       &SystemPolarTemplate(),
       {{kSpFo, "20000.0"}, {kSpOffset, "-10.0"}, {kSpFrom, "1000"}, {kSpMeshLevel, "0.0"}}},
      {"FrontPanelLayout",
       &FrontPanelLayoutTemplate(),
       {{kFpDepth, "120.00"},
        {kFpDiameters[0], "38.0"},
        {kFpPort, "100.0"},
        {kFpRibbons[0], "12.0"},
        {kFpMzLabel, "Mz = 500.0 cm"},
        {kFpMxLabel, "Mx = -90 deg"},
        {kFpPivotYLabel, "Pivot Y = 160 cm "}}},
      {"CornerLocation",
       &CornerLocationTemplate(),
       {{kClLengthEdit, "12.345678"},
        {kClSpeakerXLabel, "Speaker X = 5.0"},
        {kClMikeYLabel, "Mike Y = 12.0"},
        {kClDistanceText, "Trans. Dist. = 12.34"},
        {kClVolumeText, "Encl. Vol. = 123.45"}}},
      {"ImpedanceModel", &ImpedanceModelTemplate(), {}},
      {"ImportClioBaloonBox", &ImportClioBaloonTemplate(), {}},
      {"ImportImpBox", &ImportImpTemplate(), {}},
      {"ImportLmsBox", &ImportLmsTemplate(), {}},
      {"ImportClioBox", &ImportClioTemplate(), {}},
      {"ImportDaasBox", &ImportDaasTemplate(), {}},
      {"ImportTxtIrBox", &ImportTxtIrTemplate(), {}},
      {"ProjectNotes", &ProjectNotesTemplate(), {}},
      {"DriverNotes", &DriverNotesTemplate(), {}},
      {"ProjectFile", &ProjectFileTemplate(), {}},
      {"TabEnclosureControl", &TabEnclosureControlTemplate(), {}},
      {"EnclosureOptimizationBox", &EnclosureOptimizationBoxTemplate(), {}},
      {"TabFemControl", &TabFemControlTemplate(), {}},
      {"TabDelControl", &TabDelControlTemplate(), {}},
      {"TabMlsControl", &TabMlsControlTemplate(), {}},
      {"EnterCreateCalibration", &EnterCreateCalibrationTemplate(), {}},
      {"ASCII_IR_Formating", &AsciiIrFormatingTemplate(), {}},
      {"MLS_Opt_Targets", &MlsOptTargetsTemplate(), {}},
      {"CAD_Opt_Targets_Main",
       &CadOptTargetsMainTemplate(),
       {{kTargetsLowPass, "12345.678"}, {kTargetsOptimizeTo, "98686.906"},
        {kTargetsQo, "0.33333"}, {kTargetsAttenuation, "-12.5"}}},
      {"CAD_Opt_Targets", &CadOptTargetsTemplate(), {{kTargetsHighPass, "12345.678"}}},
      {"AddRipples", &AddRipplesTemplate(), {{kRippleFrequency1, "12345.678"}}},
      {"SystemOptimization", &SystemOptimizationTemplate(), {}},
      {"Optimization", &OptimizationTemplate(), {}},
      {"TabCadControl", &TabCadControlTemplate(), {}},
      {"TabEditorControl", &TabEditorControlTemplate(), {}},
      {"ComponentCADSelection", &ComponentCadSelectionTemplate(), {}},
      {"CAD_SCALES",
       &CadScalesTemplate(),
       {{kCadScalesImpulseDuration, "1.23456"},
        {kCadScalesReferenceResistor, "1000.00"},
        {kCadScalesPhaseDriverA, "10"}}},
      {"CAD_Overlap_Curves_Control", &CadOverlapCurvesControlTemplate(), {}},
      {"VerticalResolution",
       &VerticalResolutionTemplate(),
       {{kVresSplCentre, "90"}, {kVresSplResolution, "5"}, {kVresPin, "100.0"},
        {kVresPolarOffset, "0.00"}, {kVresImpulseDuration, "1.0"}}},
      {"Enter_EQ_Fcomp",
       &EnterEqFcompTemplate(),
       {{kFcompFrequency, "20000.0"}, {kFcompGain, "-12.00000"}, {kFcompQ, "0.707000"}}},
      {"EnterR", &EnterRTemplate(), {{kValueEditParam0, "100000.000000"}}},
      {"EnterC", &EnterCTemplate(), {{kValueEditParam2, "100000.000000"}}},
      {"EnterRL", &EnterRLTemplate(), {{kValueEditParam0, "100000.000000"}}},
      {"EnterRC", &EnterRCTemplate(), {{kValueEditParam2, "100000.000000"}}},
      {"EnterRLC", &EnterRLCTemplate(), {{kValueEditParam1, "100000.000000"}}},
      {"EnterVR", &EnterVRTemplate(), {}},
      {"EnterVL", &EnterVLTemplate(), {}},
      {"EnterAmp", &EnterAmpTemplate(), {{kValueEditParam0, "100000.00"}}},
      {"EnterDR", &EnterDRTemplate(), {}},
      {"MonitorNode", &MonitorNodeTemplate(), {}},
      {"LPadEntry",
       &LPadEntryTemplate(),
       {{kLPadRe, "123456789"},
        {kLPadRp, "L-Pad Rp = 19.3921 ohm"},
        {kLPadRs, "L-Pad Rs = 2.33643 ohm"}}},
      {"ZobelEntry",
       &ZobelEntryTemplate(),
       {{kZobelRel, "123456789"},
        {kZobelRz, "Zobel Rz = 8.98461 ohm"},
        {kZobelCz, "Zobel Cz = 18.5819 uF"}}},
      {"NotchEntry",
       &NotchEntryTemplate(),
       {{kNotchFs, "123456789"}, {kNotchCs, "Notch Cs = 922.624 uF"}}},
      {"BumpEntry",
       &BumpEntryTemplate(),
       {{kBumpFh, "123456789"}, {kBumpCp, "Tank Cp = 27.1044 uF"}}},
      {"EditFilter", &EditFilterTemplate(), {}},
      {"TPCrossover", &TPCrossoverTemplate(), {}},
      {"LinkwitzRiley", &LinkwitzRileyTemplate(), {}},
      {"EditGroupComponent", &EditGroupComponentTemplate(), {}},
      {"EnterBehringer", &EnterBehringerTemplate(), {}},
      {"EnterTDel", &EnterTDelTemplate(), {}},
      {"LatticeEntry",
       &LatticeEntryTemplate(),
       {{kLatticeFo, "123456789"}, {6014, "155.0303"}, {6020, "28.0957"}}},
      {"VentCalculator",
       &VentCalculatorTemplate(),
       {{kVentVb1, "123456789"},
        {kVentSingleD, "123456789"},
        {kVentFlareRm, "123456789"},
        {kVentSingleL, "L=1442.3 mm"},
        {kVentSingleVol, "Vol=13.90 lt"},
        {kVentInSingleVol, "Vol=10.49 ft^3"},
        {kVentSingleDmin, "dmin= 94.61 mm"},
        {kVentInSquareL, "L=12.91 in"},
        {kVentInFlareRm, "Rm=13.54 in"},
        {kVentPrMd, "PR Md=1127.85 gm"},
        {kVentPrCompliance, "Compliance = 118.0gm"},
        {kVentPrCheckFp, "CHECK FOR Fp = 14.6Hz"},
        {kVentFlareSingle, "L(single) = 124.3 mm"},
        {kVentInFlareDouble, "L(double) = 10.23 in"},
        {kVentInFlareVolume, "V(flr) = 0.42 ft^3"}}},
      {"EnclosureCalculator",
       &EnclosureCalculatorTemplate(),
       {{kShapeVb1, "123456789"},
        {kShape3D2, "123456789"},
        {kShape2Result, "w2= 126.4 cm"},
        {kShape4ResultW, "w = 171.4 cm"},
        {kShape5Result, "h = 106.8 cm"},
        {kHornThroat, "0.0982"},
        {kHornMouth, "112.86"},
        {kHornExpansion, "Exponential"}}},
      {"RectangularBoxCalculator",
       &RectangularBoxCalculatorTemplate(),
       {{kBoxVolume, "123456789"}, {kBoxWidth, "200.000"}, {kBoxPort1X, "123456789"}}},
      {"THDData", &ThdDataTemplate(), {{kThdPin, "123456789"}}},
      {"Volterra",
       &VolterraTemplate(),
       {{kVolterraFirstParameter + 2, "-20000.0"},
        {kVolterraFirstParameter + 5, "123456789"},
        {kVolterraDiaEdit, "123456789"},
        {kVolterraSweepFrom, "98686.9"},
        {kVolterraSweepTo, "98686.9"},
        {kVolterraSplOffset, "-12.5"},
        {kVolterraSlopeEdit, "-15.0"},
        {kVolterraCornerEdit, "1000.0"},
        {kVolterraFitFromEdit, "5.0"},
        {kVolterraFitToEdit, "20000.0"},
        {kVolterraVolumeLabel, "Volume = 100"}}},
      {"DigiFilter",
       &DigiFilterTemplate(),
       {{kDspDelay1, "123456789"},
        {kDspDelayOffset1, "3440.0000"},
        {kDspLink1, "123"},
        {kDspVolumeText, "Volume = 100"},
        {kDspTweakReadout, "123456.000000   1000%"}}},
      {"RoomCorrection",
       &RoomCorrectionTemplate(),
       {{kRcLeftHighPassHz, "123456789"},
        {kRcRightHighPassHz + 3, "123456789"},
        {kRcLeftDelay, "123456789"},
        {kRcLeftOffset, "34400.0000"},
        {kRcTargetRollOff, "123456789"},
        {kRcVolumeText, "Volume = 100"}}},
      {"System_Linearizer",
       &SystemLinearizerTemplate(),
       {{kSlEnclosureType + 2, "123456789"},
        {kSlTweeterGroup + 5, "123456789"},
        {kSlWooferDelay, "123456789"},
        {kSlVolumeText, "Rec Level = 100"}}},
      {"System_Linearizer_HBT",
       &SystemLinearizerHbtTemplate(),
       {{kSlaNotchFo, "123456789"},
        {kSlaNotchGain, "123456789"},
        {kSlaNotchQ, "123456789"},
        {kSlWooferType + 2, "123456789"},
        {kSlWooferDelay, "123456789"},
        {kSlaWooferGain, "123456789"},
        {kSlaTweeterGain, "123456789"},
        {kSlaSuperTweeterGain, "123456789"},
        {kSlaTailTo, "10000.0"},
        {kSlaTailTo + 1, "-12.00"},
        {kSlaTailTo + 2, "50000.0"},
        {kSlaTailTo + 3, "-12.00"},
        {kSlVolumeText, "Rec Level = 100"}}},
      {"DigiEqualizer",
       &DigiEqualizerTemplate(),
       {{kDeTail1, "10.0"},
        {kDeTail1 + 1, "12.00"},
        {kDeTail1 + 2, "50000.0"},
        {kDeTail1 + 3, "12.00"},
        {kDspDelay1, "123456789"},
        {kDspDelayOffset1, "3440.0000"},
        {kDspLink1, "123"},
        {kDspVolumeText, "Volume = 100"},
        {kDspTweakReadout, "123456.000000   1000%"}}},
      {"Oscilloscope",
       &OscilloscopeTemplate(),
       {{kScopeF1, "1234567890"},
        {kScopeY1Label, "Y1=-209"},
        {kScopeY2Label, "Y2=-209"},
        {kScopeLevel1Label, "Output = 100"},
        {kScopeStatus, "Underruns: 9999, Overruns: 9999"}}},
      {"TransferFunction",
       &TransferFunctionTemplate(),
       {{kTfDistanceText, "Dist = 10.00000[m], Delay = 29.06977[ms]"},
        {kTfCountReadout, "Count = 20000"},
        {kTfErrorReadout, "Error = 123456.789"},
        {kTfRunReadout, "Run = 2"},
        {kTfLevelReadout, "Level = 120.00 dB"},
        {kTfHighPassReadout, "HP = 98686.91 Hz"},
        {kTfHighVariableReadout, "HPV = 98686.91 Hz"},
        {kTfHighSlopeReadout, "Do Not Use"},
        {kTfLowPassReadout, "LP = 98686.91 Hz"},
        {kTfLowVariableReadout, "LPV = 98686.91 Hz"},
        {kTfLowSlopeReadout, "SL = 5.95 dB"},
        {kTfFrom, "98686.9"},
        {kTfTo, "20000.0"},
        {kTfLevel, "120.0"},
        {kTfInputPower, "1000.00"},
        {kTfSplLowPassStart, "20000.0"},
        {kTfZinLowPassStart, "20000.0"}}},
      {"SpectrumAnalyser",
       &SpectrumAnalyserTemplate(),
       {{kAnalyserF1, "1234567890"},
        {kAnalyserLevel1Label, "Output = 100"},
        {kAnalyserWarpLabel, "Warp F. = 0.999, W = 16384"},
        {kAnalyserStatus, "Underruns: 9999, Overruns: 9999"}}},
      {"NonCoherenceAnalyser",
       &NonCoherenceAnalyserTemplate(),
       {{kNcdF1, "1234567890"},
        {kNcdLevel1Label, "Output = 100"},
        {kNcdSigAdjLabel, "Sig Adj=2.0000"},
        {kNcdDelay, "341.3333"},
        {kNcdTo, "98686.9"},
        {kNcdStatus, "Underruns: 9999, Overruns: 9999"}}},
      {"THD_Analog_Dialog",
       &ThdAnalogTemplate(),
       {{kThdFrom, "98686.9"},
        {kThdF2Free, "20000.0"},
        {kThdVolume1Label, "Volume = 100"},
        {kThdMasterLabel, "Master Volume = 100"}}},
      {"BLCasParameters",
       &BlCasParametersTemplate(),
       {{kBlcRe, "123456789"},
        {kBlcToneFrequency, "123456789"},
        {kBlcLinearVin, "20.00"},
        {kBlcA1Label, "A1 = -0.066667"},
        {kBlcA1Label + 7, "BS = -10.000000"},
        {kBlcVinLabel, "Vin = 100.000000"},
        {kBlcVolumeLabel, "Volume = 100"}}},
      {"SystemOptimization_Targets with its values",
       &SystemOptimizationTargetsTemplate(),
       {{kSysTgtOptimizeFrom, "123456789"},
        {kSysTgtOptimizeTo, "98686.906"},
        {kSysTgtAttenuation, "-12.5"},
        {kSysTgtPhaseTarget, "-180.00"},
        {kSysTgtDriver1, "10"},
        {kSysTgtSlotKind1, "S/Tweeter"},
        {kSysTgtSlotKind1 + 2, "Midrange"}}},
      {"SystemOptimization_Main with its readouts",
       &SystemOptimizationMainTemplate(),
       {{kSysOptZinLimit, "123456789"},
        {kSysOptStepLabel, "Step = 200 %"},
        {kSysOptAmplLabel, "100.00  "},
        {kSysOptZinLabel, "100.00  "},
        {1500, "Cmp = 12   SPL = 123.4   Ph = 123.4   Trials = 12345"},
        {1200, "Zmin = 123456789,  Zin = 123.45,  ZinErr = 123.45"}}},
  };
  // The turntable page's level read-out at its widest ("Output = %.1fdB (%d%%)").
  all.push_back({"TAB_MLS_Turntable with its read-outs",
                 &MlsTurntableTemplate(),
                 {{108, "Output = -140.0dB (0%)"}, {10170, "-12.5"}, {10641, "100.0"}}});
  // Relies on the page ids running from 0 to kTabPageCount - 1 without gaps, since each number is
  // cast straight to a TabPageId. A page added within that range is tested without a change here.
  for (int32_t p = 0; p < kTabPageCount; ++p) {
    // The address of this object is kept after the loop, so TabPageTemplate has to return a
    // reference to a lasting template; a temporary would leave the list with a dangling pointer.
    const plat::DialogTemplate& page = TabPageTemplate(TabPageId(p));
    // A null name must not reach the string concatenation, where it would be undefined behaviour,
    // so such a page is listed as "page ?".
    all.push_back({std::string("page ") + (page.name ? page.name : "?"), &page, {}});
  }
  return all;
}

// Writes one line for each text that does not fit, for example: control 108 "Volume = 100": needs
// 70 px, has 64 px. An empty list gives an empty string. The expectations stream it only when they
// fail, so passing cases never build it.
std::string Describe(const std::vector<plat::ClippedText>& clipped) {
  std::string out;
  for (const plat::ClippedText& c : clipped)
    out += "  control " + std::to_string(c.id) + " \"" + c.text + "\": needs " +
           std::to_string(c.needed) + " px, has " + std::to_string(c.room) + " px\n";
  return out;
}

// The overload for cut controls, chosen by the element type of the vector. It gives the control's
// edges as left,top..right,bottom and then the area that should have held it.
std::string Describe(const std::vector<plat::CutControl>& cut) {
  std::string out;
  // An empty group name means that the dialog's client area cuts the control; otherwise the named
  // group box does. A control at 300,10..420,24 in a client of 400 x 200 is cut on the right,
  // since 420 is more than 400.
  for (const plat::CutControl& c : cut)
    out += "  control " + std::to_string(c.id) + " \"" + c.text + "\" at " +
           std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + ".." +
           std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom) +
           (c.group.empty() ? " in a client of " : " in the group box \"" + c.group + "\" inside ") +
           std::to_string(c.client.Width()) + " x " + std::to_string(c.client.Height()) + "\n";
  return out;
}

// Registers the shared window class once and empties the message queue after each test, so the
// tests can run in any order or alone.
class TextFit : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite, not before each, so the class
  // name is registered a single time.
  static void SetUpTestSuite() {
    // Only the control table test creates a window of this class. The dialogs get QuietProc passed
    // directly to CreateDialog.
    plat::RegisterClass({"TextFitWindow", QuietProc, 0, 0, plat::Rgb(212, 208, 200)});
  }
  // Runs even when a fatal assertion has left the test early, so messages still waiting at that
  // point are handled before the next test begins.
  void TearDown() override { plat::PumpMessages(); }
};

// Builds each template as a real dialog, fills in its typical values and then asks the platform
// layer which texts are clipped and which controls are cut. It therefore measures the fonts and
// rounding the dialogs are really laid out with, and not the numbers in the tables.
TEST_F(TextFit, EveryTemplateTextFitsItsControl) {
  // The vector is a temporary, but the range-based for keeps it alive until the loop ends, so t
  // and its values stay valid.
  for (const NamedTemplate& t : AllTemplates()) {
    SCOPED_TRACE(t.name);
    // A copy, because the template is a shared constant and the next line changes its style. The
    // other tests that clear the child flag do the same.
    plat::DialogTemplate tmpl = *t.tmpl;
    // The dialog is created without a parent, which a child style would call for. The cast makes
    // the complement an unsigned operation that clears this one bit and keeps the rest of the
    // style.
    tmpl.style &= ~uint32_t(plat::kDlgChild);  // a page stands on its own here
    plat::Hwnd dialog = plat::CreateDialog(tmpl, nullptr, QuietProc);
    ASSERT_NE(dialog, nullptr);
    // The values have to be in place before FindClippedTexts is called, since it measures the text
    // a control holds at that moment.
    for (const TypicalText& v : t.values) {
      // Fatal on purpose: going on would set the text of a control that does not exist. It ends
      // the whole test, so the templates after this one are not measured until the id is put
      // right.
      ASSERT_NE(plat::GetDlgItem(dialog, v.id), nullptr) << v.id;
      plat::SetDlgItemText(dialog, v.id, v.text);
    }
    const auto clipped = plat::FindClippedTexts(dialog);
    // Not fatal, so a single run reports every template whose texts do not fit, each with its own
    // list of controls.
    EXPECT_TRUE(clipped.empty()) << "template \"" << t.name << "\":\n" << Describe(clipped);
    // Every control whole inside the dialog, none cut by its edge.
    const auto cut = plat::FindCutControls(dialog);
    // A separate check from the one above: a control may have ample room for its text and still
    // reach past the edge of the dialog or of its group box.
    EXPECT_TRUE(cut.empty()) << "template \"" << t.name << "\" cuts:\n" << Describe(cut);
    // Each dialog is removed before the next is created, so only one exists at a time and equal
    // ids in different templates cannot meet.
    plat::DestroyWindow(dialog);
  }
}

// Every level meter area of the templates (the measurement pages', the instruments', the players'
// and the non-linear parameter screens') holds the meter whole as the screens paint it over the
// area: both columns (x 5..18 and 22..35, 36 px) and all 18 segments with a row inside their
// borders (18 x 2 + 3 rows); no other control lies under it; where the template writes "Ref" and
// "In" under it, each caption under its own column (once the MLS page's area was 30 px and cut the
// In column to 7 px of the Ref column's 11, and the turntable page's was 13 units wide).
TEST_F(TextFit, EveryLevelMeterAreaHoldsBothColumnsAndEverySegment) {
  // These ids mean the two captions only in the templates flagged for them below. Others use the
  // numbers for something else: 122 is the synthesizer level label in the bass processor. That is
  // why the caption check is tied to a flag and not to finding the id.
  constexpr int32_t kRefCaption = 123, kInCaption = 122;
  // Left edge and the first pixel past the right edge, counted from the left side of the meter
  // area. They come from the painter's own constants, so the test follows when the columns are
  // changed.
  constexpr int32_t kRefColumn[2] = {kLevelMeterColumnLeft[0],
                                     kLevelMeterColumnLeft[0] + kLevelMeterColumnWidth};
  constexpr int32_t kInColumn[2] = {kLevelMeterColumnLeft[1],
                                    kLevelMeterColumnLeft[1] + kLevelMeterColumnWidth};
  // With 18 segments at the least pitch of 2 rows this is 18 x 2 + 3 = 39 px. An area lower than
  // that cannot show every segment.
  constexpr int32_t kLeastHeight = kLevelMeterSegments * kLevelMeterLeastPitch + 3;
  // Meter ids repeat between templates, as kDspInputMeter does for the filter and the equalizer.
  // This is harmless because each id is looked up in the one dialog open at the time. A new screen
  // with a meter has to be added here to be checked.
  const struct {
    const plat::DialogTemplate* tmpl;
    // One id for the screens with a capture meter only, two for those that also show the output.
    std::vector<int32_t> meters;
    // Set where the template itself writes the "Ref" and "In" captions under the meter.
    bool captions;
  } cases[] = {
      {&MlsAcquireTemplate(), {10128}, true},
      {&EssAcquireTemplate(), {10128}, true},
      {&MlsTurntableTemplate(), {10128}, false},
      {&BlCasParametersTemplate(), {kBlcMeter}, false},
      {&VolterraTemplate(), {kVolterraCaptureMeter, kVolterraOutputMeter}, false},
      {&OscilloscopeTemplate(), {kScopeInputMeter, kScopeOutputMeter}, false},
      {&SpectrumAnalyserTemplate(), {kAnalyserInputMeter, kAnalyserOutputMeter}, false},
      {&NonCoherenceAnalyserTemplate(), {kNcdInputMeter, kNcdOutputMeter}, false},
      {&ThdAnalogTemplate(), {kThdInputMeter, kThdOutputMeter}, false},
      {&DigiFilterTemplate(), {kDspInputMeter, kDspOutputMeter}, false},
      {&DigiEqualizerTemplate(), {kDspInputMeter, kDspOutputMeter}, false},
      {&RoomCorrectionTemplate(), {kRcInputMeter, kRcOutputMeter}, false},
      {&SystemLinearizerTemplate(), {kSlInputMeter, kSlOutputMeter}, false},
      {&SystemLinearizerHbtTemplate(), {kSlInputMeter, kSlOutputMeter}, false},
      {&WaveRecorderBassTemplate(), {kBassInputMeter, kBassOutputMeter}, false},
  };
  // Each template is created once, and all its meters are measured in that same dialog.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpl->name);
    plat::DialogTemplate tmpl = *c.tmpl;
    tmpl.style &= ~uint32_t(plat::kDlgChild);
    const plat::Hwnd dialog = plat::CreateDialog(tmpl, nullptr, QuietProc);
    ASSERT_NE(dialog, nullptr);
    // Gives a control's window rectangle, the common coordinate system for all comparisons below.
    // A missing control is reported and yields a default rectangle. The check cannot be an ASSERT,
    // because GoogleTest's fatal assertions need a function returning void and this lambda returns
    // a value.
    auto place = [&](int32_t id) {
      const plat::Hwnd h = plat::GetDlgItem(dialog, id);
      EXPECT_NE(h, nullptr) << "no control " << id;
      return h ? plat::GetWindowRect(h) : plat::Rect{};
    };
    for (const int32_t id : c.meters) {
      SCOPED_TRACE(id);
      // The outer rectangle serves for the overlap and caption checks, while the size checks use
      // the client area, which a border makes smaller.
      const plat::Rect meter = place(id);
      // The painter draws in the area's client, inside a border it may have.
      const plat::Rect client = plat::GetClientRect(plat::GetDlgItem(dialog, id));
      // Width and height are checked separately, so a failure shows whether a column or the
      // segments lack room.
      EXPECT_GE(client.Width(), kLevelMeterWidth);
      EXPECT_GE(client.Height(), kLeastHeight);
      // Goes through the template's table and not the dialog's windows, so the message can quote
      // the id and the text as they are written there.
      for (const plat::ControlDef& d : tmpl.controls) {
        // The meter would overlap itself, and a group box may surround a meter on purpose.
        // Skipping by id also passes over any other control that shares the meter's id.
        if (d.id == id || d.kind == plat::ControlKind::GroupBox) continue;
        const plat::Rect r = place(d.id);
        // Two rectangles are apart when one ends before the other begins in at least one
        // direction. Right and bottom lie just outside a rectangle, so touching is allowed: a
        // control ending at 100 beside a meter starting at 100 passes.
        const bool apart = r.right <= meter.left || meter.right <= r.left ||
                           r.bottom <= meter.top || meter.bottom <= r.top;
        EXPECT_TRUE(apart) << "control " << d.id << " \"" << d.text << "\" lies under the meter: "
                           << r.left << "," << r.top << ".." << r.right << "," << r.bottom << " and "
                           << meter.left << "," << meter.top << ".." << meter.right << "," << meter.bottom;
      }
      // Nothing after this line runs for templates without captions, where the lookups would fail
      // or find an unrelated control.
      if (!c.captions) continue;
      // Each caption overlaps its own column and not the other.
      const plat::Rect ref = place(kRefCaption), in = place(kInCaption);
      // Together with the next line this asks for a real overlap: the caption must begin before
      // the Ref column ends and end after it begins.
      EXPECT_LT(ref.left, meter.left + kRefColumn[1]);
      EXPECT_GT(ref.right, meter.left + kRefColumn[0]);
      // The caption may run at most 2 px into the In column. With the meter at 100 and that column
      // starting 22 px further right, it must end by 124.
      EXPECT_LE(ref.right, meter.left + kInColumn[0] + 2);
      // The same pair of conditions as for the Ref caption, applied to the In column.
      EXPECT_LT(in.left, meter.left + kInColumn[1]);
      EXPECT_GT(in.right, meter.left + kInColumn[0]);
      // The counterpart of the limit on the Ref caption, measured from the other side: this one
      // may start at most 2 px before the Ref column ends.
      EXPECT_GE(in.left, meter.left + kRefColumn[1] - 2);
    }
    plat::DestroyWindow(dialog);
  }
}

// The windows that create their controls from tables in client pixels.
TEST_F(TextFit, EveryControlTableTextFitsItsControl) {
  // These tables hold pixels, so their numbers are used as they are and never pass through the
  // dialog unit conversion.
  const std::pair<const char*, std::span<const plat::ControlDef>> tables[] = {
      {"System-Wide Preferences", PreferencesControls()},
      {"Pen Colours", PenColoursControls()},
  };
  // Each table gets a window of its own, so controls of the two windows with the same id, such as
  // kIdThicknessList, do not get mixed up.
  for (const auto& [name, controls] : tables) {
    SCOPED_TRACE(name);
    // Needs the class registered in SetUpTestSuite. The size given here is that of the test window
    // and is not taken from the tables.
    plat::Hwnd window =
        plat::CreateWindow("TextFitWindow", name, plat::kStyleVisible, 0, 0, 1024, 720, nullptr);
    ASSERT_NE(window, nullptr);
    // The table stores a width and a height, while Rect takes edges, so an entry at x = 10 with a
    // width of 60 becomes 10..70.
    for (const plat::ControlDef& c : controls)
      plat::CreateControl(window, c.kind, c.id, c.text,
                          plat::Rect{c.x, c.y, c.x + c.width, c.y + c.height}, c.style);
    // Only the texts are examined here. Whether a control stays inside its window is checked for
    // the templates alone.
    const auto clipped = plat::FindClippedTexts(window);
    EXPECT_TRUE(clipped.empty()) << "window \"" << name << "\":\n" << Describe(clipped);
    plat::DestroyWindow(window);
  }
}

// Captions painted in the system font at (x, y) must end before the first
// control or frame edge to their right on their line.
TEST_F(TextFit, PaintedCaptionsEndBeforeTheControlsBesideThem) {
  // Returns the left edge of the first entry with this id. The casts give both return statements
  // the same type, which the deduced return type of a lambda requires.
  auto leftOf = [](std::span<const plat::ControlDef> table, int32_t id) {
    for (const plat::ControlDef& c : table)
      if (c.id == id) return int32_t(c.x);
    // The 0 returned after this makes the caption's own comparison fail as well, since no caption
    // ends at or before x = 0. A removed control therefore cannot pass unnoticed.
    ADD_FAILURE() << "no control " << id;
    return int32_t(0);
  };
  const auto prefs = PreferencesControls();
  const auto pens = PenColoursControls();
  // Nothing is drawn on the image. It only supplies a device context for measuring, so its size
  // has no influence on the result.
  plat::Image image(400, 50, plat::Rgb(255, 255, 255));
  auto dc = plat::MakeImageDc(image);
  // Must come before the first TextExtent call, because the width depends on the selected font and
  // the captions are painted in this one.
  dc->SelectFont(plat::SystemFont());
  struct Caption {
    const char* window;
    const char* text;
    int32_t x;
    int32_t limit;  // the first pixel taken by what stands right of it
  };
  // These captions are painted and are not controls, so FindClippedTexts cannot see them. Their
  // text and x are repeated here by hand and have to be changed together with the painting code.
  // Most limits come from the control tables and follow a moved control by themselves. For the pen
  // colour window's right edge, the frame is taken off the window width twice, once for each side.
  const Caption captions[] = {
      {"System-Wide Preferences", "System From:", 10, leftOf(prefs, kIdSystemStartList)},
      {"System-Wide Preferences", "Box From:", 10, leftOf(prefs, kIdBoxStartList)},
      {"System-Wide Preferences", "FEM From:", 10, leftOf(prefs, kIdFemStartList)},
      {"System-Wide Preferences", "Speed of Sound", 765, leftOf(prefs, kIdSpeedOfSoundEdit)},
      {"System-Wide Preferences", "Calibration", 765, leftOf(prefs, kIdCalibrationEdit)},
      {"System-Wide Preferences", "Thickness", 10, leftOf(prefs, kIdThicknessList)},
      {"System-Wide Preferences", "Thick / Type", 315, 400},  // the group's frame
      {"System-Wide Preferences", "FEM Node Limit", 765, leftOf(prefs, kIdFemNodeLimitEdit)},
      {"System-Wide Preferences", "Delay Output By [samples]", 415,
       leftOf(prefs, kIdOutputDelayEdit)},
      {"Pen Colours", "Thickness", 10, leftOf(pens, kIdThicknessList)},
      {"Pen Colours", "Thick / Type", 315,
       kPenColoursWidth - 2 * plat::GetScreenMetrics().frameWidth},  // the client's right edge
  };
  for (const Caption& c : captions) {
    // The measured width of the whole string, to be added to the x at which it starts.
    const int32_t width = dc->TextExtent(c.text).cx;
    // Equality passes, since x plus width is the first pixel after the text and the limit is the
    // first pixel already taken. "Thick / Type" at 315 with a limit of 400 may be up to 85 px
    // wide.
    EXPECT_LE(c.x + width, c.limit)
        << c.window << ": \"" << c.text << "\" is " << width << " px wide from x = " << c.x;
  }
}

// The FEM Mesh page's three lists, filled with the widest of their rows, show every row whole,
// and each list's caption is its text on one line, standing above the list (the captions once
// broke as "Load" over "Model" beside lists too narrow for their rows).
TEST_F(TextFit, TheFemMeshListsShowTheirWidestRowsUnderOneLineCaptions) {
  // One list with the caption it must stand under. The caption is given as text because it is
  // searched for by its wording, the list by its id.
  struct ListCase {
    const char* caption;
    int32_t list;
    std::vector<std::string> rows;
  };
  // The rows are typed in here, so a wider row added to the page has to be added to this table
  // too. The runs of blanks in the absorption rows count towards their width.
  const ListCase lists[] = {
      {"Load Model",
       kFemMeshLoadModelListId,
       {"Loudspeaker (616 nodes)", "Station Wagon (896 nodes)", "Test Box (693 nodes)",
        "User's Model"}},
      {"Interior Finish",
       kFemMeshFinishListId,
       {"Soft, Comfortable", "Medium absorption", "Hard finish", "Steel panels", "Future Use"}},
      {"Absorption", kFemMeshAbsorptionListId, {"0     0.001", "1349  0.001", "1348  0.750"}},
  };
  // Besides allowing the style change, the copy stays alive to the end of the test, so the
  // pointers that def returns into its controls remain valid.
  plat::DialogTemplate tmpl = FemMeshPageTemplate();
  tmpl.style &= ~uint32_t(plat::kDlgChild);
  const plat::Hwnd page = plat::CreateDialog(tmpl, nullptr, QuietProc);
  ASSERT_NE(page, nullptr);
  // The lists of a freshly created page must be filled before the measurement, which would
  // otherwise have no rows to judge.
  for (const ListCase& l : lists)
    for (const std::string& row : l.rows) plat::ListAddString(page, l.list, row);
  // Showing the page and handling the waiting messages comes before measuring, so whatever the
  // added rows have queued is done by then.
  plat::ShowWindow(page, plat::kShowNormal);
  plat::PumpMessages();
  const auto clipped = plat::FindClippedTexts(page);
  // Not fatal, so the positions of the captions are still checked when a row is too wide.
  EXPECT_TRUE(clipped.empty()) << Describe(clipped);

  // Finds the first control in the table that meets a condition, or null if there is none. The
  // return type is spelled out because a pointer and nullptr could not be deduced as one type.
  const auto def = [&](auto match) -> const plat::ControlDef* {
    for (const plat::ControlDef& c : tmpl.controls)
      if (match(c)) return &c;
    return nullptr;
  };
  // Eight vertical dialog units are the height of one character in the dialog's font, so mapping
  // them gives the pixel height of a line whatever font is in use.
  const int32_t lineHeight = plat::MapDialogRect(page, {0, 0, 0, 8}).Height();
  for (const ListCase& l : lists) {
    SCOPED_TRACE(l.caption);
    // The text has to match exactly, so a caption with a line break or an extra blank is not found
    // and stops the test at the assertion below.
    const plat::ControlDef* caption = def([&](const plat::ControlDef& c) {
      return c.kind == plat::ControlKind::Static && std::string(c.text) == l.caption;
    });
    const plat::ControlDef* list = def([&](const plat::ControlDef& c) { return c.id == l.list; });
    ASSERT_NE(caption, nullptr) << "no caption reads exactly so";
    ASSERT_NE(list, nullptr);
    // Caption and list are both mapped through the same page, so their pixel edges can be compared
    // directly.
    const plat::Rect captionPx = plat::MapDialogRect(page, {caption->x, caption->y,
                                                            caption->x + caption->width,
                                                            caption->y + caption->height});
    const plat::Rect listPx = plat::MapDialogRect(
        page, {list->x, list->y, list->x + list->width, list->y + list->height});
    // The extra pixel allows for rounding. If eight units map to 13 px the limit is 14, and a
    // caption 16 units high, enough for two lines, comes to 26 and fails.
    EXPECT_LE(captionPx.Height(), lineHeight + 1) << "one line";
    // The caption may touch the list but not reach into it.
    EXPECT_LE(captionPx.bottom, listPx.top) << "above its list";
    // With the next line this keeps the caption's left edge within the width of its list. Its
    // right edge is not compared, because a caption too narrow for its text is already caught by
    // FindClippedTexts.
    EXPECT_GE(captionPx.left, listPx.left);
    EXPECT_LT(captionPx.left, listPx.right);
  }
  plat::DestroyWindow(page);
}

}  // namespace
}  // namespace kv
