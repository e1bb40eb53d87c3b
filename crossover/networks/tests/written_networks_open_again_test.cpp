// Every network the program builds can be saved and opened again: each generator of the filter
// and crossover selectors (every alignment and type, with the start-up design texts and with
// the ends of the ranges their edits accept), the dialogs' networks (transient-perfect block,
// Linkwitz transformer, active time delay, both lattices) are pasted into the schematic; the
// pasted values lie inside the element ranges the file readers hold them to, and the schematic
// written as a circuit file and as a driver file comes back byte for byte. A generator whose
// inputs would give a part no file can hold refuses, naming the element, and pastes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "crossover/networks/crossover_generators.h"
#include "crossover/networks/crossover_selector.h"
#include "crossover/networks/filter_gen_blocks.h"
#include "crossover/networks/filter_inputs.h"
#include "crossover/networks/filter_selector.h"
#include "crossover/networks/tests/template_test_support.h"
#include "crossover/schematic/cad_group_ops.h"
#include "crossover/schematic/filter_codes.h"
#include "crossover/schematic/network_calculators.h"
#include "crossover/solver/circuit_file.h"
#include "crossover/solver/e_series.h"
#include "data/driver_file.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/component_value_ranges.h"
#include "resources/dialog_filter_blocks.h"
#include "store/cad_store.h"

namespace kv::built_networks_test {

using solver_test::GeneratorTest;

// The selector's design texts: fH, fL, R(load), Ro, Co, Qo, Go.
struct DesignTexts {
  const char* name;
  const char* f_high;
  const char* f_low;
  const char* load;
  const char* ro;
  const char* co;
  const char* qo;
  const char* go;
};

// The start-up texts, and each end of the ranges the selector's edits accept (a cut-off or a load
// of 0 is "not given", so the lowest is the least other than 0: 0.1 Hz and 0.001 ohm).
const DesignTexts kDesignTexts[] = {
    {"StartUp", "500.0", "5000.0", "8.0", "20000.0", "0.02", "0.333", "1.420"},
    {"Lowest", "0.1", "0.2", "0.001", "1", "1e-6", "0.01", "0"},
    {"Highest", "98686.91", "98686.91", "1000", "1e9", "1e6", "100", "1000"},
    {"LowBand", "5", "10", "1000", "1e9", "1e6", "0.01", "1000"},
    {"HighBand", "49000", "98686.91", "0.001", "1", "1e-6", "100", "0"},
};

const DesignTexts& DesignRow(const char* name) {
  for (const DesignTexts& t : kDesignTexts)
    if (std::string(t.name) == name) return t;
  return kDesignTexts[0];
}

std::string Shown() {
  std::string text;
  for (const std::string& t : plat::ShownMessageTexts()) text += t + " | ";
  return text;
}

class BuiltNetworks : public GeneratorTest {
 protected:
  void SetUp() override {
    GeneratorTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("kv_reopen_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    SetDefaultTpCrossoverParameters();
    LinkwitzTransformerFigures = {};
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  static void UseTexts(const DesignTexts& t) {
    CopyFieldText(FilterHighPassText, t.f_high);
    CopyFieldText(FilterLowPassText, t.f_low);
    CopyFieldText(FilterLoadText, t.load);
    CopyFieldText(FilterRoText, t.ro);
    CopyFieldText(FilterCoText, t.co);
    CopyFieldText(FilterQoText, t.qo);
    CopyFieldText(FilterGoText, t.go);
    ConvertFilterDesignTexts();
  }

  // Runs `build` on an empty schematic and paste buffer. Either it leaves a network to paste
  // whose values lie in their ranges (with `files`, pasted into the schematic, which travels
  // through both files unchanged), or nothing. Returns whether a network was left to paste.
  template <typename Build>
  bool BuildAndReopen(Build build, bool files = true) {
    // The schematic is emptied after each paste; a template read fills the buffer whole.
    CadPasteBuffer.element_count = 0;
    CadPasteBuffer.wire_count = 0;
    plat::ClearMessageBoxRecord();
    build();
    if (CadPasteBuffer.element_count == 0) return false;
    EXPECT_EQ(CheckComponentValues(CadPasteBuffer.elements, CadPasteBuffer.element_count,
                                   CadPasteBuffer.values),
              "")
        << Shown();
    if (!files) return true;  // the paste moves and joins the parts, their values stay
    CommitCadPaste(100, 100);
    Reopen();
    ClearCad();
    CadNodeCount = 0;
    return true;
  }

  // The working schematic written as a circuit file and as a driver file, each read back into
  // an emptied schematic: the circuit image afterwards is the one before, byte for byte.
  void Reopen() {
    auto before = std::make_unique<CircuitImage>();
    PackCircuitFileImage(*before);
    const std::string cir = (folder_ / "built.cir").string();
    const std::string wfr = (folder_ / "built.wfr").string();
    ASSERT_EQ(WriteCircuitFile(nullptr, cir.c_str()), 1);
    ASSERT_EQ(SaveDriverFile(nullptr, wfr.c_str()), 1);
    for (const std::string& path : {cir, wfr}) {
      SCOPED_TRACE(path);
      ClearCad();
      CadNodeCount = 0;
      plat::ClearMessageBoxRecord();
      const int32_t read = path == cir ? ReadCircuitFile(nullptr, path.c_str())
                                       : OpenDriverFile(nullptr, path.c_str());
      ASSERT_EQ(read, 1) << Shown();
      auto after = std::make_unique<CircuitImage>();
      PackCircuitFileImage(*after);
      EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof(CircuitImage)), 0);
    }
  }

