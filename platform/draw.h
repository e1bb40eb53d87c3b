// Drawing: the device context that every painter draws through, with pens,
// brushes and fonts as small value objects that a painter selects in (the
// previous one comes back so it can be restored), and memory images.
// Coordinates are pixels of the target, origin at its top-left corner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

enum class PenStyle : int32_t { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// A styled pen (dash, dot, ...) is drawn styled only at width 1; a wider
// styled pen draws solid. Width 0 draws as width 1.
struct Pen {
  PenStyle style = PenStyle::Solid;
  int32_t width = 1;  // pixels
  Colour colour = 0;
  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle : int32_t { Solid, Hollow, Hatched };
enum class HatchStyle : int32_t {
  Horizontal,
  Vertical,
  ForwardDiagonal,
  BackwardDiagonal,
  Cross,
  DiagonalCross
};

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  Colour colour = 0;
  HatchStyle hatch = HatchStyle::Horizontal;  // only for BrushStyle::Hatched
  friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

constexpr Pen SolidPen(int32_t width, Colour c) {
  return Pen{PenStyle::Solid, width, c};
}
constexpr Pen NullPen() {
  return Pen{PenStyle::Null, 1, 0};
}
constexpr Brush SolidBrush(Colour c) {
  return Brush{BrushStyle::Solid, c, HatchStyle::Horizontal};
}
constexpr Brush HollowBrush() {
  return Brush{BrushStyle::Hollow, 0, HatchStyle::Horizontal};
}
constexpr Brush HatchBrush(HatchStyle h, Colour c) {
  return Brush{BrushStyle::Hatched, c, h};
}

// A font by face name and pixel size. Height is the character cell height
// (ascent plus descent) in pixels; width, when not 0, is the average
// character width the glyphs are stretched to. Weight runs 100 (thin) to
// 900 (black); 0 means normal (400). Escapement turns the text
// counter-clockwise, in tenths of a degree. The faces "Helv", "Times" and
// "Arial" map to installed fonts; `system` selects the stock system font
// and ignores the other fields.
struct Font {
  char face[32] = {};
  int32_t height = 0;
  int32_t width = 0;
  int32_t weight = 0;
  int32_t italic = 0;
  int32_t escapement = 0;  // tenths of a degree
  int32_t system = 0;
  friend constexpr bool operator==(const Font&, const Font&) = default;
};

constexpr Font SystemFont() {
  Font f{};
  f.system = 1;
  return f;
}

// How a pen's line or a filled shape combines with the pixels below it.
enum class Rop2 : int32_t {
  CopyPen,    // the pen colour replaces the pixel
  XorPen,     // pixel ^= pen colour
  NotXorPen,  // pixel = ~(pixel ^ pen colour)
  Not,        // pixel = ~pixel, whatever the pen colour
};

// Raster operations of the block copies.
enum class Rop3 : int32_t {
  SrcCopy,     // destination = source
  SrcInvert,   // destination ^= source
  SrcAnd,      // destination &= source
  SrcPaint,    // destination |= source
  NotSrcCopy,  // destination = ~source
  DstInvert,   // destination = ~destination (the source is not read)
  PatCopy,     // destination = brush colour
  Blackness,
  Whiteness,
};

enum class BkMode : int32_t { Transparent, Opaque };

// Text alignment relative to the reference point of TextOut.
enum TextAlign : uint32_t {
  kAlignLeft = 0x00,
  kAlignRight = 0x02,
  kAlignCentre = 0x06,
  kAlignTop = 0x00,
  kAlignBottom = 0x08,
  kAlignBaseline = 0x18,
};

// Formatting of DrawText inside a rectangle.
enum DrawTextFormat : uint32_t {
  kDtLeft = 0x000,
  kDtCentre = 0x001,
  kDtRight = 0x002,
  kDtVCentre = 0x004,
  kDtBottom = 0x008,
  kDtWordBreak = 0x010,
  kDtSingleLine = 0x020,
  kDtNoClip = 0x100,
  kDtCalcRect = 0x400,  // only measure: the rectangle's bottom (and right) are set
};

struct Size {
  int32_t cx = 0;
  int32_t cy = 0;
};

// An off-screen picture of RGB pixels that a Dc can draw into and that the
// block copies read from. A copy of an Image has its own pixels.
class Image {
 public:
  Image();
  Image(int32_t width, int32_t height, Colour fill = Rgb(255, 255, 255));
  Image(const Image&);
  Image& operator=(const Image&);
  Image(Image&&) noexcept;
  Image& operator=(Image&&) noexcept;
  ~Image();

