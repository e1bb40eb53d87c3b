// The device context on QPainter: the selected objects and modes live here
// and are turned into QPainter state for each drawing call. One painter at a
// time may be open on a paint device, so a context that finds another one
// open on its target ends it; that context reopens on its next call.
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/ui/dc_font.h"
#include "platform/ui/dc_internal.h"

namespace plat {

struct Dc::Impl {
  QPaintDevice* device = nullptr;
  QImage* image = nullptr;  // null when the target is not an image
  QPointer<QWidget> showOn;
  QPainter painter;

  Pen pen = SolidPen(1, Rgb(0, 0, 0));
  Brush brush = SolidBrush(Rgb(255, 255, 255));
  Font font = SystemFont();
  Colour textColour = Rgb(0, 0, 0);
  Colour bkColour = Rgb(255, 255, 255);
  BkMode bkMode = BkMode::Opaque;
  Rop2 rop2 = Rop2::CopyPen;
  uint32_t textAlign = kAlignLeft | kAlignTop;
  Point position;
  bool clipped = false;
  QRect clip;
  bool fontResolved = false;
  QFont qfont;
  // The painter holds qfont. Setting a font on a painter gives it a copy without the font engines
  // found for it, which the next text would look up again.
  bool painterHasFont = false;
  const std::bitset<256>* ownLatin1 = nullptr;  // OwnLatin1Characters of the font, once asked
  int32_t laidOutCell = 0;  // LaidOutCellHeight of the font, 0 on a printer page
  int32_t fontAscent = 0;   // of the resolved font on the device
  int32_t fontHeight = 0;
  bool pathOpen = false;    // the last traced path ends at the current position
  int32_t linePhase = 0;    // pixels of the styled pattern drawn since the last MoveTo

