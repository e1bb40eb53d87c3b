// Texts longer than the ten characters a settings text keeps, typed key by key into each text
// edit of the MLS and sweep pages: the edit shows every character typed, leaving it refuses the
// text whole ("<name> <text> Too Long (At Most 10 Characters)") and puts back the last accepted
// text, and the settings text never holds the text cut to its first ten characters. A text of
// ten characters is taken as typed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/screens/tests/ess_page_fixture.h"
#include "platform/controls.h"
#include "platform/msgbox.h"

namespace kv::typed_text_lengths_test {
namespace {

constexpr int32_t kTabMls = 0;
constexpr int32_t kTabSweep = 1;

struct Edit {
  int32_t id;
  const char* name;
  const char* (*stored)();  // the settings text the edit writes
  const char* fits;         // ten characters the edit takes
  const char* overlong;     // eleven characters whose value it would take
};

const char* PulseDelay() { return MlsSettings.pulseDelayText; }
const char* Width() { return MlsSettings.windowWidthText; }
const char* Front() { return MlsSettings.frontWindowText; }
const char* AddDb() { return MlsSettings.addDbText; }
const char* PreEmphasis() { return MlsSettings.preEmphasisText; }
const char* Resistor() { return MlsSettings.referenceResistorText; }
const char* Cutoff() { return MlsSettings.filterCutoffText; }
const char* FilterQ() { return MlsSettings.filterQText; }
const char* Slope() { return MlsSettings.filterSlopeText; }
const char* LongWindow() { return MlsSettings.longWindowText; }
const char* ShortWindow() { return MlsSettings.shortWindowText; }
const char* Lead() { return MlsSettings.leadResistanceText; }
const char* Time() { return MlsSettings.windowTimeText; }
const char* HarmonicsAddDb() { return EssSettings.harmonicsAddDbText; }
const char* SweepResistor() { return EssSettings.referenceResistorText; }
const char* SweepLead() { return EssSettings.leadResistanceText; }

const Edit kMlsEdits[] = {
    {10147, "Pulse Delay", PulseDelay, "0.00000001", "0.000000001"},
    {10149, "Window Width", Width, "480.000000", "480.0000000"},
    {10236, "Front Window", Front, "6.00000000", "6.000000000"},
    {10170, "Add dB", AddDb, "1.0000e+02", "1.0000e+002"},
    {10228, "Pre-Emphasis", PreEmphasis, "100.000000", "100.0000000"},
    {10139, "Reference Resistor", Resistor, "180.000000", "180.0000000"},
    {10370, "Filter Cutoff", Cutoff, "80.0000000", "80.00000000"},
    {10371, "Filter Q", FilterQ, "0.70000000", "0.700000000"},
    {10372, "Filter Slope", Slope, "4.00000000", "4.000000000"},
    {10401, "Long Window", LongWindow, "400.000000", "400.0000000"},
    {10402, "Short Window", ShortWindow, "2.00000000", "2.000000000"},
    {10380, "Lead Resistance", Lead, "0.25000000", "0.250000000"},
    {10230, "Window Time", Time, "10.0000000", "10.00000000"},
};

const Edit kSweepEdits[] = {
    {10149, "Window Width", Width, "480.000000", "480.0000000"},
    {10236, "Front Window", Front, "6.00000000", "6.000000000"},
    {10147, "Pulse Delay", PulseDelay, "0.00000001", "0.000000001"},
    {10170, "Add dB", AddDb, "1.0000e+02", "1.0000e+002"},
    {10174, "Add dB", HarmonicsAddDb, "1.0000e+01", "1.0000e+001"},
    {10139, "Reference Resistor", SweepResistor, "180.000000", "180.0000000"},
    {10380, "Lead Resistance", SweepLead, "0.25000000", "0.250000000"},
    {10230, "Window Time", Time, "10.0000000", "10.00000000"},
};

using TypedTextLengths = EssScreenTest;

// Each edit of both pages: the eleven characters typed and left with Tab are refused whole and
// the text before them comes back into the edit and the settings; the ten characters are taken
// as typed.
TEST_F(TypedTextLengths, EveryTextEditRefusesATextLongerThanItsField) {
  OpenEssPage();
  for (const int32_t tab : {kTabMls, kTabSweep}) {
    ASSERT_NO_FATAL_FAILURE(ShowTab(tab));
    const std::span<const Edit> edits =
        tab == kTabMls ? std::span<const Edit>(kMlsEdits) : std::span<const Edit>(kSweepEdits);
    for (const Edit& e : edits) {
      SCOPED_TRACE(::testing::Message() << (tab == kTabMls ? "MLS " : "sweep ") << e.name << " "
                                        << e.id);
      const bool time = e.id == 10230;  // typed through others, it sets the width on the way
      const std::string before = plat::GetDlgItemText(page_, e.id);
      const std::string width = MlsSettings.windowWidthText;
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, e.id, e.overlong));
      EXPECT_EQ(plat::GetDlgItemText(page_, e.id), e.overlong);  // every key shown
      if (!time) {
        EXPECT_STRNE(e.stored(), std::string(e.overlong).substr(0, 10).c_str());
      }
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string(e.name) + " " + e.overlong +
                                                     " Too Long (At Most 10 Characters)"});
      EXPECT_EQ(plat::GetDlgItemText(page_, e.id), before);
      EXPECT_EQ(std::string(time ? MlsSettings.windowWidthText : e.stored()),
                time ? width : before);

      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(page_, e.id, e.fits));
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      EXPECT_TRUE(Messages().empty()) << Messages()[0];
      if (!time) {
        EXPECT_EQ(plat::GetDlgItemText(page_, e.id), e.fits);
        EXPECT_STREQ(e.stored(), e.fits);
      }
      // The text before, typed back.
      ASSERT_TRUE(plat::ReplaceText(page_, e.id, before));
      ASSERT_TRUE(plat::PressKey(plat::Key::Tab));
      ASSERT_TRUE(Messages().empty()) << Messages()[0];
    }
  }
}

}  // namespace
}  // namespace kv::typed_text_lengths_test