  bool IsNull() const;
  int32_t Width() const;
  int32_t Height() const;
  Colour Pixel(int32_t x, int32_t y) const;   // 0 outside the image
  bool operator==(const Image& other) const;  // same size and pixels

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// A device context. A painter sets it up (selected pen, brush and font, text
// colour, background, raster operation, clip) and draws; each selection
// returns what was selected before. The defaults are a black 1-pixel solid
// pen, a white solid brush, the system font, black text on an opaque white
// background, left-top text alignment, copy-pen and no clip.
//
// Lines follow the pixel conventions of the painters: LineTo draws from the
// current position up to but not including its end point, which becomes the
// current position; Rectangle, Ellipse and friends fill and frame the shape
// whose right and bottom edges are exclusive.
class Dc {
 public:
  struct Impl;
  explicit Dc(std::unique_ptr<Impl> impl);
  ~Dc();
  Dc(const Dc&) = delete;
  Dc& operator=(const Dc&) = delete;

  // Selection; each returns the previous object.
  Pen SelectPen(const Pen& pen);
  Brush SelectBrush(const Brush& brush);
  Font SelectFont(const Font& font);
  Pen CurrentPen() const;
  Brush CurrentBrush() const;
  Font CurrentFont() const;

  Colour SetTextColour(Colour c);
  Colour SetBkColour(Colour c);
  BkMode SetBkMode(BkMode mode);
  Rop2 SetRop2(Rop2 rop);
  uint32_t SetTextAlign(uint32_t align);

  // Size of the target in pixels, and its resolution in pixels per inch.
  Size DeviceSize() const;
  int32_t DotsPerInch() const;

  // Lines with the selected pen.
  Point MoveTo(int32_t x, int32_t y);  // returns the previous position
  void LineTo(int32_t x, int32_t y);
  Point CurrentPosition() const;
  void Polyline(const Point* points, int32_t count);

  // Shapes: outlined with the pen, filled with the brush.
  void Polygon(const Point* points, int32_t count);
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                 int32_t cornerHeight);
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Arc and Pie run counter-clockwise on the ellipse of the bounding box from
  // the ray towards (x1, y1) to the ray towards (x2, y2); equal rays draw the
  // whole ellipse.
  void Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1,
           int32_t x2, int32_t y2);
  void Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x1, int32_t y1,
           int32_t x2, int32_t y2);

  // Rectangles with a given brush, ignoring the selected pen and brush.
  void FillRect(const Rect& r, const Brush& brush);
  void FrameRect(const Rect& r, const Brush& brush);  // 1-pixel border inside r
  void InvertRect(const Rect& r);
  // Fills with the selected brush under a raster operation (PatCopy,
  // DstInvert, Blackness, Whiteness); a negative width or height extends the
  // rectangle to the left or upwards from (x, y).
  void PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, Rop3 rop);

  // Text in the selected font and text colour; behind it the background
  // colour when the background mode is opaque.
  void TextOut(int32_t x, int32_t y, const char* text, int32_t length = -1);
  // Tests: while a list is given, every TextOut on a screen target adds its
  // text and the cell it covers, in the target's pixels.
  struct TracedText {
    std::string text;
    Rect cell;
  };
  static void TraceTexts(std::vector<TracedText>* list);
  // Returns the height of the text drawn (or measured with kDtCalcRect).
  int32_t DrawText(const char* text, int32_t length, Rect* rect, uint32_t format);
  Size TextExtent(const char* text, int32_t length = -1) const;
  // How far below the point given to a top-aligned TextOut the text's cell (TextExtent high)
  // is drawn: 0, or for a font drawn smaller than the cell it is laid out for, the rows that put
  // it in the middle of that cell.
  int32_t TextCellTop() const;
  // Metrics of the selected font, in pixels.
  int32_t FontAscent() const;
  int32_t FontDescent() const;
  int32_t FontAverageWidth() const;
  int32_t FontExternalLeading() const;  // extra space between lines

  void SetPixel(int32_t x, int32_t y, Colour c);
  // `count` pixels of row y from x rightwards, one colour each, within the target and the clip.
  void SetPixelRow(int32_t x, int32_t y, const Colour* colours, int32_t count);
  Colour GetPixel(int32_t x, int32_t y) const;  // 0 outside the target or on a printer

  // Clipping: everything drawn stays inside the clip rectangle.
  void SetClipRect(const Rect& r);
  void IntersectClipRect(const Rect& r);
  void ClearClip();

  // Block copies from an image (for example a memory image a painter drew).
  void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Image& src, int32_t sx,
              int32_t sy, Rop3 rop);
  void StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Image& src, int32_t sx,
                  int32_t sy, int32_t sw, int32_t sh, Rop3 rop);
  // Copies the pixels under the rectangle into a new image (empty on a printer).
  Image CopyOut(const Rect& r) const;

  // Finishes pending drawing so the target's pixels are up to date.
  void Flush();

  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
};

// A device context that draws into a memory image.
std::unique_ptr<Dc> MakeImageDc(Image& image);

}  // namespace plat
