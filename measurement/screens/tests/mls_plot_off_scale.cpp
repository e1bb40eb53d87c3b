// The MLS plot draws its curves on the scales it shares with the crossover plot, so a scale
// kept from there (1 dB per division) can put a measurement wholly off the plot, where it is
// drawn as a line along the frame's edge. The plot then says which curve lies off and on which
// side; a curve with any point inside the frame, however steep, draws no note.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crossover/plots/cad_scales.h"
#include "measurement/processing/curve_slots.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/mls_spl_conversion.h"
#include "measurement/screens/frequency_plot_mapping.h"
#include "measurement/screens/frequency_plot_painter.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

class MlsOffScaleNote : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocateGlobalBuffers(), 0);
    InitPreferenceWorkingValues();
    CreateSharedGdiObjects();
    TabPlotArea[kWinMlsFrequencyDomain] = {830, 600};
    ClearMeasuredCurves();
    MlsSettings = MlsAcquisitionSettings{};
    MlsSettings.showGroupDelay = 1;
    LastResultKind = 1;
  }
  void TearDown() override {
    DeleteSharedGdiObjects();
    FreeGlobalBuffers();
  }
  static void SetScale(int32_t which, const char* text) {
    CopyFieldText(WorkingDesign.cad_scale_texts[which], sizeof WorkingDesign.cad_scale_texts[which],
                  text);
  }
  // Slot `slot` shown, its 750 values from `value(j)`.
  template <class Value>
  static void Put(int32_t slot, Value value) {
    float* r = CurveSlot(slot);
    for (int32_t j = 0; j < 750; ++j) r[j] = float(value(j));
    r[kShownWord] = 1.0f;
    PutPenWords(r + 751, PenEntry{10, 200, 30, 1, 1});
  }
  // The notes a paint of `page` writes about curves off the scale, each inside the frame.
  static std::vector<std::string> Notes(int32_t page) {
    plat::Image image(850, 640, plat::Rgb(158, 194, 216));
    auto dc = plat::MakeImageDc(image);
    std::vector<plat::Dc::TracedText> traced;
    plat::Dc::TraceTexts(&traced);
    PaintFrequencyDomainPlot(*dc, page);
    plat::Dc::TraceTexts(nullptr);
    std::vector<std::string> notes;
    for (const auto& t : traced)
      if (t.text.find("Off Scale") != std::string::npos) {
        notes.push_back(t.text);
        // Inside the frame (x 59 to W - 19, y 18 to H - 20).
        EXPECT_GE(t.cell.left, 60) << t.text;
        EXPECT_LE(t.cell.right, 830 - 20) << t.text;
        EXPECT_LE(t.cell.bottom, 600 - 20) << t.text;
      }
    return notes;
  }
};

// On 18 divisions of 1 dB from 97 dB at the top, the SPL scale shows 79 to 97 dB (levels are
// kept re 90 dB: -11 to +7). Each row: the scales, the curves put, the note expected.
TEST_F(MlsOffScaleNote, ACurveWhollyOffItsScaleIsSaid) {
  const std::string rescale = "): Right Click For Scales";
  struct Case {
    const char* what;
    const char* dbPerDivision;
    int32_t page;
    void (*put)();
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"70 dB at 1 dB/div", "1", kMlsPageSplPhaseGd, [] { Put(0, [](int32_t) { return -20.0; }); },
       {"Curve Off Scale (SPL Below" + rescale}},
      {"70 dB at 5 dB/div", "5", kMlsPageSplPhaseGd, [] { Put(0, [](int32_t) { return -20.0; }); },
       {}},
      // 110 dB up to a 48 kHz measurement's Nyquist (point 600 here), its floor above: no point
      // inside, most above.
      {"110 dB, the floor above Nyquist", "1", kMlsPageSplPhaseGd,
       [] { Put(0, [](int32_t j) { return j < 600 ? 20.0 : -216.99; }); },
       {"Curve Off Scale (SPL Above" + rescale}},
      {"a ramp across the plot", "1", kMlsPageSplPhaseGd,
       [] { Put(0, [](int32_t j) { return -40.0 + 0.1 * j; }); }, {}},
      {"two curves below", "1", kMlsPageSplPhaseGd,
       [] {
         Put(0, [](int32_t) { return -20.0; });
         Put(1, [](int32_t) { return -30.0; });
       },
       {"2 Curves Off Scale (SPL Below" + rescale}},
      {"group delay of 50 ms at 1 ms/div", "5", kMlsPageSplPhaseGd,
       [] { Put(125, [](int32_t) { return 50.0; }); },
       {"Curve Off Scale (Group Delay Above" + rescale}},
      {"group delay of -50 ms at 1 ms/div", "5", kMlsPageSplPhaseGd,
       [] { Put(125, [](int32_t) { return -50.0; }); },
       {"Curve Off Scale (Group Delay Below" + rescale}},
      {"500 ohm at 10 ohm/div", "5", kMlsPageZinPhase,
       [] { Put(30, [](int32_t) { return 500.0; }); },
       {"Curve Off Scale (Impedance Above" + rescale}},
      {"8 ohm at 10 ohm/div", "5", kMlsPageZinPhase, [] { Put(30, [](int32_t) { return 8.0; }); },
       {}},
  };
  for (const Case& c : cases) {
    ClearMeasuredCurves();
    SetScale(kScaleSplResolution, c.dbPerDivision);
    c.put();
    EXPECT_EQ(Notes(c.page), c.notes) << c.what;
  }
}

}  // namespace
}  // namespace kv
