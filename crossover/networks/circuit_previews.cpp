// The circuit previews: choice of the template from the selection tables, a raw read into the
// template image buffer the readers share, and the drawing (wires as an L, horizontal first;
// the element symbols; one running label number over the element rows), shrunk to the window
// when it is larger. Counts read from the file are bounded by the 128 rows of a template.
#include "crossover/networks/circuit_previews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/crossover_templates.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/filter_templates.h"
#include "crossover/schematic/cad_symbols.h"
#include "platform/file_io.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"

namespace kv {

namespace {

constexpr int32_t kRows = 128;

// Where a template kind keeps what the previews use.
struct ImageLayout {
  int32_t size;
  int32_t wires;
  int32_t elements;
  const char* open_error;
  const char* (*load)(const char* name, uint8_t* image);  // the reader's checked read
};
constexpr ImageLayout kCrossoverLayout = {kCrossoverTemplateSize, 112, 75376,
                                          "ERROR Reading File 2", LoadCrossoverTemplateImage};
constexpr ImageLayout kFilterLayout = {kFilterTemplateSize, 32, 75296, "ERROR Reading File",
                                       LoadFilterTemplateImage};

struct Label {
  char letter;
  int8_t dx, dy;
};
struct LabelRow {
  Label labels[3];
  int32_t count;
};

// Labels by element type 0..24 (types 14, 16 and 19 count without a label).
constexpr LabelRow kCrossoverLabels[25] = {
    {},
    {{{'R', 5, 5}}, 1},
    {{{'R', 10, 3}}, 1},
    {{{'C', 5, 5}}, 1},
    {{{'C', 10, 5}}, 1},
    {{{'L', 5, 0}, {'R', 5, 15}}, 2},
    {{{'L', -5, 3}, {'R', 15, 3}}, 2},
    {{{'C', 5, 0}, {'R', 5, 15}}, 2},
    {{{'L', -5, -18}, {'R', 15, -18}}, 2},
    {{{'C', 10, -18}, {'L', -5, 3}, {'R', 15, 3}}, 3},
    {{{'C', -5, -18}, {'R', 15, -18}}, 2},
    {{{'C', 6, -5}, {'L', 5, 8}, {'R', 5, 21}}, 3},
    {{{'L', -5, -21}, {'R', 15, -21}, {'C', 5, 15}}, 3},
    {{{'L', 10, -5}, {'R', 12, 8}, {'C', 10, 21}}, 3},
    {},
    {},
    {},
    {},
    {},
    {},
    {{{'A', 15, 5}}, 1},
    {{{'A', 15, 5}}, 1},
    {{{'C', -5, 4}, {'R', 15, 4}}, 2},
    {{{'C', -21, 0}, {'R', -21, 15}}, 2},
    {{{'L', 5, 0}, {'R', 5, 15}}, 2},
};

constexpr LabelRow kFilterLabels[25] = {
    {},
    {{{'R', 5, 10}}, 1},
    {{{'R', 10, 3}}, 1},
    {{{'C', 2, 22}}, 1},
    {{{'C', 10, 5}}, 1},
    {{{'L', 5, 5}, {'R', 5, 20}}, 2},
    {{{'L', 0, 3}, {'R', 20, 3}}, 2},
    {{{'C', 5, 5}, {'R', 5, 20}}, 2},
    {{{'L', 0, -15}, {'R', 20, -15}}, 2},
    {{{'C', 20, 3}, {'L', 0, 3}, {'R', 15, -15}}, 3},
    {{{'C', 0, -15}, {'R', 20, -15}}, 2},
    {{{'C', 6, 22}, {'L', 5, -2}, {'R', 5, 10}}, 3},
    {{{'L', 20, -25}, {'R', 0, 12}, {'C', 20, 12}}, 3},
    {{{'L', 14, 12}, {'R', 14, 0}, {'C', 14, 24}}, 3},
    {},
    {},
    {},
    {},
    {},
    {},
    {{{'A', 15, 5}}, 1},
    {{{'A', 15, 5}}, 1},
    {{{'C', 20, 4}, {'R', 0, 4}}, 2},
    {{{'C', -21, 5}, {'R', -21, 25}}, 2},
    {{{'L', 5, 5}, {'R', 5, 20}}, 2},
};

uint8_t* FilterImage() {
  return TemplateImage();
}

bool In(int32_t v, std::initializer_list<int32_t> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

// The labels of the element rows from row 0 while the type is 1 or more: one running number
// over all labels; types 14, 16 and 19 take a number without a label.
std::vector<PreviewLabel> LabelsOf(const uint8_t* image, int32_t elements_at,
                                   const LabelRow (&labels)[25]) {
  std::vector<PreviewLabel> out;
  int32_t n = 0;
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t at = elements_at + 60 * k;
    const int32_t type = TemplateWordAt(image, at + 16);
    if (type < 1) break;
    if (type == 14 || type == 16 || type == 19) {
      ++n;
      continue;
    }
    if (type >= static_cast<int32_t>(std::size(labels))) continue;
    const int32_t x = TemplateWordAt(image, at), y = TemplateWordAt(image, at + 4);
    const LabelRow& row = labels[type];
    for (int32_t l = 0; l < row.count; ++l) {
      out.push_back(
          {row.labels[l].letter + std::to_string(n), x + row.labels[l].dx, y + row.labels[l].dy});
      ++n;
    }
  }
  return out;
}

// A designator as drawn: its text and the cell it covers in the window.
struct PlacedLabel {
  std::string text;
  plat::Rect cell;
};

// Pixels between two designators on one line, so that "R10" and "C11" read as two.
constexpr int32_t kLabelGap = 4;

bool Apart(const plat::Rect& r, const plat::Rect& q) {
  return r.right + kLabelGap <= q.left || q.right + kLabelGap <= r.left || r.bottom <= q.top + 1 ||
         q.bottom <= r.top + 1;
}

// The designators at their offsets times `scale`, in the selected font; each keeps its place
// unless it runs into one written before it, and then moves right past that one.
std::vector<PlacedLabel> PlaceLabels(const plat::Dc& dc, const std::vector<PreviewLabel>& labels,
                                     double scale) {
  std::vector<PlacedLabel> placed;
  for (const PreviewLabel& l : labels) {
    const plat::Size size = dc.TextExtent(l.text.c_str(), static_cast<int32_t>(l.text.size()));
    const int32_t x = static_cast<int32_t>(std::lround(l.x * scale));
    const int32_t y = static_cast<int32_t>(std::lround(l.y * scale));
    placed.push_back({l.text, {x, y, x + size.cx, y + size.cy}});
  }
  for (size_t a = 1; a < placed.size(); ++a) {
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t b = 0; b < a; ++b) {
        if (Apart(placed[a].cell, placed[b].cell)) continue;
        const int32_t dx = placed[b].cell.right + kLabelGap - placed[a].cell.left;
        placed[a].cell.left += dx;
        placed[a].cell.right += dx;
        moved = true;
      }
    }
  }
  return placed;
}

