// The embedded icon: the PNG files decode at 64 and 32 pixels, largest first,
// with transparent rounded corners around an opaque drawing.
#include "resources/app_icon.h"

#include <gtest/gtest.h>

#include <QImage>

namespace kv {
namespace {

TEST(AppIcon, EmbeddedImagesDecodeAtTheirSizes) {
  const auto images = AppIconImages();
  ASSERT_EQ(images.size(), 2u);
  const int sizes[] = {64, 32};
  for (size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    const QImage image = QImage::fromData(images[i].data(), int(images[i].size()), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), sizes[i]);
    EXPECT_EQ(image.height(), sizes[i]);
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_LT(qAlpha(image.pixel(0, 0)), 16) << "corner";
    EXPECT_LT(qAlpha(image.pixel(sizes[i] - 1, sizes[i] - 1)), 16) << "corner";
    EXPECT_EQ(qAlpha(image.pixel(sizes[i] / 2, sizes[i] / 2)), 255) << "centre";
  }
}

}  // namespace
}  // namespace kv
