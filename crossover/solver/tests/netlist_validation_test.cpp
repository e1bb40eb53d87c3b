// CheckNetlist: every message from a small schematic made for it, the counter that names the
// failing value, and the order of the tests.
#include "crossover/solver/netlist_validation.h"

#include <gtest/gtest.h>

#include "crossover/schematic/tests/solver_test_support.h"
#include "records/project_record.h"

namespace kv::solver_test {
namespace {

using CheckNetlistTest = SolverTest;

// A valid frame: input on net 1, 8 ohm to ground, trace on net 1.
void ValidFrame() {
  AddInput(1);
  AddR(1, 0, 8.0f);
  AddGround(0);
  SetTrace(0, "1");
}

struct NetlistRefusal {
  const char* name;
  std::function<void()> build;
  const char* message;
};

TEST_F(CheckNetlistTest, EveryRefusalShowsItsMessage) {
  const NetlistRefusal cases[] = {
      {"no trace allocated",
       [] {
         AddInput(1);
         AddC(1, 0, 0.0f);
         AddGround(0);
       },
       "Error, Monitoring Node(s) Not Allocated\nOR Digits Are Not Left-Justified"},
      {"capacitor 0 first",
       [] {
         AddC(1, 0, 0.0f);
         SetTrace(0, "1");
       },
       "Component C0 Value Error"},
      {"inductor after a resistor",
       [] {
         AddR(1, 0, 4.7f);
         AddElement(kCadSeriesLRV, 1, 2, {{0, 1}, {1, 0}});
         SetTrace(0, "1");
       },
       "Component L1 Value Error"},
      {"R of an RLC",
       [] {
         AddElement(kCadSeriesLRCH, 1, 2, {{0, 0}, {1, 1}, {2, 1}});
         SetTrace(0, "1");
       },
       "ComponenrtR2 Value Error"},
      {"RC with negative R",
       [] {
         AddElement(kCadParallelRCV, 1, 2, {{0, -1}, {2, 1}});
         SetTrace(0, "1");
       },
       "Component R1 Value Error"},
      {"driver kind 6",
       [] {
         CadElements[AddElement(kCadDriver, 1, 0)]->driver_kind = 6;
         SetTrace(0, "1");
       },
       "'Driver Type' Error"},
      // Past the ends of the ranges the dialogs and the files hold the values to.
      {"capacitor above 1 F",
       [] {
         AddR(1, 0, 1);
         AddC(1, 0, 2e6f);
         SetTrace(0, "1");
       },
       "Component C1 Value Error"},
      {"inductance below 0.1 nH",
       [] {
         AddRL(1, 0, 1, 1e-8f);
         SetTrace(0, "1");
       },
       "Component L0 Value Error"},
      {"resistance above 1 Gohm",
       [] {
         AddR(1, 0, 2e9f);
         SetTrace(0, "1");
       },
       "Component R0 Value Error"},
      {"super-component Rout above its range",
       [] {
         AddElement(kCadSuperComponent, 1, 2, {{0, 1}, {1, 1}, {2, 2e5f}});
         SetTrace(0, "1");
       },
       "Component Rout 0 Value Error"},
      {"variable R",
       [] {
         AddElement(kCadVariableResistorH, 1, 0, {{0, 0}});
         SetTrace(0, "1");
       },
       "Component R0 Value Error"},
      {"variable L with Ki 0",
       [] {
         AddR(1, 0, 1);
         AddElement(kCadVariableInductorH, 1, 0, {{0, 0}, {1, 0.5f}});
         SetTrace(0, "1");
       },
       "Component L1 Value Error"},
      {"variable L with Xi 0",
       [] {
         AddElement(kCadVariableInductorH, 1, 0, {{0, 1}, {1, 0}});
         SetTrace(0, "1");
       },
       "Component L0 Value Error"},
      {"amplifier gain 0",
       [] {
         AddR(1, 0, 1);
         AddElement(kCadInvertingAmpRight, 1, 2, {{0, 0}, {1, 1}, {2, 1}});
         SetTrace(0, "1");
       },
       "Component A1 Value Error"},
      {"amplifier Rout 0",
       [] {
         AddElement(kCadNonInvertingAmpLeft, 1, 2, {{0, 1}, {1, 1}, {2, 0}});
         AddR(1, 0, 1);
         SetTrace(0, "1");
       },
       "Component Rout 0 Value Error"},
      {"amplifier Rin 0",
       [] {
         AddElement(kCadDifferentialAmpRight, 1, 2, {{0, 1}, {1, 0}, {2, 1}}, 3);
         SetTrace(0, "1");
       },
       "Component Rin 0 Value Error"},
      {"super-component Ku",
       [] {
         AddElement(kCadSuperComponent, 1, 2, {{0, 0}, {1, 1}, {2, 1}});
         SetTrace(0, "1");
       },
       "Component Ku 2 Value Error"},
      {"super-component Rin after a resistor",
       [] {
         AddR(1, 0, 1);
         AddElement(kCadSuperComponent, 1, 2, {{0, 1}, {1, 0}, {2, 1}});
         SetTrace(0, "1");
       },
       "Component Rin 2 Value Error"},
      {"filter module Rout",
       [] {
         AddElement(kCadFilterModule, 1, 2, {{2, 0}});
         SetTrace(0, "1");
       },
       "Component Rout 0 Value Error"},
      {"filter module frequency",
       [] {
         AddElement(kCadFilterModule, 1, 2, {{6, 0}});
         SetTrace(0, "1");
       },
       "Component Freq 2 Value Error"},
      {"filter module delay below 0",
       [] {
         AddElement(kCadFilterModule, 1, 2, {{11, -0.1f}});
         SetTrace(0, "1");
       },
       "Component Del 3 Value Error"},
      {"filter module Q of a Q-parametric",
       [] {
         AddElement(kCadFilterModule, 1, 2, {{3, 3}, {9, 0}});
         SetTrace(0, "1");
       },
       "Component Q 4 Value Error"},
      {"after a filter module",
       [] {
         AddElement(kCadFilterModule, 1, 2, {{3, 1}, {9, 0}});
         AddR(2, 0, 0);
         SetTrace(0, "1");
       },
       "Component R4 Value Error"},
      {"open pin of a resistor",
       [] {
         ValidFrame();
         AddR(1, -1, 1);
       },
       "Network Disjoined"},
      {"open pin of a series RC drawn horizontally",
       [] {
         ValidFrame();
         AddElement(kCadSeriesRCH, -1, 1, {{0, 1}, {2, 1}});
       },
       "Network Disjoined"},
      {"open output of an amplifier",
       [] {
         ValidFrame();
         AddElement(kCadNonInvertingAmpRight, 1, -1, {{0, 1}, {1, 1}, {2, 1}});
       },
       "Network Disjoined"},
      {"open third pin of a differential amplifier",
       [] {
         ValidFrame();
         AddElement(kCadDifferentialAmpLeft, 2, 1, {{0, 1}, {1, 1}, {2, 1}}, -1);
       },
       "Network Disjoined"},
      {"open pin of a super-component",
       [] {
         ValidFrame();
         AddElement(kCadSuperComponent, -1, 1, {{0, 1}, {1, 1}, {2, 1}});
       },
       "Network Disjoined"},
      {"open pin of a filter module",
       [] {
         ValidFrame();
         AddElement(kCadFilterModule, 1, -1);
       },
       "Network Disjoined"},
      {"trace on the ground net",
       [] {
         ValidFrame();
         SetTrace(1, "-0");
       },
       "One of Selected Nodes is GROUNDED\nPlease Change the Node Number or\n"
       "Insert '*' (asterisk) Instead of Node Number"},
      {"blank trace text stands for node 0",
       [] {
         ValidFrame();
         SetTrace(1, " 1", "");
       },
       "One of Selected Nodes is GROUNDED\nPlease Change the Node Number or\n"
       "Insert '*' (asterisk) Instead of Node Number"},
      {"trace above the highest node",
       [] {
         ValidFrame();
         SetTrace(1, "9");
         AddR(5, -1, 1);
       },
       "One of Selected Nodes is Greater Than Schematic Nodes\nPlease Change the Node Number or\n"
       "Insert '*' (asterisk) Instead of Node Number"},
      {"empty schematic", [] { SetTrace(0, "0"); }, "Input Terminal Not Connected"},
      {"input terminal with an open pin",
       [] {
         AddElement(kCadInput, -1, -1);
         AddR(1, 0, 8);
         AddGround(0);
         SetTrace(0, "1");
       },
       "Input Terminal Not Connected"},
      {"two input terminals",
       [] {
         ValidFrame();
         AddInput(1);
       },
       "Too Many Input Terminals"},
      {"no ground",
       [] {
         AddInput(1);
         AddR(1, 2, 8);
         SetTrace(0, "1");
       },
       "There must be at least one GROUND node"},
      {"a ground symbol on no wire",
       [] {
         AddInput(1);
         AddR(1, 2, 8);
         AddGround(-1);
         SetTrace(0, "1");
       },
       "There must be at least one GROUND node"},
      {"include-driver option without a driver",
       [] {
         ValidFrame();
         reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)
             ->include_driver = 1;
       },
       "Unable to execute [Include Driver] option"},
      {"more than the workspace holds",
       [] {
         ValidFrame();
         for (int32_t n = 1; n < 130; n++) AddR(n, n + 1, 1.0f);
       },
       "Too Many Elements In Schematic"},
  };
  for (const NetlistRefusal& c : cases) {
    ClearCad();
    CadNodeCount = 0;
    reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)
        ->include_driver = 0;
    plat::ClearMessageBoxRecord();
    c.build();
    EXPECT_EQ(CheckNetlist(), 1) << c.name;
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    EXPECT_EQ(Messages()[0], c.message) << c.name;
    const auto& box = plat::ShownMessageBoxes()[0];
    EXPECT_EQ(box.title, "Kelvanora Message");
    EXPECT_EQ(box.icon, plat::MbIcon::Warning);
  }
}

