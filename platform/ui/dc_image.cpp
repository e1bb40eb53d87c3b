// Memory images: RGB pixels held in a QImage. Copies are deep, so a device
// context still drawing on one image never shows through in a copy of it.
#include <QImage>

#include "platform/draw.h"
#include "platform/ui/dc_internal.h"

namespace plat {

struct Image::Impl {
  QImage image;
};

namespace {

QRgb ToQRgb(Colour c) {
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

Image::Image() : impl_(std::make_unique<Impl>()) {}

Image::Image(int32_t width, int32_t height, Colour fill) : impl_(std::make_unique<Impl>()) {
  if (width <= 0 || height <= 0) return;
  impl_->image = QImage(width, height, QImage::Format_RGB32);
  impl_->image.fill(ToQRgb(fill));
}

Image::Image(const Image& other) : impl_(std::make_unique<Impl>()) {
  impl_->image = other.impl_->image.copy();
}

Image& Image::operator=(const Image& other) {
  if (this != &other) impl_->image = other.impl_->image.copy();
  return *this;
}

Image::Image(Image&& other) noexcept : impl_(std::make_unique<Impl>()) {
  impl_->image.swap(other.impl_->image);
}

Image& Image::operator=(Image&& other) noexcept {
  impl_->image.swap(other.impl_->image);
  return *this;
}

Image::~Image() = default;

bool Image::IsNull() const {
  return impl_->image.isNull();
}
int32_t Image::Width() const {
  return impl_->image.width();
}
int32_t Image::Height() const {
  return impl_->image.height();
}

Colour Image::Pixel(int32_t x, int32_t y) const {
  if (!impl_->image.valid(x, y)) return 0;
  const QRgb p = impl_->image.pixel(x, y);
  return Rgb(qRed(p), qGreen(p), qBlue(p));
}

bool Image::operator==(const Image& other) const {
  const QImage& a = impl_->image;
  const QImage& b = other.impl_->image;
  if (a.size() != b.size()) return false;
  if (a.format() != QImage::Format_RGB32 || b.format() != QImage::Format_RGB32)
    return ImageFromQImage(a) == ImageFromQImage(b);
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      if ((ra[x] & 0xFFFFFFu) != (rb[x] & 0xFFFFFFu)) return false;
  }
  return true;
}

QImage& QImageOf(Image& image) {
  return image.impl()->image;
}
const QImage& QImageOf(const Image& image) {
  return image.impl()->image;
}

Image ImageFromQImage(const QImage& source) {
  Image result;
  if (source.isNull()) return result;
  QImageOf(result) = source.format() == QImage::Format_RGB32
                         ? source.copy()
                         : source.convertToFormat(QImage::Format_RGB32);
  return result;
}

}  // namespace plat
