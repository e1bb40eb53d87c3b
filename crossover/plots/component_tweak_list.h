// The component tweak list of the plot controls' "Frequency" pages: one row per adjustable
// value of the schematic (list 202), stepped by the arrow keys and the wheel, scaled from 1 %
// to 1000 % of its value at selection by the scroll bar 10215, put back by "Restore Cmp Value"
// (10217) and, for every value, by "Global Restore" (10216); the element of the selected row is
// highlighted on the schematic. The host page calls the On... functions from its procedure.
#pragma once

#include <cstdint>
#include <string>

#include "records/circuit_image.h"
#include "crossover/schematic/value_stepping.h"
#include "platform/draw.h"
#include "platform/window.h"

namespace kv {

// Control ids of the "Component Tweak" group of the host page.
constexpr int32_t kTweakList = 202;
constexpr int32_t kTweakValueStatic = 120;
constexpr int32_t kTweakScrollBar = 10215;
constexpr int32_t kTweakGlobalRestore = 10216;
constexpr int32_t kTweakRestoreValue = 10217;
constexpr int32_t kTweakRowCount = 256;
constexpr int32_t kTweakPercentMin = 1;
constexpr int32_t kTweakPercentMax = 1000;

// The tweak list's state, shared by the crossover and system pages' lists.
struct ComponentTweakStateRecord {
  int32_t selected_row = 0;  // 0..255
  char base_text[128] = "";  // the selected row's value (ValueBaseText) at selection, or its label
  int32_t percentage = 100;  // 1..1000, 100 at every selection
  float tweak_value = 0.0f;  // the value last applied by the scroll bar or the restore
};
extern ComponentTweakStateRecord ComponentTweakState;

// What row `row` of the schematic's value rows is. Rows are numbered densely in element order,
// each element contributing the rows of its type.
enum class TweakRowKind : int32_t { Value, Driver, NotImplemented };
struct TweakRow {
  int32_t element = -1;
  int32_t word = 0;  // parameter word of the element's value record
  TweakRowKind kind = TweakRowKind::Value;
  StepKind step = StepKind::Magnitude;
  const char* format = "";      // the label's printf format: row number, value
  bool delay_transfer = false;  // the delay of a sub-kind-15 "T": its transfer follows it
};
// False when the schematic has fewer rows.
bool FindTweakRow(int32_t row, TweakRow* out);
// A value as the base text shows it: "%f" where that reads back as the value, else the fewest
// significant digits (six at least) that do, so that a value below a millionth is not cut to 0.
std::string ValueBaseText(float value);
// The row's label with its current value, as the list shows it after a change.
std::string TweakRowLabel(int32_t row, const TweakRow& r);
// The 750-point delay transfer of element `element` from its delay word 11 (ms):
// cos(2 pi f T / 1000) and -sin(2 pi f T / 1000) over FrequencyGrid.
void ComputeDelayTransfer(int32_t element);

// What the host must do after a change: the re-plot sequence of its page (tweak variant). The
// host installs it; null runs ResolveAndRefreshCadPlots. Returns 1 when the netlist check
// refused.
extern int32_t (*TweakReplotHook)();

// The backup "Global Restore" returns to: the first `words` floats of value records
// 0..records-1 copied into BackupValueRecords. A whole-record backup notes the type each
// element had (BackupElementTypes); a partial one keeps the notes of unchanged elements and
// drops the others. Global Restore copies back only the records whose element still has the
// noted type.
void BackUpComponentValues(int32_t records, int32_t words);
extern int32_t BackupElementTypes[kCadMaxElements];

// ---- Host page calls ----------------------------------------------------------------------
// Page opening: fills the list with the 256 component labels, selects the selected row,
// subclasses the list with ComponentTweakListProc and shows the value.
void OpenTweakList(plat::Hwnd page);
// The list's selection changed (LBN_SELCHANGE or LBN_DBLCLK): the caret row becomes the
// selected row and its value is shown at 100 %.
void OnTweakListSelection(plat::Hwnd page);
// The value display of the selected row.
void ShowTweakValue(plat::Hwnd page);
// WM_HSCROLL from the scroll bar 10215.
void OnTweakScroll(plat::Hwnd page, plat::WParam wParam);
// "Restore Cmp Value" and "Global Restore".
void OnTweakRestoreValue(plat::Hwnd page);
void OnTweakGlobalRestore(plat::Hwnd page);
// Dispatches the page's WM_COMMAND of the tweak controls; true when it was one of them.
bool HandleTweakCommand(plat::Hwnd page, int32_t id, uint32_t code);

// ---- The real-time screens' tweak controls ------------------------------------------------
// The digital filter and equalizer screens show the first 128 rows in list 202 with the percent
// bar `bar` and the readout 120: a row is picked by a double-click only (and by the screen's
// refresh), the bar and "Restore Component" change the picked value relative to its value at
// selection, and each change ends in the screen's own solve and repaint. A row without a value
// (a driver, "Not Implemented") ignores the bar and the restore.
constexpr int32_t kRealTimeTweakRows = 128;
struct RealTimeTweakHost {
  int32_t bar;          // the percent bar
  void (*resolve)();    // the screen's solve and repaint after a change
};
// The list filled, the selected row marked and picked.
void OpenRealTimeTweakList(plat::Hwnd screen, const RealTimeTweakHost& host);
// Picks the selected row: percent 100 on the bar, the base text, "%s   %d%%".
void SelectRealTimeTweakRow(plat::Hwnd screen, const RealTimeTweakHost& host);
// A double-click in the list: the caret row becomes the selected row and is picked.
void OnRealTimeTweakDoubleClick(plat::Hwnd screen, const RealTimeTweakHost& host);
// WM_HSCROLL from the bar: the new value base x percent x 0.01, "%f   %d%%", stored.
void OnRealTimeTweakScroll(plat::Hwnd screen, plat::WParam wParam, const RealTimeTweakHost& host);
// "Restore Component": the value at selection back, 100 %.
void OnRealTimeTweakRestore(plat::Hwnd screen, const RealTimeTweakHost& host);

// The list's window procedure and the highlight painter.
plat::LResult ComponentTweakListProc(plat::Hwnd list, plat::Message message, plat::WParam wParam,
                                     plat::LParam lParam);
int32_t HighlightTweakedComponent(plat::Dc& dc);

}  // namespace kv
