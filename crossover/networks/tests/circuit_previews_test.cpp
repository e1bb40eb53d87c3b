// The circuit previews: which template each selection shows, the running label numbers over a
// crafted template, the notice and the open failure, the drawing at the template's own pixel
// coordinates, and both preview windows opened from their selectors in the started program.
#include "crossover/networks/circuit_previews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/crossover_selector.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/filter_selector.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/dialog_editcrossover.h"
#include "resources/dialog_editfilter.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);

TEST(PreviewNames, CrossoverSelections) {
  const struct {
    int32_t alignment, configuration;
    const char* name;  // nullptr: the notice
  } cases[] = {{kXoverBullock, 5, "3W_P12_a_12.CRS"},
               {kXoverBullock, 6, nullptr},
               {kXoverBullock, 2, "2W_P18_12.CRS"},
               {kXoverBullock, 16, nullptr},
               {kXoverButterworth, 19, "5W_A12_12.CRS"},
               {kXoverBessel, 10, "4W_P18_12.CRS"},
               {kXoverLinkwitz, 4, nullptr},
               {kXoverLinkwitz, 15, "5W_P24_12.CRS"},
               {kXoverButterworthType, 9, "4W_P12_a_12.CRS"},
               {kXoverButterworthType, 2, nullptr},
               {kXoverButterworthType, 16, "2W_A12_12.CRS"},
               {kXoverAllPass, 3, nullptr},
               {kXoverBesselType, 3, nullptr},
               {kXoverTpActive, 12, "TP_2ND_12.CRS"},
               {kXoverNotched, 0, "NOTCH_2W_P24_12.CRS"},
               {kXoverTpPassive, 5, "TP_P12_12.CRS"},
               {kXoverTpPassive, 7, "TP_P24_12.CRS"},
               {kXoverTpPassive, 6, nullptr}};
  for (const auto& c : cases) {
    const char* name = CrossoverPreviewTemplateName(c.alignment, c.configuration);
    EXPECT_EQ(std::string(name ? name : "-"), std::string(c.name ? c.name : "-"))
        << c.alignment << "/" << c.configuration;
  }
}

TEST(PreviewNames, FilterSelections) {
  const struct {
    int32_t alignment, type;
    const char* name;
  } cases[] = {{kAlignBessel, 10, "BP_P18_c_12.FLT"},
               {kAlignButterworthType, 10, "BP_P18_b_12.FLT"},
               {kAlignBullock, 12, nullptr},
               {kAlignNotched, 3, "NOTCH_LP_P24_12.FLT"},
               {kAlignNotched, 4, nullptr},
               {kAlignBessel, 4, nullptr},
               {kAlignBessel, 13, "LP_A18_B_12.FLT"},
               {kAlignButterworth, 46, "LP_P96_12.FLT"},
               {kAlignLinkwitz, 26, "BP_P36_c_12.FLT"},
               {kAlignLinkwitz, 2, nullptr},
               {kAlignAllPass, 10, "BP_P18_b_12.FLT"},
               {kAlignBesselType, 13, nullptr},
               {kAlignBesselType, 19, "BP_A18_B_12.FLT"},
               {kAlignButterworthQoFo, 8, "BP_P6_12.FLT"},
               {kAlignShelvingLowPass, 40, "SHELV_LP_6.FLT"},
               {kAlignSavedSplTarget, 1, nullptr},
               {kAlignDelayElement, 1, nullptr}};
  for (const auto& c : cases) {
    const char* name = FilterPreviewTemplateName(c.alignment, c.type);
    EXPECT_EQ(std::string(name ? name : "-"), std::string(c.name ? c.name : "-"))
        << c.alignment << "/" << c.type;
  }
}

void PutRow(std::vector<uint8_t>& image, int32_t elements_at, int32_t row, int32_t type, int32_t x,
            int32_t y) {
  const int32_t words[5] = {x, y, x + 40, y, type};
  std::memcpy(image.data() + elements_at + 60 * row, words, sizeof words);
}

