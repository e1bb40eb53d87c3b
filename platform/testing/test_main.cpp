// Entry point of every test program that needs the user-interface layer:
// starts the application object in test mode, headless unless
// QT_QPA_PLATFORM says otherwise, runs the tests and stops it again. Listing
// the tests (as CTest's discovery does) needs no toolkit at all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::StartApplication(argc, argv);
  plat::SetTestMode(true);
  const int result = RUN_ALL_TESTS();
  plat::StopApplication();
  return result;
}
