// Dialogs from templates: the dialog widget (which shows a backing image of its
// own, so that dialogs can be drawn on), its controls placed in dialog units,
// the widgets' signals turned into Command and Notify messages, and the modal
// loop of DialogBox.
#include "platform/dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>

#include "platform/app.h"
#include "platform/ui/controls_internal.h"
#include "platform/ui/dc_font.h"
#include "platform/ui/surface_events.h"
#include "platform/ui/window_internal.h"

namespace plat::ui {
namespace {

std::deque<std::function<void(Hwnd)>>& DialogActions() {
  static auto* actions = new std::deque<std::function<void(Hwnd)>>;
  return *actions;
}

class DialogWidget : public QWidget {
 public:
  // `child`: a page inside another window; `window`: a top-level dialog of its own (false for
  // a dialog's client scrolled inside the frame of ScrolledDialogFrame).
  DialogWidget(QWidget* parent, Hwnd window, bool child, bool window_of_its_own = true)
      : QWidget(parent, child || !window_of_its_own ? Qt::Widget : Qt::Dialog),
        window_(window),
        child_(child) {
    TagWidget(this, window);
    setMouseTracking(true);
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::KeyPress && !child_) {
      auto* ke = static_cast<QKeyEvent*>(e);
      if (ke->key() == Qt::Key_Escape) {
        SendMessage(window_, Msg::Command, MakeWParam(kIdCancel, Notification::Clicked), 0);
        return true;
      }
      if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        int32_t id = kIdOk;
        Hwnd control = nullptr;
        for (WindowData* c : ChildrenOf(window_)) {
          if (c->kind == Kind::Control && c->controlKind == ControlKind::DefButton) {
            if (!c->outer || !c->outer->isEnabled()) return true;
            id = c->controlId;
            control = HandleOf(c);
            break;
          }
        }
        SendMessage(window_, Msg::Command, MakeWParam(uint32_t(id), Notification::Clicked),
                    LParam(reinterpret_cast<intptr_t>(control)));
        return true;
      }
    }
    if (SurfaceEvent(this, window_, e)) return true;
    return QWidget::event(e);
  }

 private:
  Hwnd window_;
  bool child_;
};

QFont TemplateFont(const DialogTemplate& tmpl) {
  return ResolveFont(DialogFontOf(tmpl.fontFace, tmpl.fontPoints), nullptr);
}

void BaseUnits(const DialogTemplate& tmpl, int32_t* bx, int32_t* by) {
  DialogBaseUnits(TemplateFont(tmpl), nullptr, bx, by);
}

Rect ToPixels(int32_t bx, int32_t by, Rect du) {
  auto mx = [bx](int32_t v) { return int32_t(std::lround(double(v) * bx / 4.0)); };
  auto my = [by](int32_t v) { return int32_t(std::lround(double(v) * by / 8.0)); };
  return {mx(du.left), my(du.top), mx(du.right), my(du.bottom)};
}

// A template rectangle: position and size are converted each on its own, so a
// control's size does not depend on where it stands.
Rect Place(int32_t bx, int32_t by, int32_t x, int32_t y, int32_t w, int32_t h) {
  const Rect at = ToPixels(bx, by, {x, y, w, h});
  return {at.left, at.top, at.left + at.right, at.top + at.bottom};
}

void NotifyCommand(Hwnd control, uint32_t code) {
  WindowData* c = Lookup(control);
  if (!c || c->settingFromCode) return;
  SendMessage(c->parent, Msg::Command, MakeWParam(uint32_t(c->controlId), code),
              LParam(reinterpret_cast<intptr_t>(control)));
}

void NotifyParent(Hwnd control, uint32_t code) {
  WindowData* c = Lookup(control);
  if (!c || c->settingFromCode) return;
  NotifyHeader header{control, uintptr_t(c->controlId), code};
  SendMessage(c->parent, Msg::Notify, WParam(c->controlId),
              LParam(reinterpret_cast<intptr_t>(&header)));
}