// A resistor, an inductor with its resistance, a driver, a resistor, a monitoring marker and a
// capacitor: R0, L1 and R2, the driver takes 3 without a label, R4, the marker nothing, C5;
// the walk ends at the first empty row.
TEST(PreviewLabels, RunningNumbersOverTheRows) {
  for (bool crossover : {true, false}) {
    const int32_t at = crossover ? 75376 : 75296;
    std::vector<uint8_t> image(crossover ? 83056 : 82976, 0);
    const int32_t types[] = {1, 5, 14, 2, 17, 3, 0, 1};
    for (int32_t r = 0; r < 8; ++r) PutRow(image, at, r, types[r], 100 + 50 * r, 200);
    const std::vector<PreviewLabel> labels =
        crossover ? CrossoverPreviewLabels(image.data()) : FilterPreviewLabels(image.data());
    std::vector<std::string> texts;
    for (const PreviewLabel& l : labels) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"R0", "L1", "R2", "R4", "C5"}));
    ASSERT_EQ(labels.size(), 5u);
    // Offsets of the label tables: type 1 R (5, 5) or (5, 10); type 5 L (5, 0) or (5, 5), R
    // (5, 15) or (5, 20); type 3 C (5, 5) or (2, 22).
    EXPECT_EQ(labels[0].x, 105);
    EXPECT_EQ(labels[0].y, crossover ? 205 : 210);
    EXPECT_EQ(labels[2].y, crossover ? 215 : 220);
    EXPECT_EQ(labels[4].x, crossover ? 355 : 352);
    EXPECT_EQ(labels[4].y, crossover ? 205 : 222);
  }
}

class PreviewProgram : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    for (const auto& entry : std::filesystem::directory_iterator(KV_TEMPLATE_DIR))
      std::filesystem::copy_file(entry.path(),
                                 std::filesystem::path(folder_) / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    SetDefaultFilterDesignInputs();
    SetDefaultCrossoverInputs();
    plat::ClearMessageBoxRecord();
  }

  static plat::Image Paint(bool crossover, int32_t* result, int32_t width = 400,
                           int32_t height = 300) {
    plat::Image image(width, height);
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    *result = crossover ? PaintCrossoverPreview(*dc, width, height)
                        : DrawFilterCircuitPreview(*dc, width, height);
    dc.reset();
    return image;
  }
  static int32_t DarkPixels(const plat::Image& image, int32_t x0, int32_t y0, int32_t x1,
                            int32_t y1) {
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) n += image.Pixel(x, y) != kWhite;
    return n;
  }
};

// The notice at (W/2 - 50, H/2 - 10), nothing else; a missing file: the message, nothing drawn.
TEST_F(PreviewProgram, NoticeAndMissingFile) {
  CrossoverAlignment = kXoverBesselType;
  int32_t result = -1;
  plat::Image image = Paint(true, &result);
  EXPECT_EQ(result, 0);
  EXPECT_GT(DarkPixels(image, 150, 140, 260, 160), 20);
  EXPECT_EQ(DarkPixels(image, 0, 0, 400, 130), 0);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());

  CrossoverAlignment = kXoverButterworth;
  std::filesystem::remove(std::filesystem::path(folder_) / "2W_P24_12.CRS");
  image = Paint(true, &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::ShownMessageBoxes()[0].text, "ERROR Reading File 2");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Information);
  EXPECT_EQ(DarkPixels(image, 0, 0, 400, 300), 0);

  FilterAlignment = kAlignButterworth;
  FilterType = 1;
  std::filesystem::remove(std::filesystem::path(folder_) / "LP_P12_12.FLT");
  image = Paint(false, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(plat::ShownMessageBoxes().back().text, "ERROR Reading File");
}

