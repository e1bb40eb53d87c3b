// The child window creators: every class opens at its remembered rectangle with
// its handle stored and its title set, and clears the handle when destroyed;
// the remembered rectangle follows moves and resizes and is clamped to the
// usable extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/pen_colours_window.h"
#include "app/startup.h"
#include "app/testing/startup_fixture.h"
#include "platform/app.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/window_handles.h"
#include "store/preferences.h"

namespace kv {
namespace {

class ChildCreatorsTest : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    Start();
    m_ = plat::GetScreenMetrics();
  }
  // The border and title bar an MDI child really has around its client area:
  // `side` left, right and below, `top` above.
  struct Decoration {
    int32_t side;
    int32_t top;
  };
  static Decoration DecorationOf(plat::Hwnd window) {
    const plat::Rect outer = plat::GetWindowRect(window);
    const plat::Point origin =
        plat::ScreenToClient(plat::GetParent(window), plat::ClientToScreen(window, {0, 0}));
    return {origin.x - outer.left, origin.y - outer.top};
  }
  plat::ScreenMetrics m_;
};

struct CreatorCase {
  ChildCreator create;
  int32_t classNumber;
  int32_t slot;
  const char* title;
};

// The class table: creator, class, geometry entry and the title the window
// gives itself.
const std::vector<CreatorCase> kCreators = {
    {CreateEnclosureDesignWindow, 1, 4, "Enclosure Design"},
    {CreateEnclosureTimeDomainWindow, 2, 5, "Enclosure Time Domain"},
    {CreateEnclosureOptimizerWindow, 3, 7, "Enclosure Optimizer"},
    {CreateDriverEditorWindow, 4, 0, "Driver Editor"},
    {CreateTransferFunctionWindow, 5, 2, "Driver Transfer Function"},
    {CreateCadEditorWindow, 8, 9, "CAD Editor  Horizontal = 0,  Vertical = 0"},
    {CreateCadFrequencyDomainWindow, 9, 10, "CAD Frequency Domain "},
    {CreateCadTimeDomainWindow, 10, 11, "CAD Time Domain "},
    {CreateCadOptimizerWindow, 11, 13, "CAD Optimizer"},
    {CreateTiltWindow, 12, 19, "Show Tilt Window"},
    {CreateSystemFrequencyDomainWindow, 13, 20, "System Frequency Domain"},
    {CreateSystemTimeDomainWindow, 14, 21, "System Time Domain"},
    {CreateSystemCadOptimizerWindow, 15, 22, "System CAD Optimizer"},
    {CreateImageMethodAnalyserWindow, 17, 31, "Image Method Analyser"},
    {CreateFemSolidModelWindow, 18, 27, "FEM 3D Solid Model"},
    {CreateDigitalFilterDesignWindow, 23, 16, "Digital Filter Design"},
    {CreateDigitalEqualizerDesignWindow, 24, 18, "Digital Equalizer Design"},
    {CreateMlsFrequencyDomainWindow, 25, 34, "MLS Frequency Domain  "},
    {CreateMlsImpulseResponseWindow, 26, 33,
     "MLS Impulse Response  Ref=0.00, In=0.00, Bin=52, Window=30000, Scroll[0 - 750]"},
    {CreateCsdFrequencyDomainWindow, 29, 40, "CSD Frequency Domain"},
    {CreateTsFrequencyDomainWindow, 31, 43, "TS Frequency Domain"},
    {CreateFemFloorPlanWindow, 33, 25, "FEM Floor Plan"},
    {CreateFemWireMeshWindow, 34, 26, "FEM 3D Wire Mesh Model"},
    {CreateFemFrequencyResponseWindow, 35, 28, "FEM Frequency Response"},
    {CreateEnclosureDiffractionWindow, 43, 49, "Enclosure Diffraction Modeling"},
    {CreateSystemPolarWindow, 44, 52, "System Polar Plots"},
    {CreateDipolePolarWindow, 45, 53, "Dipole Box Polar Plots"},
    {CreateCsdToneBurstWindow, 46, 54, "CSD Tone Burst"},
    {CreateDelaunayFloorPlanWindow, 47, 55, "Delaunay 2D Floor Plan"},
    {CreateDelaunayFloorMeshWindow, 49, 57, "Delaunay 2D Floor Mesh"},
    {CreateDelaunayModesWindow, 50, 58, "Delaunay 3D Modes"},
    {CreateZoomWindow, 51, 59, "Zoom Window"},
    {CreateRoomCorrectionWindow, 52, 60, "Digital Room Correction"},
    {CreateFilterPreviewWindow, 53, 62, "Filter Circuit Preview"},
    {CreateCrossoverPreviewWindow, 54, 63, "Crossover Circuit Preview"},
    {CreateDelaunayFrequencyResponseWindow, 57, 30, "Delaunay 3D Frequency Response"},
    {CreateRt60Window, 58, 64, "RT60"},
    {CreateDriverCharacteristicsWindow, 60, 67, "Driver Characteristics"},
    {CreateFrontRotationWindow, 61, 69, "Front 3D Rotation"},
    {CreateCepstrumAnalysisWindow, 62, 70, "Cepstrum Analysis"},
    {CreateCepstrumEditorWindow, 63, 71, "Cepstrum Editor"},
    {CreateHorizontalPolarWindow, 64, 76, "Horizontal Polar Plots"},
    {CreateSpectrogramWindow, 65, 77, "Spectrogram Frequency-Time"},
    {CreateWaveletSpectrogramWindow, 66, 78, "Wavelets Spectrogram Frequency-Time"},
    {CreateVerticalPolarWindow, 67, 81, "Vertical Polar Plots"},
    {CreateBalloonRotationWindow, 68, 82, "Baloon 3D Rotation"},
    {CreateCsdHorizontalWindow, 69, 83, "ANSI-CTA-2034 CSD Horizontal Plots"},
    {CreateCsdVerticalWindow, 70, 84, "ANSI-CTA-2034 CSD Vertical Plots"},
    {CreatePerformanceSplWindow, 71, 85, "ANSI-CTA-2034 Performance SPL Plots"},
    {CreatePolarSplWindow, 72, 86, "ANSI-CTA-2034 Polar SPL Plots"},
};