void NotifyScroll(Hwnd control, QAbstractSlider* slider, uint32_t code) {
  WindowData* c = Lookup(control);
  if (!c || c->settingFromCode) return;
  const Message m = slider->orientation() == Qt::Horizontal ? Msg::HScroll : Msg::VScroll;
  SendMessage(c->parent, m, MakeWParam(code, uint32_t(slider->sliderPosition())),
              LParam(reinterpret_cast<intptr_t>(control)));
}

void HookSlider(Hwnd h, QAbstractSlider* slider) {
  QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [h, slider](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd:
        NotifyScroll(h, slider, kScrollLineDown);
        break;
      case QAbstractSlider::SliderSingleStepSub:
        NotifyScroll(h, slider, kScrollLineUp);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        NotifyScroll(h, slider, kScrollPageDown);
        break;
      case QAbstractSlider::SliderPageStepSub:
        NotifyScroll(h, slider, kScrollPageUp);
        break;
      case QAbstractSlider::SliderToMinimum:
        NotifyScroll(h, slider, kScrollTop);
        break;
      case QAbstractSlider::SliderToMaximum:
        NotifyScroll(h, slider, kScrollBottom);
        break;
      case QAbstractSlider::SliderMove:
        NotifyScroll(h, slider, kScrollThumbTrack);
        break;
      default:
        break;
    }
  });
  QObject::connect(slider, &QAbstractSlider::sliderReleased, slider,
                   [h, slider]() { NotifyScroll(h, slider, kScrollThumbPosition); });
}

// Radio buttons of the same group as `c` (same group number, same parent).
void ClearRadioGroup(WindowData* c) {
  for (WindowData* other : ChildrenOf(c->parent)) {
    if (other == c || other->kind != Kind::Control || other->radioGroup != c->radioGroup) continue;
    if (other->controlKind != ControlKind::RadioButton &&
        other->controlKind != ControlKind::AutoRadioButton)
      continue;
    if (auto* b = qobject_cast<QAbstractButton*>(other->outer.data())) {
      other->settingFromCode = true;
      b->setChecked(false);
      other->settingFromCode = false;
    }
  }
}