// A cut or damaged file draws nothing: never the rest of the template read before it (the
// previews shared the readers' image and drew whatever a short read left there).
TEST_F(PreviewProgram, CutOrDamagedFileDrawsNothingOfTheTemplateBefore) {
  const std::filesystem::path crs =
      std::filesystem::path(folder_) / CrossoverPreviewTemplateName(kXoverButterworth, 1);
  std::ifstream in(crs, std::ios::binary);
  const std::vector<char> whole{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  in.close();
  ASSERT_EQ(whole.size(), 83056u);
  std::vector<char> type_257 = whole;
  const int32_t bad = 257;
  std::memcpy(type_257.data() + 75376 + 16, &bad, 4);
  const struct {
    const char* name;
    std::vector<char> bytes;
    const char* message;
  } cases[] = {
      {"cut", std::vector<char>(whole.begin(), whole.begin() + 40000),
       "ERROR Reading File 1\nWrong Template Size"},
      {"unknown type", type_257, "ERROR Reading File 1\nDamaged Template"},
  };
  CrossoverAlignment = kXoverButterworth;
  CrossoverConfiguration = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(crs, std::ios::binary | std::ios::trunc).write(whole.data(), whole.size());
    int32_t result = -1;
    Paint(true, &result);  // the whole template, into the shared image
    ASSERT_EQ(result, 0);
    std::ofstream(crs, std::ios::binary | std::ios::trunc)
        .write(c.bytes.data(), std::streamsize(c.bytes.size()));
    plat::ClearMessageBoxRecord();
    const plat::Image image = Paint(true, &result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(plat::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].text, c.message);
    EXPECT_EQ(DarkPixels(image, 0, 0, 400, 300), 0);
  }
}

// A template that fits is drawn where its own coordinates put it: the input wire of every
// crossover runs from (40, 100) to (60, 100); way 2's feed is the wire that ends on its line at
// (60, 220), read from the file: its vertical run, halfway up, is black.
TEST_F(PreviewProgram, DrawsTheTemplateAtItsCoordinates) {
  CrossoverAlignment = kXoverButterworth;
  CrossoverConfiguration = 1;
  int32_t result = -1;
  const plat::Image image = Paint(true, &result, 845, 600);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(image.Pixel(50, 100), kBlack);

  std::ifstream in(
      std::filesystem::path(folder_) / CrossoverPreviewTemplateName(kXoverButterworth, 1),
      std::ios::binary);
  const std::vector<char> file{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
  ASSERT_EQ(file.size(), 83056u);
  int32_t wires = 0;
  std::memcpy(&wires, file.data() + 8, 4);
  bool fed = false;
  for (int32_t k = 0; k < wires && !fed; k++) {
    int32_t w[4];  // x1, y1, x2, y2 of a crossover file's wire rows at byte 112
    std::memcpy(w, file.data() + 112 + 16 * k, sizeof w);
    const bool ends_on_way2 = (w[0] == 60 && w[1] == 220) || (w[2] == 60 && w[3] == 220);
    if (!ends_on_way2 || w[1] == w[3]) continue;
    fed = true;  // across at y1, then down or up at x2
    EXPECT_EQ(image.Pixel(w[2], (w[1] + w[3]) / 2), kBlack) << w[2];
  }
  EXPECT_TRUE(fed);
  EXPECT_GT(DarkPixels(image, 60, 80, 300, 200), 100);  // way 1's symbols and labels
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// A drawing larger than the window is shrunk to it, keeping its aspect; one that fits stays at
// its own coordinates. A template of one closed frame of wires, (40, 40) to (1240, 640), in a
// 400 x 300 window: 1,200 x 600 pixels halved and a little more, so that it ends inside; the
// frame (40, 40) to (340, 240) stays where it is.
TEST_F(PreviewProgram, ShrinksADrawingLargerThanTheWindowKeepingItsAspect) {
  const std::filesystem::path file = std::filesystem::path(folder_) / "TP_2ND_12.FLT";
  auto write_frame = [&](int32_t right, int32_t bottom) {
    std::vector<uint8_t> image(82976, 0);
    const int32_t wires[][4] = {{40, 40, right, bottom}, {right, bottom, 40, 40}};
    const int32_t count = 2;
    std::memcpy(image.data() + 8, &count, 4);
    std::memcpy(image.data() + 32, wires, sizeof wires);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  };
  FilterAlignment = kAlignTpActive;
  // The ink of a picture: its bounding box.
  auto ink = [](const plat::Image& image) {
    plat::Rect box{image.Width(), image.Height(), 0, 0};
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x)
        if (image.Pixel(x, y) != kWhite)
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                 std::max(box.bottom, y + 1)};
    return box;
  };
  int32_t result = -1;
  write_frame(1240, 640);
  plat::Rect box = ink(Paint(false, &result));
  EXPECT_EQ(result, 0);
  // Both corners scale by one factor s, 40 s to 1240 s across and 40 s to 640 s down.
  const double s = (box.right - 1) / 1240.0;
  EXPECT_GT(s, 0.3);
  EXPECT_LT(box.right, 400);
  EXPECT_LT(box.bottom, 300);
  EXPECT_GT(box.right, 0.9 * 400);  // shrunk no more than it needs
  EXPECT_NEAR(box.left, 40 * s, 1.0);
  EXPECT_NEAR(box.top, 40 * s, 1.0);
  EXPECT_NEAR(box.bottom - 1, 640 * s, 1.0);

  write_frame(340, 240);
  box = ink(Paint(false, &result));
  EXPECT_EQ(box.left, 40);
  EXPECT_EQ(box.top, 40);
  EXPECT_EQ(box.right, 341);
  EXPECT_EQ(box.bottom, 241);
}

