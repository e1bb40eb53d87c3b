// The DEL views drawn into memory images from hand-made wedge meshes: the node plane of every
// node of a two-triangle square, the floor mesh labels of planes 0, 3 and 8 against p N + k,
// the wireframe's black and numbered plane, the value field's cubes at the anchors and in the
// colours the projection and the band table give, the cube sizes, "Frame Nodes ?", the cubes
// copied as pixels against the same cubes drawn as shapes, the limits and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/draw_trace.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "room/del/del_mesh_tables.h"
#include "room/del/del_mesher.h"
#include "room/del/del_views.h"
#include "room/del/tests/del_test_support.h"
#include "shell/shared_gdi.h"

namespace kv {
namespace del_views_test {

using del_test::DelModelTest;

constexpr plat::Colour kViewsWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kViewsBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kViewsGrey = plat::Rgb(164, 164, 164);

struct PlanPoint {
  float x, y;
};

// The floor of `points` (plan units) and `triangles`, extruded as the mesher extrudes it.
void BuildWedges(const std::vector<PlanPoint>& points,
                 const std::vector<std::array<int32_t, 3>>& triangles) {
  ClearDelMeshCounts();
  for (size_t k = 0; k < points.size(); ++k)
    DelMesh.nodes[k] = {points[k].x, points[k].y, 0.0f, 0, 0};
  DelMesh.state.nodeCount = int32_t(points.size());
  DelMesh.state.triangleCount = int32_t(triangles.size());
  for (size_t t = 0; t < triangles.size(); ++t)
    for (int32_t v = 0; v < 3; ++v) {
      DelMesh.wedges[0][t].node[v] = triangles[t][size_t(v)];
      DelMesh.wedges[0][t].corner[v] = DelMesh.nodes[triangles[t][size_t(v)]];
    }
  ASSERT_EQ(BuildDelWedgeMesh(), 0);
}

// The square 0 (0, 0), 1 (100, 0), 2 (100, 100), 3 (0, 100) split along 0-2, and node 4 that no
// triangle uses.
void BuildSquare() {
  BuildWedges({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 150}}, {{0, 1, 2}, {0, 2, 3}});
}

// The projection as written: each product truncated on its own.
plat::Point Project(double x, double y, double z, int32_t base = 600) {
  return {int32_t(std::trunc(x * 10.0 / 17.0)) + int32_t(std::trunc(y * 0.5)) + 20,
          base - int32_t(std::trunc(y * 0.5)) - int32_t(std::trunc(z * 3.0))};
}

// The colour of the band of c = 36 v, straight from the band table.
plat::Colour BandColour(double c) {
  static const int kPositive[17][3] = {
      {64, 164, 0},  {64, 196, 0},  {96, 228, 0},  {128, 255, 0}, {164, 255, 0}, {196, 255, 0},
      {228, 255, 0}, {255, 255, 0}, {255, 228, 0}, {255, 192, 0}, {255, 164, 0}, {255, 128, 0},
      {255, 96, 0},  {255, 64, 0},  {255, 32, 0},  {228, 0, 0},   {196, 0, 0}};
  static const int kNegative[17][3] = {
      {0, 164, 0},   {0, 196, 32},  {0, 212, 64},  {0, 222, 96},  {0, 232, 128}, {0, 242, 164},
      {0, 255, 196}, {0, 255, 255}, {0, 228, 255}, {0, 196, 255}, {0, 164, 255}, {0, 128, 255},
      {0, 96, 255},  {0, 64, 255},  {0, 32, 255},  {0, 0, 228},   {0, 0, 196}};
  if (c >= 34) return plat::Rgb(128, 0, 0);
  if (c <= -34) return plat::Rgb(0, 0, 128);
  for (int i = 0; i < 17; ++i) {
    if (c > 0 && c < 2.0 * (i + 1)) return plat::Rgb(kPositive[i][0], kPositive[i][1], kPositive[i][2]);
    if (c <= 0 && c > -2.0 * (i + 1))
      return plat::Rgb(kNegative[i][0], kNegative[i][1], kNegative[i][2]);
  }
  return kViewsBlack;
}

class DelViews : public DelModelTest {
 protected:
  static void SetUpTestSuite() {
    DelModelTest::SetUpTestSuite();
    if (!SharedGdiObjects.created) {
      CreateSharedGdiObjects();
      madeGdi_ = true;
    }
  }
  static void TearDownTestSuite() {
    if (madeGdi_) DeleteSharedGdiObjects();
    madeGdi_ = false;
    DelModelTest::TearDownTestSuite();
  }
  void SetUp() override {
    DelModelTest::SetUp();
    image_ = plat::Image(770, 640, kViewsWhite);
    dc_ = plat::MakeImageDc(image_);
  }
  void TearDown() override {
    plat::Dc::TraceTexts(nullptr);
    dc_.reset();
    DelModelTest::TearDown();
  }
  const plat::Image& Drawn() {
    dc_->Flush();
    return image_;
  }
  // The texts drawn by `paint`, in order.
  template <class Paint>
  std::vector<plat::Dc::TracedText> Texts(Paint paint) {
    std::vector<plat::Dc::TracedText> texts;
    plat::Dc::TraceTexts(&texts);
    paint();
    plat::Dc::TraceTexts(nullptr);
    return texts;
  }
  bool Near(plat::Point p, plat::Colour c) {
    const plat::Image& image = Drawn();
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (image.Pixel(p.x + dx, p.y + dy) == c) return true;
    return false;
  }
  static inline bool madeGdi_ = false;
  plat::Image image_;
  std::unique_ptr<plat::Dc> dc_;
};

TEST_F(DelViews, FindNodePlaneOfEveryNodeOfTheSquare) {
  BuildSquare();
  const int32_t n = 5;
  ASSERT_EQ(DelModel->nodeCount, 9 * n);
  // Nodes 0-3 of every plane lie on the square; node 4 belongs to no triangle.
  for (int32_t p = 0; p <= 8; ++p)
    for (int32_t k = 0; k < n; ++k)
      EXPECT_EQ(FindNodePlane(p * n + k), k < 4 ? p : -1) << "plane " << p << " node " << k;
  for (int32_t node : {9 * n, 9 * n + 3, -1, 1000}) EXPECT_EQ(FindNodePlane(node), -1) << node;
  struct Limit {
    int32_t triangles, nodes, plane;
  };
  const Limit limits[] = {{375, 5, 0}, {376, 5, -1}, {2, 150, 0}, {2, 151, -1}};
  for (const Limit& l : limits) {
    DelMesh.state.triangleCount = l.triangles;
    DelMesh.state.nodeCount = l.nodes;
    EXPECT_EQ(FindNodePlane(1), l.plane) << l.triangles << " triangles, " << l.nodes << " nodes";
  }
}

TEST_F(DelViews, FloorMeshLabelsTheNodesOfThePlaneInLayerText) {
  BuildSquare();
  const int32_t n = 5;
  const PlanPoint corners[2][3] = {{{0, 0}, {100, 0}, {100, 100}}, {{0, 0}, {100, 100}, {0, 100}}};
  const int32_t floor[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int32_t plane : {0, 3, 8}) {
    CopyFieldText(DelModel->layerText, std::to_string(plane));
    const auto texts = Texts([&] { DrawFloorMeshLayer(*dc_); });
    ASSERT_EQ(texts.size(), 6u) << "plane " << plane;
    for (int32_t t = 0; t < 2; ++t)
      for (int32_t v = 0; v < 3; ++v) {
        const auto& text = texts[size_t(3 * t + v)];
        EXPECT_EQ(text.text, std::to_string(plane * n + floor[t][v])) << plane;
        EXPECT_EQ(text.cell.left, int32_t(corners[t][v].x) + 20 + 3);
        EXPECT_GE(text.cell.top, 620 - int32_t(corners[t][v].y));
        EXPECT_LE(text.cell.top, 620 - int32_t(corners[t][v].y) + 6);
      }
  }
  // The triangles in dark blue at (x + 20, 620 - y): the middle of the bottom edge.
  EXPECT_TRUE(Near({70, 620}, plat::Rgb(0, 0, 192)));
  // Planes beyond 0..8 draw nothing, nor does a text that is not one whole number (it used to
  // read "abc" as plane 0 and "1x" as plane 1).
  for (const char* text : {"9", "-1", "12", "abc", "1x", "1.5", ""}) {
    CopyFieldText(DelModel->layerText, text);
    EXPECT_TRUE(Texts([&] { DrawFloorMeshLayer(*dc_); }).empty()) << text;
  }
  CopyFieldText(DelModel->layerText, " 0 ");
  const auto texts = Texts([&] { PaintFloorMesh(*dc_); });
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0].text, "0");
}