struct Pass {
  const char* name;
  std::function<void()> build;
};

TEST_F(CheckNetlistTest, AcceptedNetlistsShowNothing) {
  const Pass cases[] = {
      {"valid frame", ValidFrame},
      {"filter module with delay 0",
       [] {
         ValidFrame();
         AddElement(kCadFilterModule, 1, 2, {{11, 0}});
       }},
      {"filter module type other than Q-parametric ignores its Q",
       [] {
         ValidFrame();
         AddElement(kCadFilterModule, 1, 2, {{3, 1}, {9, -5}});
       }},
      {"driver kinds 0 to 5",
       [] {
         ValidFrame();
         for (int32_t k = 0; k <= 5; k++)
           CadElements[AddElement(kCadDriver, 1, 0)]->driver_kind = k;
       }},
      {"values at the ends of their ranges, as the dialogs store them",
       [] {
         ValidFrame();
         AddElement(kCadSeriesLRCH, 1, 0, {{0, float(1e-7)}, {1, float(1e-7)}, {2, float(1e6)}});
         AddElement(kCadParallelRLCH, 1, 0, {{0, float(1e9)}, {1, float(1e6)}, {2, float(1e-7)}});
       }},
      {"monitor marker with an open pin",
       [] {
         ValidFrame();
         AddElement(kCadMonitorNode, -1, -1);
       }},
      {"a trace text * is never compared",
       [] {
         ValidFrame();
         SetTrace(1, "*", "*");
       }},
      {"include-driver option with a driver",
       [] {
         ValidFrame();
         AddElement(kCadDriver, 1, 0);
         reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)
             ->include_driver = 1;
       }},
  };
  for (const Pass& c : cases) {
    ClearCad();
    CadNodeCount = 0;
    reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)
        ->include_driver = 0;
    plat::ClearMessageBoxRecord();
    c.build();
    EXPECT_EQ(CheckNetlist(), 0) << c.name;
    EXPECT_TRUE(Messages().empty()) << c.name << ": " << (Messages().empty() ? "" : Messages()[0]);
  }
  reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)
      ->include_driver = 0;
}

// The allocation test comes before any value test; value tests before any structural test,
// whatever the element order.
TEST_F(CheckNetlistTest, OrderOfTheTests) {
  AddR(1, -1, 0.0f);  // open and bad value
  EXPECT_EQ(CheckNetlist(), 1);
  EXPECT_EQ(Messages().back(),
            "Error, Monitoring Node(s) Not Allocated\nOR Digits Are Not Left-Justified");
  SetTrace(0, "1");
  AddR(2, 3, 0.0f);
  EXPECT_EQ(CheckNetlist(), 1);
  EXPECT_EQ(Messages().back(), "Component R0 Value Error");
}

}  // namespace
}  // namespace kv::solver_test
