// ValidateOptimizerNetwork: one fixture per check, each with the first message it must show;
// values read from the working copy and records chosen by the driver slot.
#include "crossover/optimizer/optimizer_validation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "crossover/optimizer/tests/optimizer_test_support.h"
#include "crossover/solver/netlist_validation.h"
#include "records/project_record.h"

namespace kv::solver_test {
namespace {

// Drives ValidateOptimizerNetwork through a table of small networks and checks both its return
// value and the exact text it shows. Each row starts from one good network, may alter it first in
// the schematic and then in the optimizer's working copy, and names the expected message, or null
// for a pass. The fixture sets the global data flags and the include-driver flag to a passing
// state, and the single test calls SetUp again for each row so that rows stay independent.
class OptimizerValidation : public OptimizerTest {
 protected:
  // The test loop calls this again before each case, so a flag that a case clears or sets must be
  // restored here or it would leak into the next one.
  void SetUp() override {
    OptimizerTest::SetUp();
    SetIncludeDriver(0);
    // The bound is inclusive: kinds 0 to kDriverSlotCount all get both data flags, so a
    // data-missing message traces back to the flag a case cleared.
    for (int32_t k = 0; k <= kDriverSlotCount; k++) {
      RecordOfKind(k).spl_complex_valid = 1;
      RecordOfKind(k).impedance_complex_valid = 1;
    }
  }
  // Being protected, this is out of reach for the table's lambdas, which write the same field
  // directly.
  static void SetIncludeDriver(int32_t on) {
    reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->include_driver = on;
  }
};

// Input on net 1, a woofer (slot 1) from net 1 to 2, 8 ohm from 2 to ground, trace 0 on net 2.
void PlaceGoodNetwork() {
  // The order of these calls fixes the element numbers that the cases index: 0 input, 1 driver, 2
  // the 8 ohm resistor, 3 ground.
  AddInput(1);
  CadElements[AddElement(kCadDriver, 1, 2)]->driver_kind = 1;
  AddR(2, 0, 8.0f);
  AddGround(0);
  SetTrace(0, "2");
}

struct ValidationCase {
  const char* name;
  void (*arrange)();    // runs on the placed good network, before the working copy is taken
  void (*working)();    // runs on the working copy
  const char* message;  // null: passes
};

// Stands in for a step a case does not need, so the loop can call both pointers without a null
// test.
void Nothing() {}

const char* const kValueError = "Optimized Component Value Error";

// Some rows also pin the order of the checks: an empty schematic without a trace lacks an input
// too, yet the trace message must win.
const ValidationCase kValidationCases[] = {
    {"good network", Nothing, Nothing, nullptr},
    {"empty schematic",
     [] {
       ClearCad();
       SetTrace(0, "1");
     },
     Nothing, "Input Terminal Not Connected"},
    {"empty schematic, no trace", [] { ClearCad(); }, Nothing,
     "Error, Monitoring Node(s) Not Allocated"},
    {"0 ohm resistor, not selected", [] { AddR(2, 0, 0.0f); }, Nothing, kValueError},
    {"resistor 0 only in the working copy", Nothing,
     [] { OptimizerValueRecords[2]->parameters[0] = 0.0f; }, kValueError},
    {"resistor NaN in the working copy", Nothing,
     [] { OptimizerValueRecords[2]->parameters[0] = std::nanf(""); }, kValueError},
    {"resistor infinite", Nothing, [] { OptimizerValueRecords[2]->parameters[0] = INFINITY; },
     nullptr},
    {"capacitor NaN", [] { AddC(2, 0, std::nanf("")); }, Nothing, kValueError},
    {"filter block delay 0.0 passes",
     [] {
       // Each pair is a parameter index and its value. Index 11, the delay, may be exactly 0,
       // whereas index 6, Fo, may not.
       AddElement(kCadFilterModule, 2, 3, {{1, 1000.0f}, {2, 0.0001f}, {6, 1000.0f}, {11, 0.0f}});
     },
     Nothing, nullptr},
    {"filter block delay -0.1 fails",
     [] {
       AddElement(kCadFilterModule, 2, 3, {{1, 1000.0f}, {2, 0.0001f}, {6, 1000.0f}, {11, -0.1f}});
     },
     Nothing, kValueError},
    {"filter block Fo 0 fails",
     [] {
       AddElement(kCadFilterModule, 2, 3, {{1, 1000.0f}, {2, 0.0001f}, {6, 0.0f}});
     },
     Nothing, kValueError},
    {"amplitude but no impedance data", [] { RecordOfKind(1).impedance_complex_valid = 0; },
     Nothing, "Impedance Data Missing\nRun Impedance Transfer Function in BOX module"},
    {"no amplitude data", [] { RecordOfKind(1).spl_complex_valid = 0; }, Nothing,
     "Amplitude Data Missing\nRun Amplitude Transfer Function in BOX module"},
    // The record is the driver slot's (woofer), not the one value parameter 2 would name.
    {"parameter 2 names a record without impedance, the slot one with",
     [] { RecordOfKind(3).impedance_complex_valid = 0; },
     [] { OptimizerValueRecords[1]->parameters[2] = 3.0f; }, nullptr},
    {"parameter 2 names a good record, the slot one without impedance",
     [] { RecordOfKind(1).impedance_complex_valid = 0; },
     [] { OptimizerValueRecords[1]->parameters[2] = 3.0f; },
     "Impedance Data Missing\nRun Impedance Transfer Function in BOX module"},
    {"driver slot 6", [] { CadElements[1]->driver_kind = 6; }, Nothing, "'Driver Type' Error"},
    {"two connected inputs", [] { AddInput(2); }, Nothing, "Too Many Input Terminals"},
    {"an unconnected second input", [] { AddElement(kCadInput, -1, -1); }, Nothing, nullptr},
    {"open pin", [] { AddR(2, -1, 8.0f); }, Nothing, "Network Disjoined"},
    {"no ground",
     [] {
       // Element 3 stays on net 0 but is no longer a ground, so the resistor's lower pin still has
       // a neighbour.
       CadElements[3]->node1 = 0;
       CadElements[3]->type = kCadMonitorNode;
     },
     Nothing, "There must be at least one GROUND node"},
    {"Include Driver without a driver",
     [] {
       // The driver becomes a 1 ohm resistor, which keeps net 1 joined to net 2 and gives the
       // value check a positive number.
       CadElements[1]->type = kCadResistorV;
       CadValueRecords[1]->parameters[0] = 1.0f;
       reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)->include_driver = 1;
     },
     Nothing, "Unable to execute [Include Driver] option"},
    {"slot text -3 is node 3, beyond the nodes", [] { SetTrace(1, "-3"); }, Nothing,
     kTraceBeyondNodesMessage},
    {"slot text -2 is node 2, inside", [] { SetTrace(1, "-2"); }, Nothing, nullptr},
    {"slot on a ground", [] { SetTrace(1, "1", "0"); }, Nothing, kGroundedTraceMessage},
    {"too many elements",
     [] {
       while (CadElementCount < 256) AddR(2, 0, 1000.0f);
     },
     Nothing, "Too Many Elements In Schematic"},
};

TEST_F(OptimizerValidation, FirstFailingCheckShowsItsMessage) {
  for (const ValidationCase& c : kValidationCases) {
    SCOPED_TRACE(c.name);
    ClearCad();
    SetUp();
    PlaceGoodNetwork();
    c.arrange();
    // Copied after arrange so that both sides carry its change; working then alters the
    // optimizer's side alone.
    CopyLiveToWorkingCopy();
    c.working();
    // Taken after both steps, so a difference found below comes from the validation itself.
    const std::vector<unsigned char> live = LiveValueBytes();
    plat::ClearMessageBoxRecord();
    const int32_t result = ValidateOptimizerNetwork();
    if (c.message == nullptr) {
      EXPECT_EQ(result, 0);
      // The streamed front() is evaluated only when the expectation fails, that is when there is a
      // message to read.
      EXPECT_TRUE(Messages().empty()) << Messages().front();
    } else {
      EXPECT_EQ(result, 1);
      // Comparing the whole list also proves that the validation stops after one message.
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    }
    // Comparing bytes rather than floats lets the NaN capacitor case pass, since NaN never equals
    // itself.
    EXPECT_EQ(LiveValueBytes(), live);
  }
  // The project record outlives the fixture, so the flag is left at 0 for later tests.
  SetIncludeDriver(0);
}

}  // namespace
}  // namespace kv::solver_test