// Both windows from their selectors: browsing opens the preview, which shows the template of
// the selection in its client area (and the notice for one without).
TEST_F(PreviewProgram, SelectorsOpenTheirPreviews) {
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kEditXoverConfigurationList, 0);
    plat::SelectRow(d, kEditXoverAlignmentList, kXoverButterworth);
    const plat::Hwnd preview = WindowHandle(kWinCrossoverPreview);
    ASSERT_NE(preview, nullptr);
    plat::UpdateWindow(preview);
    plat::PumpMessages();
    const plat::Image picture = plat::CaptureClientArea(preview);
    EXPECT_EQ(picture.Pixel(50, 100), kBlack);
    plat::PressButton(d, kEditXoverCancel);
  });
  EditCrossover(frame_);
  plat::QueueDialogAction([](plat::Hwnd d) {
    plat::SelectRow(d, kEditFilterTypeList, 1);
    plat::SelectRow(d, kEditFilterAlignmentList, kAlignButterworth);
    const plat::Hwnd preview = WindowHandle(kWinFilterPreview);
    ASSERT_NE(preview, nullptr);
    plat::UpdateWindow(preview);
    plat::PumpMessages();
    EXPECT_EQ(plat::CaptureClientArea(preview).Pixel(50, 100), kBlack);
    plat::PressButton(d, kEditFilterCancel);
  });
  EditFilter(frame_);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// Every line the preview window's next paint draws lies inside its client area, and the
// drawing is shrunk no more than it must be: a picture at its own coordinates keeps them (the
// template's wires, read from its file, end where the file says), a shrunk one spans at least
// 90 % of the window's width or height.
void ExpectPictureInside(plat::Hwnd preview, const std::filesystem::path& file, int32_t wires_at,
                         const std::string& name) {
  std::vector<plat::TracedPath> paths;
  plat::TracePaths(&paths);
  plat::InvalidateWindow(preview);
  plat::UpdateWindow(preview);
  plat::TracePaths(nullptr);
  const plat::Rect client = plat::GetClientRect(preview);
  ASSERT_FALSE(paths.empty()) << name;
  int32_t right = 0, bottom = 0;
  for (const plat::TracedPath& path : paths)
    for (const plat::Point& p : path.points) {
      EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom)
          << name << ": a line reaches " << p.x << "," << p.y << " (client " << client.right
          << " x " << client.bottom << ")";
      right = std::max(right, p.x);
      bottom = std::max(bottom, p.y);
    }
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), size_t(wires_at)) << name;
  int32_t count = 0, file_right = 0, file_bottom = 0;
  std::memcpy(&count, bytes.data() + 8, 4);
  for (int32_t k = 0; k < count; ++k) {
    int32_t w[4];
    std::memcpy(w, bytes.data() + wires_at + 16 * k, sizeof w);
    file_right = std::max({file_right, w[0], w[2]});
    file_bottom = std::max({file_bottom, w[1], w[3]});
  }
  // At its own coordinates the first wire is drawn where the file puts it: a path from (x1, y1)
  // across at y1, then to (x2, y2).
  int32_t first[4];
  std::memcpy(first, bytes.data() + wires_at, sizeof first);
  const bool own_coordinates =
      std::any_of(paths.begin(), paths.end(), [&first](const plat::TracedPath& path) {
        return path.points.front().x == first[0] && path.points.front().y == first[1] &&
               path.points.back().x == first[2] && path.points.back().y == first[3];
      });
  if (own_coordinates)
    EXPECT_TRUE(file_right < client.right && file_bottom < client.bottom) << name;
  else
    EXPECT_TRUE(right >= 0.9 * client.right || bottom >= 0.9 * client.bottom)
        << name << ": shrunk to " << right << " x " << bottom << " in " << client.right << " x "
        << client.bottom << ", first path from " << paths[0].points.front().x << ","
        << paths[0].points.front().y << " to " << paths[0].points.back().x << ","
        << paths[0].points.back().y;
}