// What a template draws, in its own coordinates.
struct Wire {
  int32_t x1, y1, x2, y2;
};
struct Symbol {
  int32_t type, x, y;
};

// Template pixels kept free right of and below a drawing shrunk to its window.
constexpr int32_t kFitMargin = 10;

// 1 when the drawing, designators included, ends inside width x height; else the factor that
// brings its right and bottom edge (plus the margin) inside, the smaller of the two.
double FitScale(const std::vector<Wire>& wires, const std::vector<Symbol>& symbols,
                const std::vector<PlacedLabel>& labels, int32_t width, int32_t height) {
  int32_t right = 0, bottom = 0;
  for (const Wire& w : wires) {
    right = std::max({right, w.x1 + 1, w.x2 + 1});
    bottom = std::max({bottom, w.y1 + 1, w.y2 + 1});
  }
  for (const Symbol& e : symbols) {
    const plat::Rect box = CadSymbolBounds(e.type);
    if (box.right <= box.left) continue;
    right = std::max(right, e.x + box.right);
    bottom = std::max(bottom, e.y + box.bottom);
  }
  for (const PlacedLabel& l : labels) {
    right = std::max(right, l.cell.right);
    bottom = std::max(bottom, l.cell.bottom);
  }
  if (right <= width && bottom <= height) return 1.0;
  return std::min(static_cast<double>(width) / (right + kFitMargin),
                  static_cast<double>(height) / (bottom + kFitMargin));
}

