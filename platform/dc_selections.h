// The pen, brush and font selected when a routine starts, selected again when it ends.
#pragma once

#include "platform/draw.h"

namespace plat {

class KeptSelections {
 public:
  explicit KeptSelections(Dc& dc)
      : dc_(dc), pen_(dc.CurrentPen()), brush_(dc.CurrentBrush()), font_(dc.CurrentFont()) {}
  ~KeptSelections() {
    dc_.SelectFont(font_);
    dc_.SelectBrush(brush_);
    dc_.SelectPen(pen_);
  }
  KeptSelections(const KeptSelections&) = delete;
  KeptSelections& operator=(const KeptSelections&) = delete;

 private:
  Dc& dc_;
  Pen pen_;
  Brush brush_;
  Font font_;
};

}  // namespace plat