// The fourteen networks drawn as a designer draws them, each in its preview window as the
// selector opens it: every line inside the window, every designator inside and apart from the
// others (the transient-perfect blocks and the transformer's ground rail ran past the bottom;
// "R10" and "C11" of the second lattice ran together).
TEST_F(PreviewProgram, EveryDrawnNetworkFitsItsWindowWithItsDesignatorsApart) {
  const struct {
    int32_t alignment, type;
    const char* name;
  } filters[] = {{kAlignTpActive, 0, "TP_2ND_12.FLT"},
                 {kAlignLinkwitzTransformer, 0, "Link_1_12.FLT"},
                 {kAlignActiveTimeDelay, 0, "TD_6L_12.FLT"},
                 {kAlignPassiveLattice1, 0, "TD_6L_P_12.FLT"},
                 {kAlignPassiveLattice2, 0, "TD_12L_P_12.FLT"},
                 {kAlignQBoost, 0, "QB_A_12.FLT"},
                 {kAlignBiquadBandPass, 0, "BIQAD_2ND_1_12.FLT"},
                 {kAlignBiquadLowPass, 0, "BIQAD_2ND_2_12.FLT"},
                 {kAlignBiquadHighPass, 0, "BIQAD_2ND_3_12.FLT"},
                 {kAlignNotched, 3, "NOTCH_LP_P24_12.FLT"},
                 {kAlignNotched, 7, "NOTCH_HP_P24_12.FLT"},
                 {kAlignShelvingLowPass, 0, "SHELV_LP_6.FLT"},
                 {kAlignShelvingHighPass, 0, "SHELV_HP_6.FLT"}};
  const std::string folder = folder_;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    for (const auto& c : filters) {
      SCOPED_TRACE(c.name);
      plat::SelectRow(d, kEditFilterTypeList, c.type);
      plat::SelectRow(d, kEditFilterAlignmentList, c.alignment);
      ASSERT_STREQ(FilterPreviewTemplateName(FilterAlignment, FilterType), c.name);
      const plat::Hwnd preview = WindowHandle(kWinFilterPreview);
      ASSERT_NE(preview, nullptr);
      ExpectPictureInside(preview, std::filesystem::path(folder) / c.name, 32, c.name);
      plat::text_fit::ExpectTextsFit(preview, c.name);
    }
    plat::PressButton(d, kEditFilterCancel);
  });
  EditFilter(frame_);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    plat::SelectRow(d, kEditXoverConfigurationList, 1);
    plat::SelectRow(d, kEditXoverAlignmentList, kXoverTpActive);
    const plat::Hwnd preview = WindowHandle(kWinCrossoverPreview);
    ASSERT_NE(preview, nullptr);
    ExpectPictureInside(preview, std::filesystem::path(folder) / "TP_2ND_12.CRS", 112,
                        "TP_2ND_12.CRS");
    plat::text_fit::ExpectTextsFit(preview, "TP_2ND_12.CRS");
    plat::PressButton(d, kEditXoverCancel);
  });
  EditCrossover(frame_);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

