// The balloon group of the "Polar Plots" dialog: the sweep of the system's level at the test
// frequency Fo over 181 x 181 listening directions into DirectivityBalloonGrid, the grid's copy
// in the current driver record or the first project record, "Replot", and the display settings
// the balloon painter reads (boxes, dot sizes, mesh text, the zoom and data-limit bars).
#pragma once

#include <cstdint>

#include "baffle/directivity_balloon_painter.h"
#include "platform/window.h"

namespace kv {

using BalloonGrid = float[kBalloonAngles][kBalloonAngles];

// Where grid row v (0..180) lies in the record copy: 46 blocks of 1515 words, row v in block
// v - 45c at words 1 + 181c .. 181 + 181c, c = min(v div 45, 3).
struct BalloonRowPlace {
  int32_t block;
  int32_t firstWord;
};
BalloonRowPlace BalloonRowPlaceOf(int32_t v);

// True when some loudspeaker element of the schematic (up to the first empty element) names a
// driver slot 1..5: the grid then belongs to the first project, otherwise to the current driver.
bool BalloonUsesProjectRecord();
// The 1515 words of block r (0..45) of the chosen record: driver polar slot 54 + r, or the
// project's vertical polar row 38 + r. Null without the record.
float* BalloonBlockWords(bool project, int32_t block);
// The grid into the chosen record, and back ("Replot"); false without the record.
bool StoreBalloonGrid(const BalloonGrid& grid);
bool LoadBalloonGrid();

// The sweep's directions into `grid` at grid point `bin`, the network solved once: row by row
// (vertical angle 0..180, horizontal 0..180 within), 10 log10(p + 1e-13) per direction. The
// caller has prepared the baffle and the listening geometry. After each row the "Front 3D
// Rotation" view is redrawn when open and `poll` (when given) is asked; true stops the sweep.
enum class BalloonSweepOutcome : int32_t { Done = 0, Refused = 1, Aborted = 2 };
BalloonSweepOutcome SweepBalloonDirections(int32_t bin, BalloonGrid& grid, bool (*poll)());

// "Baloon Plots": the whole sweep as the dialog runs it. Modes 10 and 11 and a refused baffle
// or solve change nothing (their message shown); an abort ("Abort Plots" pressed while the
// queue is pumped between rows) shows "Process Aborted" and changes nothing either. Only a
// finished sweep writes the grid and its record copy, then shows the balloon. The listening
// angles, distance, microphone point, sphere flag and driver records end as they began.
BalloonSweepOutcome RunBalloonSweep(plat::Hwnd dialog);
// True while RunBalloonSweep runs: the dialog then takes only "Abort Plots".
bool BalloonSweepRunning();

// The mesh level edit as the dialog opens: the setting's text, kept as the accepted one, and no
// more characters than the setting holds.
void ShowMeshLevel(plat::Hwnd dialog);
// The balloon group's commands and scroll bars in the dialog; false for other ids or bars. The
// mesh level is stored on a keystroke only while its whole text passes MeshLevelTextFault;
// leaving the edit or pressing "Baloon Plots" or "Replot" with a refused text shows the message
// and puts back the last accepted text, and the command does nothing more.
bool HandleBalloonCommand(plat::Hwnd dialog, int32_t id, uint32_t code);
bool HandleBalloonScroll(plat::Hwnd dialog, plat::WParam wParam, plat::LParam lParam);
// The statics of the two bars, as the dialog's initialisation writes them.
void WriteBalloonBarTexts(plat::Hwnd dialog);

}  // namespace kv