TEST_F(DelViews, AFloorMeshOutsideThePlanesShowsTheFrameAndGridOnly) {
  BuildSquare();
  CopyFieldText(DelModel->layerText, "9");
  PaintFloorMesh(*dc_);
  const plat::Image& image = Drawn();
  EXPECT_EQ(image.Pixel(70, 620), kViewsWhite);                 // no triangle edge
  EXPECT_EQ(image.Pixel(16, 620), kViewsGrey);                  // the grid square at (20, 620)
  EXPECT_EQ(image.Pixel(5, 300), kViewsBlack);                  // the frame
}

TEST_F(DelViews, WireframeNumbersAndBlackensOnlyTheChosenPlane) {
  BuildSquare();
  const int32_t n = 5;
  // Plane p's edge 1-2 from (100, 0) to (100, 100) at z = 10 p (80 for the top plane): its
  // middle, clear of every other plane's lines and labels.
  auto edgeMiddle = [](int32_t p) {
    const plat::Point a = Project(100, 0, 10.0 * p), b = Project(100, 100, 10.0 * p);
    return plat::Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
  };
  for (int32_t chosen : {0, 8, 9}) {
    image_ = plat::Image(770, 640, kViewsWhite);
    dc_ = plat::MakeImageDc(image_);
    const auto texts = Texts([&] { EXPECT_EQ(PaintRoomModes(*dc_, chosen), 0); });
    std::multiset<std::string> numbers, expected;
    for (const auto& t : texts)
      if (t.text != "Z" && t.text != "X" && t.text != "Y" && t.text != "3-D Perspective")
        numbers.insert(t.text);
    if (chosen <= 8)
      for (int32_t k : {0, 1, 2, 0, 2, 3}) expected.insert(std::to_string(chosen * n + k));
    EXPECT_EQ(numbers, expected) << "plane " << chosen;
    for (int32_t p = 0; p <= 8; ++p) {
      const plat::Point m = edgeMiddle(p);
      EXPECT_EQ(Near(m, kViewsBlack), p == chosen) << "plane " << p << " chosen " << chosen;
      if (p != chosen) {
        EXPECT_TRUE(Near(m, kViewsGrey)) << "plane " << p;
      }
    }
  }
  // Node 1 of plane 0 is numbered at its projection, 3 pixels right, with its circle.
  const auto texts = Texts([&] { PaintRoomModes(*dc_, 0); });
  const plat::Point p1 = Project(100, 0, 0);
  bool found = false;
  for (const auto& t : texts)
    if (t.text == "1") {
      found = true;
      EXPECT_EQ(t.cell.left, p1.x + 3);
      EXPECT_GE(t.cell.top, p1.y);  // the label's cell, its small text centred in it
      EXPECT_LE(t.cell.top, p1.y + 6);
    }
  EXPECT_TRUE(found);
}

