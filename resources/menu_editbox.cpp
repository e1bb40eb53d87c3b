// The main menu "EditBox" as a table: popups in bar order, each item's text
// and command id; separators have id 0.
#include "resources/menu_editbox.h"

#include <array>

#include "resources/command_ids.h"

namespace kv {
namespace menu_editbox {

using plat::MenuItemDef;
// A separator is marked by its flag. Its id alone would not do, since a popup entry carries id 0
// too. It has no text and no children.
constexpr MenuItemDef Sep() {
  return MenuItemDef{"", cmd::kSeparator, plat::kMenuSeparator, {}};
}
// A leaf entry has no flags and an empty child list, so its id is the only thing that tells a
// command handler which item was chosen. Being constexpr, it lets the tables below be built at
// compile time, with nothing to initialise at start-up.
constexpr MenuItemDef Item(const char* text, int32_t id) {
  return MenuItemDef{text, id, 0, {}};
}

// One item per line, in menu order.
// clang-format off
constexpr std::array kFile = {
    Item("New", cmd::kNew),
    Sep(),
    Item("Open Driver File", cmd::kOpenDriverFile),
    Item("Save Driver File", cmd::kSaveDriverFile),
    Sep(),
    Item("New Project", cmd::kNewProject),
    Item("Open Project 1", cmd::kOpenProject1),
    Item("Open Project 2", cmd::kOpenProject2),
    Item("Open Project 3", cmd::kOpenProject3),
    Item("Save Active Project", cmd::kSaveActiveProject),
    Sep(),
    Item("Print", cmd::kPrint),
    Item("Print Driver", cmd::kPrintDriver),
    Item("Print Project Drivers", cmd::kPrintProjectDrivers),
    Item("Print Schematic", cmd::kPrintSchematic),
    Item("Print Parts List", cmd::kPrintPartsList),
    Sep(),
    Item("Exit", cmd::kExit),
    Sep(),
    Item("About", cmd::kAbout),
    Sep(),
    Item("Copy To Clipboard (Selected Area)", cmd::kCopySelectedArea),
    Item("Copy To Clipboard (Screen)", cmd::kCopyScreen),
    Sep(),
    Item("Preferences", cmd::kPreferences),
    Item("Restore Defaults", cmd::kRestoreDefaults),
    Sep(),
    Item("Last Driver File", cmd::kLastDriverFile),
    Item("Last Project File", cmd::kLastProjectFile),
};

// The element count is deduced from the list, so a line can be added or removed without touching a
// number. The text in square brackets is part of what the user reads. The SPL/Phase exports differ
// only in such wording and must each keep their own id.
constexpr std::array kImportExport = {
    Item("Import IMP SPL, Z [Ref=0dB]", cmd::kImportImp),
    Item("Import LMS SPL, Z, TS [Ref=SPLdB]", cmd::kImportLms),
    Item("Import LAUD SPL, Z", cmd::kImportLaud),
    Item("Import CLIO SPL, Z, TS", cmd::kImportClio),
    Item("Import MLSSA SPL, Z", cmd::kImportMlssa),
    Item("Import DAAS SPL, Z, TS", cmd::kImportDaas),
    Sep(),
    Item("Import CLIO Directivity Data", cmd::kImportClioDirectivity),
    Item("Export Mervane Directivity Data", cmd::kExportDirectivity),
    Item("Import Balloon Data", cmd::kImportBalloon),
    Sep(),
    Item("Export SPL/Phase At SPL dB [ASCII/Text file]", cmd::kExportSplPhase),
    Item("Export Impedance/Phase [ASCII/Text file]", cmd::kExportImpedancePhase),
    Item("Export SPL/Phase At 0.0dB [Target/Text file]", cmd::kExportTarget),
    Item("Export A/B SPL/Phase At 0.0dB [Target/Text file]", cmd::kExportAbTarget),
    Sep(),
    Item("Save Wavelet File", cmd::kSaveWaveletFile),
    Item("Open Wavelet File", cmd::kOpenWaveletFile),
};

// Each "Show ... Data" item has an id of its own, so the handler learns the driver kind from the
// command and needs no further argument.
constexpr std::array kDriverTools = {
    Item("Driver Editor", cmd::kDriverEditor),
    Sep(),
    Item("Edit Driver Notes", cmd::kEditDriverNotes),
    Sep(),
    Item("Show Woofer Data", cmd::kShowWooferData),
    Item("Show Upper Bass Data", cmd::kShowUpperBassData),
    Item("Show Midrange Data", cmd::kShowMidrangeData),
    Item("Show Tweeter Data", cmd::kShowTweeterData),
    Item("Show Super Tweeter Data", cmd::kShowSuperTweeterData),
    Item("Show Default Driver Data", cmd::kShowDefaultDriverData),
};

// "Enclosure Design " and "Enclosure Optimization " end in a blank.
constexpr std::array kEnclosureTools = {
    Item("Enclosure Design ", cmd::kEnclosureDesign),
    Item("Enclosure Optimization ", cmd::kEnclosureOptimization),
    Sep(),
    Item("Front Baffle Design / Diffraction", cmd::kFrontBaffleDesign),
    Sep(),
    Item("Rectangular Box", cmd::kRectangularBox),
    Item("Vent/PR Dimensions/Box FEM", cmd::kVentDimensions),
    Item("Power Compression/Rgen", cmd::kPowerCompression),
    Item("Enclosure Shapes", cmd::kEnclosureShapes),
    Item("Non-Linear Motor", cmd::kNonLinearMotor),
    Item("Total Harmonic Distortion, THD", cmd::kTotalHarmonicDistortion),
    Sep(),
    Item("Scale Resolution + Pin", cmd::kScaleResolution),
    Item("Pen Colours", cmd::kPenColours),
};

// This popup must stay at position 4 of the bar, where kCrossoverDesignMenuIndex expects it. Its
// "Frequency/Time Domain" item reads the same as one in the system tools but sends a different
// command, so items can be told apart by id and not by text.
constexpr std::array kCrossoverDesign = {
    Item("CAD Schematic Editor", cmd::kCadSchematicEditor),
    Item("Frequency/Time Domain", cmd::kCadFrequencyTimeDomain),
    Item("Filter/Crossover Optimizer", cmd::kCrossoverOptimizer),
    Sep(),
    Item("Digital Filter (DF)", cmd::kDigitalFilter),
    Item("Digital Equalizer (DE)", cmd::kDigitalEqualizer),
    Sep(),
    Item("Plotting Scale Resolution", cmd::kPlottingScaleResolution),
    Sep(),
    Item("Make Project 1 Active", cmd::kMakeProject1Active),
    Item("Make Project 2 Active", cmd::kMakeProject2Active),
    Item("Make Project 3 Active", cmd::kMakeProject3Active),
};

// The separators split the list into groups and count as entries, so an item's position in the
// popup includes them: "Built-in Filter" is at position 3, after two items and one separator.
constexpr std::array kCrossoverTools = {
    Item("Clear CAD", cmd::kClearCad),
    Item("Clear All Data", cmd::kClearAllData),
    Sep(),
    Item("Built-in Filter", cmd::kBuiltInFilter),
    Item("Built-in Crossover", cmd::kBuiltInCrossover),
    Sep(),
    Item("Resistive L-Pad", cmd::kResistiveLPad),
    Item("Zobel Network", cmd::kZobelNetwork),
    Item("Parallel Notch", cmd::kParallelNotch),
    Item("Bump Compensation", cmd::kBumpCompensation),
    Item("Lattice Network", cmd::kLatticeNetwork),
    Item("TP 2-Way Block", cmd::kTwoWayBlock),
    Sep(),
    Item("Use E-12 Series", cmd::kUseE12Series),
    Item("Use E-24 Series", cmd::kUseE24Series),
    Sep(),
    Item("DCX2496 Defaults", cmd::kDcx2496Defaults),
    Item("Synch DCX2496 to MC", cmd::kSyncDcx2496),
    Sep(),
    Item("Save Circuit", cmd::kSaveCircuit),
    Item("Load Circuit", cmd::kLoadCircuit),
};

// "Frequency/Time Domain" here sends kSystemFrequencyTimeDomain, not the CAD command of the same
// text.
constexpr std::array kSystemTools = {
    Item("Front Panel Layout", cmd::kFrontPanelLayout),
    Item("System Polar Plots", cmd::kSystemPolarPlots),
    Item("Frequency/Time Domain", cmd::kSystemFrequencyTimeDomain),
    Item("System Optimizer", cmd::kSystemOptimizer),
    Sep(),
    Item("Edit Project Notes", cmd::kEditProjectNotes),
};

// The DEL and FEM entries each have their own open and save commands, separate from the room file
// commands in the DSP tools.
constexpr std::array kRoomAcoustics = {
    Item("Room Image Method", cmd::kRoomImageMethod),
    Sep(),
    Item("Room/House DEL 3D", cmd::kRoomDel3d),
    Item("Open DEL File", cmd::kOpenDelFile),
    Item("Save DEL File", cmd::kSaveDelFile),
    Sep(),
    Item("Room/Car FEM 3D", cmd::kRoomFem3d),
    Item("Open FEM File", cmd::kOpenFemFile),
    Item("Save FEM File", cmd::kSaveFemFile),
};

// The two non-linear parameter screens share their wording up to the numeral, so swapping their
// ids would open the wrong screen without any visible sign in the menu.
constexpr std::array kMervane = {
    Item("Measurement Systems", cmd::kMeasurementSystems),
    Sep(),
    Item("Spectrum Analyser", cmd::kSpectrumAnalyser),
    Item("2-Channel CRO", cmd::kTwoChannelCro),
    Sep(),
    Item("Non-linear Parameters I", cmd::kNonLinearParameters1),
    Item("Non-linear Parameters II", cmd::kNonLinearParameters2),
    Sep(),
    Item("Analog - THD,IMD", cmd::kAnalogThdImd),
    Item("Analog - Non-Coherence", cmd::kAnalogNonCoherence),
    Sep(),
    Item("Minimum Phase", cmd::kMinimumPhase),
};

// Even a single item is kept as an array, because Popup takes a span over a table.
constexpr std::array kUserHelp = {
    Item("Kelvanora Help", cmd::kKelvanoraHelp),
};

// This table becomes the last popup of the bar, so adding to it moves no other popup.
constexpr std::array kDspTools = {
    Item("System Phase Linearizer", cmd::kSystemPhaseLinearizer),
    Item("Bass Processor", cmd::kBassProcessor),
    Item("Advanced System Phase Linearizer", cmd::kAdvancedPhaseLinearizer),
    Sep(),
    Item("Digital Room Correction", cmd::kDigitalRoomCorrection),
    Item("Open Room File", cmd::kOpenRoomFile),
    Item("Save Room File", cmd::kSaveRoomFile),
};

// clang-format on

constexpr MenuItemDef Popup(const char* text, std::span<const MenuItemDef> items) {
  // The entry only refers to the items and does not copy them, so the array passed in must outlive
  // the menu. The tables above do, being constants at namespace scope. Id and flags stay 0; what
  // makes the entry a popup is its non-empty item list.
  return MenuItemDef{text, 0, 0, items};
}

// The order is fixed by the header: "File" has to be at index 0 and "Crossover Design" at index 4.
// A popup inserted before the latter would move it to 5 while kCrossoverDesignMenuIndex still said
// 4. The size is given explicitly, so one popup too many does not compile, but one too few would
// leave an empty entry at the end. Change kEditBoxPopupCount together with this list.
constexpr std::array<MenuItemDef, kEditBoxPopupCount> kBar = {
    Popup("File", kFile),
    Popup("Import/Export Data", kImportExport),
    Popup("Driver Tools", kDriverTools),
    Popup("Enclosure Tools", kEnclosureTools),
    Popup("Crossover Design", kCrossoverDesign),
    Popup("Crossover Tools", kCrossoverTools),
    Popup("System Tools", kSystemTools),
    Popup("Room/Car Acoustics", kRoomAcoustics),
    Popup("Mervane", kMervane),
    Popup("User Help", kUserHelp),
    Popup("DSP Tools", kDspTools),
};

// The inner namespace keeps short names such as kFile and Item from clashing with others in kv.
constexpr plat::MenuDef kEditBox{"EditBox", kBar};

}  // namespace menu_editbox

// Hands out the compile-time constant itself, so the call builds nothing, can be made at any time,
// even during static initialisation, and returns a reference valid for the whole run.
const plat::MenuDef& EditBoxMenu() {
  return menu_editbox::kEditBox;
}

}  // namespace kv