  ~Impl() { End(); }
  // The open painter, or null when nothing may be drawn (a null image, a
  // printer outside its document).
  QPainter* P();
  bool End();
  bool mayBegin = true;  // false for a printer page until its document starts
  bool ThinLine(Point a, Point b, int32_t& phase) {
    const Point ends[2] = {a, b};
    return ThinLines(ends, 2, phase);
  }
  bool ThinLines(const Point* points, int32_t count, int32_t& phase);
  bool SolidRectangle(const QRect& r);
  void Shown() {
    if (showOn) showOn->update();
  }
  const QFont& QtFont() {
    if (!fontResolved) {
      qfont = ResolveFont(font, device);
      laidOutCell =
          device && device->devType() == QInternal::Printer ? 0 : LaidOutCellHeight(font);
      const QFontMetrics fm(qfont, device);
      fontAscent = fm.ascent();
      fontHeight = fm.height();
      fontResolved = true;
      painterHasFont = false;
      ownLatin1 = nullptr;
    }
    return qfont;
  }
  // Whether the font's own face draws every character of `s`, as one run of text: Latin-1
  // characters it has, no control characters.
  bool OneRunInOwnFace(const QString& s) {
    QtFont();
    if (!ownLatin1) ownLatin1 = &OwnLatin1Characters(font, device);
    for (const QChar c : s)
      if (c.unicode() > 0xFF || !ownLatin1->test(c.unicode())) return false;
    return true;
  }
  void UseFont(QPainter& p) {
    const QFont& f = QtFont();
    if (painterHasFont) return;
    p.setFont(f);
    painterHasFont = true;
  }
};

namespace {

// The context that has a painter open on each device.
std::unordered_map<QPaintDevice*, Dc::Impl*>& OpenPainters() {
  static std::unordered_map<QPaintDevice*, Dc::Impl*> open;
  return open;
}

// Raster operations exist only on image targets; a printer page draws
// everything as a plain copy.
void SetMode(QPainter& p, QPainter::CompositionMode mode) {
  QPaintEngine* engine = p.paintEngine();
  if (!engine) return;
  const bool raster = mode >= QPainter::RasterOp_SourceOrDestination;
  if (raster ? !engine->hasFeature(QPaintEngine::RasterOpModes)
             : (mode != QPainter::CompositionMode_SourceOver &&
                !engine->hasFeature(QPaintEngine::PorterDuff)))
    return;
  p.setCompositionMode(mode);
}

QColor ToQColor(Colour c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

Colour FromQRgb(QRgb p) {
  return Rgb(qRed(p), qGreen(p), qBlue(p));
}

QPainter::CompositionMode ModeOf(Rop2 rop) {
  switch (rop) {
    case Rop2::XorPen:
      return QPainter::RasterOp_SourceXorDestination;
    case Rop2::NotXorPen:
      return QPainter::RasterOp_NotSourceXorDestination;
    case Rop2::Not:
      return QPainter::RasterOp_NotDestination;
    case Rop2::CopyPen:
      break;
  }
  return QPainter::CompositionMode_SourceOver;
}

// Dash patterns of the styled pens in pixels: runs on, off, on, ... A dot
// alternates single pixels.
struct DashPattern {
  std::array<int8_t, 6> runs{};
  int count = 0;  // 0: solid
  int Cycle() const {
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += runs[i];
    return sum;
  }
};

constexpr DashPattern PatternOf(PenStyle style) {
  switch (style) {
    case PenStyle::Dash:
      return {{18, 6}, 2};
    case PenStyle::Dot:
      return {{1, 1}, 2};
    case PenStyle::DashDot:
      return {{9, 6, 3, 6}, 4};
    case PenStyle::DashDotDot:
      return {{9, 3, 3, 3, 3, 3}, 6};
    default:
      return {};
  }
}

QList<qreal> DashesOf(PenStyle style) {
  const DashPattern p = PatternOf(style);
  QList<qreal> dashes;
  for (int i = 0; i < p.count; ++i) dashes.append(p.runs[i]);
  return dashes;
}

// For the painter (shape outlines, printer pages): one-pixel pens are cosmetic
// with flat caps; wider pens are round-capped and centred on the line.
QPen ToQPen(const Pen& pen) {
  if (pen.style == PenStyle::Null) return QPen(Qt::NoPen);
  QPen q(ToQColor(pen.colour));
  if (pen.width <= 1) {
    q.setWidth(0);
    q.setCosmetic(true);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    if (pen.style != PenStyle::Solid) q.setDashPattern(DashesOf(pen.style));
  } else {
    q.setWidth(pen.width);
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
  }
  return q;
}

QBrush ToQBrush(const Brush& brush) {
  switch (brush.style) {
    case BrushStyle::Hollow:
      return QBrush(Qt::NoBrush);
    case BrushStyle::Hatched: {
      static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                    Qt::FDiagPattern, Qt::BDiagPattern,
                                                    Qt::CrossPattern, Qt::DiagCrossPattern};
      const auto i = static_cast<size_t>(brush.hatch);
      return QBrush(ToQColor(brush.colour), i < std::size(kHatches) ? kHatches[i] : Qt::HorPattern);
    }
    case BrushStyle::Solid:
      break;
  }
  return QBrush(ToQColor(brush.colour));
}

QRect Normalised(const Rect& r) {
  return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
               QPoint(std::max(r.left, r.right) - 1, std::max(r.top, r.bottom) - 1));
}

QString TextOf(const char* text, int32_t length) {
  if (!text) return {};
  const qsizetype n = length < 0 ? qsizetype(std::strlen(text)) : qsizetype(length);
  QString s = QString::fromUtf8(text, n);
  // Texts that are not UTF-8 are taken as Latin-1, the character set of the
  // program's stored records.
  if (s.contains(QChar::ReplacementCharacter)) s = QString::fromLatin1(text, n);
  return s;
}

QPainter::CompositionMode ModeOf(Rop3 rop) {
  switch (rop) {
    case Rop3::SrcInvert:
      return QPainter::RasterOp_SourceXorDestination;
    case Rop3::SrcAnd:
      return QPainter::RasterOp_SourceAndDestination;
    case Rop3::SrcPaint:
      return QPainter::RasterOp_SourceOrDestination;
    case Rop3::NotSrcCopy:
      return QPainter::RasterOp_NotSource;
    case Rop3::DstInvert:
      return QPainter::RasterOp_NotDestination;
    default:
      return QPainter::CompositionMode_Source;
  }
}

}  // namespace