QWidget* MakeControlWidget(Hwnd h, ControlKind kind, const QString& text, uint32_t style,
                           QWidget* parent) {
  switch (kind) {
    case ControlKind::Static: {
      auto* label = new QLabel(text, parent);
      Qt::Alignment align = Qt::AlignTop;
      align |= (style & kCtlCenter)  ? Qt::AlignHCenter
               : (style & kCtlRight) ? Qt::AlignRight
                                     : Qt::AlignLeft;
      label->setAlignment(align);
      if (style & kCtlBorder) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case ControlKind::Edit: {
      if (style & kCtlMultiline) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setPlainText(text);
        edit->setReadOnly(style & kCtlReadOnly);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                         [h]() { NotifyCommand(h, Notification::EditChange); });
        return edit;
      }
      auto* edit = new QLineEdit(text, parent);
      // Text one pixel inside the sunken frame, as the native edit has it: the
      // style's own margins (two pixels more per side) would scroll numbers
      // that fit the template's narrow fields.
      edit->setTextMargins(kEditTextMarginLeft, 0, kEditTextMarginRight, 0);
      edit->setCursorPosition(0);
      edit->setReadOnly(style & kCtlReadOnly);
      if (style & kCtlRight) edit->setAlignment(Qt::AlignRight);
      edit->setMaxLength(32767);
      QObject::connect(edit, &QLineEdit::textChanged, edit,
                       [h]() { NotifyCommand(h, Notification::EditChange); });
      QObject::connect(edit, &QLineEdit::editingFinished, edit,
                       [h]() { NotifyCommand(h, Notification::KillFocus); });
      return edit;
    }
    case ControlKind::Button:
    case ControlKind::DefButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);
      button->setDefault(kind == ControlKind::DefButton);
      QObject::connect(button, &QPushButton::clicked, button,
                       [h]() { NotifyCommand(h, Notification::Clicked); });
      return button;
    }
    case ControlKind::CheckBox:
    case ControlKind::AutoCheckBox:
    case ControlKind::RadioButton:
    case ControlKind::AutoRadioButton: {
      QAbstractButton* button = nullptr;
      const bool radio = kind == ControlKind::RadioButton || kind == ControlKind::AutoRadioButton;
      if (radio) {
        auto* r = new QRadioButton(text, parent);
        r->setAutoExclusive(false);  // groups follow the template, not the parent widget
        button = r;
      } else {
        button = new QCheckBox(text, parent);
      }
      QObject::connect(button, &QAbstractButton::clicked, button, [h, kind, button](bool on) {
        WindowData* c = Lookup(h);
        if (!c) return;
        c->settingFromCode = true;
        if (kind == ControlKind::CheckBox || kind == ControlKind::RadioButton) {
          button->setChecked(!on);  // the procedure sets the state itself
        } else if (kind == ControlKind::AutoRadioButton) {
          button->setChecked(true);
          ClearRadioGroup(c);
        }
        c->settingFromCode = false;
        NotifyCommand(h, Notification::Clicked);
      });
      return button;
    }
    case ControlKind::GroupBox: {
      auto* box = new QGroupBox(text, parent);
      return box;
    }
    case ControlKind::ComboBox:
    case ControlKind::ComboEdit: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(kind == ControlKind::ComboEdit);
      combo->setInsertPolicy(QComboBox::NoInsert);
      QObject::connect(combo, &QComboBox::activated, combo,
                       [h]() { NotifyCommand(h, Notification::SelChange); });
      if (combo->lineEdit()) {
        combo->lineEdit()->setText(text);
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [h]() { NotifyCommand(h, Notification::ComboEditChange); });
      }
      return combo;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      // A multiple-selection list shows the highlights its procedure sets: a click only moves
      // the caret (and notifies), so that a highlight never says more than the procedure knows.
      list->setSelectionMode((style & kCtlMultiSelect) ? QAbstractItemView::NoSelection
                                                       : QAbstractItemView::SingleSelection);
      // A list box never scrolls sideways: a wide row ends in an ellipsis at the edge, and a
      // short list keeps its height for its rows.
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      if (!(style & kCtlNoNotify)) {
        QObject::connect(list, &QListWidget::currentRowChanged, list,
                         [h]() { NotifyCommand(h, Notification::SelChange); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [h]() { NotifyCommand(h, Notification::DblClk); });
      }
      return list;
    }
    case ControlKind::ListView: {
      auto* view = new QTreeWidget(parent);
      view->setRootIsDecorated(false);
      view->setColumnCount(1);
      view->header()->setVisible(false);
      view->setSelectionMode(QAbstractItemView::SingleSelection);
      QObject::connect(view, &QTreeWidget::currentItemChanged, view,
                       [h]() { NotifyParent(h, NotifyCode::ItemChanged); });
      QObject::connect(view, &QTreeWidget::itemClicked, view,
                       [h]() { NotifyParent(h, NotifyCode::Click); });
      QObject::connect(view, &QTreeWidget::itemDoubleClicked, view,
                       [h]() { NotifyParent(h, NotifyCode::DblClk); });
      return view;
    }
    case ControlKind::TabControl: {
      auto* box = new TabBox(parent);
      QObject::connect(box->bar(), &QTabBar::currentChanged, box,
                       [h]() { NotifyParent(h, NotifyCode::TabSelChange); });
      return box;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::Trackbar:
    case ControlKind::ScrollBar: {
      const Qt::Orientation o = (style & kCtlVertical) ? Qt::Vertical : Qt::Horizontal;
      QAbstractSlider* slider = nullptr;
      if (kind == ControlKind::Trackbar) {
        auto* s = new QSlider(o, parent);
        s->setTickPosition(QSlider::TicksBelow);
        slider = s;
      } else {
        slider = new QScrollBar(o, parent);
      }
      slider->setRange(0, 100);
      HookSlider(h, slider);
      return slider;
    }
  }
  return nullptr;
}

}  // namespace

