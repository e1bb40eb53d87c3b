// Editing rules of the pen table and the pens painters take from it.
#include "app/pen_rules.h"

#include <cmath>
#include <cstdio>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "resources/dialog_pen_colours.h"
#include "shell/scroll_steps.h"

namespace kv {

// Holds the rules by which pens are edited and handed to painters. An editor message goes through
// ApplyPenEditorMessage, which updates the selection, the working pen and the table, and then
// redraws the values. WorkingPen is the copy that bars and lists show: it is reloaded from the
// selected entry on each message and its colours are written back at the end, so the table holds
// the lasting value. Painters get their pens from PenOfEntry, which reads the table, or from
// CurvePen, which reads five floats in the order CopyPenWords writes them.
PenEntry WorkingPen = {196, 0, 0, 1, 1};

namespace {

constexpr int32_t kBarIds[3] = {kIdRedBar, kIdGreenBar, kIdBlueBar};

// Follows the order of kBarIds, so one index serves both bar and channel; anything but 0 and 1
// gives blue. Writing through the pointer edits the pen passed in.
int32_t* Channel(PenEntry& pen, int32_t index) {
  return index == 0 ? &pen.red : index == 1 ? &pen.green : &pen.blue;
}

// A pen word read from a curve block; words that no int32 can hold give 0.
int32_t WordValue(float v) {
  // A cast outside int32 is undefined, so NaN, infinities and too large words are turned away
  // first; the rest truncate, 2.9 to 2.
  if (!std::isfinite(v) || v <= -2147483648.0f || v >= 2147483648.0f) return 0;
  return static_cast<int32_t>(v);
}

plat::Pen MakePen(int32_t red, int32_t green, int32_t blue, int32_t thickness, int32_t style) {
  plat::Pen pen;
  // Keeps the low 8 bits instead of clamping: 256 becomes 0 and -1 becomes 255.
  pen.colour = plat::Rgb(uint32_t(red) & 0xFFu, uint32_t(green) & 0xFFu, uint32_t(blue) & 0xFFu);
  // A thickness outside 1..4 falls back to 1, and below any style but 2 and 3 is drawn solid.
  pen.width = thickness >= 1 && thickness <= 4 ? thickness : 1;
  pen.style = style == 2   ? plat::PenStyle::Dot
              : style == 3 ? plat::PenStyle::Dash
                           : plat::PenStyle::Solid;
  return pen;
}

void TextAt(plat::Dc& dc, int32_t x, int32_t y, const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  dc.TextOut(x, y, text);
}

}  // namespace

// An id without a check box gives -1, which lies below a firstEntry of 0 or more and so lets
// ApplyPenEditorMessage go on to the list ids.
int32_t PenEntryOfControl(int32_t id) {
  for (int32_t k = 0; k < kPenCount; ++k) {
    if (kPenCheckBoxIds[k] == id) return k;
  }
  return -1;
}

// Entries before `first` are ignored: with only entry 0 selected, a search from 1 gives -1.
int32_t SelectedPenEntry(int32_t first) {
  for (int32_t k = first < 0 ? 0 : first; k < kPenCount; ++k) {
    if (PenSelection[k] == 1) return k;
  }
  return -1;
}

void SelectPenEntry(int32_t k) {
  // Rewriting the whole array keeps at most one entry selected; a k outside the table clears them
  // all.
  for (int32_t i = 0; i < kPenCount; ++i) PenSelection[i] = i == k ? 1 : 0;
}

void LoadWorkingPenFromSelection() {
  // Searches from entry 0 whatever the editor's first entry is; with nothing selected WorkingPen
  // stays as it was.
  const int32_t k = SelectedPenEntry(0);
  if (k >= 0) WorkingPen = PenColourTable[k];
}

int32_t ScrolledColourValue(int32_t position, uint32_t code, int32_t thumb) {
  return ScrolledValue(code, thumb, position, 0, 255);
}

void FillPenLists(plat::Hwnd editor) {
  // Emptied first, so a repeated fill does not double the rows.
  plat::ListResetContent(editor, kIdThicknessList);
  for (const char* row : kThicknessRows) plat::ListAddString(editor, kIdThicknessList, row);
  plat::ListResetContent(editor, kIdStyleList);
  for (const char* row : kStyleRows) plat::ListAddString(editor, kIdStyleList, row);
}

void ShowWorkingPen(plat::Hwnd editor) {
  for (int32_t i = 0; i < 3; ++i) {
    plat::ScrollBarSetPos(editor, kBarIds[i], *Channel(WorkingPen, i));
  }
  // Rows count from 0 but thickness and style from 1: thickness 3 selects row 2.
  plat::ListSetCurSel(editor, kIdThicknessList, WorkingPen.thickness - 1);
  plat::ListSetCurSel(editor, kIdStyleList, WorkingPen.style - 1);
}

void ShowPenSelection(plat::Hwnd editor, const PenEditorGeometry& geometry) {
  for (int32_t k = geometry.firstEntry; k < kPenCount; ++k) {
    // Writes the cleared boxes too, which removes the tick of the entry selected before.
    plat::CheckDlgButton(editor, kPenCheckBoxIds[k], PenSelection[k] == 1);
  }
}

void DrawPenSwatch(plat::Dc& dc, const PenEditorGeometry& geometry, int32_t k) {
  if (k < geometry.firstEntry || k >= kPenCount) return;
  const PenEntry& e = PenColourTable[k];
  // Rows are 20 pixels apart: with firstEntry 1, entry 3 lies 40 below rowTop.
  const int32_t y0 = geometry.rowTop + 20 * (k - geometry.firstEntry);
  const plat::Pen oldPen = dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));
  const plat::Brush oldBrush = dc.SelectBrush(
      plat::SolidBrush(plat::Rgb(uint32_t(e.red), uint32_t(e.green), uint32_t(e.blue))));
  dc.Rectangle(220, y0 + 4, 320, y0 + 14);
  // The caller gets its brush and pen back, but the background mode and colour set below stay
  // changed.
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SetBkColour(kButtonFaceColour);
  // The trailing spaces, drawn opaque, cover what a longer earlier number left behind.
  TextAt(dc, 330, y0, "%d   ", e.thickness);
  TextAt(dc, 370, y0, "%d   ", e.style);
}