// The ink a painter leaves when the window is width x height, painted onto a larger picture so
// that whatever it draws past the window's edges shows: every pixel off white beyond the window
// counted (arcs, rings and letters included, which the traced lines do not hold).
int32_t PreviewInkOutside(bool crossover, int32_t width, int32_t height) {
  constexpr int32_t kBeyond = 80;
  plat::Image image(width + kBeyond, height + kBeyond);
  {
    std::unique_ptr<plat::Dc> dc = plat::MakeImageDc(image);
    if (crossover)
      PaintCrossoverPreview(*dc, width, height);
    else
      DrawFilterCircuitPreview(*dc, width, height);
  }
  int32_t outside = 0;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x)
      outside += (x >= width || y >= height) && image.Pixel(x, y) != kWhite;
  return outside;
}

// Every template either selector can show, chosen in the dialog as the user chooses it: the
// preview window's lines lie inside its client area, and nothing of the drawing's ink (symbols,
// rings, designators) lies past its edges at the window's size.
TEST_F(PreviewProgram, EveryTemplateOfBothSelectorsLiesInsideItsPreview) {
  std::vector<std::string> seen;
  auto first_time = [&seen](const char* name) {
    if (name == nullptr || std::find(seen.begin(), seen.end(), name) != seen.end()) return false;
    seen.push_back(name);
    return true;
  };
  const std::string folder = folder_;
  plat::QueueDialogAction([&](plat::Hwnd d) {
    for (int32_t alignment = kAlignAllPass; alignment <= kAlignShelvingHighPass; ++alignment)
      for (int32_t type = 0; type < 47; ++type) {
        const char* name = FilterPreviewTemplateName(alignment, type);
        if (!first_time(name)) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(plat::SelectRow(d, kEditFilterTypeList, type));
        ASSERT_TRUE(plat::SelectRow(d, kEditFilterAlignmentList, alignment));
        ASSERT_STREQ(FilterPreviewTemplateName(FilterAlignment, FilterType), name);
        const plat::Hwnd preview = WindowHandle(kWinFilterPreview);
        ASSERT_NE(preview, nullptr);
        ExpectPictureInside(preview, std::filesystem::path(folder) / name, 32, name);
        const plat::Rect client = plat::GetClientRect(preview);
        EXPECT_EQ(PreviewInkOutside(false, client.right, client.bottom), 0) << name;
      }
    plat::PressButton(d, kEditFilterCancel);
  });
  EditFilter(frame_);
  const size_t filters = seen.size();
  EXPECT_GT(filters, 60u);
  plat::QueueDialogAction([&](plat::Hwnd d) {
    for (int32_t alignment = kXoverAllPass; alignment <= kXoverTpPassive; ++alignment)
      for (int32_t configuration = 0; configuration < 20; ++configuration) {
        const char* name = CrossoverPreviewTemplateName(alignment, configuration);
        if (!first_time(name)) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(plat::SelectRow(d, kEditXoverConfigurationList, configuration));
        ASSERT_TRUE(plat::SelectRow(d, kEditXoverAlignmentList, alignment));
        ASSERT_STREQ(
            CrossoverPreviewTemplateName(CrossoverAlignment, CrossoverConfiguration), name);
        const plat::Hwnd preview = WindowHandle(kWinCrossoverPreview);
        ASSERT_NE(preview, nullptr);
        ExpectPictureInside(preview, std::filesystem::path(folder) / name, 112, name);
        const plat::Rect client = plat::GetClientRect(preview);
        EXPECT_EQ(PreviewInkOutside(true, client.right, client.bottom), 0) << name;
      }
    plat::PressButton(d, kEditXoverCancel);
  });
  EditCrossover(frame_);
  EXPECT_GT(seen.size() - filters, 25u);
  EXPECT_TRUE(plat::ShownMessageBoxes().empty());
}

}  // namespace
}  // namespace kv