Hwnd AddControl(Hwnd parent, ControlKind kind, int32_t id, const char* text, Rect px,
                uint32_t style, int32_t radioGroup) {
  WindowData* p = Lookup(parent);
  QWidget* host = ClientWidget(parent);
  if (!p || !host) return nullptr;
  auto owned = std::make_unique<WindowData>();
  owned->kind = Kind::Control;
  owned->className = "Control";
  owned->parent = parent;
  owned->controlKind = kind;
  owned->controlId = id;
  owned->controlStyle = style;
  owned->radioGroup = radioGroup;
  WindowData* c = AddWindow(std::move(owned));
  Hwnd h = HandleOf(c);
  c->settingFromCode = true;
  QWidget* w = MakeControlWidget(h, kind, QString::fromLatin1(text ? text : ""), style, host);
  c->settingFromCode = false;
  TagWidget(w, h);
  // Controls of a dialog take the template's font from it; those of a plain
  // window draw in the system font.
  if (p->kind != Kind::Dialog && p->kind != Kind::ChildDialog)
    w->setFont(ResolveFont(SystemFont(), w));
  int32_t height = px.Height();
  if (kind == ControlKind::ComboBox || kind == ControlKind::ComboEdit)
    height = std::min(height, w->sizeHint().height());  // the template height includes the list
  w->setGeometry(px.left, px.top, std::max(0, px.Width()), std::max(0, height));
  if (auto* label = qobject_cast<QLabel*>(w))
    label->setWordWrap(height >= 2 * label->fontMetrics().height());
  if (kind == ControlKind::GroupBox) w->lower();
  w->setEnabled(!(style & kCtlDisabled));
  w->setVisible(!(style & kCtlHidden));
  c->outer = w;
  return h;
}

}  // namespace plat::ui

namespace plat {
using namespace ui;

Rect DialogUnitsToPixels(const DialogTemplate& tmpl, Rect dialogUnits) {
  int32_t bx = 6, by = 13;
  BaseUnits(tmpl, &bx, &by);
  return ToPixels(bx, by, dialogUnits);
}

Rect MapDialogRect(Hwnd dialog, Rect dialogUnits) {
  WindowData* d = Lookup(dialog);
  return d ? ToPixels(d->baseX, d->baseY, dialogUnits) : ToPixels(6, 13, dialogUnits);
}

// A dialog opens with an edit to type into: the one its procedure gave the focus, or else
// its first enabled edit; that edit's whole text is selected, as on every desktop, so that
// typing replaces the value rather than joining it.
static void FocusFirstEdit(QWidget* dialog) {
  QWidget* focused = dialog->focusWidget();
  if (focused == nullptr) {
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
      auto* edit = qobject_cast<QLineEdit*>(child);
      if (edit && edit->isEnabled() && !edit->isReadOnly() && !edit->isHidden()) {
        edit->setFocus(Qt::TabFocusReason);
        focused = edit;
        break;
      }
    }
  }
  if (auto* combo = qobject_cast<QComboBox*>(focused)) focused = combo->lineEdit();
  if (auto* edit = qobject_cast<QLineEdit*>(focused)) edit->selectAll();
}

// A top-level dialog, modal or not, larger than the room the screen leaves it keeps its client
// at the size of its template inside a frame that fits the room, with scroll bars: every control
// stays within reach, and the frame never covers the program's menu bar or runs off the screen.
// SetDialogClientSize sizes the two.
QWidget* ScrolledDialogFrame(QWidget* host, DialogWidget* client, QSize room) {
  auto* frame = new QWidget(host, Qt::Dialog);
  frame->setProperty(kScrolledDialogRoom, room);
  auto* scroll = new QScrollArea(frame);
  scroll->setObjectName(kScrolledDialogArea);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(false);
  scroll->setWidget(client);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  return frame;
}

// The screen rectangle the next top-level dialog opens beside, when one was given.
static std::optional<Rect>& NextDialogNear() {
  static std::optional<Rect> near;
  return near;
}

