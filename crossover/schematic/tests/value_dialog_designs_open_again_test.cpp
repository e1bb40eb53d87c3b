// A calculator's design stored through a value dialog stays inside the element's ranges, so the
// schematic it lands in opens again: a Zobel for a 1-nH coil needs a capacitor below 0.1 pF,
// which is named and not stored; 1 uH gives one inside the range, stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "crossover/schematic/cad_edit_ops.h"
#include "crossover/schematic/component_value_dialogs.h"
#include "crossover/schematic/network_calculators.h"
#include "crossover/schematic/tests/cad_test_support.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_calculators.h"
#include "resources/dialog_component_values.h"
#include "store/cad_store.h"

namespace kv::value_dialog_designs_test {

class ZobelDesignStored : public cad_test::CadProgramTest {
 protected:
  void SetUp() override {
    CadProgramTest::SetUp();
    ResetCalculatorInputTexts();
    plat::ClearMessageBoxRecord();
  }
  // An R-C element whose "Zobel" button runs the calculator with the figures typed and
  // confirmed, then "Done" in the value dialog when it is still open.
  static void DesignZobelInto(int32_t e, const char* re, const char* le, const char* rel) {
    plat::QueueDialogAction([=](plat::Hwnd d) {
      plat::QueueDialogAction([=](plat::Hwnd z) {
        plat::ReplaceText(z, kZobelRe, re);
        plat::ReplaceText(z, kZobelLe, le);
        plat::ReplaceText(z, kZobelRel, rel);
        plat::PressButton(z, plat::kIdOk);
        plat::PressButton(z, plat::kIdCancel);
      });
      plat::PressButton(d, kValueZobel);
      if (plat::IsWindow(d)) plat::PressButton(d, plat::kIdOk);
    });
    EditComponentValue(e);
  }
};

TEST_F(ZobelDesignStored, CapacitorBelowItsRangeIsNamedAndNotStored) {
  const int32_t e = CadElementCount++;
  CadElements[e]->type = kCadSeriesRCV;
  LayCadElement(e, 60, 80);
  const CadValueRecord before = *CadValueRecords[e];

  // Rz = Re (Re + Rel) / Rel = 100 x 165 / 65 ohm; Cz = Le / Rz^2 = 1e-9 H / Rz^2.
  const double rz = 100.0 * 165.0 / 65.0;
  DesignZobelInto(e, "100", "0.000001", "65");
  const std::vector<std::string> shown = plat::ShownMessageTexts();
  ASSERT_EQ(shown.size(), 1u);
  const std::string& m = shown[0];
  ASSERT_EQ(m.rfind("C ", 0), 0u) << m;
  EXPECT_NE(m.find(" Out Of Range (1e-07-1e+06 uF)"), std::string::npos) << m;
  EXPECT_NEAR(std::strtod(m.c_str() + 2, nullptr), 1e-9 / (rz * rz) * 1e6, 1e-5 * 1.6e-8);
  EXPECT_EQ(std::memcmp(CadValueRecords[e]->parameters, before.parameters,
                        sizeof before.parameters),
            0);

  plat::ClearMessageBoxRecord();
  DesignZobelInto(e, "100", "0.001", "65");
  EXPECT_TRUE(plat::ShownMessageTexts().empty());
  EXPECT_NEAR(CadValueRecords[e]->parameters[0], rz, rz * 1e-6);
  // "Done" reads the edit back, which shows 1.5519e-5 uF in 8 characters ("0.000016").
  EXPECT_NEAR(CadValueRecords[e]->parameters[2], 1e-6 / (rz * rz) * 1e6, 0.04 * 1.55e-5);
}

}  // namespace kv::value_dialog_designs_test