TEST_F(ChildCreatorsTest, EveryCreatorOpensItsClassWithHandleAndTitleAndDestroyClearsIt) {
  for (const CreatorCase& c : kCreators) {
    SCOPED_TRACE("Child_" + std::to_string(c.classNumber));
    const int32_t id = ChildWindowIdOfNumber(c.classNumber);
    ASSERT_GE(id, 0);
    if (WindowHandle(id) != nullptr) plat::DestroyWindow(WindowHandle(id));
    ASSERT_EQ(WindowHandle(id), nullptr);
    // Inside every size limit, so that the window keeps it.
    WindowGeometryTable[c.slot] = {30, 40, 700, 520};

    EXPECT_EQ(c.create(), 0);
    const plat::Hwnd window = WindowHandle(id);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(plat::IsWindow(window));
    EXPECT_EQ(plat::GetClassName(window), "Child_" + std::to_string(c.classNumber));
    EXPECT_EQ(plat::GetWindowText(window), c.title);
    // The polar views, the balloon, "System Polar Plots" and the DEL floor plan grow to the
    // least size their pictures read at (860 x 608, 680 x 620, 650 x 760, 775 x 680), held
    // within the usable extents and moved in as far as that needs.
    WindowRect want = {30, 40, 700, 520};
    struct Least {
      int32_t slot, width, height;
    };
    for (const Least least : {Least{76, 860, 608}, Least{81, 860, 608}, Least{82, 680, 620},
                              Least{52, 650, 760}, Least{55, 775, 680}}) {
      if (c.slot != least.slot) continue;
      want.width = std::min(std::max(700, least.width), UsableWidth);
      want.height = std::min(std::max(520, least.height), UsableHeight);
      want.x = std::min(30, UsableWidth - want.width);
      want.y = std::min(40, UsableHeight - want.height);
    }
    const plat::Rect outer = plat::GetWindowRect(window);
    EXPECT_EQ(outer.left, want.x);
    EXPECT_EQ(outer.top, want.y);
    EXPECT_EQ(outer.Width(), want.width);
    EXPECT_EQ(outer.Height(), want.height);
    // The first move and size write back what the window was made from, so a
    // window does not creep from one opening to the next.
    const WindowRect& slot = WindowGeometryTable[c.slot];
    EXPECT_EQ(slot.x, want.x);
    EXPECT_EQ(slot.y, want.y);
    EXPECT_EQ(slot.width, want.width);
    EXPECT_EQ(slot.height, want.height);

    plat::DestroyWindow(window);
    EXPECT_EQ(WindowHandle(id), nullptr);
    EXPECT_FALSE(plat::IsWindow(window));
  }
}