TEST_F(DelViews, ThreeDPaintersStopAtTheLimitsWithTheAxesDrawn) {
  BuildSquare();
  DelModel->modelState = 4;
  DelMesh.state.triangleCount = 376;
  const auto texts = Texts([&] {
    EXPECT_EQ(PaintRoomModes(*dc_, 0), 1);
    EXPECT_EQ(ProjectRoomMesh3d(*dc_, 0), 1);
  });
  std::vector<std::string> shown;
  for (const auto& t : texts) shown.push_back(t.text);
  const std::vector<std::string> axes = {"Z", "X", "Y", "3-D Perspective"};
  std::vector<std::string> twice = axes;
  twice.insert(twice.end(), axes.begin(), axes.end());
  EXPECT_EQ(shown, twice);
  // The frame and the green dotted axes; nothing of the model.
  const plat::Image& image = Drawn();
  EXPECT_EQ(image.Pixel(5, 300), kViewsBlack);
  EXPECT_TRUE(Near({10, 400}, plat::Rgb(0, 128, 0)));
  EXPECT_FALSE(Near(Project(50, 0, 0), kViewsGrey));
}

// One triangle (0, 0), (200, 0), (0, 130): column 0 holds 1, 0 and -1 at the bottom nodes, 0.5
// at node 3 (above node 0) and at node 24 (node 0 of the top plane).
class DelValueField : public DelViews {
 protected:
  void SetUp() override {
    DelViews::SetUp();
    BuildWedges({{0, 0}, {200, 0}, {0, 130}}, {{0, 1, 2}});
    ASSERT_EQ(DelModel->nodeCount, 27);
    for (int32_t i = 0; i < 27; ++i) RoomMatrices.modeShapes[i][0] = 0.0f;
    v_[0] = 1.0;
    v_[1] = 0.0;
    v_[2] = -1.0;
    v_[3] = 0.5;
    v_[24] = 0.5;
    for (int32_t i = 0; i < 27; ++i) RoomMatrices.modeShapes[i][0] = float(v_[i]);
    DelModel->modelState = 4;
    DelModel->meshResolution = 1;
  }
  struct Patch {
    plat::Point at;
    double value;
  };
  // Every cube in drawing order: layers 0-7 with sub-planes 0-3, then the top plane.
  std::vector<Patch> Expected() const {
    const double xs[3] = {0, 200, 0}, ys[3] = {0, 0, 130};
    std::vector<Patch> patches;
    auto seven = [&](double z, const double (&w)[3], int32_t base) {
      auto at = [&](double x, double y) { return Project(x, y, z, base); };
      patches.push_back({at((xs[0] + xs[1] + xs[2]) / 3, (ys[0] + ys[1] + ys[2]) / 3),
                         (w[0] + w[1] + w[2]) / 3});
      // Midpoint 2-0, corner 2, midpoint 1-2, corner 1, midpoint 0-1, corner 0.
      const int pairs[3][2] = {{2, 0}, {1, 2}, {0, 1}};
      for (const auto& o : pairs) {
        patches.push_back({at((xs[o[0]] + xs[o[1]]) / 2, (ys[o[0]] + ys[o[1]]) / 2),
                           (w[o[0]] + w[o[1]]) / 2});
        patches.push_back({at(xs[o[0]], ys[o[0]]), w[o[0]]});
      }
    };
    const int32_t bases[4] = {600, 592, 585, 577};
    for (int32_t layer = 0; layer < 8; ++layer)
      for (int32_t s = 0; s < 4; ++s) {
        double w[3];
        for (int32_t k = 0; k < 3; ++k) {
          const double b = v_[3 * layer + k], t = v_[3 * (layer + 1) + k], m = (b + t) / 2;
          const double byPlane[4] = {b, (m + b) / 2, m, (m + t) / 2};
          w[k] = byPlane[s];
        }
        seven(10.0 * layer, w, bases[s]);
      }
    const double top[3] = {v_[24], v_[25], v_[26]};
    seven(80.0, top, 600);
    return patches;
  }
  // Whether a small cube anchored at `a` covers pixel p (its rectangle and two polygons lie in
  // x - 3 .. x + 7, y - 7 .. y + 2).
  static bool Covers(plat::Point a, plat::Point p) {
    return p.x >= a.x - 3 && p.x <= a.x + 7 && p.y >= a.y - 7 && p.y <= a.y + 2;
  }
  // The cubes whose pixel at `offset` from the anchor no later cube covers.
  std::vector<size_t> Visible(const std::vector<Patch>& patches, plat::Point offset) const {
    std::vector<size_t> visible;
    for (size_t i = 0; i < patches.size(); ++i) {
      const plat::Point p{patches[i].at.x + offset.x, patches[i].at.y + offset.y};
      bool covered = false;
      for (size_t j = i + 1; j < patches.size() && !covered; ++j) covered = Covers(patches[j].at, p);
      if (!covered) visible.push_back(i);
    }
    return visible;
  }
  double v_[27] = {};
};

