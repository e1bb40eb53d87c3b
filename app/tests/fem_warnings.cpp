// A warning of the finite-element kernel raised on a worker thread (as during a
// room sweep) is never shown there: it appears as a warning box from the
// user-interface thread's loop once the worker has ended.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "numerics/fem_kernel.h"
#include "platform/msgbox.h"
#include "platform/window.h"

namespace kv {
namespace {

class FemWarningTest : public testing::StartedProgram {};

TEST_F(FemWarningTest, WorkerWarningIsShownFromTheLoop) {
  Start();
  const size_t before = plat::ShownMessageBoxes().size();

  // A NaN on the diagonal never deflates, so the eigenvalue iteration warns.
  std::thread worker([] {
    constexpr int32_t n = 4;
    std::vector<float> d = {0, 1, std::nanf(""), 3, 4}, e = {0, 0, 1, 1, 1};
    std::vector<std::vector<float>> rows(n + 1, std::vector<float>(n + 1, 0.0f));
    std::vector<float*> z(n + 1);
    for (int32_t i = 0; i <= n; ++i) {
      rows[i][i] = 1.0f;
      z[i] = rows[i].data();
    }
    TridiagonalQLImplicit(d.data(), e.data(), n, z.data());
  });
  worker.join();
  EXPECT_EQ(plat::ShownMessageBoxes().size(), before);  // nothing shown off the loop

  plat::PumpMessages();
  ASSERT_EQ(plat::ShownMessageBoxes().size(), before + 1);
  const plat::ShownMessageBox& box = plat::ShownMessageBoxes().back();
  EXPECT_EQ(box.text, "Too many iterations");
  EXPECT_EQ(box.icon, plat::MbIcon::Warning);
}

}  // namespace
}  // namespace kv
