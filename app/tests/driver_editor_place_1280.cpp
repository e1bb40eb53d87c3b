// The driver parameter editor on a 1280 x 800 screen, opened as the program starts and through the
// menu: where the user gave it no place, it stands clear of the driver plot's frequency axis
// and over the least of the plot; a place the user gave it stays.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/testing/driver_editor_place.h"
#include "platform/testing/offscreen_screen.h"

namespace kv::driver_editor_place_1280_test {
namespace {

const bool kScreen = plat::testing::RunsSource("driver_editor_place_1280.cpp") &&
                     plat::testing::UseOffscreenScreen(1280, 800, "editor-1280");

class EditorPlace1280 : public testing::DriverEditorPlace {
 protected:
  void SetUp() override {
    DriverEditorPlace::SetUp();
    if (!kScreen) GTEST_SKIP() << "run with --kv_source=driver_editor_place_1280.cpp";
  }
};

// The plot (900 x 500 at 2,21) ends 279 rows above the screen's bottom, its axis (the plot
// area's bottom edge from row 496, the labels under it to row 511) 288 rows: the 833 x 289
// editor has no room below either, so it stands above the axis. Every one of its rows then lies
// over the plot, and it covers fewest columns at the screen's right edge, x = 1280 - 833 = 447:
// the plot's 902 - 447 = 455 columns, 455 x 289 = 131,495 px^2.
constexpr int64_t kLeastCover = 455 * 289;

TEST_F(EditorPlace1280, WithNoPlaceOfTheUsersItStandsClearOfTheAxisOverTheLeastOfThePlot) {
  FirstStart(kLeastCover);
}

// The user drags it over the plot's lower half and the axis: there it opens, start after start
// and through the menu.
TEST_F(EditorPlace1280, APlaceTheUserGaveItStays) {
  UsersPlaceStays({100, 420});
}

// Remembered on a larger screen at 700,650, where this one has no room for it (its right edge
// would be 1533): the program places it by its own rule and keeps that place remembered.
TEST_F(EditorPlace1280, APlaceTheScreenNoLongerHoldsIsPlacedAsAtAFirstStart) {
  PlaceOffTheScreenIsNotKept({700, 650}, kLeastCover);
}

}  // namespace
}  // namespace kv::driver_editor_place_1280_test