// The designators' font at a scale: the 12 x 5 pixel "Arial" shrunk with the drawing (to 6
// pixels at the least).
plat::Font LabelFont(double scale) {
  if (scale == 1.0)
    return SharedGdiObjects.created ? SharedGdiObjects.FontArial : plat::SystemFont();
  plat::Font f{};
  std::strncpy(f.face, "Arial", sizeof f.face - 1);
  f.height = std::max(6, static_cast<int32_t>(std::lround(12 * scale)));
  f.width = std::max(2, static_cast<int32_t>(std::lround(5 * scale)));
  f.weight = 100;
  return f;
}

int32_t Paint(plat::Dc& dc, int32_t width, int32_t height, const char* name,
              const ImageLayout& layout, uint8_t* image, const LabelRow (&labels)[25]) {
  if (name == nullptr) {
    dc.TextOut(width / 2 - 50, height / 2 - 10, "Option NOT Implemented", 22);
    return 0;
  }
  // Through the reader's checked read: a cut or damaged file draws nothing, never the rest of
  // the template read before.
  if (const char* fault = layout.load(name, image)) {
    const bool not_opened =
        std::strcmp(fault, kMsgTemplateOpen) == 0 || std::strcmp(fault, kMsgCrossoverOpen) == 0;
    ShowProgramMessage(FrameWindow, not_opened ? layout.open_error : fault,
                       plat::MbIcon::Information);
    return 1;
  }
  std::vector<Wire> wires;
  const int32_t wire_count = std::clamp(TemplateWordAt(image, 8), 0, kRows);
  for (int32_t k = 0; k < wire_count; ++k) {
    const int32_t at = layout.wires + 16 * k;
    wires.push_back({TemplateWordAt(image, at), TemplateWordAt(image, at + 4),
                     TemplateWordAt(image, at + 8), TemplateWordAt(image, at + 12)});
  }
  std::vector<Symbol> symbols;
  const int32_t elements = std::clamp(TemplateWordAt(image, 0), 0, kRows);
  for (int32_t k = 0; k < elements; ++k) {
    const int32_t at = layout.elements + 60 * k;
    symbols.push_back(
        {TemplateWordAt(image, at + 16), TemplateWordAt(image, at), TemplateWordAt(image, at + 4)});
  }
  const std::vector<PreviewLabel> designators = LabelsOf(image, layout.elements, labels);

  // A drawing larger than the window is shrunk to fit it, keeping its aspect; one that fits
  // stays at its own coordinates.
  const plat::Font entry_font = dc.SelectFont(LabelFont(1.0));
  const double scale = FitScale(wires, symbols, PlaceLabels(dc, designators, 1.0), width, height);
  const plat::Font font = LabelFont(scale);
  dc.SelectFont(entry_font);
  auto at = [scale](int32_t v) { return static_cast<int32_t>(std::lround(v * scale)); };

  const plat::Pen black =
      SharedGdiObjects.created ? SharedGdiObjects.PenBlack1 : plat::SolidPen(1, plat::Rgb(0, 0, 0));
  const plat::Pen old_pen = dc.SelectPen(black);
  for (const Wire& w : wires) {
    dc.MoveTo(at(w.x1), at(w.y1));
    dc.LineTo(at(w.x2), at(w.y1));
    dc.LineTo(at(w.x2), at(w.y2));
  }
  // The symbols' own texts (the amplifiers' signs, "In") in the designators' font: the system
  // font's tall cells ran into the designators beside them.
  for (const Symbol& e : symbols) DrawCadSymbolScaled(e.type, dc, at(e.x), at(e.y), scale, font);
  dc.SelectPen(old_pen);

  dc.SelectFont(font);
  dc.SetBkMode(plat::BkMode::Transparent);
  for (const PlacedLabel& l : PlaceLabels(dc, designators, scale))
    dc.TextOut(l.cell.left, l.cell.top, l.text.c_str(), static_cast<int32_t>(l.text.size()));
  dc.SelectFont(plat::SystemFont());
  dc.SetBkMode(plat::BkMode::Opaque);
  return 0;
}

}  // namespace

