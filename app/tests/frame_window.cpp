// The frame window as started: its title and title convention, the menu bar
// "EditBox" with every popup, item text and command id (checked against the
// published command lists), the window list of open child windows appended to
// "File", and the commands that have nothing to do yet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "platform/menu.h"
#include "shell/shared_gdi.h"
#include "shell/window_handles.h"
#include "shell/workspace_groups.h"
#include "store/global_store.h"

namespace kv {
namespace {

using Items = std::vector<std::pair<std::string, int32_t>>;
struct PopupCase {
  std::string text;
  Items items;  // commands in menu order, separators left out
};

// The command lists of the eleven popups, in menu order.
const std::vector<PopupCase> kExpectedMenu = {
    {"File",
     {{"New", 101},
      {"Open Driver File", 102},
      {"Save Driver File", 103},
      {"New Project", 104},
      {"Open Project 1", 105},
      {"Open Project 2", 116},
      {"Open Project 3", 117},
      {"Save Active Project", 106},
      {"Print", 107},
      {"Print Driver", 118},
      {"Print Project Drivers", 119},
      {"Print Schematic", 120},
      {"Print Parts List", 1602},
      {"Exit", 108},
      {"About", 109},
      {"Copy To Clipboard (Selected Area)", 110},
      {"Copy To Clipboard (Screen)", 111},
      {"Preferences", 112},
      {"Restore Defaults", 115},
      {"**", 113},  // "Last Driver File", relabelled with the remembered path
      {"**", 114}}},
    {"Import/Export Data",
     {{"Import IMP SPL, Z [Ref=0dB]", 401},
      {"Import LMS SPL, Z, TS [Ref=SPLdB]", 402},
      {"Import LAUD SPL, Z", 406},
      {"Import CLIO SPL, Z, TS", 403},
      {"Import MLSSA SPL, Z", 404},
      {"Import DAAS SPL, Z, TS", 405},
      {"Import CLIO Directivity Data", 407},
      {"Export Mervane Directivity Data", 408},
      {"Import Balloon Data", 409},
      {"Export SPL/Phase At SPL dB [ASCII/Text file]", 501},
      {"Export Impedance/Phase [ASCII/Text file]", 502},
      {"Export SPL/Phase At 0.0dB [Target/Text file]", 503},
      {"Export A/B SPL/Phase At 0.0dB [Target/Text file]", 506},
      {"Save Wavelet File", 504},
      {"Open Wavelet File", 505}}},
    {"Driver Tools",
     {{"Driver Editor", 201},
      {"Edit Driver Notes", 206},
      {"Show Woofer Data", 207},
      {"Show Upper Bass Data", 208},
      {"Show Midrange Data", 209},
      {"Show Tweeter Data", 210},
      {"Show Super Tweeter Data", 211},
      {"Show Default Driver Data", 212}}},
    {"Enclosure Tools",
     {{"Enclosure Design ", 203},
      {"Enclosure Optimization ", 205},
      {"Front Baffle Design / Diffraction", 306},
      {"Rectangular Box", 601},
      {"Vent/PR Dimensions/Box FEM", 303},
      {"Power Compression/Rgen", 304},
      {"Enclosure Shapes", 305},
      {"Non-Linear Motor", 307},
      {"Total Harmonic Distortion, THD", 308},
      {"Scale Resolution + Pin", 309},
      {"Pen Colours", 310}}},
    {"Crossover Design",
     {{"CAD Schematic Editor", 801},
      {"Frequency/Time Domain", 802},
      {"Filter/Crossover Optimizer", 804},
      {"Digital Filter (DF)", 805},
      {"Digital Equalizer (DE)", 806},
      {"Plotting Scale Resolution", 807},
      {"Make Project 1 Active", 811},
      {"Make Project 2 Active", 812},
      {"Make Project 3 Active", 813}}},
    {"Crossover Tools",
     {{"Clear CAD", 701},
      {"Clear All Data", 702},
      {"Built-in Filter", 703},
      {"Built-in Crossover", 704},
      {"Resistive L-Pad", 705},
      {"Zobel Network", 706},
      {"Parallel Notch", 707},
      {"Bump Compensation", 708},
      {"Lattice Network", 709},
      {"TP 2-Way Block", 711},
      {"Use E-12 Series", 712},
      {"Use E-24 Series", 713},
      {"DCX2496 Defaults", 714},
      {"Synch DCX2496 to MC", 715},
      {"Save Circuit", 716},
      {"Load Circuit", 717}}},
    {"System Tools",
     {{"Front Panel Layout", 901},
      {"System Polar Plots", 904},
      {"Frequency/Time Domain", 905},
      {"System Optimizer", 907},
      {"Edit Project Notes", 908}}},
    {"Room/Car Acoustics",
     {{"Room Image Method", 1001},
      {"Room/House DEL 3D", 1002},
      {"Open DEL File", 1006},
      {"Save DEL File", 1007},
      {"Room/Car FEM 3D", 1003},
      {"Open FEM File", 1008},
      {"Save FEM File", 1009}}},
    {"Mervane",
     {{"Measurement Systems", 1102},
      {"Spectrum Analyser", 1103},
      {"2-Channel CRO", 1104},
      {"Non-linear Parameters I", 1107},
      {"Non-linear Parameters II", 1108},
      {"Analog - THD,IMD", 1109},
      {"Analog - Non-Coherence", 1110},
      {"Minimum Phase", 1111}}},
    {"User Help", {{"Kelvanora Help", 1201}}},
    {"DSP Tools",
     {{"System Phase Linearizer", 1301},
      {"Bass Processor", 1302},
      {"Advanced System Phase Linearizer", 1303},
      {"Digital Room Correction", 1304},
      {"Open Room File", 1305},
      {"Save Room File", 1306}}},
};

bool IsSeparator(const plat::MenuItemInfo& item) {
  return (item.flags & plat::kMenuSeparator) != 0;
}

Items CommandsOf(const plat::MenuItemInfo& popup) {
  Items out;
  for (const plat::MenuItemInfo& item : popup.popup)
    if (!IsSeparator(item)) out.emplace_back(item.text, item.id);
  return out;
}

class FrameWindowTest : public testing::StartedProgram {};

TEST_F(FrameWindowTest, TitleStartsAsTheProgramNameAndFollowsFileCommands) {
  const plat::Hwnd frame = Start();
  ASSERT_TRUE(plat::IsWindow(frame));
  EXPECT_EQ(frame, FrameWindow);
  EXPECT_EQ(plat::GetClassName(frame), "Frame");
  EXPECT_EQ(plat::GetWindowText(frame), "Kelvanora V31.0");

  SetFrameTitleToPath("/home/user/Kelvanora/woofer.WFR");
  EXPECT_EQ(plat::GetWindowText(frame), "Kelvanora V31.0 - /home/user/Kelvanora/woofer.WFR");
  EXPECT_STREQ(FrameTitle, "Kelvanora V31.0 - /home/user/Kelvanora/woofer.WFR");

  // A slot's stored title is shown without becoming the frame's own title.
  ShowFrameTitle("Kelvanora V31.0 - /p/two.HIF");
  EXPECT_EQ(plat::GetWindowText(frame), "Kelvanora V31.0 - /p/two.HIF");
  EXPECT_STREQ(FrameTitle, "Kelvanora V31.0 - /home/user/Kelvanora/woofer.WFR");

  ResetFrameTitle();
  EXPECT_EQ(plat::GetWindowText(frame), "Kelvanora V31.0");
  EXPECT_STREQ(FrameTitle, "Kelvanora V31.0");
}

TEST_F(FrameWindowTest, OverlongPathIsCutToTheTitleBuffer) {
  Start();
  const std::string path = "/" + std::string(3000, 'd') + "/x.WFR";
  SetFrameTitleToPath(path.c_str());
  const std::string title = FrameTitle;
  EXPECT_EQ(title.size(), size_t(kFrameTitleSize - 1));
  EXPECT_EQ(title.rfind("Kelvanora V31.0 - /ddd", 0), 0u);
}

TEST_F(FrameWindowTest, MenuBarHoldsEveryPopupItemAndCommandId) {
  const plat::Hwnd frame = Start();
  ASSERT_NE(plat::GetMenu(frame), nullptr);
  // Without the windows start-up opens, File holds its own items only.
  CloseDriverWorkspace();
  plat::PumpMessages();
  const std::vector<plat::MenuItemInfo> bar = plat::ReadMenu(plat::GetMenu(frame));
  ASSERT_EQ(bar.size(), kExpectedMenu.size());

  std::set<int32_t> ids;
  size_t commandCount = 0;
  for (size_t p = 0; p < bar.size(); ++p) {
    SCOPED_TRACE(kExpectedMenu[p].text);
    EXPECT_EQ(bar[p].text, kExpectedMenu[p].text);
    EXPECT_EQ(CommandsOf(bar[p]), kExpectedMenu[p].items);
    for (const plat::MenuItemInfo& item : bar[p].popup) {
      if (IsSeparator(item)) {
        EXPECT_EQ(item.id, 0);
        continue;
      }
      EXPECT_TRUE(item.popup.empty());
      EXPECT_EQ(item.flags & (plat::kMenuGrayed | plat::kMenuChecked), 0u) << item.text;
      ids.insert(item.id);
      ++commandCount;
    }
  }
  EXPECT_EQ(commandCount, 107u);
  EXPECT_EQ(ids.size(), 107u);  // no identifier twice

  // The popups the shell keeps handles of.
  EXPECT_EQ(plat::ReadMenu(FileMenu).front().text, "New");
  EXPECT_EQ(CommandsOf(plat::MenuItemInfo{"", 0, 0, plat::ReadMenu(CrossoverDesignMenu)}).back(),
            (std::pair<std::string, int32_t>("Make Project 3 Active", 813)));
}

TEST_F(FrameWindowTest, OpenChildWindowsAreListedAtTheEndOfFileFromId40) {
  const plat::Hwnd frame = Start();
  ASSERT_NE(MdiClientWindow, nullptr);
  CloseDriverWorkspace();  // the windows start-up opens
  plat::PumpMessages();
  const plat::Hwnd editor =
      plat::CreateMdiChild(MdiClientWindow, "Child_4", "Driver Editor", 0, 0, 400, 300);
  const plat::Hwnd schematic =
      plat::CreateMdiChild(MdiClientWindow, "Child_8", "CAD Editor", 20, 20, 400, 300);
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(schematic, nullptr);
  plat::PumpMessages();
  // The schematic window puts its scroll offsets into its title.
  const std::string schematicTitle = plat::GetWindowText(schematic);

  std::vector<plat::MenuItemInfo> file = plat::ReadMenu(plat::GetMenu(frame))[0].popup;
  ASSERT_GE(file.size(), 3u);
  const plat::MenuItemInfo& first = file[file.size() - 2];
  const plat::MenuItemInfo& second = file[file.size() - 1];
  EXPECT_TRUE(IsSeparator(file[file.size() - 3]));
  EXPECT_EQ(first.text, "1 Driver Editor");
  EXPECT_EQ(first.id, 40);
  EXPECT_EQ(second.text, "2 " + schematicTitle);
  EXPECT_EQ(second.id, 41);
  // The last file items stay in front of the list.
  EXPECT_EQ(file[file.size() - 4].id, 114);

  // Choosing an entry goes through the frame's command handling on to the
  // default frame procedure, which activates that child.
  ASSERT_TRUE(plat::ChooseMenuItem(frame, 40));
  plat::PumpMessages();
  file = plat::ReadMenu(plat::GetMenu(frame))[0].popup;
  EXPECT_NE(file[file.size() - 2].flags & plat::kMenuChecked, 0u);
  EXPECT_EQ(file[file.size() - 1].flags & plat::kMenuChecked, 0u);

  // A closed child leaves the list.
  plat::DestroyWindow(schematic);
  plat::PumpMessages();
  file = plat::ReadMenu(plat::GetMenu(frame))[0].popup;
  EXPECT_EQ(file.back().text, "1 Driver Editor");
  EXPECT_EQ(file.back().id, 40);
}

TEST_F(FrameWindowTest, CommandsWithoutScreensDoNothing) {
  // Commands that open a screen, print, show a box or change a shell value;
  // each has its own tests. Every other command either has no screen yet or
  // runs a chooser or dialog that the test cancels: it changes nothing.
  // "New" starts afresh on the driver editor, "Last Project File" asks about
  // the drivers' paths of its missing file, and "Make Project n Active"
  // applies the project of that slot.
  const std::set<int32_t> acting = {101,  107, 108, 109, 110, 111,  112,  114,  115,  118, 119, 120,
                                    1602, 201, 203, 205, 207, 208,  209,  210,  211,  212, 306, 310,
                                    409,  701, 702, 712, 713, 714,  715,  801,  802,  804, 805, 806, 811, 812,
                                    813,  901, 904, 905, 907, 1001, 1002, 1003, 1102, 1103, 1104, 1107, 1108, 1109, 1110, 1111, 1201, 1301, 1302, 1303, 1304};
  const plat::Hwnd frame = Start();
  plat::ClearMessageBoxRecord();
  for (const PopupCase& popup : kExpectedMenu) {
    for (const auto& [text, id] : popup.items) {
      if (acting.count(id) != 0) continue;
      SCOPED_TRACE(id);
      // Nothing unsaved, so the loaders ask no last-chance question.
      DataStateFlag = 0;
      plat::ClearMessageBoxRecord();
      std::vector<plat::Hwnd> windows(std::begin(WindowHandleTable), std::end(WindowHandleTable));
      EXPECT_TRUE(plat::ChooseMenuItem(frame, id));
      plat::PumpMessages();
      EXPECT_TRUE(plat::IsWindow(frame));
      EXPECT_TRUE(plat::ShownMessageBoxes().empty());
      EXPECT_FALSE(TeardownDone());
      EXPECT_EQ(plat::GetWindowText(frame), "Kelvanora V31.0");
      EXPECT_EQ(std::vector<plat::Hwnd>(std::begin(WindowHandleTable), std::end(WindowHandleTable)),
                windows)
          << "no window opened or closed";
    }
  }
}

TEST_F(FrameWindowTest, CreationMakesTheSharedDrawingObjects) {
  Start();
  EXPECT_TRUE(SharedGdiObjects.created);
  EXPECT_EQ(SharedGdiObjects.PenBrightBlue3, plat::SolidPen(3, plat::Rgb(0, 0, 255)));
  EXPECT_EQ(BackgroundBrush, plat::SolidBrush(plat::Rgb(158, 194, 216)));
  Stop();
  EXPECT_FALSE(SharedGdiObjects.created);
  EXPECT_EQ(SharedGdiObjects.FontSystem, plat::SystemFont());
}

}  // namespace
}  // namespace kv