QPainter* Dc::Impl::P() {
  if (!painter.isActive()) {
    if (!mayBegin || (image && image->isNull())) return nullptr;
    auto& open = OpenPainters();
    auto it = open.find(device);
    if (it != open.end() && it->second != this) it->second->End();
    if (!painter.begin(device)) return nullptr;
    painterHasFont = false;
    open[device] = this;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (clipped) painter.setClipRect(clip);
  }
  SetMode(painter, QPainter::CompositionMode_SourceOver);
  painter.setBackgroundMode(bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
  painter.setBackground(QBrush(ToQColor(bkColour)));
  return &painter;
}

bool Dc::Impl::End() {
  if (!painter.isActive()) return true;
  const bool ok = painter.end();
  auto& open = OpenPainters();
  auto it = open.find(device);
  if (it != open.end() && it->second == this) open.erase(it);
  return ok;
}

std::unique_ptr<Dc> MakeImageDc(QImage& image, QWidget* showOn) {
  auto impl = std::make_unique<Dc::Impl>();
  impl->device = &image;
  impl->image = &image;
  impl->showOn = showOn;
  return std::make_unique<Dc>(std::move(impl));
}

std::unique_ptr<Dc> MakeImageDc(Image& image) {
  return MakeImageDc(QImageOf(image), nullptr);
}

std::unique_ptr<Dc> MakePaintDeviceDc(QPaintDevice& device, bool startNow) {
  auto impl = std::make_unique<Dc::Impl>();
  impl->device = &device;
  impl->mayBegin = startNow;
  if (device.devType() == QInternal::Image) impl->image = static_cast<QImage*>(&device);
  return std::make_unique<Dc>(std::move(impl));
}

bool BeginPainting(Dc& dc) {
  dc.impl()->mayBegin = true;
  if (dc.impl()->P()) return true;
  dc.impl()->mayBegin = false;
  return false;
}

bool EndPainting(Dc& dc) {
  dc.impl()->mayBegin = false;
  return dc.impl()->End();
}

void ReleaseImageDcs(QImage& image) {
  auto& open = OpenPainters();
  auto it = open.find(&image);
  if (it != open.end()) it->second->End();
}

Dc::Dc(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Dc::~Dc() = default;

Pen Dc::SelectPen(const Pen& pen) {
  return std::exchange(impl_->pen, pen);
}
Brush Dc::SelectBrush(const Brush& brush) {
  return std::exchange(impl_->brush, brush);
}
Font Dc::SelectFont(const Font& font) {
  if (!(font == impl_->font)) impl_->fontResolved = false;
  return std::exchange(impl_->font, font);
}
Pen Dc::CurrentPen() const {
  return impl_->pen;
}
Brush Dc::CurrentBrush() const {
  return impl_->brush;
}
Font Dc::CurrentFont() const {
  return impl_->font;
}

Colour Dc::SetTextColour(Colour c) {
  return std::exchange(impl_->textColour, c);
}
Colour Dc::SetBkColour(Colour c) {
  return std::exchange(impl_->bkColour, c);
}
BkMode Dc::SetBkMode(BkMode mode) {
  return std::exchange(impl_->bkMode, mode);
}
Rop2 Dc::SetRop2(Rop2 rop) {
  return std::exchange(impl_->rop2, rop);
}
uint32_t Dc::SetTextAlign(uint32_t align) {
  return std::exchange(impl_->textAlign, align);
}

Size Dc::DeviceSize() const {
  return Size{impl_->device->width(), impl_->device->height()};
}
int32_t Dc::DotsPerInch() const {
  return impl_->device->logicalDpiX();
}

namespace {
// How far below its given top a text of the font's height is drawn when the cell it is laid out
// for is taller: the rows that put it in the middle of that cell.
int CellDrop(int laidOutCell, int fontHeight) {
  return laidOutCell > fontHeight ? (laidOutCell - fontHeight + 1) / 2 : 0;
}
std::vector<TracedPath>* g_pathTrace = nullptr;
const Dc::Impl* g_pathOwner = nullptr;  // the context that drew the last traced path
}  // namespace

void TracePaths(std::vector<TracedPath>* list) {
  g_pathTrace = list;
  g_pathOwner = nullptr;
}

namespace {
std::vector<TracedShape>* g_shapeTrace = nullptr;

void TraceShape(const Dc::Impl& impl, ShapeKind kind, std::vector<Point> points) {
  if (g_shapeTrace == nullptr || !impl.device || impl.device->devType() == QInternal::Printer)
    return;
  g_shapeTrace->push_back({kind, std::move(points), impl.pen, impl.brush});
}
}  // namespace

void TraceShapes(std::vector<TracedShape>* list) {
  g_shapeTrace = list;
}

Point Dc::MoveTo(int32_t x, int32_t y) {
  impl_->pathOpen = false;
  impl_->linePhase = 0;
  return std::exchange(impl_->position, Point{x, y});
}
Point Dc::CurrentPosition() const {
  return impl_->position;
}

// Pixel-exact one-pixel lines on 32-bit images: for each pair of neighbouring
// points a, b the pixels of the line from a up to but not including b,
// whichever way it runs, with the pen's style continuing from `phase` (pixels
// already drawn of a connected line) and the raster operation applied to each
// pixel. False, with nothing drawn, when the target or pen needs the painter
// instead (wide pens, printers, other pixel formats).
bool Dc::Impl::ThinLines(const Point* points, int32_t count, int32_t& phase) {
  if (!image || image->isNull() || pen.width > 1) return false;
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  // Writing pixels of an image whose data another QImage shares would copy it
  // away from under an open painter; close the painter first then.
  if (!image->isDetached()) End();
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  QRect bounds = image->rect();
  if (clipped) bounds &= clip;

  const DashPattern pattern = PatternOf(pen.style);
  const int cycle = pattern.Cycle();

  const QRgb penRgb = qRgb(RedOf(pen.colour), GreenOf(pen.colour), BlueOf(pen.colour));
  const QRgb bkRgb = qRgb(RedOf(bkColour), GreenOf(bkColour), BlueOf(bkColour));
  const bool gapsPainted = bkMode == BkMode::Opaque;
  auto plot = [&](int x, int y, int step) {
    bool on = true;
    if (cycle > 0) {
      int at = step % cycle;
      int run = 0;
      while (at >= pattern.runs[run]) at -= pattern.runs[run++];
      on = run % 2 == 0;
    }
    if (!on && !gapsPainted) return;
    if (!bounds.contains(x, y)) return;
    QRgb& px = reinterpret_cast<QRgb*>(bits + y * stride)[x];
    const QRgb c = (on ? penRgb : bkRgb) & 0xFFFFFFu;
    switch (rop2) {
      case Rop2::CopyPen:
        px = c | 0xFF000000u;
        break;
      case Rop2::XorPen:
        px = (px ^ c) | 0xFF000000u;
        break;
      case Rop2::NotXorPen:
        px = ~(px ^ c) | 0xFF000000u;
        break;
      case Rop2::Not:
        px = ~px | 0xFF000000u;
        break;
    }
  };

  const bool solid_copy = cycle == 0 && rop2 == Rop2::CopyPen;
  const int left = bounds.left(), right = bounds.right();
  const int top = bounds.top(), bottom = bounds.bottom();
  const QRgb c = penRgb | 0xFF000000u;
  for (int32_t k = 1; k < count; ++k) {
    const Point a = points[k - 1], b = points[k];
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = b.x >= a.x ? 1 : -1, sy = b.y >= a.y ? 1 : -1;
    int x = a.x, y = a.y;
    if (solid_copy) {
      // A solid pen copied: the same pixels as below, without the pattern and raster steps per
      // pixel (the plots draw curves of many hundred pixels this way on every trial of a search).
      const bool major_x = dx >= dy;
      const int steps = major_x ? dx : dy, minor = major_x ? dy : dx;
      int e = 2 * minor - steps;
      for (int i = 0; i < steps; ++i) {
        if (x >= left && x <= right && y >= top && y <= bottom)
          reinterpret_cast<QRgb*>(bits + y * stride)[x] = c;
        if (e > 0) {
          if (major_x)
            y += sy;
          else
            x += sx;
          e -= 2 * steps;
        }
        e += 2 * minor;
        if (major_x)
          x += sx;
        else
          y += sy;
      }
      phase += steps;
      continue;
    }
    if (dx >= dy) {
      int e = 2 * dy - dx;
      for (int i = 0; i < dx; ++i) {
        plot(x, y, phase++);
        if (e > 0) {
          y += sy;
          e -= 2 * dx;
        }
        e += 2 * dy;
        x += sx;
      }
    } else {
      int e = 2 * dx - dy;
      for (int i = 0; i < dy; ++i) {
        plot(x, y, phase++);
        if (e > 0) {
          x += sx;
          e -= 2 * dy;
        }
        e += 2 * dx;
        y += sy;
      }
    }
  }
  return true;
}

void Dc::LineTo(int32_t x, int32_t y) {
  const Point from = impl_->position;
  impl_->position = Point{x, y};
  if (impl_->pen.style == PenStyle::Null) return;
  if (g_pathTrace && impl_->device && impl_->device->devType() != QInternal::Printer) {
    if (impl_->pathOpen && g_pathOwner == impl_.get() && !g_pathTrace->empty())
      g_pathTrace->back().points.push_back(Point{x, y});
    else
      g_pathTrace->push_back({{from, Point{x, y}}, std::max(1, impl_->pen.width), impl_->pen.colour});
    g_pathOwner = impl_.get();
    impl_->pathOpen = true;
  }
  // Lines that carry on from one another keep one dash pattern, as a polyline does: a curve
  // of many short segments shows its dashes.
  int32_t phase = impl_->linePhase;
  if (impl_->ThinLine(from, Point{x, y}, phase)) {
    impl_->linePhase = phase;
  } else {
    QPainter* pp = impl_->P();
    if (!pp) return;
    SetMode(*pp, ModeOf(impl_->rop2));
    pp->setPen(ToQPen(impl_->pen));
    // A wide pen's round caps leave a dot even where the line has no length
    // (the painters' cursor dots).
    if (from.x == x && from.y == y)
      pp->drawPoint(QPoint(x, y));
    else
      pp->drawLine(QPoint(from.x, from.y), QPoint(x, y));
  }
  impl_->Shown();
}

void Dc::Polyline(const Point* points, int32_t count) {
  if (!points || count < 2 || impl_->pen.style == PenStyle::Null) return;
  if (g_pathTrace && impl_->device && impl_->device->devType() != QInternal::Printer) {
    g_pathTrace->push_back({std::vector<Point>(points, points + count), std::max(1, impl_->pen.width),
                            impl_->pen.colour});
    g_pathOwner = nullptr;
  }
  int32_t phase = 0;
  if (!impl_->ThinLines(points, count, phase)) {
    QPolygon poly(count);
    for (int32_t i = 0; i < count; ++i) poly.setPoint(i, points[i].x, points[i].y);
    QPainter* pp = impl_->P();
    if (!pp) return;
    SetMode(*pp, ModeOf(impl_->rop2));
    pp->setPen(ToQPen(impl_->pen));
    pp->drawPolyline(poly);
  }
  impl_->Shown();
}

void Dc::Polygon(const Point* points, int32_t count) {
  if (!points || count < 2) return;
  TraceShape(*impl_, ShapeKind::Polygon, std::vector<Point>(points, points + count));
  QPolygon poly(count);
  for (int32_t i = 0; i < count; ++i) poly.setPoint(i, points[i].x, points[i].y);
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, ModeOf(impl_->rop2));
  p.setPen(ToQPen(impl_->pen));
  p.setBrush(ToQBrush(impl_->brush));
  p.drawPolygon(poly, Qt::OddEvenFill);
  impl_->Shown();
}

// The outline of a 1-pixel pen runs along the first and last pixel rows and
// columns inside the exclusive rectangle; the brush fills what lies inside
// it, so no pixel is painted twice (which would cancel under XOR).
// A rectangle of a solid one-pixel pen (or none) and a solid or hollow brush, copied onto a 32-bit
// image: its pixels written directly, the ones the painter gives it (the frame round the box, the
// brush inside). False, with nothing drawn, for anything else.
bool Dc::Impl::SolidRectangle(const QRect& r) {
  if (!image || image->isNull() || rop2 != Rop2::CopyPen || pen.width > 1 ||
      (pen.style != PenStyle::Solid && pen.style != PenStyle::Null) ||
      brush.style == BrushStyle::Hatched)
    return false;
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  const bool outlined = pen.style != PenStyle::Null;
  if (outlined && (r.width() < 2 || r.height() < 2)) return false;
  if (!image->isDetached()) End();
  QRect bounds = image->rect();
  if (clipped) bounds &= clip;
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  const auto fill = [&](const QRect& area, Colour colour) {
    const QRect a = area & bounds;
    if (a.isEmpty()) return;
    const QRgb c = qRgb(RedOf(colour), GreenOf(colour), BlueOf(colour));
    for (int y = a.top(); y <= a.bottom(); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
      std::fill(row + a.left(), row + a.right() + 1, c);
    }
  };
  if (brush.style == BrushStyle::Solid)
    fill(outlined ? r.adjusted(1, 1, -1, -1) : r, brush.colour);
  if (outlined) {
    fill(QRect(r.left(), r.top(), r.width(), 1), pen.colour);
    fill(QRect(r.left(), r.bottom(), r.width(), 1), pen.colour);
    fill(QRect(r.left(), r.top() + 1, 1, r.height() - 2), pen.colour);
    fill(QRect(r.right(), r.top() + 1, 1, r.height() - 2), pen.colour);
  }
  return true;
}

void Dc::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TraceShape(*impl_, ShapeKind::Rectangle, {Point{left, top}, Point{right, bottom}});
  const QRect r = Normalised(Rect{left, top, right, bottom});
  if (r.isEmpty()) return;
  if (impl_->SolidRectangle(r)) {
    impl_->Shown();
    return;
  }
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, ModeOf(impl_->rop2));
  const bool outlined = impl_->pen.style != PenStyle::Null;
  const int inset = outlined ? std::max(1, impl_->pen.width / 2 + impl_->pen.width % 2) : 0;
  const QRect inner = r.adjusted(inset, inset, -inset, -inset);
  if (impl_->brush.style != BrushStyle::Hollow && inner.isValid())
    p.fillRect(inner, ToQBrush(impl_->brush));
  if (!outlined) {
    impl_->Shown();
    return;
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(ToQPen(impl_->pen));
  if (impl_->pen.width <= 1) {
    p.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
  } else {
    QPen q = ToQPen(impl_->pen);
    q.setJoinStyle(Qt::MiterJoin);
    p.setPen(q);
    p.drawRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1));
  }
  impl_->Shown();
}