const char* CrossoverPreviewTemplateName(int32_t alignment, int32_t c) {
  static const char* const kPlain[20] = {
      "2W_P6_12.CRS",  "2W_P12_12.CRS", "2W_P18_12.CRS", "2W_P24_12.CRS", "3W_P6_12.CRS",
      "3W_P12_12.CRS", "3W_P18_12.CRS", "3W_P24_12.CRS", "4W_P6_12.CRS",  "4W_P12_12.CRS",
      "4W_P18_12.CRS", "4W_P24_12.CRS", "5W_P6_12.CRS",  "5W_P12_12.CRS", "5W_P18_12.CRS",
      "5W_P24_12.CRS", "2W_A12_12.CRS", "3W_A12_12.CRS", "4W_A12_12.CRS", "5W_A12_12.CRS"};
  auto cascaded = [](int32_t cfg) -> const char* {
    switch (cfg) {
      case 5:
        return "3W_P12_a_12.CRS";
      case 7:
        return "3W_P24_a_12.CRS";
      case 9:
        return "4W_P12_a_12.CRS";
      case 11:
        return "4W_P24_a_12.CRS";
      case 13:
        return "5W_P12_a_12.CRS";
      case 15:
        return "5W_P24_a_12.CRS";
      default:
        return nullptr;
    }
  };
  if (alignment == kXoverTpActive) return "TP_2ND_12.CRS";
  if (alignment == kXoverNotched) return "NOTCH_2W_P24_12.CRS";
  if (c < 0 || c >= 20) return nullptr;
  switch (alignment) {
    case kXoverBessel:
    case kXoverButterworth:
      return kPlain[c];
    case kXoverBullock:
      if (In(c, {5, 7, 9, 11, 13, 15})) return cascaded(c);
      return In(c, {0, 1, 2, 3, 4, 8, 12}) ? kPlain[c] : nullptr;
    case kXoverLinkwitz:
      return In(c, {1, 3, 5, 7, 9, 11, 13, 15, 16, 17, 18, 19}) ? kPlain[c] : nullptr;
    case kXoverButterworthType:
      if (In(c, {5, 9, 13})) return cascaded(c);
      return In(c, {0, 1, 4, 8, 12, 16, 17, 18, 19}) ? kPlain[c] : nullptr;
    case kXoverTpPassive:
      return c == 5 ? "TP_P12_12.CRS" : c == 7 ? "TP_P24_12.CRS" : nullptr;
    default:
      return nullptr;
  }
}

