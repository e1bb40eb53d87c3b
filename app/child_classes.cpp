// One row per MDI child class, in registration order: what the shared rules
// need to know of it: title, rules, painter and window procedure.
#include <array>
#include <cstdio>
#include <cstring>

#include "app/child_procs.h"
#include "app/data_sheet.h"
#include "baffle/baffle_view_painter.h"
#include "baffle/diffraction_plot_painter.h"
#include "crossover/networks/circuit_previews.h"
#include "crossover/plots/cad_compare_page.h"
#include "crossover/plots/cad_optimizer_plot.h"
#include "crossover/plots/cad_plot_pages.h"
#include "crossover/plots/time_plot_painter.h"
#include "crossover/plots/zoom_painter.h"
#include "crossover/schematic/cad_undo.h"
#include "crossover/schematic/crossover_view_painter.h"
#include "data/driver_plot_painter.h"
#include "directivity/screens/cta_performance_plot.h"
#include "directivity/screens/cta_windows.h"
#include "directivity/screens/front_baffle_polar.h"
#include "dsp/screens/digital_filter_plot.h"
#include "dsp/screens/equalizer_plot.h"
#include "dsp/screens/room_correction_plot.h"
#include "dsp/screens/transfer_function_plot.h"
#include "enclosure/screens/dipole_polar_painter.h"
#include "enclosure/screens/enclosure_curve_pages.h"
#include "enclosure/screens/enclosure_optimizer_runs.h"
#include "enclosure/screens/enclosure_time_plot_painter.h"
#include "measurement/measurement_view_painter.h"
#include "measurement/screens/cepstrum_plots.h"
#include "measurement/screens/csd_waterfall.h"
#include "measurement/screens/frequency_pages.h"
#include "measurement/screens/impulse_window.h"
#include "measurement/screens/rt60_plot.h"
#include "measurement/screens/time_frequency_plots.h"
#include "measurement/screens/ts_plot.h"
#include "room/del/del_floor_plan.h"
#include "room/del/del_response_plot.h"
#include "room/del/del_views.h"
#include "room/fem/fem_floor_plan.h"
#include "room/fem/fem_response_plot.h"
#include "room/fem/fem_solid_views.h"
#include "room/fem/fem_wire_mesh.h"
#include "room/image/image_plot_painter.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"
#include "system/screens/front_baffle_views.h"
#include "system/screens/polar_views.h"
#include "system/screens/system_freq_pages.h"
#include "system/screens/system_optimizer_plot.h"

