// Turning a font description (face, cell height and average width in pixels,
// weight) into a Qt font whose metrics on a given device come out at those
// pixel sizes.
#pragma once

#include <QFont>

#include "platform/draw.h"

class QPaintDevice;

namespace plat {

QFont ResolveFont(const Font& font, QPaintDevice* device);

}  // namespace plat