TEST_F(DelValueField, CubesStandAtTheProjectedAnchorsInTheirBandColours) {
  const std::vector<Patch> patches = Expected();
  ASSERT_EQ(patches.size(), 8u * 4 * 7 + 7);
  ASSERT_EQ(ProjectRoomMesh3d(*dc_, 0), 0);
  const plat::Image& image = Drawn();
  const std::vector<size_t> visible = Visible(patches, {0, 0});
  // The top plane's 7 cubes are all in view, and of layer 0's 28 all but the centroid and
  // corner 2 of each sub-plane, which the next sub-plane's cubes (7 or 8 pixels up, 21 and 32
  // pixels to the right along y) cover.
  const size_t layer0 = size_t(std::count_if(visible.begin(), visible.end(), [](size_t i) { return i < 28; }));
  EXPECT_GE(layer0, 20u);
  for (size_t i = patches.size() - 7; i < patches.size(); ++i)
    EXPECT_NE(std::find(visible.begin(), visible.end(), i), visible.end()) << i;
  for (size_t i : visible) {
    const Patch& p = patches[i];
    EXPECT_EQ(image.Pixel(p.at.x, p.at.y), BandColour(36.0 * p.value))
        << "cube " << i << " at " << p.at.x << "," << p.at.y << " value " << p.value;
  }
  // Sub-plane 0 of layer 0: midpoint 2-0 and corner 1 are 0 (the green just below 0), midpoint
  // 1-2 is -0.5, corner 0 the outermost red; the top plane's corner 0 holds 0.5.
  EXPECT_EQ(image.Pixel(patches[1].at.x, patches[1].at.y), plat::Rgb(0, 164, 0));
  EXPECT_EQ(image.Pixel(patches[4].at.x, patches[4].at.y), plat::Rgb(0, 164, 0));
  EXPECT_EQ(image.Pixel(patches[3].at.x, patches[3].at.y), plat::Rgb(0, 196, 255));
  EXPECT_EQ(image.Pixel(patches[6].at.x, patches[6].at.y), plat::Rgb(128, 0, 0));
  EXPECT_EQ(image.Pixel(patches.back().at.x, patches.back().at.y), plat::Rgb(255, 192, 0));
  // Own-coloured outlines: the left edge of each visible cube has its fill colour.
  for (size_t i : Visible(patches, {-3, 0}))
    EXPECT_EQ(image.Pixel(patches[i].at.x - 3, patches[i].at.y), BandColour(36.0 * patches[i].value))
        << i;
}