// Builds the dialog and its controls and sends InitDialog; a top-level dialog
// opens near the screen rectangle `near` when one is given.
static Hwnd BuildDialog(const DialogTemplate& tmpl, Hwnd parent, WndProc proc, LParam param,
                        ModalState* modal, std::optional<Rect> near) {
  const bool child = (tmpl.style & kDlgChild) && parent;
  WindowData* p = Lookup(parent);
  if (parent && !p) return nullptr;
  auto owned = std::make_unique<WindowData>();
  owned->kind = child ? Kind::ChildDialog : Kind::Dialog;
  owned->className = tmpl.name ? tmpl.name : "";
  owned->proc = proc;
  owned->parent = parent;
  owned->modal = modal;
  BaseUnits(tmpl, &owned->baseX, &owned->baseY);
  WindowData* d = AddWindow(std::move(owned));
  Hwnd h = HandleOf(d);
  QWidget* host = nullptr;
  if (child)
    host = ClientWidget(parent);
  else if (p && p->outer)
    host = p->outer->window();
  const Rect r = Place(d->baseX, d->baseY, tmpl.x, tmpl.y, tmpl.width, tmpl.height);
  const QSize client(std::max(1, r.Width()), std::max(1, r.Height()));
  // A dialog's position counts from the client area of the top-level window
  // that owns it, which for the frame starts below its menu bar; the dialog
  // then stays on the screen, clear of the frame's menu bar.
  QPoint at(r.left, r.top);
  QRect area;
  if (!child) {
    if (auto* main = qobject_cast<QMainWindow*>(host); main && main->centralWidget())
      at += main->centralWidget()->mapToGlobal(QPoint(0, 0));
    else if (host)
      at += host->mapToGlobal(QPoint(0, 0));
    area = VisibleAreaOf(h, at);
  }
  // The client room of a frame that fits the area.
  const QSize frameOnly = FramedSize(QSize(0, 0));
  const QSize room(area.width() - frameOnly.width(), area.height() - frameOnly.height());
  const bool scrolled = !child && !area.isEmpty() &&
                        (client.width() > room.width() || client.height() > room.height());
  auto* w = new DialogWidget(scrolled ? nullptr : host, h, child, !scrolled);
  QWidget* outer = scrolled ? ScrolledDialogFrame(host, w, room) : w;
  w->setFont(TemplateFont(tmpl));
  const QString caption = QString::fromLatin1(tmpl.caption ? tmpl.caption : "");
  w->setWindowTitle(caption);
  outer->setWindowTitle(caption);
  if (!child) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tmpl.style & kDlgSysMenu) flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    outer->setWindowFlags(flags);
  }
  if (child) {
    w->setGeometry(r.left, r.top, client.width(), client.height());
  } else {
    if (near) {
      // Below the rectangle, on its left edge, or beside it where that has no room; the
      // frame around the dialog is not known yet: the estimate of KeepOnScreen counts.
      const QSize outerSize = FramedSize(client);
      const Rect wanted{near->left, near->bottom, near->left + outerSize.width(),
                        near->bottom + outerSize.height()};
      const Point p = PlaceBeside(
          wanted, *near,
          {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
      at = QPoint(p.x, p.y);
    }
    SetDialogClientSize(outer, client);
    MoveOuterTo(outer, KeepOnScreen(at, outer->size(), area));
  }
  const QColor bg = w->palette().color(QPalette::Window);
  d->background = Rgb(uint32_t(bg.red()), uint32_t(bg.green()), uint32_t(bg.blue()));
  d->outer = outer;
  d->surface = w;
  ResizeImage(d);
  int32_t group = 0;
  for (const ControlDef& def : tmpl.controls) {
    if (def.style & kCtlGroup) ++group;
    const Rect px = Place(d->baseX, d->baseY, def.x, def.y, def.width, def.height);
    AddControl(h, def.kind, def.id, def.text, px, def.style, group);
  }
  WatchOuter(outer, h);
  d->created = true;
  // The dialog's place and size as created are noted, not reported: only a
  // later move or resize reaches the procedure (containers remember those).
  ReportGeometry(d, false);
  SendMessage(h, Msg::InitDialog, 0, param);
  if (IsWindow(h) && !child) FocusFirstEdit(w);  // a page leaves the focus to its container
  return IsWindow(h) ? h : nullptr;
}

void OpenNextDialogNear(Rect screen) {
  NextDialogNear() = screen;
}

intptr_t DialogBox(const DialogTemplate& tmpl, Hwnd owner, WndProc proc, LParam param) {
  const std::optional<Rect> near = std::exchange(NextDialogNear(), std::nullopt);
  if (!IsUiThread() || InsidePaint() || !proc) return -1;
  std::function<void(Hwnd)> action;
  if (!DialogActions().empty()) {
    action = std::move(DialogActions().front());
    DialogActions().pop_front();
  }
  // Shared with the posted test action, which may run after DialogBox returned.
  auto shared = std::make_shared<ModalState>();
  ModalState& state = *shared;
  Hwnd h = BuildDialog(tmpl, owner, proc, param, shared.get(), near);
  if (!h) return state.ended ? state.result : -1;
  if (!state.ended) {
    WindowData* d = Lookup(h);
    d->outer->setWindowModality(Qt::ApplicationModal);
    d->outer->show();
    InvalidateWindow(h, true);
    if (action || IsTestMode()) {
      PostTask([h, action, shared]() {
        if (action && IsWindow(h) && !shared->ended) action(h);
        if (IsWindow(h) && !shared->ended)
          SendMessage(h, Msg::Command, MakeWParam(kIdCancel, Notification::Clicked), 0);
        if (IsWindow(h) && !shared->ended) EndDialog(h, kIdCancel);
      });
    }
    QEventLoop loop;
    state.loop = &loop;
    if (!state.ended) loop.exec();
    state.loop = nullptr;
  }
  if (WindowData* d = Lookup(h)) d->modal = nullptr;
  DestroyWindow(h);
  return state.result;
}

void EndDialog(Hwnd dialog, intptr_t result) {
  WindowData* d = Lookup(dialog);
  if (!d) return;
  if (d->modal) {
    if (d->modal->ended) return;
    d->modal->ended = true;
    d->modal->result = result;
    if (d->modal->loop) d->modal->loop->exit(0);
    if (d->outer) d->outer->hide();
    return;
  }
  if (d->outer) d->outer->hide();  // a modeless dialog only hides
}

Hwnd CreateDialog(const DialogTemplate& tmpl, Hwnd parent, WndProc proc, LParam param) {
  const bool page = (tmpl.style & kDlgChild) && parent;
  // A page made inside a dialog leaves the place asked for to the next top-level dialog.
  const std::optional<Rect> near =
      page ? std::nullopt : std::exchange(NextDialogNear(), std::nullopt);
  if (!IsUiThread() || !proc) return nullptr;
  Hwnd h = BuildDialog(tmpl, parent, proc, param, nullptr, near);
  WindowData* d = Lookup(h);
  if (d && (d->kind == Kind::ChildDialog || (tmpl.style & kDlgVisible))) {
    d->outer->show();
    InvalidateWindow(h, true);
  }
  return h;
}

Hwnd CreateControl(Hwnd parent, ControlKind kind, int32_t id, const char* text, Rect pixels,
                   uint32_t style) {
  if (!IsUiThread()) return nullptr;
  return AddControl(parent, kind, id, text, pixels, style, 0);
}

Hwnd GetDlgItem(Hwnd dialog, int32_t id) {
  WindowData* c = FindControl(dialog, id);
  return c ? HandleOf(c) : nullptr;
}

int32_t GetDlgCtrlId(Hwnd control) {
  WindowData* c = Lookup(control);
  return c && c->kind == Kind::Control ? c->controlId : 0;
}

void QueueDialogAction(std::function<void(Hwnd dialog)> action) {
  DialogActions().push_back(std::move(action));
}

void DropQueuedDialogActions() {
  DialogActions().clear();
}

}  // namespace plat