namespace kv {
namespace {

using plat::WndProc;

// ---- Tab pages -----------------------------------------------------------

constexpr plat::DialogTemplate kBoxCurvePage = {"TAB_BOX_Spl",   "", 0, 0, 20, 20, "", 8,
                                                plat::kDlgChild, {}};
// Both kCadTabHost and kSystemTabHost point at this one template, so a change to it reaches the
// crossover pages and the system pages together. Give one of them its own copy first if their
// pages have to differ.
constexpr plat::DialogTemplate kCadPlotPage = {"TAB_CAD_Spl",   "", 0, 0, 20, 20, "", 8,
                                               plat::kDlgChild, {}};
// Used by kMlsTabHost alone, so it can change without touching the crossover, system or enclosure
// pages.
constexpr plat::DialogTemplate kMlsPlotPage = {"TAB_MLS_Spl",   "", 0, 0, 20, 20, "", 8,
                                               plat::kDlgChild, {}};

// A label pairs with its page procedure by position: the host row passes this list and
// kBoxCurvePageProcs with a single count. "Gr Del" is index 2 and "Compare" is index 21, the last
// of the 22. Insert, move or remove a label only together with its procedure, because the compiler
// does not notice when the two orders differ; a tab would simply open another tab's curve.
constexpr const char* kEnclosureTabs[] = {"Sys SPL",
                                          "Sys Phase",
                                          "Gr Del",
                                          "Zin",
                                          "Zin Phase",
                                          "Cone Exc",
                                          "Cone Vel",
                                          "Power Demand",
                                          "Back EMF",
                                          "Front Vent Air Exc",
                                          "Front Vent Air Vel",
                                          "Front Vent SPL",
                                          "Front Box Press",
                                          "Driver SPL",
                                          "Driver Phase",
                                          "Vent Phase",
                                          "Rear Vent Air Exc",
                                          "Rear Vent Air Vel",
                                          "Rear Vent SPL",
                                          "Rear Box Press",
                                          "EQ",
                                          "Compare"};
// Same order as kCadPageProcs: index 5 is "Overlap" with TabCadOverlapPage, index 7 is "Dissipated
// Power" with TabCadPowerPage. Changing one list means changing the other in the same place.
constexpr const char* kCadTabs[] = {
    "SPL", "Phase", "Zin", "Zin Phase", "Gr Del", "Overlap", "Compare", "Dissipated Power", "PPDR"};
// Nine labels like kCadTabs, but not in the same order: the power page sits at index 5 here, which
// moves "Overlap" to 6 and "Compare" to 7, where the crossover list has them at 5 and 6. An index
// taken from one list must therefore not be used with the other. The order to match is that of
// kSystemPageProcs.
constexpr const char* kSystemTabs[] = {"SPL",       "Phase",   "Zin",
                                       "Zin Phase", "Gr Del",  "Power / Directivity",
                                       "Overlap",   "Compare", "PPDR"};
// Pairs by position with kMlsPageProcs, so "RLC" at index 4 belongs to RlcTabProc and "Post
// Processing" at index 6 to PostProcessingPlotTabProc.
constexpr const char* kMlsTabs[] = {"SPL + PH + GD",  "Zin + Phase", "Step Response",
                                    "Mike + Preamp",  "RLC",         "Compare in Freq",
                                    "Post Processing"};

// The pages' procedures (SystemSplTabProc .., SplPhaseGroupDelayTabProc ..)
// are their owners' empty page procedure until those screens are built.
template <size_t N>
constexpr std::array<WndProc, N> Pages(WndProc proc) {
  std::array<WndProc, N> a{};
  for (WndProc& p : a) p = proc;
  return a;
}
// The fixed array size guards one direction only: a tenth procedure does not compile, but a
// forgotten one leaves a null pointer in the last element, for the tab that would need it.
constexpr std::array<WndProc, 9> kCadPageProcs = {
    TabCadSplPage,     TabCadPhasePage,   TabCadZinPage,   TabCadZinPhasePage, TabCadGroupDelayPage,
    TabCadOverlapPage, TabCadComparePage, TabCadPowerPage, TabCadPpdrPage};
// Follows kSystemTabs, not kCadTabs: SystemPowerTabProc comes before the overlap and compare
// pages. These are separate procedures from the crossover ones even though both sets share a page
// template.
constexpr std::array<WndProc, 9> kSystemPageProcs = {
    SystemSplTabProc,      SystemPhaseTabProc,      SystemZinTabProc,
    SystemZinPhaseTabProc, SystemGroupDelayTabProc, SystemPowerTabProc,
    SystemOverlapTabProc,  SystemCompareTabProc,    SystemPpdrTabProc};
// Seven entries in the order of kMlsTabs. The first two serve combined plots, so there is one
// procedure for SPL, phase and group delay together and one for impedance with its phase.
constexpr std::array<WndProc, 7> kMlsPageProcs = {
    SplPhaseGroupDelayTabProc, ZinPhaseTabProc,       StepResponseTabProc,
    MikePreampTabProc,         RlcTabProc,            CompareInFreqTabProc,
    PostProcessingPlotTabProc};

// The count is written by hand and has to equal both the number of labels and the number of
// procedures; a larger one would read past the end of the arrays, a smaller one would drop tabs
// from the end. This is the one host row that ends in true. Like the other rows with a tab host,
// the Enclosure Design row carries no painter.
constexpr TabHostRow kEnclosureTabHost = {kEnclosureTabs, 22, &kBoxCurvePage,
                                           kBoxCurvePageProcs, true};
// The row keeps bare pointers to the label and procedure arrays. That holds because the arrays are
// constants at namespace scope and live as long as the program; a local array would leave the row
// dangling.
constexpr TabHostRow kCadTabHost = {kCadTabs, 9, &kCadPlotPage, kCadPageProcs.data(), false};
// Takes the crossover page template but its own labels and procedures, so only the look of the
// page is shared, not what it shows.
constexpr TabHostRow kSystemTabHost = {kSystemTabs, 9, &kCadPlotPage, kSystemPageProcs.data(),
                                       false};
// A new measurement tab needs four edits that agree: a label, a procedure at the same index, the
// size of kMlsPageProcs and the 7 here.
constexpr TabHostRow kMlsTabHost = {kMlsTabs, 7, &kMlsPlotPage, kMlsPageProcs.data(), false};

// ---- Size limits ------------------------------------------------------------

constexpr SizeBounds kPolarBounds = {860, 500, 608, true};
// Shared by the horizontal and the vertical CSD rows, so the two windows keep the same limits. It
// differs from kPolarBounds in the second and third values only.
constexpr SizeBounds kCtaCsdBounds = {860, 350, 600, true};
// Belongs to the Performance SPL row alone, and is the only bounds entry with nonzero values that
// ends in false.
constexpr SizeBounds kPerformanceBounds = {1100, 350, 800, false};
// The Polar SPL row points here instead of holding nullptr. Code that tests the bounds pointer
// therefore treats that window as one that has bounds, with zero in each value, which is not the
// same case as a row without bounds.
constexpr SizeBounds kNoBounds = {0, 0, 0, false};

// ---- Formatted titles -----------------------------------------------------

void CadEditorTitle(char* text, size_t size) {
  // CadEditorWindowProc owns these offsets: element 0 is horizontal and element 1 vertical, each
  // is clamped to 0..500 when scrolling, and both return to 0 when the window is destroyed. It
  // calls SetChildTitle after each scroll and paint so that the caption can follow. Offsets of 20
  // and 100 give "CAD Editor  Horizontal = 20,  Vertical = 100".
  std::snprintf(text, size, "%s  Horizontal = %d,  Vertical = %d", "CAD Editor",
                CadScrollOffsets[0], CadScrollOffsets[1]);
}

// Builds the caption from the target file path in the preferences record. The path goes through a
// local buffer because the record's field is handled as a fixed block of bytes that may be full to
// its last byte, without a terminator.
void MlsFrequencyTitle(char* text, size_t size) {
  // 129 bytes are the 128 copied from the record and one for the terminator.
  char path[129] = "";
  // The title can be asked for while no preferences record exists; the copy is then skipped and
  // path keeps its initial contents.
  if (PreferencesRecordPtr != nullptr)
    std::memcpy(path, PreferencesRecordPtr->mlsTargetFilePath, 128);
  // Needed when the path fills all 128 bytes: without this zero the %s below would read on past
  // the buffer. A shorter path already ends at its own terminator, so for it this changes nothing.
  path[128] = '\0';
  // The longest result is 20 characters of name, two spaces and 128 of path, so 150 characters and
  // 151 bytes with the terminator. In a smaller buffer snprintf cuts the end of the path but still
  // terminates the text, provided size is not 0.
  std::snprintf(text, size, "%s  %s", "MLS Frequency Domain", path);
}

// Reads one sample for a caption without requiring that a measurement is loaded or that the view
// position is valid. Both cases give 0.0, so a caption cannot tell a missing sample from one that
// is really zero.
float TraceAt(const float* trace, int32_t bin) {
  // The tests run from left to right and stop at the first failure, so the trace is indexed only
  // once it is known to exist and the bin lies in 0..kMeasurementChannelSamples - 1. The
  // conditional binds more loosely than &&, which makes all three tests its condition.
  return trace != nullptr && bin >= 0 && bin < kMeasurementChannelSamples ? trace[bin] : 0.0f;
}

// Reports the reference and input channels at one and the same sample, the start of the visible
// window, so the two values can be compared directly.
void TsImpulseTitle(char* text, size_t size) {
  // A reference, not a copy: the caption reflects the view state as it stands when the title is
  // formatted.
  const ImpulseView& v = ImpulseViewState;
  // The bin is printed as stored, even where TraceAt falls back to zero: a windowStart of -5 gives
  // "Ref=0.00, In=0.00, Bin=-5". Two decimals also mean that a sample of 0.004 shows as 0.00.
  std::snprintf(text, size, "%s  Ref=%.2f, In=%.2f, Bin=%d", "TS Impulse Response",
                double(TraceAt(ImpulseRefChannel, v.windowStart)),
                double(TraceAt(ImpulseInChannel, v.windowStart)), v.windowStart);
}

// ---- Painters of this program's own windows ---------------------------------

void PaintDataSheetWindow(plat::Hwnd, plat::Dc& dc) {
  // The size comes from the table entry of this one class and the window handle is ignored, so
  // this painter fits the Driver Characteristics row only. Used in another row it would lay the
  // sheet out to the wrong window's size.
  const ClientSize& c = ChildClientSize[kWinDriverCharacteristics];
  PaintDriverDataSheet(dc, c.width, c.height);
}

// The tilt window draws the front panel, then refreshes the slot delays.
void PaintTiltWindow(plat::Hwnd, plat::Dc& dc) {
  // Only this call draws on the painter's dc. The Show Tilt Window row is also the only one with
  // false in the client size column.
  DrawFrontPanel(dc);
  // Takes no dc and works on program-wide state, so painting this window has an effect beyond the
  // picture, repeated at each repaint. The front rotation window makes the same call when it is
  // created and so does not depend on the tilt window having been painted.
  UpdateSlotDelayList();
}

// Background of the two circuit previews, filter and crossover; the other rows use kBg.
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
// For windows that scroll both ways: the CAD editor, whose bars hold drawing offsets, and the two
// rotation windows, whose bars hold angles of 0 to 180 degrees.
constexpr uint32_t kHV = plat::kStyleHScroll | plat::kStyleVScroll;
// For the MLS impulse response and the cepstrum editor, which scroll sideways only.
constexpr uint32_t kH = plat::kStyleHScroll;
// Every row without scroll bars has this in both size columns, since there is no bar to allow for.
constexpr SlotMetric kNo = SlotMetric::None;
// A vertical bar takes up width, so the CAD Editor row has this in its width column.
constexpr SlotMetric kVW = SlotMetric::VScrollWidth;
// A horizontal bar takes up height. Rows with kH alone therefore pair kNo for the width with this
// for the height.
constexpr SlotMetric kHH = SlotMetric::HScrollHeight;
using RC = RightClick;

// A short name to keep the table rows readable; changing it here recolours every row except the
// two white previews.
constexpr plat::Colour kBg = kSharedBackground;

// clang-format off
const std::array<ChildClassRow, kChildWindowCount> kRows = {{
  // title, formatter, slot, dblclk, scroll, +width, +height, area, right click, painter, client size, tabs, bounds, proc, background
  {"Enclosure Design", nullptr, 4, false, 0, kNo, kNo, true, RC::None, nullptr, true, &kEnclosureTabHost, nullptr, EnclosureDesignWindowProc, kBg},
  {"Enclosure Time Domain", nullptr, 5, false, 0, kNo, kNo, true, RC::VerticalResolution, PaintEnclosureTimeDomainWindow, true, nullptr, nullptr, EnclosureTimeDomainWindowProc, kBg},
  {"Enclosure Optimizer", nullptr, 7, false, 0, kNo, kNo, false, RC::ScreenCopy, PaintEnclosureOptimizerPlot, true, nullptr, nullptr, EnclosureOptimizerWindowProc, kBg},
  {"Driver Editor", nullptr, 0, false, 0, kNo, kNo, true, RC::FloatingMenu, PaintDriverEditorWindow, true, nullptr, nullptr, DriverEditorWindowProc, kBg},
  {"Driver Transfer Function", nullptr, 2, false, 0, kNo, kNo, false, RC::CadScales, PaintTransferFunctionWindow, true, nullptr, nullptr, TransferFunctionWindowProc, kBg},
  {"", nullptr, -1, true, 0, kNo, kNo, false, RC::None, nullptr, true, nullptr, nullptr, EnclosureControlClassProc, kBg},
  {"CAD Editor", CadEditorTitle, 9, true, kHV, kVW, kHH, true, RC::None, PaintCadEditorWindow, true, nullptr, nullptr, CadEditorWindowProc, kBg},
  {"CAD Frequency Domain ", nullptr, 10, false, 0, kNo, kNo, true, RC::None, nullptr, true, &kCadTabHost, nullptr, CadFrequencyDomainWindowProc, kBg},
  {"CAD Time Domain ", nullptr, 11, false, 0, kNo, kNo, true, RC::CadScales, PaintCadTimeWindow, true, nullptr, nullptr, CadTimeDomainWindowProc, kBg},
  {"CAD Optimizer", nullptr, 13, true, 0, kNo, kNo, true, RC::CadScales, PaintCadOptimizerWindow, true, nullptr, nullptr, CadOptimizerWindowProc, kBg},
  {"Show Tilt Window", nullptr, 19, true, 0, kNo, kNo, true, RC::FloatingMenu, PaintTiltWindow, false, nullptr, nullptr, TiltWindowProc, kBg},
  {"System Frequency Domain", nullptr, 20, false, 0, kNo, kNo, true, RC::None, nullptr, true, &kSystemTabHost, nullptr, SystemFrequencyDomainWindowProc, kBg},
  {"System Time Domain", nullptr, 21, false, 0, kNo, kNo, true, RC::ScreenCopy, PaintSystemTimeWindow, true, nullptr, nullptr, SystemTimeDomainWindowProc, kBg},
  {"System CAD Optimizer", nullptr, 22, true, 0, kNo, kNo, true, RC::CadScales, PaintSystemOptimizerWindow, true, nullptr, nullptr, SystemCadOptimizerWindowProc, kBg},
  {"Image Method Analyser", nullptr, 31, false, 0, kNo, kNo, true, RC::ScreenCopy, PaintImageMethodAnalyser, true, nullptr, nullptr, ImageMethodAnalyserWindowProc, kBg},
  {"FEM 3D Solid Model", nullptr, 27, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintFemSolidModel, true, nullptr, nullptr, FemSolidModelWindowProc, kBg},
  {"System-Wide Preferences", nullptr, 3, true, 0, kNo, kNo, false, RC::None, nullptr, true, nullptr, nullptr, SystemPreferencesEntryProc, kBg},
  {"Pen Colours", nullptr, -1, true, 0, kNo, kNo, false, RC::None, nullptr, true, nullptr, nullptr, PenColoursEntryProc, kBg},
  {"Digital Filter Design", nullptr, 16, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintDigitalFilterWindow, true, nullptr, nullptr, DigitalFilterDesignWindowProc, kBg},
  {"Digital Equalizer Design", nullptr, 18, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintDigitalEqualizerWindow, true, nullptr, nullptr, DigitalEqualizerDesignWindowProc, kBg},
  {"MLS Frequency Domain", MlsFrequencyTitle, 34, true, 0, kNo, kNo, false, RC::CadScales, nullptr, true, &kMlsTabHost, nullptr, MlsFrequencyDomainWindowProc, kBg},
  {"MLS Impulse Response", MlsImpulseTitle, 33, true, kH, kNo, kHH, false, RC::None, PaintImpulseWindow, true, nullptr, nullptr, MlsImpulseResponseWindowProc, kBg},
  {"CSD Frequency Domain", nullptr, 40, true, 0, kNo, kNo, true, RC::ScreenCopy, PaintCsdWaterfall, true, nullptr, nullptr, CsdFrequencyDomainWindowProc, kBg},
  {"TS Frequency Domain", nullptr, 43, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintTsImpedancePlot, true, nullptr, nullptr, TsFrequencyDomainWindowProc, kBg},
  {"TS Impulse Response", TsImpulseTitle, 42, true, 0, kNo, kNo, false, RC::ScreenCopy, nullptr, true, nullptr, nullptr, TsImpulseResponseWindowProc, kBg},
  {"FEM Floor Plan", nullptr, 25, true, 0, kNo, kNo, false, RC::None, PaintFemFloorPlan, true, nullptr, nullptr, FemFloorPlanWindowProc, kBg},
  {"FEM 3D Wire Mesh Model", nullptr, 26, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintFemWireMesh, true, nullptr, nullptr, FemWireMeshWindowProc, kBg},
  {"FEM Frequency Response", nullptr, 28, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintFemResponseWindow, true, nullptr, nullptr, FemFrequencyResponseWindowProc, kBg},
  {"Enclosure Diffraction Modeling", nullptr, 49, true, 0, kNo, kNo, false, RC::VerticalResolution, PaintDiffractionPlotWindow, true, nullptr, nullptr, EnclosureDiffractionWindowProc, kBg},
  {"System Polar Plots", nullptr, 52, true, 0, kNo, kNo, false, RC::None, PaintFrontBaffleViewsWindow, true, nullptr, nullptr, SystemPolarWindowProc, kBg},
  {"Dipole Box Polar Plots", nullptr, 53, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintDipolePolarChild, true, nullptr, nullptr, DipolePolarWindowProc, kBg},
  {"CSD Tone Burst", nullptr, 54, true, 0, kNo, kNo, true, RC::ScreenCopy, PaintToneBurst, true, nullptr, nullptr, CsdToneBurstWindowProc, kBg},
  {"Delaunay 2D Floor Plan", nullptr, 55, true, 0, kNo, kNo, false, RC::None, PaintDelFloorPlan, true, nullptr, nullptr, DelaunayFloorPlanWindowProc, kBg},
  {"Delaunay 2D Floor Mesh", nullptr, 57, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintDelFloorMeshWindow, true, nullptr, nullptr, DelaunayFloorMeshWindowProc, kBg},
  {"Delaunay 3D Modes", nullptr, 58, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintDelModesWindow, true, nullptr, nullptr, DelaunayModesWindowProc, kBg},
  {"Zoom Window", nullptr, 59, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintZoomWindow, true, nullptr, nullptr, ZoomWindowProc, kBg},
  {"Digital Room Correction", nullptr, 60, true, 0, kNo, kNo, true, RC::ScreenCopy, PaintRoomCorrectionWindow, true, nullptr, nullptr, RoomCorrectionWindowProc, kBg},
  {"Filter Circuit Preview", nullptr, 62, true, 0, kNo, kNo, false, RC::None, PaintFilterPreviewWindow, true, nullptr, nullptr, FilterPreviewWindowProc, kWhite},
  {"Crossover Circuit Preview", nullptr, 63, true, 0, kNo, kNo, false, RC::None, PaintCrossoverPreviewWindow, true, nullptr, nullptr, CrossoverPreviewWindowProc, kWhite},
  {"Delaunay 3D Frequency Response", nullptr, 30, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintDelResponseWindow, true, nullptr, nullptr, DelaunayFrequencyResponseWindowProc, kBg},
  {"RT60", nullptr, 64, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintEnergyDecayPlot, true, nullptr, nullptr, Rt60WindowProc, kBg},
  {"Driver Characteristics", nullptr, 67, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintDataSheetWindow, true, nullptr, nullptr, DriverCharacteristicsWindowProc, kBg},
  {"Front 3D Rotation", nullptr, 69, true, kHV, kHH, kVW, false, RC::ScreenCopy, nullptr, true, nullptr, nullptr, FrontRotationWindowProc, kBg},
  {"Cepstrum Analysis", nullptr, 70, true, 0, kNo, kNo, false, RC::ScreenCopy, DrawCepstrumSplPlot, true, nullptr, nullptr, CepstrumAnalysisWindowProc, kBg},
  {"Cepstrum Editor", nullptr, 71, true, kH, kNo, kHH, false, RC::ScreenCopy, DrawCepstrumTimePlot, true, nullptr, nullptr, CepstrumEditorWindowProc, kBg},
  {"Horizontal Polar Plots", nullptr, 76, true, 0, kNo, kNo, false, RC::CadScalesThenDefault, PaintHorizontalPolarViewsWindow, true, nullptr, &kPolarBounds, HorizontalPolarWindowProc, kBg},
  {"Spectrogram Frequency-Time", nullptr, 77, true, 0, kNo, kNo, true, RC::ScreenCopy, PaintStftSpectrogram, true, nullptr, nullptr, SpectrogramWindowProc, kBg},
  {"Wavelets Spectrogram Frequency-Time", nullptr, 78, true, 0, kNo, kNo, false, RC::ScreenCopy, PaintWaveletSpectrogram, true, nullptr, nullptr, WaveletSpectrogramWindowProc, kBg},
  {"Vertical Polar Plots", nullptr, 81, true, 0, kNo, kNo, false, RC::CadScalesThenDefault, PaintVerticalPolarViewsWindow, true, nullptr, &kPolarBounds, VerticalPolarWindowProc, kBg},
  {"Baloon 3D Rotation", nullptr, 82, true, kHV, kHH, kVW, false, RC::ScreenCopy, nullptr, true, nullptr, nullptr, BalloonRotationWindowProc, kBg},
  {"ANSI-CTA-2034 CSD Horizontal Plots", nullptr, 83, true, 0, kNo, kNo, false, RC::CadScalesThenDefault, PaintCta2034HorizontalWindow, true, nullptr, &kCtaCsdBounds, CsdHorizontalWindowProc, kBg},
  {"ANSI-CTA-2034 CSD Vertical Plots", nullptr, 84, true, 0, kNo, kNo, false, RC::CadScalesThenDefault, PaintCta2034VerticalWindow, true, nullptr, &kCtaCsdBounds, CsdVerticalWindowProc, kBg},
  {"ANSI-CTA-2034 Performance SPL Plots", nullptr, 85, true, 0, kNo, kNo, false, RC::CadScalesThenDefault, PaintCta2034PerformanceWindow, true, nullptr, &kPerformanceBounds, PerformanceSplWindowProc, kBg},
  {"ANSI-CTA-2034 Polar SPL Plots", nullptr, 86, true, 0, kNo, kNo, false, RC::CadScalesThenDefault, PaintFrontBafflePolarWindow, true, nullptr, &kNoBounds, PolarSplWindowProc, kBg},
}};
// clang-format on

}  // namespace

// The position of a row is the child id, and most procedures have their id compiled in, so a row
// that moves without its id would lend its title, slot and painter to another class. The slot
// column indexes WindowGeometryTable, where RaiseToReadableSize looks up the remembered rectangle:
// the FEM Floor Plan row has slot 25 and so uses entry 25. A slot of -1 means that no rectangle is
// remembered, and that function then returns without a change.
const ChildClassRow* ChildClassRows() {
  // Only the address of the first row is returned. The caller has to keep the index within
  // 0..kChildWindowCount - 1; the pointer itself stays valid for the life of the program.
  return kRows.data();
}

}  // namespace kv
