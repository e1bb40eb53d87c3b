// What the enclosure screen's three tab pages share: the program-wide plot state they set
// (plot kind, family range, time-domain option, dipole runs), the type switches with their
// dipole rules, the arrangement pair, the sketch frame, the "Clear" of the curve store in its
// three forms, "Scale" and "Print".
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace kv {

// The response plot kind the pages set to 1 when they open and on "Clear".
extern int32_t ResponsePlotKind;
// First and last value of a family sweep (0 = no sweep), edited on the plotting page.
extern float FamilyCurveStart;
extern float FamilyCurveStop;
// 1 = "Plot" on the plotting page also computes the time responses.
extern int32_t TimeDomainOption;
// The current run of each dipole type in DipolePolarStore is DipolePolarRunIndex
// (enclosure/solver/dipole_polar_runs.h).
// Start-up values of the state above.
void ResetEnclosureDesignState();

// The plot selection words of the current driver record.
int32_t* EnclosureSelection();
// Whether the enclosure curve window ("Child_1") is open.
bool EnclosureCurveWindowOpen();
// Invalidates the curve window and the curve page it shows, and the dipole polar window.
void RepaintEnclosureCurves();

// The enclosure type of a type switch id; -1 for any other id.
int32_t EnclosureTypeOfSwitch(int32_t id);
// Ticks the type switches and the arrangement pair as the selection and record hold them.
void ShowEnclosureTypeSwitches(plat::Hwnd page);
void ShowEnclosureArrangement(plat::Hwnd page);
// "Standard" (isobaric false) or "Isobaric": ticks it, unticks the other, stores 0 or 1.
void ChooseEnclosureArrangement(plat::Hwnd page, bool isobaric);
// Inverts the type's flag and tick, applies the dipole rules (a dipole switched on marks its
// current polar run visible and opens the dipole polar window; the last one switched off
// closes it).
void ToggleEnclosureType(plat::Hwnd page, int32_t type);

// Lays the sketch frame over static 1400 of the page; it draws the selected types' sketches.
plat::Hwnd MakeEnclosureSketchFrame(plat::Hwnd page);
// Repaints the sketch frame at once.
void RepaintEnclosureSketch(plat::Hwnd frame);

// "Clear" of the curve store: the next-slot index of every kind but Compare back to 0, both
// dipole run indices 0, the plot kind 1, then the words of every slot but the Compare ones
// zeroed: the design page's form zeroes the values and the visible word and the dipole polar
// runs; the plotting page's form zeroes all words, empties legends and titles and restarts
// the Compare fill count; the equalizer's form zeroes all words. The plotting and equalizer
// forms also drop the family flags. Repaints the curve windows. Does nothing while the curve
// window is closed.
enum class EnclosureClearForm { Design, Plotting, Equalizer };
void ClearEnclosureCurves(EnclosureClearForm form);

// "Scale": the "VerticalResolution" dialog owned by the frame, then the time-domain and curve
// windows repainted. "Print": a capture of the frame with `page` refreshed.
void ScaleEnclosurePlots();
void PrintEnclosurePage(plat::Hwnd page);

// "Plot": the enclosure simulations of the selection (a family sweep between `start` and
// `stop` when one is chosen), then the curve page shown repainted. The dispatcher's result.
int32_t PlotEnclosureCurves(float start, float stop);

// "Plot" with no enclosure type or no curve ticked has nothing to draw: it says so, owned
// by `owner`, and returns false; true when there is something to plot.
bool CheckEnclosurePlotSelection(plat::Hwnd owner);

// The data-error message of "Plot", owned by `owner`.
void ShowEnclosureDataError(plat::Hwnd owner);
// Its text: the general one, with the driver values the members need that are not given (0)
// named after its first line ("Not Given (0): VC Inductance").
std::string EnclosureDataErrorText();

}  // namespace kv