TEST_F(ChildCreatorsTest, ClassesWithoutCreatorAndThePenColoursWindowAtItsFixedRectangle) {
  EXPECT_EQ(ChildCreatorOf(kWinEnclosureControlClass), nullptr);
  EXPECT_EQ(ChildCreatorOf(kWinTsImpulseResponse), nullptr);
  EXPECT_EQ(CreateChildWindow(kWinEnclosureControlClass), nullptr);

  // Whatever the user did with it before, the pen colours window opens at
  // 200, 50 with 405 x 545, and its handle is tracked like every other (the driver
  // parameter editor, open since the start, closed: it would stand in its way).
  if (const plat::Hwnd editor = WindowHandle(kWinTabEditorControl)) {
    plat::SendMessage(editor, plat::Msg::Close);
    plat::PumpMessages();
  }
  ASSERT_EQ(ChildCreatorOf(kWinPenColours)(), 0);
  const plat::Hwnd pens = WindowHandle(kWinPenColours);
  ASSERT_NE(pens, nullptr);
  const plat::Rect r = plat::GetWindowRect(pens);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.Width(), 405);
  EXPECT_EQ(r.Height(), 545);
  plat::DestroyWindow(pens);
  EXPECT_EQ(WindowHandle(kWinPenColours), nullptr);
}

TEST_F(ChildCreatorsTest, EnsureInvalidatesAnOpenWindowInsteadOfMakingASecond) {
  if (WindowHandle(kWinZoom) != nullptr) plat::DestroyWindow(WindowHandle(kWinZoom));
  const plat::Hwnd first = EnsureChildWindow(kWinZoom);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(EnsureChildWindow(kWinZoom), first);
  EXPECT_EQ(plat::FindWindow("Child_51"), first);
}

TEST_F(ChildCreatorsTest, AnOlderWindowOfTheClassDoesNotClearTheNewerOnesHandle) {
  CreateZoomWindow();
  const plat::Hwnd older = WindowHandle(kWinZoom);
  CreateZoomWindow();
  const plat::Hwnd newer = WindowHandle(kWinZoom);
  ASSERT_NE(older, newer);
  plat::DestroyWindow(older);
  EXPECT_EQ(WindowHandle(kWinZoom), newer);
  plat::DestroyWindow(newer);
  EXPECT_EQ(WindowHandle(kWinZoom), nullptr);
}

// ---- Remembered rectangles ----------------------------------------------------

struct GeometryCase {
  const char* what;
  plat::Message message;
  plat::WParam kind;
  int32_t lowWord;  // client origin or client size as the message carries it
  int32_t highWord;
  WindowRect before;
  WindowRect expected;
};

