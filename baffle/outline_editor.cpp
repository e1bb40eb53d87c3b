// The outline editor's steps on BaffleRecord. While the outline is closed,
// slot nodeCount holds a copy of corner 0, so every shift below keeps at most
// 63 real corners plus that copy inside the 64 slots.
#include "baffle/outline_editor.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "baffle/baffle_edges.h"
#include "baffle/baffle_mouse_map.h"
#include "baffle/baffle_sketch_painter.h"
#include "baffle/diffraction_options.h"
#include "records/record_text.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "resources/dialog_diffraction.h"
#include "shell/frame.h"
#include "store/global_store.h"

namespace kv {

// Turns clicks and drags, given in baffle coordinates, into edits of the corners, driver points
// and microphone in BaffleRecord, and reports them in the dialog's caption. GrabbedObject links
// three steps: OutlineSnap fills it in move mode, OutlineMouseMove drags what it names, and
// OutlineRelease stores the final position and empties it. Steps that change the corner count do
// so through a reference into the record, so the new count holds at once. BaffleRecord must be set
// before an outline step runs.
GrabbedObjectState GrabbedObject;

namespace {

// An insert is refused from 62 corners on, so the fullest one goes from 61 to 62 and puts the
// closing copy in slot 62.
constexpr int32_t kMaxInsertCorners = 62;

void WarnOutlineEditor(const char* text) {
  plat::MessageBox(FrameWindow, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// Text beyond 159 characters is cut off; with no dialog the caption is dropped and the edit still
// goes ahead.
template <typename... Args>
void Caption(plat::Hwnd dialog, const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  if (dialog != nullptr) plat::SetWindowText(dialog, text);
}

BaffleImage& Record() {
  return *BaffleRecord;
}

void Redraw(plat::Hwnd dialog) {
  RedrawBaffleArea(dialog, false);
}

double Distance(float ax, float ay, float bx, float by) {
  return std::sqrt(double(ax - bx) * (ax - bx) + double(ay - by) * (ay - by));
}

// Tests each axis on its own, limits included, so the catch area is a square around the corner and
// its diagonal reaches further than kSnapCm.
bool Near(const BaffleNode& n, float x, float y) {
  return std::fabs(x - n.x) <= kSnapCm && std::fabs(y - n.y) <= kSnapCm;
}

// Copies only x and y; x_copy and y_copy of the slot keep what they held.
void CopyCornerZeroTo(BaffleImage& b, int32_t slot) {
  b.nodes[slot].x = b.nodes[0].x;
  b.nodes[slot].y = b.nodes[0].y;
}

}  // namespace

// The mode is stored even without a dialog. All four buttons are rewritten, so the previous mode's
// button is cleared.
void SelectEditMode(plat::Hwnd dialog, int32_t mode) {
  if (BaffleRecord != nullptr) Record().edit_mode = mode;
  if (dialog == nullptr) return;
  plat::CheckDlgButton(dialog, kDcAdd, mode == kEditAdd);
  plat::CheckDlgButton(dialog, kDcInsert, mode == kEditInsert);
  plat::CheckDlgButton(dialog, kDcDelete, mode == kEditDelete);
  plat::CheckDlgButton(dialog, kDcMove, mode == kEditMove);
}

void WriteDriverLabels(plat::Hwnd dialog) {
  if (dialog == nullptr || BaffleRecord == nullptr) return;
  for (int32_t k = 0; k < kBaffleDriverPoints; ++k) {
    const BafflePointBlock& p = Record().points[k];
    // A driver that is not placed gets blanks, which wipe out a label written earlier.
    char text[64] = "   ";
    if (p.placed == 1)
      std::snprintf(text, sizeof text, "DR%d X=%.2f, Y=%.2f", int(k + 1), double(p.x), double(p.y));
    plat::SetDlgItemText(dialog, kDcDriverLabels[k], text);
  }
}

// A caller's format must take exactly two doubles, x then y; null selects the default text.
void WriteMicrophoneLabel(plat::Hwnd dialog, const char* format) {
  if (dialog == nullptr || BaffleRecord == nullptr) return;
  const BafflePointBlock& mk = Record().points[kBaffleMicPoint];
  char text[64];
  std::snprintf(text, sizeof text, format != nullptr ? format : "MK X=%.2f,  Y=%.2f [cm]",
                double(mk.x), double(mk.y));
  plat::SetDlgItemText(dialog, kDcMicPointLabel, text);
}

void OutlineAddNode(plat::Hwnd dialog, float x, float y) {
  BaffleImage& b = Record();
  if (b.closed_state == kBaffleClosed) {
    WarnOutlineEditor(kSlpgClosedAlready);
    return;
  }
  // A reference: the assignments and the increment below change the record's own count.
  int32_t& count = BaffleNodeCount(b);
  if (count < 0 || count > kBaffleMaxCorners) count = 0;
  // The point goes into the first uncounted slot before it is checked; it becomes a corner only
  // when the count is raised.
  b.nodes[count].x = x;
  b.nodes[count].y = y;
  Caption(dialog, "PLACING NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y), int(count));
  // Starts at 1 because meeting corner 0 closes the outline instead of being a duplicate. A
  // refused point is zeroed out of its slot again.
  for (int32_t k = 1; k < count; ++k) {
    if (b.nodes[k].x == x && b.nodes[k].y == y) {
      WarnOutlineEditor(kSlpgClosedIncorrectly);
      b.nodes[count].x = 0.0f;
      b.nodes[count].y = 0.0f;
      return;
    }
  }
  // Closing leaves the count alone: with 4 corners, a click near corner 0 puts the exact copy in
  // slot 4 and the count stays 4.
  if (count >= 1 && Near(b.nodes[0], x, y)) {
    b.closed_state = kBaffleClosed;
    CopyCornerZeroTo(b, count);
    Redraw(dialog);
    WarnOutlineEditor(kSlpgClosed);
    return;
  }
  ++count;
  if (count > kBaffleMaxCorners) {
    count = kBaffleMaxCorners;
    WarnOutlineEditor(kBaffleSizeExceeded);
  }
  Redraw(dialog);
}

void OutlineInsertNode(plat::Hwnd dialog, float x, float y) {
  BaffleImage& b = Record();
  int32_t& count = BaffleNodeCount(b);
  Caption(dialog, "INSERTING NODE AT X=%.2f Y=%.2f, Ns=%d", double(x), double(y), int(count));
  const int32_t at = b.selected_node;
  if (at > count - 1) {
    WarnOutlineEditor(kInsertBeyondEnd);
    return;
  }
  if (at < 0) {
    WarnOutlineEditor(kInsertNegative);
    return;
  }
  if (count >= kMaxInsertCorners) {
    WarnOutlineEditor(kBaffleSizeExceeded);
    return;
  }
  // Runs downwards so that no corner is overwritten before it has moved. With 5 corners and corner
  // 2 selected, slots 5, 4 and 3 move to 6, 5 and 4, and the new corner takes slot 3.
  for (int32_t k = count; k >= at + 1; --k) b.nodes[k + 1] = b.nodes[k];
  b.nodes[at + 1].x = x;
  b.nodes[at + 1].y = y;
  ++count;
  CopyCornerZeroTo(b, count);
  Redraw(dialog);
}

// Finds the nearest corner, driver or microphone and puts the cursor on it; only in move mode does
// it also grab it for the drag that follows.
void OutlineSnap(plat::Hwnd dialog, float x, float y, plat::Point areaOrigin) {
  const BaffleImage& b = Record();
  double nodeDistance = 999999.0;
  // Stays -1 when there are no corners, which keeps kNode from winning below.
  int32_t node = -1;
  for (int32_t i = 0; i < BaffleNodeCount(b) && i < kBaffleMaxCorners; ++i) {
    const double d = Distance(x, y, b.nodes[i].x, b.nodes[i].y);
    if (d < nodeDistance) {
      nodeDistance = d;
      node = i;
    }
  }
  double driverDistance = 999999.0;
  int32_t driver = 0;
  for (int32_t k = 0; k < kBaffleDriverPoints; ++k) {
    const double d = Distance(x, y, b.points[k].x, b.points[k].y);
    if (d < driverDistance) {
      driverDistance = d;
      driver = k;
    }
  }
  const BafflePointBlock& mk = b.points[kBaffleMicPoint];
  const double micDistance = Distance(x, y, mk.x, mk.y);

  // Ties go to the corner first, then to the driver: at distances 2, 2 and 2 the corner wins,
  // while 3, 2 and 2 give the driver.
  enum { kNode, kDriver, kMic } winner;
  if (driverDistance <= micDistance)
    winner = node >= 0 && nodeDistance <= driverDistance ? kNode : kDriver;
  else
    winner = node >= 0 && nodeDistance <= micDistance ? kNode : kMic;

  float wx = mk.x, wy = mk.y;
  int32_t number = 1;
  const char* what = "MIKE";
  if (winner == kNode) {
    wx = b.nodes[node].x;
    wy = b.nodes[node].y;
    number = node;
    what = "BAFFLE";
  } else if (winner == kDriver) {
    wx = b.points[driver].x;
    wy = b.points[driver].y;
    number = driver;
    what = "DRIVER";
  }
  if (dialog != nullptr) {
    const plat::Point at = DialogPixelOfBaffle(wx, wy, areaOrigin, DiffractionOptions.drawScale);
    plat::SetCursorPos(plat::ClientToScreen(dialog, at));
  }
  if (b.edit_mode == kEditMove) {
    Caption(dialog, "ClOSEST DISTANCE IS N %d  X=%.2f, Y=%.2f", int(number), double(wx),
            double(wy));
    // Emptied first so that one target at most is held; a leftover node would win over a newly
    // grabbed driver in the later tests.
    GrabbedObject = GrabbedObjectState{};
    if (winner == kNode) GrabbedObject.node = node;
    if (winner == kDriver) GrabbedObject.driver = driver;
    if (winner == kMic) GrabbedObject.microphone = 1;
  } else {
    Caption(dialog, (std::string("ClOSEST DISTANCE IS ") + what + " %d  X=%.2f, Y=%.2f").c_str(),
            int(number), double(wx), double(wy));
  }
}

void OutlineDeleteAt(plat::Hwnd dialog, float x, float y) {
  BaffleImage& b = Record();
  // Drops any grab, since the shift below changes which corner an index means.
  GrabbedObject = GrabbedObjectState{};
  int32_t& count = BaffleNodeCount(b);
  for (int32_t i = 0; i < count && i < kBaffleMaxCorners; ++i) {
    if (!Near(b.nodes[i], x, y)) continue;
    Caption(dialog, "DELETING NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y), int(count));
    // The shift includes slot count, so a closing copy moves along. Deleting corner 2 of 5 moves
    // slots 3, 4 and 5 to 2, 3 and 4, slot 5 is zeroed and the count becomes 4.
    for (int32_t k = i; k < count && k + 1 < kBaffleNodeSlots; ++k) b.nodes[k] = b.nodes[k + 1];
    b.nodes[count].x = 0.0f;
    b.nodes[count].y = 0.0f;
    if (count > 0) --count;
    if (count < 2) b.closed_state = 0;
    Redraw(dialog);
  }
}

// Only move mode changes the record; the other modes just report the position.
void OutlineMouseMove(plat::Hwnd dialog, float x, float y) {
  BaffleImage& b = Record();
  const int32_t count = BaffleNodeCount(b);
  switch (b.edit_mode) {
    case kEditAdd:
      Caption(dialog, "PLACING NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y), int(count));
      return;
    case kEditInsert:
      Caption(dialog, "INSERTING NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y), int(count));
      return;
    case kEditDelete:
      Caption(dialog, "DELETING NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y), int(count));
      return;
    case kEditMove:
      break;
    default:
      return;
  }
  const GrabbedObjectState& g = GrabbedObject;
  if (g.node >= 0 && g.node < kBaffleNodeSlots) {
    // While corner 0 is dragged, the closing copy keeps the old position until OutlineRelease
    // renews it.
    b.nodes[g.node].x = x;
    b.nodes[g.node].y = y;
    Redraw(dialog);
    Caption(dialog, "MOVING NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y), int(count));
  } else if (g.driver >= 0 && g.driver < kBaffleDriverPoints) {
    b.points[g.driver].x = x;
    b.points[g.driver].y = y;
    Redraw(dialog);
    Caption(dialog, "MOVING DRIVER NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y),
            int(count));
    WriteDriverLabels(dialog);
  } else if (g.microphone == 1) {
    b.points[kBaffleMicPoint].x = x;
    b.points[kBaffleMicPoint].y = y;
    Redraw(dialog);
    WriteMicrophoneLabel(dialog);
    Caption(dialog, "MOVING MICROPHONE NODE AT X=%.2f, Y=%.2f", double(x), double(y));
  } else {
    Caption(dialog, "JUST MOVING AROUND AT X=%.2f, Y=%.2f, Ns=%d, Raster=%.1f", double(x),
            double(y), int(count), double(DiffractionOptions.drawScale));
  }
}

void OutlineRelease(plat::Hwnd dialog, float x, float y) {
  BaffleImage& b = Record();
  // Taken by value, because the next line empties the global before the tests below read it.
  const GrabbedObjectState g = GrabbedObject;
  GrabbedObject = GrabbedObjectState{};
  const int32_t count = BaffleNodeCount(b);
  if (g.node >= 0 && g.node < kBaffleNodeSlots) {
    b.nodes[g.node].x = x;
    b.nodes[g.node].y = y;
    // Renews the closing copy in case corner 0 was moved. On an open outline this slot is
    // uncounted, and the next added corner overwrites it.
    if (count >= 0 && count < kBaffleNodeSlots) CopyCornerZeroTo(b, count);
    Redraw(dialog);
    Caption(dialog, "SETTING NODE AT X=%.2f, Y=%.2f, Ns=%d", double(x), double(y), int(count));
  } else if (g.driver >= 0 && g.driver < kBaffleDriverPoints) {
    b.points[g.driver].x = x;
    b.points[g.driver].y = y;
    Redraw(dialog);
    Caption(dialog, "SETTING DRIVER NODE AT X=%.2f, Y=%.2f", double(x), double(y));
  } else if (g.microphone == 1) {
    b.points[kBaffleMicPoint].x = x;
    b.points[kBaffleMicPoint].y = y;
    Redraw(dialog);
    WriteMicrophoneLabel(dialog);
    Caption(dialog, "SETTING MICROPHONE NODE AT X=%.2f, Y=%.2f", double(x), double(y));
  }
}

// Empties the outline and returns to add mode; driver and microphone points stay as they are, and
// nothing is repainted here. The result is always 0.
int32_t ClearBaffle(plat::Hwnd dialog) {
  BaffleImage& b = Record();
  for (BaffleNode& n : b.nodes) n.x = n.y = n.x_copy = n.y_copy = 0.0f;
  BaffleNodeCount(b) = 0;
  CopyFieldText(b.label_text, "1");
  b.closed_state = 0;
  // With 1 selected, OutlineInsertNode refuses until the outline has two corners, as 1 must not
  // exceed count - 1.
  b.selected_node = 1;
  // The edges and elements belonged to the removed outline, so their counts are dropped with it.
  BaffleElements.edgeCount = 0;
  BaffleElements.elementCount = 0;
  SelectEditMode(dialog, kEditAdd);
  Caption(dialog, "%s", "ADDING NODE");
  return 0;
}

}  // namespace kv
