// Command identifiers of the main menu "EditBox": one constant per menu item,
// grouped by popup. The frame dispatches WM_COMMAND-style commands on these;
// separators carry identifier 0 and no command.
#pragma once

#include <cstdint>

namespace kv::cmd {

// Separator items: no command.
constexpr int32_t kSeparator = 0;

// "File"
constexpr int32_t kNew = 101;
// A value has to be unique across all popups, not just within its own, because the command arrives
// as a bare number that does not say which popup it came from.
constexpr int32_t kOpenDriverFile = 102;
constexpr int32_t kSaveDriverFile = 103;
constexpr int32_t kNewProject = 104;
// The three open commands are not consecutive: project 1 is 105, projects 2 and 3 are 116 and 117.
// Adding an index to this constant gives the wrong command, as 105 + 1 is kSaveActiveProject.
constexpr int32_t kOpenProject1 = 105;
constexpr int32_t kSaveActiveProject = 106;
constexpr int32_t kPrint = 107;
constexpr int32_t kExit = 108;
constexpr int32_t kAbout = 109;
constexpr int32_t kCopySelectedArea = 110;
constexpr int32_t kCopyScreen = 111;
constexpr int32_t kPreferences = 112;
constexpr int32_t kLastDriverFile = 113;
constexpr int32_t kLastProjectFile = 114;
constexpr int32_t kRestoreDefaults = 115;
constexpr int32_t kOpenProject2 = 116;
constexpr int32_t kOpenProject3 = 117;
constexpr int32_t kPrintDriver = 118;
constexpr int32_t kPrintProjectDrivers = 119;
constexpr int32_t kPrintSchematic = 120;
// Sits in the "File" popup although its number is far from the 101 to 120 run, so a range test for
// that popup would miss it.
constexpr int32_t kPrintPartsList = 1602;

// "Import/Export Data"
constexpr int32_t kImportImp = 401;
constexpr int32_t kImportLms = 402;
constexpr int32_t kImportClio = 403;
constexpr int32_t kImportMlssa = 404;
constexpr int32_t kImportDaas = 405;
constexpr int32_t kImportLaud = 406;
constexpr int32_t kImportClioDirectivity = 407;
// An export numbered among the imports: the 400s do not mean import, and the popup goes on at 501
// with its other exports.
constexpr int32_t kExportDirectivity = 408;
constexpr int32_t kImportBalloon = 409;
constexpr int32_t kExportSplPhase = 501;
constexpr int32_t kExportImpedancePhase = 502;
constexpr int32_t kExportTarget = 503;
// Save comes before open here, the reverse of the driver file pair, where 102 opens and 103 saves.
constexpr int32_t kSaveWaveletFile = 504;
constexpr int32_t kOpenWaveletFile = 505;
constexpr int32_t kExportAbTarget = 506;

// "Driver Tools"
constexpr int32_t kDriverEditor = 201;
// The numbers jump from 201 to 206 and the "Enclosure Tools" popup uses 203 and 205 in between, so
// a test for 201 to 212 would also catch two commands of that popup.
constexpr int32_t kEditDriverNotes = 206;
constexpr int32_t kShowWooferData = 207;
constexpr int32_t kShowUpperBassData = 208;
constexpr int32_t kShowMidrangeData = 209;
constexpr int32_t kShowTweeterData = 210;
constexpr int32_t kShowSuperTweeterData = 211;
constexpr int32_t kShowDefaultDriverData = 212;

// "Enclosure Tools"
constexpr int32_t kEnclosureDesign = 203;
constexpr int32_t kEnclosureOptimization = 205;
constexpr int32_t kVentDimensions = 303;
constexpr int32_t kPowerCompression = 304;
constexpr int32_t kEnclosureShapes = 305;
constexpr int32_t kFrontBaffleDesign = 306;
constexpr int32_t kNonLinearMotor = 307;
constexpr int32_t kTotalHarmonicDistortion = 308;
constexpr int32_t kScaleResolution = 309;
constexpr int32_t kPenColours = 310;
// The third number block of this popup, after 203 to 205 and 303 to 310; the hundreds digit does
// not identify a popup.
constexpr int32_t kRectangularBox = 601;

// "Crossover Design"
constexpr int32_t kCadSchematicEditor = 801;
constexpr int32_t kCadFrequencyTimeDomain = 802;
constexpr int32_t kCrossoverOptimizer = 804;
constexpr int32_t kDigitalFilter = 805;
constexpr int32_t kDigitalEqualizer = 806;
constexpr int32_t kPlottingScaleResolution = 807;
// These three are consecutive, unlike the open commands: project n, counted from 1, is 810 + n, so
// project 3 gives 813. Keep them so if code computes the identifier.
constexpr int32_t kMakeProject1Active = 811;
constexpr int32_t kMakeProject2Active = 812;
constexpr int32_t kMakeProject3Active = 813;

// "Crossover Tools"
constexpr int32_t kClearCad = 701;
constexpr int32_t kClearAllData = 702;
constexpr int32_t kBuiltInFilter = 703;
constexpr int32_t kBuiltInCrossover = 704;
constexpr int32_t kResistiveLPad = 705;
constexpr int32_t kZobelNetwork = 706;
constexpr int32_t kParallelNotch = 707;
constexpr int32_t kBumpCompensation = 708;
constexpr int32_t kLatticeNetwork = 709;
// 710 is skipped, so a table indexed by identifier minus 701 has a hole at 9.
constexpr int32_t kTwoWayBlock = 711;
constexpr int32_t kUseE12Series = 712;
constexpr int32_t kUseE24Series = 713;
constexpr int32_t kDcx2496Defaults = 714;
constexpr int32_t kSyncDcx2496 = 715;
constexpr int32_t kSaveCircuit = 716;
constexpr int32_t kLoadCircuit = 717;

// "System Tools"
constexpr int32_t kFrontPanelLayout = 901;
constexpr int32_t kSystemPolarPlots = 904;
constexpr int32_t kSystemFrequencyTimeDomain = 905;
constexpr int32_t kSystemOptimizer = 907;
constexpr int32_t kEditProjectNotes = 908;

// "Room/Car Acoustics"
constexpr int32_t kRoomImageMethod = 1001;
constexpr int32_t kRoomDel3d = 1002;
constexpr int32_t kRoomFem3d = 1003;
// Both file kinds here have open directly followed by save: 1006 and 1007, then 1008 and 1009. The
// circuit pair runs the other way, with save at 716 and load at 717.
constexpr int32_t kOpenDelFile = 1006;
constexpr int32_t kSaveDelFile = 1007;
constexpr int32_t kOpenFemFile = 1008;
constexpr int32_t kSaveFemFile = 1009;

// "Mervane"
constexpr int32_t kMeasurementSystems = 1102;
constexpr int32_t kSpectrumAnalyser = 1103;
constexpr int32_t kTwoChannelCro = 1104;
constexpr int32_t kNonLinearParameters1 = 1107;
constexpr int32_t kNonLinearParameters2 = 1108;
constexpr int32_t kAnalogThdImd = 1109;
constexpr int32_t kAnalogNonCoherence = 1110;
constexpr int32_t kMinimumPhase = 1111;

// "User Help"
constexpr int32_t kKelvanoraHelp = 1201;

// "DSP Tools"
constexpr int32_t kSystemPhaseLinearizer = 1301;
constexpr int32_t kBassProcessor = 1302;
constexpr int32_t kAdvancedPhaseLinearizer = 1303;
constexpr int32_t kDigitalRoomCorrection = 1304;
constexpr int32_t kOpenRoomFile = 1305;
constexpr int32_t kSaveRoomFile = 1306;

// The MDI client numbers the entries of its window list, appended to the
// "File" popup, from this identifier.
constexpr int32_t kFirstMdiChild = 40;

}  // namespace kv::cmd