void DrawWorkingValues(plat::Dc& dc, const PenEditorGeometry& geometry) {
  dc.SetBkMode(plat::BkMode::Opaque);
  dc.SetBkColour(kButtonFaceColour);
  for (int32_t i = 0; i < 3; ++i) {
    TextAt(dc, 325, geometry.valueTop + i * geometry.valueStep, "%d     ", *Channel(WorkingPen, i));
  }
}

void ApplyPenEditorMessage(plat::Hwnd editor, plat::Dc* dc, const PenEditorGeometry& geometry,
                           plat::Message message, plat::WParam wParam, plat::LParam lParam) {
  const bool scroll = message == plat::Msg::HScroll;
  // A scroll carries the bar's handle in lParam, a command the control id in the low word of
  // wParam.
  const int32_t id = scroll ? plat::GetDlgCtrlId(reinterpret_cast<plat::Hwnd>(lParam))
                            : int32_t(plat::LowWord(wParam));
  if (!scroll) {
    const int32_t k = PenEntryOfControl(id);
    const int32_t selected = SelectedPenEntry(geometry.firstEntry);
    if (k >= geometry.firstEntry) {
      SelectPenEntry(k);
      ShowPenSelection(editor, geometry);
    } else if (id == kIdThicknessList) {
      const int32_t row = plat::ListGetCaretIndex(editor, id);
      if (row >= 0 && row < 4) {
        WorkingPen.thickness = row + 1;
        // The table must take the value here: the reload below copies the entry over WorkingPen,
        // and the final write-back covers only the colours.
        if (selected >= 0) PenColourTable[selected].thickness = row + 1;
      }
    } else if (id == kIdStyleList) {
      const int32_t row = plat::ListGetCaretIndex(editor, id);
      if (row >= 0 && row < 3) {
        WorkingPen.style = row + 1;
        if (selected >= 0) PenColourTable[selected].style = row + 1;
      }
    }
  }
  // After a check box click this brings in the newly selected entry, so the write-back below does
  // not give it the former entry's colours.
  LoadWorkingPenFromSelection();
  ShowWorkingPen(editor);
  if (scroll) {
    for (int32_t i = 0; i < 3; ++i) {
      if (id != kBarIds[i]) continue;
      // ShowWorkingPen has just set the bar to WorkingPen's colour, so the step starts from that
      // value.
      const int32_t start = plat::ScrollBarGetPos(editor, id);
      const int32_t v =
          ScrolledColourValue(start, plat::LowWord(wParam), int32_t(plat::HighWord(wParam)));
      *Channel(WorkingPen, i) = v;
      plat::ScrollBarSetPos(editor, id, v);
    }
  }
  // Looked up again because a check box may have moved the selection since the first lookup.
  const int32_t selected = SelectedPenEntry(geometry.firstEntry);
  if (selected >= 0) {
    PenEntry& e = PenColourTable[selected];
    e.red = WorkingPen.red;
    e.green = WorkingPen.green;
    e.blue = WorkingPen.blue;
    if (dc) DrawPenSwatch(*dc, geometry, selected);
  }
  if (dc) DrawWorkingValues(*dc, geometry);
}

void CopyPenWords(int32_t kind, float* words) {
  // A kind outside the table leaves `words` untouched; otherwise it must have room for five
  // floats.
  if (kind < 0 || kind >= kPenCount || words == nullptr) return;
  const PenEntry& e = PenColourTable[kind];
  words[0] = float(e.red);
  words[1] = float(e.green);
  words[2] = float(e.blue);
  words[3] = float(e.thickness);
  words[4] = float(e.style);
}

// `words` must point at five floats; an unusable one becomes 0, which MakePen turns into a dark
// channel, width 1 or a solid line.
plat::Pen CurvePen(const float* words) {
  return MakePen(WordValue(words[0]), WordValue(words[1]), WordValue(words[2]), WordValue(words[3]),
                 WordValue(words[4]));
}

plat::Pen PenOfEntry(int32_t k) {
  // An index outside the table gives a thin solid black pen, so painters always have one to draw
  // with.
  if (k < 0 || k >= kPenCount) return plat::SolidPen(1, plat::Rgb(0, 0, 0));
  const PenEntry& e = PenColourTable[k];
  return MakePen(e.red, e.green, e.blue, e.thickness, e.style);
}

plat::Colour DialogBackgroundColour() {
  const PenEntry& e = PenColourTable[0];
  return plat::Rgb(uint32_t(e.red), uint32_t(e.green), uint32_t(e.blue));
}

}  // namespace kv
