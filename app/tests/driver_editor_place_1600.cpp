// The driver parameter editor on a 1600 x 1000 screen, opened as the program starts and through the
// menu: where the user gave it no place, it stands clear of the driver plot's frequency axis
// and over the least of the plot; a place the user gave it stays.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/testing/driver_editor_place.h"
#include "platform/testing/offscreen_screen.h"

namespace kv::driver_editor_place_1600_test {
namespace {

const bool kScreen = plat::testing::RunsSource("driver_editor_place_1600.cpp") &&
                     plat::testing::UseOffscreenScreen(1600, 1000, "editor-1600");

class EditorPlace1600 : public testing::DriverEditorPlace {
 protected:
  void SetUp() override {
    DriverEditorPlace::SetUp();
    if (!kScreen) GTEST_SKIP() << "run with --kv_source=driver_editor_place_1600.cpp";
  }
};

// The plot (900 x 500 at 2,21) ends 479 rows above the screen's bottom: the 833 x 289 editor
// stands below it, covering none of it.
constexpr int64_t kLeastCover = 0;

TEST_F(EditorPlace1600, WithNoPlaceOfTheUsersItStandsClearOfTheAxisOverTheLeastOfThePlot) {
  FirstStart(kLeastCover);
}

TEST_F(EditorPlace1600, APlaceTheUserGaveItStays) {
  UsersPlaceStays({100, 400});
}

// Remembered on a larger screen at 1000,800, where this one has no room for it: placed by the
// program's own rule, the place remembered kept.
TEST_F(EditorPlace1600, APlaceTheScreenNoLongerHoldsIsPlacedAsAtAFirstStart) {
  PlaceOffTheScreenIsNotKept({1000, 800}, kLeastCover);
}

}  // namespace
}  // namespace kv::driver_editor_place_1600_test
