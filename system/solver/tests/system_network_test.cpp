// The system's network at one grid point against an independent double-precision nodal
// analysis for a table of networks whose drivers carry a motional impedance, read through the
// ten slots' node pairs; the callers' input sources; the refusals; and which records the
// driver elements draw on.
#include "system/solver/system_network.h"

#include <gtest/gtest.h>

#include "crossover/schematic/tests/reference_circuits.h"
#include "crossover/solver/super_elements.h"

namespace kv::solver_test {
namespace {

// A driver's impedance: Re + jwLe in series with the motional parallel RLC of its resonance.
struct MotionalDriverInSystemNetwork {
  double re, le_mh, res, lces_mh, cmes_uf;
  Cd Z(double f) const {
    const Cd motional = 1.0 / (1.0 / res + 1.0 / ZL(f, lces_mh) + 1.0 / ZC(f, cmes_uf));
    return re + ZL(f, le_mh) + motional;
  }
};
const MotionalDriverInSystemNetwork kWoofer{5.8, 0.9, 40.0, 25.0, 520.0};    // fs about 44 Hz
const MotionalDriverInSystemNetwork kTweeter{4.7, 0.05, 12.0, 0.35, 160.0};  // fs about 670 Hz

void FillMotional(DriverRecord& r, const MotionalDriverInSystemNetwork& d) {
  for (int32_t i = 0; i < kGridPoints; i++) {
    const Cd z = d.Z(FrequencyGrid[i]);
    r.curves.impedance_real[i] = float(z.real());
    r.curves.impedance_imag[i] = float(z.imag());
  }
}

// Driver kinds of the records: kind 0 and 1 the woofer, the others the tweeter.
const MotionalDriverInSystemNetwork& ModelOfKind(int32_t kind) {
  return kind <= 1 ? kWoofer : kTweeter;
}

// Super-component (flat gain A, delay Td ms, mode 0 so the stored magnitude 1 counts) and
// filter module (second-order Butterworth low-pass at [6] Hz, delay [11] ms, polarity [12],
// gain [13] dB) from their analog definitions.
Cd ControlledGain(const CircuitPart& p, int, double f) {
  const Cd delay = std::exp(Cd(0.0, -2.0 * kPi * f * Param(p, 11) * 1e-3));
  if (p.type == kCadSuperComponent) return double(Param(p, 0)) * delay;
  const Cd s(0.0, f / Param(p, 6));
  const Cd section = 1.0 / (1.0 + std::sqrt(2.0) * s + s * s);
  const double polarity = Param(p, 12) == 1.0f ? 1.0 : -1.0;
  return section * delay * polarity * std::pow(10.0, Param(p, 13) / 20.0);
}

// The reference network: the parts by their closed forms, each driver element (type 14, its
// kind in `kinds` by order) by its motional model.
Reference ReferenceWithDrivers(const std::vector<CircuitPart>& parts,
                               const std::vector<int32_t>& kinds, double f, double rs) {
  std::vector<CircuitPart> others;
  for (const CircuitPart& p : parts)
    if (p.type != kCadDriver) others.push_back(p);
  Reference ref = ReferenceOf(others, f, DriverModel{}, rs, ControlledGain);
  size_t d = 0;
  for (const CircuitPart& p : parts) {
    if (p.type != kCadDriver) continue;
    ref.nets = std::max({ref.nets, p.n1 + 1, p.n2 + 1});
    ref.Impedance(p.n1, p.n2, ModelOfKind(kinds[d++]).Z(f));
  }
  return ref;
}

struct Slot {
  const char* from;
  const char* to;
  int32_t on;
};

struct NetworkCase {
  const char* name;
  std::vector<CircuitPart> parts;
  std::vector<int32_t> driver_kinds;  // of the type-14 parts, in order
  std::vector<Slot> slots;            // slots 1.. in order
};

// What a slot reads from the reference voltages: sign x V for each text, "*" and OFF read 0.
Cd SlotOfReference(const Slot& s, const std::vector<Cd>& v) {
  if (s.on != 1) return 0.0;
  auto term = [&](const char* text) -> Cd {
    if (text[0] == '*') return 0.0;
    if (text[0] == '-') return -v[std::atoi(text + 1)];
    return v[std::atoi(text)];
  };
  return term(s.from) + term(s.to);
}

std::vector<NetworkCase> Cases() {
  const std::vector<CircuitPart> ground{{18, 0, -1}};
  auto with_ground = [&](std::vector<CircuitPart> p) {
    p.insert(p.end(), ground.begin(), ground.end());
    return p;
  };
  return {
      {"RC low-pass into a woofer",
       with_ground({{15, -1, 1}, {1, 1, 2, {{0, 2.2f}}}, {3, 2, 0, {{2, 47}}}, {14, 2, 0}}),
       {1},
       {{"2", "*", 1}, {"1", "*", 1}}},
      {"RL low-pass into a woofer",
       with_ground({{15, -1, 1}, {6, 1, 2, {{0, 0.4f}, {1, 2.7f}}}, {14, 2, 0}}),
       {1},
       {{"2", "*", 1}, {"-1", "2", 1}, {"2", "*", 0}}},
      {"second-order ladders of a two-way with a Zobel and an L-pad",
       with_ground({{15, -1, 1},
                    {5, 1, 2, {{0, 0.3f}, {1, 1.9f}}},
                    {4, 2, 0, {{2, 13}}},
                    {7, 2, 0, {{0, 5.8f}, {2, 9.5f}}},
                    {14, 2, 0},
                    {3, 1, 3, {{2, 6.8f}}},
                    {6, 3, 0, {{0, 0.2f}, {1, 0.35f}}},
                    {1, 3, 4, {{0, 2.7f}}},
                    {2, 4, 0, {{0, 10}}},
                    {14, 4, 0}}),
       {1, 4},
       {{"2", "*", 1}, {"4", "*", 1}, {"-3", "4", 1}, {"*", "-2", 1}, {"1", "2", 0}}},
      {"amplifier and a delayed T block feeding two drivers",
       with_ground({{15, -1, 1},
                    {21, 1, 2, {{0, 2}, {1, 1}, {2, 0.2f}}},
                    {14, 2, 0},
                    {27, 1, 3, {{0, 1.5f}, {1, 1}, {2, 0.1f}, {3, 15}, {11, 0.3f}, {12, 0}}},
                    {1, 3, 4, {{0, 1}}},
                    {14, 4, 0}}),
       {0, 3},
       {{"2", "*", 1}, {"4", "-3", 1}, {"-4", "*", 1}}},
      {"filter module into a tweeter",
       with_ground(
           {{15, -1, 1},
            {29,
             1,
             2,
             {{1, 1000}, {2, 0.0001f}, {3, 1}, {4, 1}, {6, 2500}, {11, 0.2f}, {12, 0}, {13, -3}}},
            {14, 2, 0}}),
       {4},
       {{"2", "*", 1}, {"-2", "1", 1}}},
  };
}

class SystemNetworkReference : public SolverTest,
                               public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(SystemNetworkReference, EverySlotAtEveryGridPointWithinTolerance) {
  const NetworkCase& c = GetParam();
  PlaceParts(c.parts);
  size_t d = 0;
  for (int32_t e = 0; e < CadElementCount; e++)
    if (CadElements[e]->type == kCadDriver) CadElements[e]->driver_kind = c.driver_kinds[d++];
  FillMotional(*CurrentDriverRecord, ModelOfKind(0));
  for (int32_t k = 1; k <= kDriverSlotCount; k++)
    FillMotional(*DriverSlotRecords[k - 1], ModelOfKind(k));
  for (size_t s = 0; s < c.slots.size(); s++) {
    SetTrace(int32_t(s), c.slots[s].from, c.slots[s].to);
    SystemDriverSlots.on_flags[s] = c.slots[s].on;
  }
  PrecomputeSuperElements();
  for (int32_t e = 0; e < CadElementCount;
       e++)  // the T block's stored transfer counts by magnitude
    if (CadElements[e]->type == kCadSuperComponent)
      for (int32_t i = 0; i < kGridPoints; i++) {
        CadValueRecords[e]->transfer_real[i] = 1.0f;
        CadValueRecords[e]->transfer_imag[i] = 0.0f;
      }
  ASSERT_EQ(PrepareSystemNetwork(), 0);
  for (int32_t i = 0; i < kGridPoints; i++) {
    ASSERT_EQ(SolveNetworkAtGridPoint(i), kBinSolved) << "point " << i;
    const double f = FrequencyGrid[i];
    const std::vector<Cd> v =
        ReferenceWithDrivers(c.parts, c.driver_kinds, f, kSystemSourceResistance).Solve();
    for (size_t s = 0; s < c.slots.size(); s++) {
      const ComplexPair got = SlotTraceVoltage(int32_t(s) + 1);
      const Cd want = SlotOfReference(c.slots[s], v);
      if (c.slots[s].on != 1) {
        ASSERT_EQ(got.re, 0.0f);
        ASSERT_EQ(got.im, 0.0f);
        continue;
      }
      const Cd g(got.re, got.im);
      ASSERT_NEAR(Db(g), Db(want), 0.01) << c.name << " slot " << s + 1 << " at " << f << " Hz";
      ASSERT_LT(PhaseDifference(g, want), 0.1) << c.name << " slot " << s + 1 << " at " << f;
    }
  }
  EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Networks, SystemNetworkReference, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

using SystemNetwork = SolverTest;

// One resistor across the input: the input's real source behind each caller's resistance.
TEST_F(SystemNetwork, EachCallerDrivesItsInputSource) {
  struct Case {
    SystemNetworkUse use;
    float zs;
    double want;
  };
  const Case cases[] = {{SystemNetworkUse::Response, 0.0f, 8.0 / 8.001},
                        {SystemNetworkUse::AnsiAverages, 0.0f, 8.0 / 8.00001},
                        {SystemNetworkUse::InputImpedance, 600.0f, 8.0 / 608.0},
                        {SystemNetworkUse::InputImpedance, 0.001f, 8.0 / 8.001}};
  for (const Case& c : cases) {
    ClearCad();
    AddInput(1);
    AddR(1, 0, 8);
    AddGround(0);
    SetTrace(0, "1");
    ASSERT_EQ(PrepareSystemNetwork(c.use, c.zs), 0);
    for (const int32_t i : {0, 400, 749}) {
      ASSERT_EQ(SolveNetworkAtGridPoint(i), kBinSolved);
      const ComplexPair v = SlotTraceVoltage(1);
      EXPECT_NEAR(v.re, c.want, 1e-6) << int(c.use);
      EXPECT_NEAR(v.im, 0.0, 1e-6);
    }
  }
  EXPECT_NEAR(8.0 / 8.001, 0.999875, 1e-6);
  EXPECT_EQ(SlotTraceVoltage(0).re, 0.0f);
  EXPECT_EQ(SlotTraceVoltage(11).re, 0.0f);
}

// The variable R and L load only the input impedance's network; the others refuse them, and a
// network beyond the workspace is refused by every caller; a refusal builds nothing.
TEST_F(SystemNetwork, RefusalsShowTheirWarningAndBuildNothing) {
  struct Case {
    const char* name;
    std::function<void()> build;
    SystemNetworkUse use;
    const char* message;  // null: builds
  };
  const Case cases[] = {
      {"variable R",
       [] {
         AddElement(kCadVariableResistorH, 1, 0, {{0, 8}, {1, 0.1f}});
       },
       SystemNetworkUse::Response, kSystemVariableElementsRefused},
      {"variable L",
       [] {
         AddElement(kCadVariableInductorH, 1, 0, {{0, 8}, {1, 0.1f}});
       },
       SystemNetworkUse::AnsiAverages, kSystemVariableElementsRefused},
      {"variable R as a load",
       [] {
         AddElement(kCadVariableResistorH, 1, 0, {{0, 8}, {1, 0.1f}});
       },
       SystemNetworkUse::InputImpedance, nullptr},
      {"beyond the workspace",
       [] {
         for (int32_t n = 1; n < 254; n++) AddR(n, n + 1, 1);
       },
       SystemNetworkUse::Response, kSystemNetworkTooLarge},
  };
  for (const Case& c : cases) {
    ClearCad();
    CadNodeCount = 0;
    plat::ClearMessageBoxRecord();
    AddInput(1);
    AddR(1, 0, 8);
    AddGround(0);
    c.build();
    const uint32_t builds = ActiveNetwork.build_count;
    if (c.message == nullptr) {
      EXPECT_EQ(PrepareSystemNetwork(c.use), 0) << c.name;
      EXPECT_TRUE(Messages().empty()) << c.name;
      continue;
    }
    EXPECT_EQ(PrepareSystemNetwork(c.use), 1) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(ActiveNetwork.build_count, builds) << c.name;
  }
}

// The last driver element decides whether the driver slot records are in use.
TEST_F(SystemNetwork, DriverRecordsInUseFollowTheLastDriverElement) {
  struct Case {
    std::vector<int32_t> kinds;
    int32_t want;
  };
  const Case cases[] = {{{}, 0}, {{3}, 1}, {{3, 0}, 0}, {{0, 5}, 1}};
  for (const Case& c : cases) {
    ClearCad();
    AddInput(1);
    AddR(1, 0, 8);
    AddGround(0);
    for (const int32_t kind : c.kinds) {
      const int32_t e = AddElement(kCadDriver, 1, 0);
      CadElements[e]->driver_kind = kind;
    }
    for (int32_t k = 0; k <= kDriverSlotCount; k++)
      FillMotional(k == 0 ? *CurrentDriverRecord : *DriverSlotRecords[k - 1], kWoofer);
    ASSERT_EQ(PrepareSystemNetwork(), 0);
    ASSERT_EQ(SolveNetworkAtGridPoint(10), kBinSolved);
    EXPECT_EQ(DriverRecordsInUse(), c.want) << c.kinds.size();
  }
}

}  // namespace
}  // namespace kv::solver_test
