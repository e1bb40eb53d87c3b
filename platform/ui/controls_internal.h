// Shared by the dialog builder and the control accessors: the tab control's
// widget and the creation of one control.
#pragma once

#include <QFrame>
#include <QTabBar>
#include <QWidget>

#include "platform/dialog.h"

namespace plat::ui {

// The tab control: a tab bar over a pane; pages are children of the whole box.
class TabBox : public QWidget {
 public:
  explicit TabBox(QWidget* parent) : QWidget(parent) {
    pane_ = new QFrame(this);
    pane_->setFrameShape(QFrame::StyledPanel);
    bar_ = new QTabBar(this);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
  }
  QTabBar* bar() const { return bar_; }

  // The bar takes the height its tabs ask for: laid out again when the box is resized and
  // when tabs come or go (a box created at its final size gets its tabs afterwards).
  void Relayout() {
    const int h = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, width(), h);
    pane_->setGeometry(0, h - 1, width(), std::max(0, height() - h + 1));
    pane_->lower();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { Relayout(); }

 private:
  QTabBar* bar_;
  QFrame* pane_;
};

// Margins of a single-line edit's text inside the style's own (pixels; negative
// narrows them): the text starts one pixel inside the frame and may run to it.
inline constexpr int kEditTextMarginLeft = -1;
inline constexpr int kEditTextMarginRight = -2;

// Creates one control in the parent's client area; radioGroup numbers the
// radio groups of a template.
Hwnd AddControl(Hwnd parent, ControlKind kind, int32_t id, const char* text, Rect pixels,
                uint32_t style, int32_t radioGroup);

}  // namespace plat::ui