TEST_F(DelValueField, FrameNodesOutlinesEveryCubeInBlack) {
  DelModel->frameNodes = 1;
  dc_->SelectPen(SharedGdiObjects.PenBlack1);
  const std::vector<Patch> patches = Expected();
  ASSERT_EQ(ProjectRoomMesh3d(*dc_, 0), 0);
  const plat::Image& image = Drawn();
  const std::vector<size_t> visible = Visible(patches, {-3, 0});
  ASSERT_FALSE(visible.empty());
  for (size_t i : visible)
    EXPECT_EQ(image.Pixel(patches[i].at.x - 3, patches[i].at.y), kViewsBlack) << i;
  // The fill inside stays the band's.
  EXPECT_EQ(image.Pixel(patches[6].at.x, patches[6].at.y), plat::Rgb(128, 0, 0));
}

// The cubes are copied as pixels; the same cubes drawn as their rectangle and two polygons must
// give the same picture: every band (values across -1.1 .. 1.1, beyond, and no number), both
// sizes, the bands' own outline and three selected ones (black, dotted, two pixels wide), the
// cubes overlapping each other, cut by the image's edges or wholly beyond them, and by a clip.
TEST_F(DelValueField, CopiedCubesSetThePixelsOfTheirShapes) {
  struct Outline {
    int32_t frameNodes;
    plat::Pen pen;
  };
  const Outline outlines[] = {{0, SharedGdiObjects.PenBlack1},
                              {1, SharedGdiObjects.PenBlack1},
                              {1, plat::Pen{plat::PenStyle::Dot, 1, plat::Rgb(90, 20, 200)}},
                              {1, plat::SolidPen(2, plat::Rgb(10, 100, 10))}};
  std::vector<float> values;
  for (int32_t i = -44; i <= 44; ++i) values.push_back(float(i) / 40.0f);
  values.insert(values.end(), {3.0f, -3.0f, std::nanf("")});
  for (const bool clipped : {false, true})
    for (const int32_t resolution : {0, 1, 2, 3})
      for (size_t o = 0; o < std::size(outlines); ++o) {
        DelModel->meshResolution = resolution;
        DelModel->frameNodes = outlines[o].frameNodes;
        plat::Image copied(150, 110, kViewsWhite), drawn(150, 110, kViewsWhite);
        auto copyDc = plat::MakeImageDc(copied), drawDc = plat::MakeImageDc(drawn);
        for (plat::Dc* dc : {copyDc.get(), drawDc.get()}) {
          dc->SelectPen(outlines[o].pen);
          if (clipped) dc->SetClipRect({23, 17, 121, 88});
        }
        for (size_t k = 0; k < values.size(); ++k) {
          // Anchors over the whole image, on its edges and wholly past them, neighbours
          // overlapping.
          const int32_t x = int32_t(k * 17 % 210) - 30, y = int32_t(k * 11 % 170) - 25;
          PaintModeValuePatch(*copyDc, values[k], x, y);
          PaintModeValuePatchShapes(*drawDc, values[k], x, y);
        }
        copyDc->Flush();
        drawDc->Flush();
        EXPECT_TRUE(copied == drawn) << "resolution " << resolution << " outline " << o
                                     << (clipped ? " clipped" : "");
      }
  // Copied indeed: once its band's cube exists, no shape is drawn for a copied cube.
  DelModel->frameNodes = 0;
  PaintModeValuePatch(*dc_, 0.3f, 100, 100);
  std::vector<plat::TracedShape> shapes;
  plat::TraceShapes(&shapes);
  PaintModeValuePatch(*dc_, 0.3f, 100, 100);
  const size_t afterCopy = shapes.size();
  PaintModeValuePatchShapes(*dc_, 0.3f, 100, 100);
  plat::TraceShapes(nullptr);
  EXPECT_EQ(afterCopy, 0u);
  EXPECT_EQ(shapes.size(), 3u);
}

