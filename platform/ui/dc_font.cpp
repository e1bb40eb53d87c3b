// Font mapping. The faces the painters name are matched to installed
// families of the same kind, preferring those whose cell is about 1.15 em as
// in the faces named (a taller cell would shrink the glyphs); the cell height (ascent plus descent)
// and the average character width are reached by scaling from the metrics of the chosen family,
// since a pixel size in Qt is the em size, not the cell.
#include "platform/ui/dc_font.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace plat {
namespace {

// The stock font is 16 pixels on the screen (12 points at 96 pixels per inch);
// on a printer page it keeps its size in points, so listings printed in it
// stay readable at the printer's resolution.
constexpr int kSystemCellHeightPx = 16;
constexpr int kScreenDotsPerInch = 96;
constexpr int kSystemWeight = 700;
constexpr int kDefaultCellHeightPx = 16;

const QStringList& SansFamilies() {
  static const QStringList f{"Liberation Sans", "Arimo", "Arial", "DejaVu Sans", "Nimbus Sans"};
  return f;
}
const QStringList& SerifFamilies() {
  static const QStringList f{"Liberation Serif", "Tinos", "Times New Roman", "DejaVu Serif",
                             "Nimbus Roman"};
  return f;
}
const QStringList& MonoFamilies() {
  static const QStringList f{"Liberation Mono", "Cousine", "Courier New", "DejaVu Sans Mono",
                             "Nimbus Mono PS"};
  return f;
}

bool FaceIs(const char* face, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (qstricmp(face, n) == 0) return true;
  return false;
}

void SetFamilies(QFont& q, const char* face) {
  if (FaceIs(face, {"Times", "Times New Roman", "Tms Rmn", "Roman"})) {
    q.setFamilies(SerifFamilies());
    q.setStyleHint(QFont::Serif);
  } else if (FaceIs(face, {"Courier", "Courier New", "Terminal", "Fixedsys"})) {
    q.setFamilies(MonoFamilies());
    q.setStyleHint(QFont::Monospace);
  } else if (face[0] == '\0' ||
             FaceIs(face, {"Helv", "Helvetica", "Arial", "MS Sans Serif", "System"})) {
    q.setFamilies(SansFamilies());
    q.setStyleHint(QFont::SansSerif);
  } else {
    QStringList families{QString::fromLatin1(face)};
    families += SansFamilies();
    q.setFamilies(families);
    q.setStyleHint(QFont::SansSerif);
  }
}

}  // namespace

namespace {

QFont Resolve(const Font& font, QPaintDevice* device) {
  QFont q;
  char face[sizeof font.face + 1] = {};
  std::memcpy(face, font.face, sizeof font.face);  // the field need not be terminated
  int height = font.height;
  int width = font.width;
  int weight = font.weight;
  bool italic = font.italic != 0;
  if (font.system) {
    face[0] = '\0';
    height = kSystemCellHeightPx;
    if (device && device->devType() == QInternal::Printer)
      height = kSystemCellHeightPx * device->logicalDpiY() / kScreenDotsPerInch;
    width = 0;
    weight = kSystemWeight;
    italic = false;
  }
  SetFamilies(q, face);
  q.setWeight(static_cast<QFont::Weight>(std::clamp(weight == 0 ? 400 : weight, 100, 900)));
  q.setItalic(italic);
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferFullHinting);

  // A negative height is the em size; a positive one the cell; 0 the default.
  constexpr int kProbePx = 100;
  q.setPixelSize(kProbePx);
  const QFontMetricsF probe(q, device);
  int pixelSize = kProbePx;
  if (height < 0) {
    pixelSize = -height;
  } else {
    const int cell = height == 0 ? kDefaultCellHeightPx : height;
    const double cellPerPx = probe.height() > 0 ? probe.height() / kProbePx : 1.0;
    pixelSize = std::max(1, static_cast<int>(std::lround(cell / cellPerPx)));
    // Metrics are rounded per size: settle on the largest size whose cell
    // does not exceed the one asked for.
    auto cellAt = [&](int px) {
      q.setPixelSize(px);
      return QFontMetrics(q, device).height();
    };
    while (pixelSize > 1 && cellAt(pixelSize) > cell) --pixelSize;
    while (cellAt(pixelSize + 1) <= cell) ++pixelSize;
  }
  q.setPixelSize(pixelSize);
  if (width > 0) {
    const double average = probe.averageCharWidth() * pixelSize / kProbePx;
    if (average > 0)
      q.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * width / average)), 1, 4000));
  }
  return q;
}

}  // namespace

// Painters select the same few fonts at every paint, so resolved fonts are
// kept per description and device resolution (user-interface thread only).
QFont ResolveFont(const Font& font, QPaintDevice* device) {
  using Key = std::pair<std::string, int>;
  static std::map<Key, QFont> cache;
  Key key{std::string(reinterpret_cast<const char*>(&font), sizeof font),
          device ? device->logicalDpiY() : 0};
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(std::move(key), Resolve(font, device)).first;
  return it->second;
}

}  // namespace plat