void Dc::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                   int32_t cornerHeight) {
  const QRect r = Normalised(Rect{left, top, right, bottom});
  if (r.isEmpty()) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, ModeOf(impl_->rop2));
  p.setPen(ToQPen(impl_->pen));
  p.setBrush(ToQBrush(impl_->brush));
  p.drawRoundedRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1), cornerWidth / 2.0,
                    cornerHeight / 2.0, Qt::AbsoluteSize);
  impl_->Shown();
}

void Dc::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TraceShape(*impl_, ShapeKind::Ellipse, {Point{left, top}, Point{right, bottom}});
  const QRect r = Normalised(Rect{left, top, right, bottom});
  if (r.isEmpty()) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, ModeOf(impl_->rop2));
  p.setPen(ToQPen(impl_->pen));
  p.setBrush(ToQBrush(impl_->brush));
  p.drawEllipse(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
  impl_->Shown();
}

namespace {

// Angle in Qt's sixteenths of a degree (counter-clockwise, y up) of the ray
// from the centre of `r` towards (x, y) on screen.
int AngleTo(const QRectF& r, int32_t x, int32_t y) {
  const double dx = x - r.center().x();
  const double dy = r.center().y() - y;
  if (dx == 0 && dy == 0) return 0;
  // Scale to the unit circle first, so the ray meets the ellipse where the
  // painter's parametric angle says it does.
  const double a = std::atan2(dy / std::max(r.height(), 1.0), dx / std::max(r.width(), 1.0));
  return static_cast<int>(std::lround(a * 180.0 / M_PI * 16.0));
}

// Counter-clockwise span from start to end; equal rays give the full turn.
int SpanBetween(int start, int end) {
  int span = end - start;
  while (span <= 0) span += 360 * 16;
  return span;
}

}  // namespace