// The whole field against the axes and the expected cubes drawn as shapes at the anchors the
// projection gives, in drawing order: the same picture, pixel for pixel, on the view of the
// layout's size and on smaller ones, where each anchor's layout coordinates are scaled by the
// view's width over 770 and height over 640 and truncated (the cubes keep their size).
TEST_F(DelValueField, FieldPictureEqualsTheCubesDrawnAsShapes) {
  struct View {
    int32_t width, height;
  };
  for (const View view : {View{770, 640}, View{490, 470}, View{300, 590}}) {
    for (const int32_t resolution : {0, 1}) {
      DelModel->meshResolution = resolution;
      image_ = plat::Image(view.width, view.height, kViewsWhite);
      dc_ = plat::MakeImageDc(image_);
      ASSERT_EQ(ProjectRoomMesh3d(*dc_, 0), 0);
      plat::Image expected(view.width, view.height, kViewsWhite);
      auto dc = plat::MakeImageDc(expected);
      PaintDel3dAxes(*dc);
      for (const Patch& p : Expected()) {
        const int32_t x = int32_t(double(p.at.x) * view.width / 770.0);
        const int32_t y = int32_t(double(p.at.y) * view.height / 640.0);
        PaintModeValuePatchShapes(*dc, float(p.value), x, y);
      }
      dc->Flush();
      EXPECT_TRUE(Drawn() == expected) << "resolution " << resolution << " width " << view.width;
    }
  }
}