const char* FilterPreviewTemplateName(int32_t alignment, int32_t t) {
  static const char* const kPlain[47] = {
      "LP_P6_12.FLT",    "LP_P12_12.FLT",   "LP_P18_12.FLT",   "LP_P24_12.FLT",   "HP_P6_12.FLT",
      "HP_P12_12.FLT",   "HP_P18_12.FLT",   "HP_P24_12.FLT",   "BP_P6_12.FLT",    "BP_P12_12.FLT",
      "BP_P18_12.FLT",   "BP_P24_12.FLT",   "LP_A12_12.FLT",   "LP_A18_12.FLT",   "LP_A24_12.FLT",
      "HP_A12_12.FLT",   "HP_A18_12.FLT",   "HP_A24_12.FLT",   "BP_A12_12.FLT",   "BP_A18_12.FLT",
      "BP_A24_12.FLT",   "LP_P30_12.FLT",   "LP_P36_12.FLT",   "HP_P30_12.FLT",   "HP_P36_12.FLT",
      "BP_P30_12.FLT",   "BP_P36_12.FLT",   "HP_P42_12.FLT",   "LP_P42_12.FLT",   "BPP6_12_12.FLT",
      "BPP6_18_12.FLT",  "BPP6_24_12.FLT",  "BPP12_6_12.FLT",  "BPP12_18_12.FLT", "BPP12_24_12.FLT",
      "BPP18_6_12.FLT",  "BPP18_12_12.FLT", "BPP18_24_12.FLT", "BPP24_6_12.FLT",  "BPP24_12_12.FLT",
      "BPP24_18_12.FLT", "HP_P48_12.FLT",   "LP_P48_12.FLT",   "BPA24_12_12.FLT", "BPA12_24_12.FLT",
      "HP_P96_12.FLT",   "LP_P96_12.FLT"};
  auto c_variant = [](int32_t type) -> const char* {
    switch (type) {
      case 9:
        return "BP_P12_c_12.FLT";
      case 10:
        return "BP_P18_c_12.FLT";
      case 11:
        return "BP_P24_c_12.FLT";
      case 25:
        return "BP_P30_c_12.FLT";
      case 26:
        return "BP_P36_c_12.FLT";
      default:
        return nullptr;
    }
  };
  auto b_variant = [](int32_t type) -> const char* {
    switch (type) {
      case 13:
        return "LP_A18_B_12.FLT";
      case 16:
        return "HP_A18_B_12.FLT";
      case 19:
        return "BP_A18_B_12.FLT";
      default:
        return nullptr;
    }
  };
  // Alignments whose name does not depend on the type.
  switch (alignment) {
    case kAlignTpActive:
      return "TP_2ND_12.FLT";
    case kAlignLinkwitzTransformer:
      return "Link_1_12.FLT";
    case kAlignActiveTimeDelay:
      return "TD_6L_12.FLT";
    case kAlignPassiveLattice1:
      return "TD_6L_P_12.FLT";
    case kAlignPassiveLattice2:
      return "TD_12L_P_12.FLT";
    case kAlignQBoost:
      return "QB_A_12.FLT";
    case kAlignBiquadBandPass:
      return "BIQAD_2ND_1_12.FLT";
    case kAlignBiquadLowPass:
      return "BIQAD_2ND_2_12.FLT";
    case kAlignBiquadHighPass:
      return "BIQAD_2ND_3_12.FLT";
    case kAlignShelvingLowPass:
      return "SHELV_LP_6.FLT";
    case kAlignShelvingHighPass:
      return "SHELV_HP_6.FLT";
    default:
      break;
  }
  if (t < 0 || t >= 47) return nullptr;
  switch (alignment) {
    case kAlignAllPass:
      if (t == 10) return "BP_P18_b_12.FLT";
      return In(t, {1, 3, 5, 7, 8, 9, 11}) ? kPlain[t] : nullptr;
    case kAlignBessel:
      if (!(t >= 1 && t <= 28) || t == 4) return nullptr;
      if (c_variant(t) != nullptr) return c_variant(t);
      if (b_variant(t) != nullptr) return b_variant(t);
      return kPlain[t];
    case kAlignBullock:
      return t <= 11 ? kPlain[t] : nullptr;
    case kAlignButterworth:
      return c_variant(t) != nullptr ? c_variant(t) : kPlain[t];
    case kAlignLinkwitz:
      if (!In(t, {1, 3, 5, 7, 9, 11, 12, 14, 15, 17, 18, 20, 22, 24, 26, 43, 44})) return nullptr;
      if (In(t, {9, 11, 26})) return c_variant(t);
      return kPlain[t];
    case kAlignButterworthType:
      if (t > 28) return nullptr;
      return t == 10 ? "BP_P18_b_12.FLT" : kPlain[t];
    case kAlignBesselType:
      if (!(In(t, {1, 2, 3, 5, 6, 7, 9, 10, 11, 12}) || (t >= 14 && t <= 28))) return nullptr;
      if (t == 16 || t == 19) return b_variant(t);
      return kPlain[t];
    case kAlignButterworthQoFo:
      return In(t, {1, 5, 8, 12, 15}) ? kPlain[t] : nullptr;
    case kAlignNotched:
      return t == 3 ? "NOTCH_LP_P24_12.FLT" : t == 7 ? "NOTCH_HP_P24_12.FLT" : nullptr;
    default:
      return nullptr;
  }
}

std::vector<PreviewLabel> CrossoverPreviewLabels(const uint8_t* image) {
  return LabelsOf(image, kCrossoverLayout.elements, kCrossoverLabels);
}

std::vector<PreviewLabel> FilterPreviewLabels(const uint8_t* image) {
  return LabelsOf(image, kFilterLayout.elements, kFilterLabels);
}

int32_t PaintCrossoverPreview(plat::Dc& dc, int32_t width, int32_t height) {
  return Paint(dc, width, height,
               CrossoverPreviewTemplateName(CrossoverAlignment, CrossoverConfiguration),
               kCrossoverLayout, CrossoverTemplateImage(), kCrossoverLabels);
}

int32_t DrawFilterCircuitPreview(plat::Dc& dc, int32_t width, int32_t height) {
  return Paint(dc, width, height, FilterPreviewTemplateName(FilterAlignment, FilterType),
               kFilterLayout, FilterImage(), kFilterLabels);
}

void PaintCrossoverPreviewWindow(plat::Hwnd window, plat::Dc& dc) {
  const plat::Rect r = plat::GetClientRect(window);
  PaintCrossoverPreview(dc, r.right - r.left, r.bottom - r.top);
}

void PaintFilterPreviewWindow(plat::Hwnd window, plat::Dc& dc) {
  const plat::Rect r = plat::GetClientRect(window);
  DrawFilterCircuitPreview(dc, r.right - r.left, r.bottom - r.top);
}

}  // namespace kv