TEST_F(ChildCreatorsTest, MovesAndResizesWriteTheEntryClampedToTheUsableExtents) {
  constexpr int32_t kSlot = 7;  // "Child_3"
  CreateEnclosureOptimizerWindow();
  const plat::Hwnd window = WindowHandle(kWinEnclosureOptimizer);
  ASSERT_NE(window, nullptr);
  const Decoration d = DecorationOf(window);
  ASSERT_GT(d.side, 0);
  ASSERT_GT(d.top, d.side);
  // The formulas with the decoration: x = origin - side, y = origin - top,
  // width = client + 2 side, height = client + top + side.
  const int32_t fw = d.side, cap = d.top - d.side, fh = d.side;
  const int32_t uw = UsableWidth, uh = UsableHeight;
  ASSERT_GT(uw, 100);
  ASSERT_GT(uh, 100);
  const WindowRect start = {11, 12, 300, 200};
  const std::vector<GeometryCase> cases = {
      {"origin inside", plat::Msg::Move, 0, 100, 80, start, {100 - fw, 80 - cap - fh, 300, 200}},
      // Left of the client: the unsigned word is near 65535 and is stored as 0.
      {"origin left of the client",
       plat::Msg::Move,
       0,
       -5,
       80,
       start,
       {0, 80 - cap - fh, 300, 200}},
      {"origin above the client", plat::Msg::Move, 0, 100, -3, start, {100 - fw, 0, 300, 200}},
      // Close to the top: a negative y stays until the next resize.
      {"origin close to the top",
       plat::Msg::Move,
       0,
       100,
       2,
       start,
       {100 - fw, 2 - cap - fh, 300, 200}},
      {"x just at the usable width",
       plat::Msg::Move,
       0,
       uw + fw,
       80,
       start,
       {uw, 80 - cap - fh, 300, 200}},
      {"x beyond the usable width",
       plat::Msg::Move,
       0,
       uw + fw + 1,
       80,
       start,
       {0, 80 - cap - fh, 300, 200}},
      {"resize",
       plat::Msg::Size,
       plat::kSizeRestored,
       400,
       250,
       start,
       {11, 12, 400 + 2 * fw, 250 + cap + 2 * fh}},
      {"resize repairs a negative origin",
       plat::Msg::Size,
       plat::kSizeRestored,
       400,
       250,
       {-7, -9, 0, 0},
       {0, 0, 400 + 2 * fw, 250 + cap + 2 * fh}},
      {"resize repairs an origin beyond the extents",
       plat::Msg::Size,
       plat::kSizeRestored,
       400,
       250,
       {uw + 1, uh + 1, 0, 0},
       {0, 0, 400 + 2 * fw, 250 + cap + 2 * fh}},
      {"resize wider and taller than the extents",
       plat::Msg::Size,
       plat::kSizeRestored,
       4000,
       3000,
       start,
       {11, 12, uw, uh}},
      {"minimised to nothing",
       plat::Msg::Size,
       plat::kSizeMinimized,
       0,
       0,
       start,
       {11, 12, 2 * fw, cap + 2 * fh}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    WindowGeometryTable[kSlot] = c.before;
    plat::SendMessage(window, c.message, c.kind, plat::MakeLParam(c.lowWord, c.highWord));
    const WindowRect& r = WindowGeometryTable[kSlot];
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
    EXPECT_EQ(plat::GetWindowText(window), "Enclosure Optimizer");
  }
}

TEST_F(ChildCreatorsTest, ScrollBarWindowsAddTheirBarsToTheRememberedSize) {
  CreateZoomWindow();
  const Decoration d = DecorationOf(WindowHandle(kWinZoom));
  const int32_t fw = d.side, cap = d.top - d.side, fh = d.side;
  struct Case {
    ChildCreator create;
    int32_t id;
    int32_t slot;
    int32_t extraWidth;
    int32_t extraHeight;
  };
  const std::vector<Case> cases = {
      {CreateCadEditorWindow, kWinCadEditor, 9, m_.vScrollWidth, m_.hScrollHeight},
      {CreateMlsImpulseResponseWindow, kWinMlsImpulseResponse, 33, 0, m_.hScrollHeight},
      {CreateCepstrumEditorWindow, kWinCepstrumEditor, 71, 0, m_.hScrollHeight},
      {CreateFrontRotationWindow, kWinFrontRotation, 69, m_.hScrollHeight, m_.vScrollWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WindowHandleName(c.id));
    c.create();
    ASSERT_NE(WindowHandle(c.id), nullptr);
    WindowGeometryTable[c.slot] = {5, 5, 0, 0};
    plat::SendMessage(WindowHandle(c.id), plat::Msg::Size, plat::kSizeRestored,
                      plat::MakeLParam(300, 200));
    EXPECT_EQ(WindowGeometryTable[c.slot].width, 300 + 2 * fw + c.extraWidth);
    EXPECT_EQ(WindowGeometryTable[c.slot].height, 200 + cap + 2 * fh + c.extraHeight);
  }
}

TEST_F(ChildCreatorsTest, ARealMoveAndResizeOfTheWindowUpdatesItsEntry) {
  constexpr int32_t kSlot = 59;  // zoom window
  WindowGeometryTable[kSlot] = {40, 30, 400, 300};
  CreateZoomWindow();
  const plat::Hwnd window = WindowHandle(kWinZoom);
  ASSERT_NE(window, nullptr);
  plat::PumpMessages();
  const WindowRect before = WindowGeometryTable[kSlot];

  plat::MoveWindow(window, 90, 60, 450, 320);
  plat::PumpMessages();
  const WindowRect& after = WindowGeometryTable[kSlot];
  EXPECT_EQ(after.x - before.x, 50);
  EXPECT_EQ(after.y - before.y, 30);
  // The entry is the outer rectangle the window now has.
  const plat::Rect outer = plat::GetWindowRect(window);
  EXPECT_EQ(after.x, outer.left);
  EXPECT_EQ(after.y, outer.top);
  EXPECT_EQ(after.width, outer.Width());
  EXPECT_EQ(after.height, outer.Height());
  const plat::Rect client = plat::GetClientRect(window);
  EXPECT_EQ(ChildClientSize[kWinZoom].width, client.Width());
  EXPECT_EQ(ChildClientSize[kWinZoom].height, client.Height());
}

}  // namespace
}  // namespace kv