TEST_F(DelValueField, NoFieldOutsideStateFourOrForAColumnBeyondTheModel) {
  struct Case {
    int32_t state, column;
  };
  for (const Case c : {Case{3, 0}, Case{0, 0}, Case{4, 27}, Case{4, -1}, Case{4, 1350}}) {
    image_ = plat::Image(770, 640, kViewsWhite);
    dc_ = plat::MakeImageDc(image_);
    DelModel->modelState = c.state;
    EXPECT_EQ(ProjectRoomMesh3d(*dc_, c.column), 1) << c.state << " " << c.column;
    const plat::Point corner0 = Project(0, 0, 0);
    EXPECT_NE(Drawn().Pixel(corner0.x, corner0.y), plat::Rgb(128, 0, 0));
    EXPECT_EQ(Drawn().Pixel(5, 300), kViewsBlack);  // the axes' frame
  }
}

TEST_F(DelValueField, CubeSizesColoursAndTheValueThatIsNoNumber) {
  struct Case {
    int32_t resolution;
    bool large;
  };
  // (x - 4, y - 5) lies in the large front face only; (x + 9, y - 10) in its side only.
  for (const Case c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}}) {
    image_ = plat::Image(100, 100, kViewsWhite);
    dc_ = plat::MakeImageDc(image_);
    DelModel->meshResolution = c.resolution;
    PaintModeValuePatch(*dc_, 1.0f, 50, 50);
    const plat::Image& image = Drawn();
    const plat::Colour red = plat::Rgb(128, 0, 0);
    EXPECT_EQ(image.Pixel(50, 49), red) << c.resolution;
    EXPECT_EQ(image.Pixel(46, 45) == red, c.large) << c.resolution;
    EXPECT_EQ(image.Pixel(59, 40) == red, c.large) << c.resolution;
    EXPECT_EQ(image.Pixel(43, 49), kViewsWhite) << c.resolution;
  }
  struct Value {
    float v;
    plat::Colour colour;
  };
  const Value values[] = {{0.0f, plat::Rgb(0, 164, 0)},     {1e-4f, plat::Rgb(64, 164, 0)},
                          {-1e-4f, plat::Rgb(0, 164, 0)},   {0.95f, plat::Rgb(128, 0, 0)},
                          {-1.0f, plat::Rgb(0, 0, 128)},    {-0.5f, plat::Rgb(0, 196, 255)},
                          {std::nanf(""), kViewsBlack}};
  DelModel->meshResolution = 2;
  for (const Value& v : values) {
    image_ = plat::Image(100, 100, kViewsWhite);
    dc_ = plat::MakeImageDc(image_);
    PaintModeValuePatch(*dc_, v.v, 50, 50);
    EXPECT_EQ(Drawn().Pixel(50, 49), v.colour) << v.v;
  }
}

}  // namespace del_views_test
}  // namespace kv