void Dc::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1,
             int32_t x2, int32_t y2) {
  const QRect r = Normalised(Rect{left, top, right, bottom});
  if (r.isEmpty() || impl_->pen.style == PenStyle::Null) return;
  const QRectF box(r.left(), r.top(), r.width() - 1, r.height() - 1);
  const int start = AngleTo(box, x1, y1);
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, ModeOf(impl_->rop2));
  p.setPen(ToQPen(impl_->pen));
  p.setBrush(Qt::NoBrush);
  p.drawArc(box, start, SpanBetween(start, AngleTo(box, x2, y2)));
  impl_->Shown();
}

void Dc::Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1,
             int32_t x2, int32_t y2) {
  const QRect r = Normalised(Rect{left, top, right, bottom});
  if (r.isEmpty()) return;
  const QRectF box(r.left(), r.top(), r.width() - 1, r.height() - 1);
  const int start = AngleTo(box, x1, y1);
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, ModeOf(impl_->rop2));
  p.setPen(ToQPen(impl_->pen));
  p.setBrush(ToQBrush(impl_->brush));
  p.drawPie(box, start, SpanBetween(start, AngleTo(box, x2, y2)));
  impl_->Shown();
}

void Dc::FillRect(const Rect& r, const Brush& brush) {
  const QRect q = Normalised(r);
  if (q.isEmpty() || brush.style == BrushStyle::Hollow) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  p.fillRect(q, ToQBrush(brush));
  impl_->Shown();
}

