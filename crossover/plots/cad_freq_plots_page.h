// Page "CAD_FreqPlots" (tab "Frequency" of the crossover plot control): chooses the plot mode and
// runs the solves of the crossover curves ("Plot", or the multiplot), clears and freezes the
// curve history, sets the listening window, the plot offset and the overlap curves, and opens,
// bands and recomputes the Zoom Window. It hosts the component tweak group of the tweak list.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

constexpr int32_t kPlotModeCount = 12;
constexpr int32_t kPlotOffsetTyped = 4;  // characters the "Offset" edit keeps

// A plot "Offset" edit `id` (this page's, the polar dialog's) left, or read before a command that
// draws: an offset in range of at most `most` characters becomes `kept`; another is refused
// with its message and `kept` goes back whole into the edit and the setting. True when refused.
bool RefusePlotOffsetEdit(plat::Hwnd dialog, int32_t id, std::string& kept, int32_t most);
// "" when `text` is an offset in range of at most `most` characters, else its refusal.
std::string PlotOffsetEditFault(const std::string& text, int32_t most);

// Text of plot mode m (0..11); "" outside.
const char* PlotModeText(int32_t mode);

// Plot modes 2, 4 and 5 need the baffle, which lies above this layer; the program installs these
// steps at start-up. The begin step prepares the baffle, fills its frequency table from the grid,
// keeps the microphone point and (modes 2 and 4) divides the switched-on drivers by the
// diffraction at the listening point; non-zero (after its own warning) stops the plot. The end step multiplies back and puts the microphone point back.
// Without them the solves run as they are.
struct OffAxisPlotSteps {
  int32_t (*begin)() = nullptr;
  void (*end)() = nullptr;
};
void InstallOffAxisPlotSteps(const OffAxisPlotSteps& steps);

// The re-plot sequence: the crossover curves when the CAD plot window is open, then the zoom
// curves when the Zoom Window is. The Plot variant marks the current ring slots first; the tweak
// variant (after a tweak restore or scroll) brings the plot window to the top instead and also
// recomputes the driver-type zoom curves of mode 3. A refused baffle (off-axis modes) ends the
// sequence before the zoom curves. Returns 1 when the netlist check refused, else 0.
enum class ReplotVariant { kPlot, kTweak };
int32_t ReplotCadCurves(ReplotVariant variant);

// "Clear": empties the crossover rings (slots 0..24, 65..69), their indexes, the zoom curves'
// visibility and the legends; compare, target and branch curves stay.
void ClearCadCurves();

// "Disable History" switched on: every position of the six plot rings hidden, their indexes 0,
// position 0 visible again, the plot mode written into the SPL positions.
void RestartCadHistory();

// What a plot control's "Frequency" page does its own way. The crossover and the system pages
// share the template's controls, the settings they edit and the procedure below; the rings
// they solve into, their overlap boxes and their own buttons differ.
struct FreqPlotsPageKind {
  int32_t (*replot)(ReplotVariant variant);  // "Plot" (kPlot)
  void (*clear)();                           // "Clear"
  void (*restart_history)();                 // "Disable History" switched on
  void (*write_mode_word)();                 // the plot mode into the current SPL record(s)
  // A new zoom band (lists, with the netlist check) or axis ("Linear", without).
  void (*refresh_zoom)(bool check_netlist);
  int32_t (*tweak_replot)();  // installed as TweakReplotHook while the page is open
  int32_t* overlap_flags;     // the five "Overlap /  Zoom" boxes
  int32_t* exclude_system;
  int32_t* disable_history;
  int32_t offset_typed;  // characters of the "Offset" edit kept
  int32_t plot_window;   // the window "Select Scale" and "Saved Measurement" repaint
  // The page's own steps: at the opening, before the shared controls are filled; and the
  // commands of its own controls (true when `id` was one).
  void (*opening)();
  bool (*own_command)(plat::Hwnd page, int32_t id);
};
plat::LResult FreqPlotsPageProc(const FreqPlotsPageKind& kind, plat::Hwnd page,
                                plat::Message message, plat::WParam wParam, plat::LParam lParam);

plat::LResult CAD_FreqPlots(plat::Hwnd page, plat::Message message, plat::WParam wParam,
                            plat::LParam lParam);

}  // namespace kv
