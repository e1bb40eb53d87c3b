// The pen, brush and font selected when a CTA-2034 painter starts, selected again when it ends.
#pragma once

#include "platform/draw.h"

namespace kv {

class CtaKeptSelections {
 public:
  explicit CtaKeptSelections(plat::Dc& dc)
      : dc_(dc), pen_(dc.CurrentPen()), brush_(dc.CurrentBrush()), font_(dc.CurrentFont()) {}
  ~CtaKeptSelections() {
    dc_.SelectFont(font_);
    dc_.SelectBrush(brush_);
    dc_.SelectPen(pen_);
  }
  CtaKeptSelections(const CtaKeptSelections&) = delete;
  CtaKeptSelections& operator=(const CtaKeptSelections&) = delete;

 private:
  plat::Dc& dc_;
  plat::Pen pen_;
  plat::Brush brush_;
  plat::Font font_;
};

}  // namespace kv