void Dc::FrameRect(const Rect& r, const Brush& brush) {
  const QRect q = Normalised(r);
  if (q.isEmpty() || brush.style == BrushStyle::Hollow) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  const QBrush b = ToQBrush(brush);
  p.fillRect(QRect(q.left(), q.top(), q.width(), 1), b);
  if (q.height() > 1) p.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), b);
  if (q.height() > 2) {
    p.fillRect(QRect(q.left(), q.top() + 1, 1, q.height() - 2), b);
    if (q.width() > 1) p.fillRect(QRect(q.right(), q.top() + 1, 1, q.height() - 2), b);
  }
  impl_->Shown();
}

void Dc::InvertRect(const Rect& r) {
  const QRect q = Normalised(r);
  if (q.isEmpty()) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, QPainter::RasterOp_NotDestination);
  p.fillRect(q, Qt::black);
  impl_->Shown();
}

void Dc::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, Rop3 rop) {
  const QRect q = Normalised(Rect{x, y, x + width, y + height});
  if (q.isEmpty()) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  switch (rop) {
    case Rop3::DstInvert:
      SetMode(p, QPainter::RasterOp_NotDestination);
      p.fillRect(q, Qt::black);
      break;
    case Rop3::Blackness:
      SetMode(p, QPainter::CompositionMode_Source);
      p.fillRect(q, Qt::black);
      break;
    case Rop3::Whiteness:
      SetMode(p, QPainter::CompositionMode_Source);
      p.fillRect(q, Qt::white);
      break;
    default:
      if (impl_->brush.style == BrushStyle::Hollow) return;
      p.fillRect(q, ToQBrush(impl_->brush));
      break;
  }
  impl_->Shown();
}

namespace {
std::vector<Dc::TracedText>* g_textTrace = nullptr;
}  // namespace

void Dc::TraceTexts(std::vector<TracedText>* list) {
  g_textTrace = list;
}