  std::filesystem::path folder_;
};

// The alignments of the filter selector that build without a dialog of their own.
const int32_t kPlainFilterAlignments[] = {
    kAlignAllPass,          kAlignBessel,          kAlignBullock,         kAlignButterworth,
    kAlignLinkwitz,         kAlignButterworthType, kAlignBesselType,      kAlignButterworthQoFo,
    kAlignQBoost,           kAlignBiquadBandPass,  kAlignBiquadLowPass,   kAlignBiquadHighPass,
    kAlignNotched,          kAlignShelvingLowPass, kAlignShelvingHighPass};

TEST_F(BuiltNetworks, EveryFilterOfTheSelectorOpensAgain) {
  int32_t pasted = 0;
  std::set<int32_t> reopened;  // alignments whose network went through the files
  for (const DesignTexts& texts : kDesignTexts)
    for (const int32_t alignment : kPlainFilterAlignments)
      for (int32_t type = 0; type < kFilterTypeCount; ++type) {
        SCOPED_TRACE(std::string(texts.name) + " " + kFilterAlignmentTexts[alignment] + " / " +
                     kFilterTypeTexts[type]);
        UseTexts(texts);
        FilterAlignment = alignment;
        FilterType = type;
        // The first network of each alignment goes through the files; every other one is held
        // to the ranges the readers check.
        const bool files = reopened.insert(alignment).second;
        const bool built = BuildAndReopen([] { RunFilterAlignment(nullptr, false); }, files);
        if (!built && files) reopened.erase(alignment);
        pasted += built;
      }
  EXPECT_GT(pasted, 0);
}

// The crossover selector's frequencies ("First F3dB" .. "Forth F3dB") and way loads, with the
// filter selector's R(load), Ro, Co and ratio.
struct CrossoverTexts {
  const char* name;
  const char* f[4];
  const char* rl;
  const char* design;  // the row of kDesignTexts for R(load), Ro, Co and the ratio
};

const CrossoverTexts kCrossoverTexts[] = {
    {"StartUp", {"30.0", "300.0", "3000.0", "30000.0"}, "8.0", "StartUp"},
    {"Lowest", {"0.1", "0.2", "0.4", "0.8"}, "0.001", "Lowest"},
    {"Highest", {"98686.91", "98686.91", "98686.91", "98686.91"}, "1000", "Highest"},
    {"Spread", {"5", "500", "5000", "98686.91"}, "1000", "LowBand"},
    {"LowLoad", {"5", "50", "500", "98686.91"}, "0.001", "HighBand"},
};

TEST_F(BuiltNetworks, EveryCrossoverOfTheSelectorOpensAgain) {
  int32_t pasted = 0;
  std::set<int32_t> reopened;
  for (const CrossoverTexts& texts : kCrossoverTexts)
    for (int32_t alignment = 0; alignment < kCrossoverAlignmentCount; ++alignment)
      for (int32_t configuration = 0; configuration < kCrossoverConfigurationCount;
           ++configuration) {
        SCOPED_TRACE(std::string(texts.name) + " " + kCrossoverAlignmentTexts[alignment] + " / " +
                     kCrossoverConfigurationTexts[configuration]);
        UseTexts(DesignRow(texts.design));
        for (int32_t k = 0; k < 4; ++k) CopyFieldText(CrossoverFrequencyTexts[k], texts.f[k]);
        for (auto& rl : CrossoverLoadTexts) CopyFieldText(rl, texts.rl);
        CrossoverAlignment = alignment;
        CrossoverConfiguration = configuration;
        if (alignment == kXoverTpActive)
          plat::QueueDialogAction([](plat::Hwnd d) { plat::PressButton(d, kTpDone); });
        const bool files = reopened.insert(alignment).second;
        const bool built = BuildAndReopen([] { RunCrossoverAlignment(); }, files);
        if (!built && files) reopened.erase(alignment);
        pasted += built;
      }
  EXPECT_GT(pasted, 0);
}

// A generator asked for a part no file takes back refuses by name and leaves nothing to paste:
// a 4-way active Linkwitz crossover at 5000 Hz on Ro = 1 Gohm needs C = 1 / (2 pi f Ro) =
// 3.1831e-14 F (0.032 pF, below the 0.1-pF floor). With Ro = 1 Mohm the same network is built,
// that capacitor 1000 times larger.
TEST_F(BuiltNetworks, CrossoverAskedForASubPicofaradPartRefusesByName) {
  UseTexts(DesignRow("LowBand"));
  const char* f[4] = {"5", "500", "5000", "98686.91"};
  for (int32_t k = 0; k < 4; ++k) CopyFieldText(CrossoverFrequencyTexts[k], f[k]);
  CrossoverAlignment = kXoverLinkwitz;
  CrossoverConfiguration = 18;  // 4-Way Active, 12dB/oct
  ASSERT_EQ(CrossoverWays(CrossoverConfiguration), 4);
  CadPasteBuffer.element_count = 0;
  EXPECT_EQ(RunCrossoverAlignment(), 1);
  EXPECT_EQ(plat::ShownMessageTexts(),
            std::vector<std::string>{"Element 26 C 3.1831e-08 Out Of Range (1e-07-1e+06 uF)"});
  EXPECT_EQ(CadPasteBuffer.element_count, 0);
  EXPECT_EQ(CadPasteBuffer.wire_count, 0);

  CopyFieldText(FilterRoText, "1e6");
  ConvertFilterDesignTexts();
  plat::ClearMessageBoxRecord();
  EXPECT_TRUE(BuildAndReopen([] { EXPECT_EQ(RunCrossoverAlignment(), 0); })) << Shown();
  EXPECT_TRUE(plat::ShownMessageTexts().empty()) << Shown();
}

// The networks the filter selector builds through a dialog of their own: the transient-perfect
// block and the Linkwitz transformer from their examples, the active time delay from each row
// of design texts, the lattices from the calculator's figures at the ends of their ranges.
TEST_F(BuiltNetworks, EveryDialogNetworkOfTheSelectorOpensAgain) {
  FilterAlignment = kAlignTpActive;
  EXPECT_TRUE(BuildAndReopen([] {
    plat::QueueDialogAction([](plat::Hwnd d) {
      EXPECT_TRUE(plat::PressButton(d, kTpExample));
      EXPECT_TRUE(plat::PressButton(d, kTpDone));
    });
    RunFilterAlignment(nullptr, false);
  }));
  FilterAlignment = kAlignLinkwitzTransformer;
  EXPECT_TRUE(BuildAndReopen([] {
    plat::QueueDialogAction([](plat::Hwnd d) {
      EXPECT_TRUE(plat::PressButton(d, kLrExample));
      EXPECT_TRUE(plat::PressButton(d, kLrLoadFilter));
    });
    RunFilterAlignment(nullptr, false);
  }));
  FilterAlignment = kAlignActiveTimeDelay;
  for (const DesignTexts& texts : kDesignTexts) {
    SCOPED_TRACE(std::string("time delay ") + texts.name);
    UseTexts(texts);
    EXPECT_TRUE(BuildAndReopen([] { RunFilterAlignment(nullptr, false); })) << Shown();
  }
  struct LatticeFigures {
    const char* rload;
    const char* fo;
    const char* q;
  };
  const LatticeFigures figures[] = {
      {"8.00", "1000.0", "0.708"}, {"1e-6", "1e-6", "0.01"}, {"1000", "98686.91", "100"},
      {"1e-6", "98686.91", "100"}, {"1000", "1e-6", "0.01"}};
  for (const int32_t alignment : {kAlignPassiveLattice1, kAlignPassiveLattice2})
    for (const LatticeFigures& f : figures) {
      SCOPED_TRACE(std::string(kFilterAlignmentTexts[alignment]) + " " + f.rload + " " + f.fo +
                   " " + f.q);
      CopyFieldText(CalculatorInputTexts.re, f.rload);
      CopyFieldText(CalculatorInputTexts.fo, f.fo);
      CopyFieldText(CalculatorInputTexts.q, f.q);
      FilterAlignment = alignment;
      BuildAndReopen([] { RunFilterAlignment(nullptr, false); });
    }
}

// Rounding to the E-12 and E-24 series keeps every value inside its range: the ends of the R,
// L and C ranges and values just inside them (a rounding up past the top decade, or down below
// the floor, would give a schematic no file takes back).
TEST_F(BuiltNetworks, SeriesRoundingOfTheRangeEndsOpensAgain) {
  namespace cv = component_values;
  struct Placed {
    int32_t type;
    int32_t parameter;
    const ComponentValueRange& range;
  };
  const Placed placed[] = {{kCadResistorH, 0, cv::kR}, {kCadSeriesLRH, 1, cv::kL},
                           {kCadCapacitorH, 2, cv::kC}};
  const double factors[] = {1.0, 1.04, 1.3, 0.97, 0.8};  // of the low end, then of the high end
  for (int32_t (*round)() : {RoundComponentsToE12, RoundComponentsToE24})
    for (const bool high : {false, true}) {
      ClearCad();
      CadNodeCount = 2;
      int32_t slot = 0;
      for (const Placed& p : placed)
        for (const double f : factors) {
          if ((f > 1.0) == high && f != 1.0) continue;
          const int32_t x = 40 * slot;
          *CadElements[slot] = {x, 80, x + 40, 80, p.type, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0};
          const double end = high ? p.range.high : p.range.low;
          float* values = CadValueRecords[slot]->parameters;
          values[0] = 8.0f;  // the series resistance of the L-R part
          values[p.parameter] = float(end * f);
          ++slot;
        }
      CadElementCount = slot;
      SCOPED_TRACE(high ? "high ends" : "low ends");
      plat::ClearMessageBoxRecord();
      EXPECT_EQ(round(), 0) << Shown();
      for (int32_t e = 0; e < slot; ++e) {
        const Placed& p = placed[e / (slot / 3)];
        const float v = CadValueRecords[e]->parameters[p.parameter];
        EXPECT_GE(v, float(p.range.low)) << "element " << e + 1;
        EXPECT_LE(v, float(p.range.high)) << "element " << e + 1;
      }
      Reopen();
    }
}

}  // namespace kv::built_networks_test
