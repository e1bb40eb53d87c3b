// Font mapping. The faces the painters and templates name are matched to installed families with
// the same metrics where there are such (Liberation Sans for Arial and the sans dialog faces,
// Liberation Serif for Times); the cell height (ascent plus descent) is reached by settling the
// pixel size, and a width, when given, by a horizontal stretch from the face's average character
// width measured as the native text metrics define it. Dialog fonts and their base units live here
// too, so that a dialog is laid out with the font it is drawn in.
#include "platform/ui/dc_font.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRawFont>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace plat {
namespace {

// The stock system font: a bold sans face, 16 pixels high on the screen, whose
// 52 letters average 8 pixels (the base units of a dialog drawn in it are 8 x 16).
// On a printer page it keeps its size in points, so listings printed in it
// stay readable at the printer's resolution.
constexpr int kSystemCellHeightPx = 16;
constexpr double kSystemLetterWidthPx = 8.0;
constexpr int kScreenDotsPerInch = 96;
constexpr int kSystemWeight = 700;
constexpr int kDefaultCellHeightPx = 16;
constexpr int kProbePx = 100;  // size at which a face's proportions are measured
constexpr int kBitmapSansSmallestCellPx = 13;  // the 8-point size of the bitmap sans face

// "MS Sans Serif", the dialog face, is narrower than the outline sans faces of
// the same height: its 52 letters average 6 pixels at 8 points (11 pixels to
// the em). Its stand-in is condensed to that, so that texts fit its templates.
constexpr double kDialogSansLetterWidthPerEm = 6.0 / 11.0;

// The named faces have no cut lighter than regular: a lighter weight asked for
// gets the regular one, as it would with those faces.
constexpr int kLightestWeight = 400;

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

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
  } else if (face[0] == '\0' || FaceIs(face, {"Helv", "Helvetica", "Arial", "MS Sans Serif",
                                              "Microsoft Sans Serif", "MS Shell Dlg", "System"})) {
    q.setFamilies(SansFamilies());
    q.setStyleHint(QFont::SansSerif);
  } else {
    QStringList families{QString::fromLatin1(face)};
    families += SansFamilies();
    q.setFamilies(families);
    q.setStyleHint(QFont::SansSerif);
  }
}

// The average character width of a face as outline fonts report it: the
// lowercase letters and the space weighted by their frequency in English text
// (weights per thousand). A face's own stored average may be taken over all its
// glyphs instead, which makes metric-compatible faces differ; this one does not.
double WeightedAverageWidth(const QFontMetricsF& m) {
  static constexpr int kWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                       56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
  constexpr int kSpaceWeight = 166;
  double sum = kSpaceWeight * m.horizontalAdvance(QLatin1Char(' '));
  for (int i = 0; i < 26; ++i) sum += kWeights[i] * m.horizontalAdvance(QLatin1Char(char('a' + i)));
  return sum / 1000.0;
}

double LetterAverageWidth(const QFontMetricsF& m) {
  return m.horizontalAdvance(QLatin1String(kAlphabet)) / 52.0;
}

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
  q.setWeight(static_cast<QFont::Weight>(std::clamp(weight, kLightestWeight, 900)));
  q.setItalic(italic);
  q.setKerning(false);
  q.setHintingPreference(QFont::PreferFullHinting);

  // A negative height is the em size; a positive one the cell; 0 the default.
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
  double average = 0, natural = 0;
  if (width > 0) {
    average = width;
    natural = WeightedAverageWidth(probe) * pixelSize / kProbePx;
  } else if (font.system) {
    average = kSystemLetterWidthPx * height / kSystemCellHeightPx;
    natural = LetterAverageWidth(probe) * pixelSize / kProbePx;
  } else if (FaceIs(face, {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg"})) {
    average = kDialogSansLetterWidthPerEm * pixelSize;
    natural = LetterAverageWidth(probe) * pixelSize / kProbePx;
  }
  if (average > 0 && natural > 0)
    q.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * average / natural)), 1, 4000));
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

const std::bitset<256>& OwnLatin1Characters(const Font& font, QPaintDevice* device) {
  using Key = std::pair<std::string, int>;
  static std::map<Key, std::bitset<256>> cache;
  Key key{std::string(reinterpret_cast<const char*>(&font), sizeof font),
          device ? device->logicalDpiY() : 0};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // The raw font of a resolved font is its first face, the one the text engine tries first.
  const QRawFont face = QRawFont::fromFont(ResolveFont(font, device));
  std::bitset<256> own;
  for (uint c = 0x20; c < 0x100; c++)
    if ((c < 0x7F || c >= 0xA0) && face.isValid() && face.supportsCharacter(c)) own.set(c);
  return cache.emplace(std::move(key), own).first->second;
}

int32_t AverageCharWidth(const QFont& font, QPaintDevice* device) {
  return int32_t(std::lround(WeightedAverageWidth(QFontMetricsF(font, device))));
}

int32_t LaidOutCellHeight(const Font& font) {
  if (font.system || font.height <= 0 || font.height >= kBitmapSansSmallestCellPx) return 0;
  char face[sizeof font.face + 1] = {};
  std::memcpy(face, font.face, sizeof font.face);
  return FaceIs(face, {"Helv", "MS Sans Serif"}) ? kBitmapSansSmallestCellPx : 0;
}

Font DialogFontOf(const char* face, int32_t points) {
  Font f{};
  if (face && FaceIs(face, {"System"})) return SystemFont();
  const char* named = face && *face ? face : kDefaultDialogFace;
  std::strncpy(f.face, named, sizeof f.face - 1);
  // Points at the screen's nominal 96 dots per inch, as an em size in pixels.
  const int32_t pt = points > 0 ? points : kDefaultDialogPoints;
  f.height = -int32_t(std::lround(pt * double(kScreenDotsPerInch) / 72.0));
  f.weight = 400;
  return f;
}

void DialogBaseUnits(const QFont& font, QPaintDevice* device, int32_t* baseX, int32_t* baseY) {
  const QFontMetrics m(font, device);
  // The 52 letters' width over 26, halved with rounding: their average, rounded.
  const int32_t letters = int32_t(m.horizontalAdvance(QLatin1String(kAlphabet)));
  *baseX = std::max<int32_t>(1, (letters / 26 + 1) / 2);
  // Lines of text stand a line spacing apart (the cell plus the face's gap),
  // so that n lines fill n * 8 dialog units as they do with the native faces.
  const int32_t spacing = int32_t(std::lround(QFontMetricsF(font, device).lineSpacing()));
  *baseY = std::max<int32_t>(1, std::max(m.height(), spacing));
}

}  // namespace plat