void Dc::TextOut(int32_t x, int32_t y, const char* text, int32_t length) {
  const QString s = TextOf(text, length);
  if (s.isEmpty()) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  impl_->UseFont(p);
  const QFontMetrics fm(impl_->qfont, impl_->device);
  const int ascent = impl_->fontAscent, height = impl_->fontHeight;
  const uint32_t h = impl_->textAlign & kAlignCentre;
  const bool opaque = impl_->bkMode == BkMode::Opaque;
  const bool tracing = g_textTrace && impl_->device && impl_->device->devType() != QInternal::Printer;
  // Only a centred or right-aligned text, or a traced one, needs its width before it is drawn.
  const int width = h != kAlignLeft || tracing ? fm.horizontalAdvance(s) : 0;
  int dx = 0;
  if (h == kAlignCentre)
    dx = -width / 2;
  else if (h == kAlignRight)
    dx = -width;
  // The top of the text cell relative to the reference point. A text drawn smaller than the
  // cell it is laid out for lies in the middle of that cell.
  const int laidOut = impl_->laidOutCell;
  const int drop = CellDrop(laidOut, height);
  int top = drop;
  const uint32_t v = impl_->textAlign & kAlignBaseline;
  if (v == kAlignBaseline)
    top = -ascent;
  else if (v == kAlignBottom)
    top = drop - std::max(laidOut, height);
  // Only the placement is undone afterwards: every drawing call sets the pen and background mode it
  // draws with.
  const QTransform placement = p.transform();
  p.translate(x, y);
  if (impl_->font.escapement != 0 && !impl_->font.system) p.rotate(-impl_->font.escapement / 10.0);
  // The painter's own opaque background fills behind each run of text as it draws it, the cell
  // this would fill, without measuring the text first; a text of several runs (characters from
  // fallback faces) has the whole cell filled before it is drawn, so that no run's fill covers
  // another's glyphs.
  const bool cellFirst =
      opaque && (h != kAlignLeft || !impl_->image || !impl_->OneRunInOwnFace(s));
  if (cellFirst) {
    const int cellWidth = h != kAlignLeft || tracing ? width : fm.horizontalAdvance(s);
    p.fillRect(QRect(dx, top, cellWidth, height), ToQColor(impl_->bkColour));
  }
  p.setBackgroundMode(opaque && !cellFirst ? Qt::OpaqueMode : Qt::TransparentMode);
  p.setPen(ToQColor(impl_->textColour));
  p.drawText(QPoint(dx, top + ascent), s);
  if (tracing) {
    const QRect cell = p.transform().mapRect(QRect(dx, top, width, height));
    g_textTrace->push_back({s.toStdString(),
                            Rect{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1}});
  }
  p.setTransform(placement);
  impl_->Shown();
}

int32_t Dc::DrawText(const char* text, int32_t length, Rect* rect, uint32_t format) {
  if (!rect) return 0;
  const QString s = TextOf(text, length);
  const QFont& font = impl_->QtFont();
  const QFontMetrics fm(font, impl_->device);
  int flags = 0;
  if (format & kDtCentre)
    flags |= Qt::AlignHCenter;
  else if (format & kDtRight)
    flags |= Qt::AlignRight;
  else
    flags |= Qt::AlignLeft;
  if (format & kDtSingleLine) {
    flags |= Qt::TextSingleLine;
    if (format & kDtVCentre)
      flags |= Qt::AlignVCenter;
    else if (format & kDtBottom)
      flags |= Qt::AlignBottom;
    else
      flags |= Qt::AlignTop;
  } else {
    flags |= Qt::AlignTop;
    if (format & kDtWordBreak) flags |= Qt::TextWordWrap;
  }
  if (format & kDtNoClip) flags |= Qt::TextDontClip;
  const QRect box = Normalised(*rect);
  const QRect bound =
      fm.boundingRect(QRect(box.left(), box.top(), std::max(box.width(), 1), 1 << 20),
                      (flags & ~(Qt::AlignVCenter | Qt::AlignBottom)) | Qt::AlignTop, s);
  if (format & kDtCalcRect) {
    rect->bottom = rect->top + bound.height();
    if (!(format & kDtWordBreak) || (format & kDtSingleLine))
      rect->right = rect->left + bound.width();
    return bound.height();
  }
  if (s.isEmpty()) return 0;
  QPainter* pp = impl_->P();
  if (!pp) return 0;
  QPainter& p = *pp;
  impl_->UseFont(p);
  QRect drawn;
  p.save();
  if (!(format & kDtNoClip)) p.setClipRect(box, Qt::IntersectClip);
  if (impl_->bkMode == BkMode::Opaque) {
    // The background goes behind the text only, as the text lands.
    const QRect where = p.boundingRect(box, flags, s);
    p.fillRect(where, ToQColor(impl_->bkColour));
  }
  p.setBackgroundMode(Qt::TransparentMode);
  p.setPen(ToQColor(impl_->textColour));
  p.drawText(box, flags, s, &drawn);
  p.restore();
  impl_->Shown();
  return drawn.height();
}

Size Dc::TextExtent(const char* text, int32_t length) const {
  const QString s = TextOf(text, length);
  const QFontMetrics fm(impl_->QtFont(), impl_->device);
  return Size{fm.horizontalAdvance(s), fm.height()};
}

int32_t Dc::TextCellTop() const {
  return CellDrop(impl_->laidOutCell, QFontMetrics(impl_->QtFont(), impl_->device).height());
}

int32_t Dc::FontAscent() const {
  return QFontMetrics(impl_->QtFont(), impl_->device).ascent();
}
int32_t Dc::FontDescent() const {
  return QFontMetrics(impl_->QtFont(), impl_->device).descent();
}
int32_t Dc::FontExternalLeading() const {
  return QFontMetrics(impl_->QtFont(), impl_->device).leading();
}
int32_t Dc::FontAverageWidth() const {
  return AverageCharWidth(impl_->QtFont(), impl_->device);
}

void Dc::SetPixel(int32_t x, int32_t y, Colour c) {
  // Grid painters set thousands of single pixels: on 32-bit images they are
  // written straight into the pixels (the painter, if open, writes there too).
  QImage* image = impl_->image;
  if (image && !image->isNull() &&
      (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32 ||
       image->format() == QImage::Format_ARGB32_Premultiplied)) {
    if (!image->rect().contains(x, y) || (impl_->clipped && !impl_->clip.contains(x, y))) return;
    if (!image->isDetached()) impl_->End();
    reinterpret_cast<QRgb*>(image->scanLine(y))[x] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    impl_->Shown();
    return;
  }
  QPainter* pp = impl_->P();
  if (!pp) return;
  SetMode(*pp, QPainter::CompositionMode_Source);
  pp->fillRect(QRect(x, y, 1, 1), ToQColor(c));
  impl_->Shown();
}

void Dc::SetPixelRow(int32_t x, int32_t y, const Colour* colours, int32_t count) {
  QImage* image = impl_->image;
  if (!image || image->isNull() ||
      (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
       image->format() != QImage::Format_ARGB32_Premultiplied)) {
    for (int32_t i = 0; i < count; i++) SetPixel(x + i, y, colours[i]);
    return;
  }
  QRect bounds = image->rect();
  if (impl_->clipped) bounds &= impl_->clip;
  if (y < bounds.top() || y > bounds.bottom()) return;
  const int32_t first = std::max(x, bounds.left()), last = std::min(x + count - 1, bounds.right());
  if (first > last) return;
  if (!image->isDetached()) impl_->End();
  QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y));
  for (int32_t px = first; px <= last; px++) {
    const Colour c = colours[px - x];
    row[px] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
  }
  impl_->Shown();
}

Colour Dc::GetPixel(int32_t x, int32_t y) const {
  const QImage* image = impl_->image;
  if (!image || !image->valid(x, y)) return 0;
  return FromQRgb(image->pixel(x, y));
}

void Dc::SetClipRect(const Rect& r) {
  impl_->clipped = true;
  impl_->clip = Normalised(r);
  if (impl_->painter.isActive()) impl_->painter.setClipRect(impl_->clip);
}

void Dc::IntersectClipRect(const Rect& r) {
  if (!impl_->clipped) {
    SetClipRect(r);
    return;
  }
  impl_->clip = impl_->clip.intersected(Normalised(r));
  if (impl_->painter.isActive()) impl_->painter.setClipRect(impl_->clip);
}

void Dc::ClearClip() {
  impl_->clipped = false;
  impl_->clip = QRect();
  if (impl_->painter.isActive()) impl_->painter.setClipping(false);
}

void Dc::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Image& src, int32_t sx,
                int32_t sy, Rop3 rop) {
  StretchBlt(x, y, width, height, src, sx, sy, width, height, rop);
}

void Dc::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Image& src,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, Rop3 rop) {
  if (width == 0 || height == 0) return;
  if (rop == Rop3::DstInvert || rop == Rop3::Blackness || rop == Rop3::Whiteness ||
      rop == Rop3::PatCopy) {
    PatBlt(x, y, width, height, rop);
    return;
  }
  const QImage& source = QImageOf(src);
  if (source.isNull() || sw == 0 || sh == 0) return;
  QPainter* pp = impl_->P();
  if (!pp) return;
  QPainter& p = *pp;
  SetMode(p, ModeOf(rop));
  // A negative size mirrors the picture, as the painters expect.
  const QRect from(std::min(sx, sx + sw), std::min(sy, sy + sh), std::abs(sw), std::abs(sh));
  const QRect target = Normalised(Rect{x, y, x + width, y + height});
  const bool mirrorX = (width < 0) != (sw < 0), mirrorY = (height < 0) != (sh < 0);
  // An unscaled part inside the picture is drawn from it directly: a copy of it per call (a
  // whole window's picture, for some painters) costs more than the drawing.
  const bool unscaled = std::abs(width) == std::abs(sw) && std::abs(height) == std::abs(sh);
  if (!mirrorX && !mirrorY && unscaled && source.rect().contains(from))
    p.drawImage(target, source, from);
  else
    p.drawImage(target, source.copy(from).mirrored(mirrorX, mirrorY));
  impl_->Shown();
}

Image Dc::CopyOut(const Rect& r) const {
  if (!impl_->image) return Image();
  return ImageFromQImage(impl_->image->copy(Normalised(r)));
}

void Dc::Flush() {
  impl_->End();
}

}  // namespace plat
