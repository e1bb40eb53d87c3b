// The power compression analyser and the BL(x) and Cas(x) estimation, opened through their
// menu commands and used as a designer does: typed thermal data against the heating figures
// worked by hand, the configurations, the refusals and their messages; the three motor models'
// coefficients and curves at the pixels the plot mapping predicts, and the stored model floats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "records/record_text.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/voice_coil_models.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/testing/text_fit.h"
#include "resources/command_ids.h"
#include "resources/dialog_motor_tools.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {
namespace {

// The plot's column of an excursion: 10 pixels per mm, 0 mm at x = 300.
int32_t Column(double mm) {
  return int32_t(300.0 + 10.0 * mm);
}

constexpr plat::Colour kBlColour = plat::Rgb(0, 0, 164);
constexpr plat::Colour kCasColour = plat::Rgb(164, 0, 0);
constexpr plat::Colour kXmaxColour = plat::Rgb(192, 0, 0);

class EnclosureMotorDialogs : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    plat::ClearMessageBoxRecord();
  }
  // Chooses the menu command with `user` acting in the dialog it opens; the dialog's caption.
  std::string Run(int32_t command, std::function<void(plat::Hwnd)> user, int32_t close) {
    std::string caption = "(none)";
    plat::QueueDialogAction([&caption, user, close](plat::Hwnd d) {
      caption = plat::GetWindowText(d);
      user(d);
      if (plat::IsWindow(d)) plat::PressButton(d, close);
    });
    EXPECT_TRUE(plat::ChooseMenuItem(frame_, command)) << command;
    plat::PumpMessages();
    return caption;
  }
  std::string Thermal(std::function<void(plat::Hwnd)> user) {
    return Run(cmd::kPowerCompression, user, kThermalCancel);
  }
  std::string Motor(std::function<void(plat::Hwnd)> user) {
    return Run(cmd::kNonLinearMotor, user, kMotorDone);
  }
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
  static std::string Text(int32_t offset) {
    return std::string(FieldText(DriverField(*CurrentDriverRecord, offset), kDriverTextBytes));
  }
  static void Set(int32_t offset, const char* text) {
    SetDriverText(*CurrentDriverRecord, offset, text);
  }
  static double Shown(plat::Hwnd d, int32_t id) {
    const std::string text = plat::GetDlgItemText(d, id);
    return ParseFieldNumber(text.c_str(), text.size() + 1);
  }
  static plat::Image Plot(plat::Hwnd d) {
    plat::PumpMessages();
    return plat::CaptureClientArea(d, plat::GetWindowRect(plat::GetDlgItem(d, kMotorPlotArea)));
  }
  // The overhung coil of the mechanical model (gap 6, coil 12, Xmax 5) in the record, and the
  // dialog's "Linear" slopes and Cas type with the model chosen and plotted afresh.
  void SetMechanicalCoil() {
    Set(kFieldGapHeight, "6");
    Set(kFieldCoilHeight, "12");
    Set(kFieldXmax, "5");
    SetDriverInt(*CurrentDriverRecord, kFieldMotorModel, 2);
  }
  static void PlotMechanicalModel(plat::Hwnd d) {
    plat::SelectRow(d, kMotorBlSlope, 1);
    plat::SelectRow(d, kMotorCasSlope, 1);
    plat::SelectRow(d, kMotorCasType, 1);
    plat::PressButton(d, kMotorUseMechanical);
    plat::PressButton(d, kMotorClear);
    plat::PressButton(d, kMotorPlot);
  }
  // Whether `colour` is within one pixel of (x, y).
  static bool Near(const plat::Image& image, int32_t x, int32_t y, plat::Colour colour) {
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy)
        if (image.Pixel(x + dx, y + dy) == colour) return true;
    return false;
  }
  // Whether `colour` shows anywhere from row `top` down (the legend's sample lines lie above
  // row 40).
  static bool Anywhere(const plat::Image& image, plat::Colour colour, int32_t top = 0) {
    for (int32_t y = top; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x)
        if (image.Pixel(x, y) == colour) return true;
    return false;
  }

  plat::Hwnd frame_ = nullptr;
};

// ---- "Power Compression/Rgen" ------------------------------------------------------------------

// The thermal figures worked by hand: the coil rise is the positive root of
// k T^2 + a T = R V^2 / Re, a = Zmin / Re, V^2 = P Zmin, P the power each driver takes.
struct Heat {
  double t1, t2, flux, qe, re, bl, pc, splPin, splMax;
};
Heat HeatByHand(double pin, double share, double increment, double g) {
  const double re = 6.0, qes = 0.4, bl = 8.0, e = 88.0, rtot = 2.0, rmt = 0.5, k = 0.00393,
               zmin = 8.0;
  const double p = pin * share, v2 = p * zmin, a = zmin / re;
  auto root = [&](double r) {
    // The quadratic k T^2 + a T - r V^2 / Re = 0 by the textbook formula.
    const double c = -r * v2 / re;
    return (-a + std::sqrt(a * a - 4.0 * k * c)) / (2.0 * k);
  };
  Heat h;
  h.t1 = root(rtot);
  h.t2 = root(rmt);
  h.flux = 1.0 - 0.01 * g * h.t2;
  const double heat = 1.0 + k * h.t1;
  h.qe = heat * qes / (h.flux * h.flux);
  h.re = heat * re;
  h.bl = h.flux * bl;
  h.pc = 10.0 * std::log10(heat * p * rtot / h.t1) + 20.0 * std::log10(h.flux);
  h.splPin = 10.0 * std::log10(h.t1 / (heat * rtot)) + e + increment - 20.0 * std::log10(h.flux);
  h.splMax = 10.0 * std::log10(1.0 / (rtot * k)) + e + increment;
  return h;
}

void SetThermalDriver() {
  for (const auto& [offset, text] : {std::pair{kFieldRe, "6.0"},
                                     {kFieldQes, "0.40"},
                                     {kFieldBl, "8.0"},
                                     {kFieldEfficiency, "88.0"},
                                     {kFieldRvc, "1.00"},
                                     {kFieldRmt, "0.280"},
                                     {kFieldRtot, "1.280"},
                                     {kFieldPin, "1.0"},
                                     {kFieldKtmp, "0.00393"},
                                     {kFieldZmin, "8.0"}})
    SetDriverText(*CurrentDriverRecord, offset, text);
  CopyFieldText(DriverField(*CurrentDriverRecord, kFieldMagnetType), kMagnetTypeBytes, "Alnico 5");
}

// Typed as a user does: Rvc (which has the focus), Rmt, Pin, then Calculate; Rtot becomes the
// sum. Every result against the hand figures, each shown as the first six characters of "%f".
TEST_F(EnclosureMotorDialogs, CalculateGivesTheHandFiguresInEveryConfiguration) {
  struct Case {
    const char* name;
    int32_t configuration;
    double share, increment;
  };
  const Case cases[] = {{"Single Driver", 0, 1.0, 0.0},
                        {"2 Drivers-Parallel", 1, 1.0, 6.0},
                        {"2 Drivers-Series", 2, 0.25, 3.0},
                        {"4 Parallel/Series", 3, 0.25, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetThermalDriver();
    SetDriverInt(*CurrentDriverRecord, kFieldConfiguration, c.configuration);
    plat::ClearMessageBoxRecord();
    const std::string caption = Thermal([&](plat::Hwnd d) {
      ASSERT_TRUE(plat::TypeText(d, kThermalRvc, "1.5"));
      ASSERT_TRUE(plat::ReplaceText(d, kThermalRmt, "0.5"));
      ASSERT_TRUE(plat::ReplaceText(d, kThermalPin, "50"));
      // The readout takes the full Pin whatever the configuration: sqrt(50 x 8) = 20 V.
      EXPECT_EQ(plat::GetDlgItemText(d, kThermalVin), "[W],  Vin = 20.000 [V]");
      ASSERT_TRUE(plat::PressButton(d, kThermalCalculate));
      EXPECT_EQ(plat::GetDlgItemText(d, kThermalRtot), "2.00");
      const Heat h = HeatByHand(50.0, c.share, c.increment, 0.175);
      const std::pair<int32_t, double> rows[] = {
          {kThermalQeHot, h.qe},      {kThermalPcTotal, h.pc},  {kThermalSplPin, h.splPin},
          {kThermalSplMax, h.splMax}, {kThermalCoilRise, h.t1}, {kThermalMagnetRise, h.t2},
          {kThermalReHot, h.re},      {kThermalBlHot, h.bl}};
      for (const auto& [id, value] : rows) {
        EXPECT_EQ(plat::GetDlgItemText(d, id).size(), 6u) << id;
        EXPECT_NEAR(Shown(d, id), value, 0.011) << id;
      }
    });
    EXPECT_EQ(caption, "Power Compression Analyser");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Text(kFieldRtot), "2.00");
    EXPECT_EQ(Text(kFieldPin), "50");
  }
  // The series pair: SPL(max) is 3 dB above the single driver's, and SPL(Pin) 3 dB above that
  // of a single driver at the voltage each driver of the pair sees (a quarter of the power).
  const Heat single = HeatByHand(12.5, 1.0, 0.0, 0.175);
  const Heat series = HeatByHand(50.0, 0.25, 3.0, 0.175);
  EXPECT_NEAR(series.splPin - single.splPin, 3.0, 1e-12);
  EXPECT_NEAR(series.splMax - single.splMax, 3.0, 1e-12);
}

// The dialog and the simulation's ComputePowerCompression heat the same coil: the same hot Re
// and BL for the record the dialog leaves, in a parallel and in a series configuration.
TEST_F(EnclosureMotorDialogs, DialogAndSimulationAgreeOnTheHotCoil) {
  for (const auto& [configuration, share] : {std::pair{1, 1.0}, {2, 0.25}}) {
    SCOPED_TRACE(configuration);
    SetThermalDriver();
    SetDriverInt(*CurrentDriverRecord, kFieldConfiguration, configuration);
    double reHot = 0.0, blHot = 0.0;
    Thermal([&](plat::Hwnd d) {
      plat::TypeText(d, kThermalRvc, "1.5");
      plat::ReplaceText(d, kThermalRmt, "0.5");
      plat::ReplaceText(d, kThermalPin, "50");
      plat::SelectRow(d, kThermalMagnet, 2);  // "Crumax 355"
      plat::PressButton(d, kThermalCalculate);
      reHot = Shown(d, kThermalReHot);
      blHot = Shown(d, kThermalBlHot);
    });
    EXPECT_STREQ(DriverField(*CurrentDriverRecord, kFieldMagnetType), "Crumax 355");
    ASSERT_EQ(ComputePowerCompression(), 0);
    const Heat h = HeatByHand(50.0, share, 0.0, 0.11);
    EXPECT_NEAR(PowerCompressionResult.reHot, h.re, 1e-4);
    EXPECT_NEAR(PowerCompressionResult.blHot, h.bl, 1e-4);
    EXPECT_NEAR(reHot, PowerCompressionResult.reHot, 0.011);
    EXPECT_NEAR(blHot, PowerCompressionResult.blHot, 0.011);
  }
}

// "Default" (and any unnamed magnet) takes the simulation's g of 0: the flux stays, BL(hot) is
// BL. The list selects its entry by the third character of the stored text.
TEST_F(EnclosureMotorDialogs, MagnetListSelectsAndStoresItsEntry) {
  const std::pair<const char*, int32_t> stored[] = {
      {"Alnico 5", 0}, {"Ceramic 5", 1}, {"Crumax 355", 2}, {"Default", 3}, {"Neodymium", -1}};
  for (const auto& [text, row] : stored) {
    SetThermalDriver();
    CopyFieldText(DriverField(*CurrentDriverRecord, kFieldMagnetType), kMagnetTypeBytes, text);
    Thermal([row = row, text = text](plat::Hwnd d) {
      EXPECT_EQ(plat::ListGetCurSel(d, kThermalMagnet), row) << text;
    });
  }
  SetThermalDriver();
  Thermal([](plat::Hwnd d) {
    plat::SelectRow(d, kThermalMagnet, 3);
    plat::PressButton(d, kThermalCalculate);
    EXPECT_EQ(plat::GetDlgItemText(d, kThermalBlHot), "8.0000");
  });
  EXPECT_STREQ(DriverField(*CurrentDriverRecord, kFieldMagnetType), "Default");
}

// A needed value not above 0 shows "Data Error" and keeps the results; Rvc of 0 keeps the typed
// Rtot and still calculates, and the simulation, which needs Rtot and not Rvc, heats alike.
TEST_F(EnclosureMotorDialogs, RefusalsAndTheRvcDifference) {
  SetThermalDriver();
  Set(kFieldBl, "0");
  Thermal([](plat::Hwnd d) {
    plat::PressButton(d, kThermalCalculate);
    EXPECT_EQ(plat::GetDlgItemText(d, kThermalQeHot), "");
  });
  ASSERT_EQ(Messages(), std::vector<std::string>{"Data Error"});
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");

  plat::ClearMessageBoxRecord();
  SetThermalDriver();
  Thermal([](plat::Hwnd d) {
    plat::TypeText(d, kThermalRvc, "0");
    plat::ReplaceText(d, kThermalRtot, "2.0");
    plat::ReplaceText(d, kThermalPin, "50");
    plat::PressButton(d, kThermalCalculate);
    EXPECT_EQ(plat::GetDlgItemText(d, kThermalRtot), "2.0");
    EXPECT_NEAR(Shown(d, kThermalCoilRise), HeatByHand(50.0, 1.0, 0.0, 0.175).t1, 0.011);
  });
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(ComputePowerCompression(), 0);
}

// A vanishing or too small positive term typed into the dialog is refused by Calculate, named
// with the least its range takes, and nothing is stored or calculated: the record byte for byte
// as it was. Rtot is typed with Rvc not given, as Calculate writes Rvc + Rmt over it otherwise.
TEST_F(EnclosureMotorDialogs, AVanishingThermalTermIsRefusedAndStoresNothing) {
  const struct {
    int32_t id;
    const char* text;
    const char* refusal;
  } typed[] = {
      {kThermalRvc, "1e-320", "Thermal Resistance Rvc 1e-320 Out Of Range (0.001-1000 deg C/W)"},
      {kThermalRvc, "0.0009", "Thermal Resistance Rvc 0.0009 Out Of Range (0.001-1000 deg C/W)"},
      {kThermalRmt, "1e-320", "Thermal Resistance Rmt 1e-320 Out Of Range (0.001-1000 deg C/W)"},
      {kThermalRtot, "0.0009", "Thermal Resistance Rtot 0.0009 Out Of Range (0.001-1000 deg C/W)"},
      {kThermalRtot, "1e-320", "Thermal Resistance Rtot 1e-320 Out Of Range (0.001-1000 deg C/W)"},
      {kThermalKtmp, "1e-320", "Resistance Increase Ktmp 1e-320 Out Of Range (0.0001-1 1/deg C)"},
      {kThermalKtmp, "0.00009", "Resistance Increase Ktmp 9e-05 Out Of Range (0.0001-1 1/deg C)"},
      {kThermalZmin, "1e-320", "Minimum Impedance 1e-320 Out Of Range (0.001-1000 ohm)"},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.text);
    SetThermalDriver();
    Set(kFieldRtot, "1.28");  // as Calculate writes Rvc + Rmt over it before Pin, Ktmp and Zmin
    if (t.id == kThermalRtot) Set(kFieldRvc, "0");
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                                      reinterpret_cast<const uint8_t*>(CurrentDriverRecord + 1));
    plat::ClearMessageBoxRecord();
    Thermal([&t](plat::Hwnd d) {
      plat::ReplaceText(d, t.id, t.text);
      plat::PressButton(d, kThermalCalculate);
      EXPECT_EQ(plat::GetDlgItemText(d, kThermalCoilRise), "");
    });
    EXPECT_EQ(Messages(), std::vector<std::string>{t.refusal});
    EXPECT_TRUE(std::memcmp(before.data(), CurrentDriverRecord, before.size()) == 0);
  }
}

// Pin typed into the dialog through the texts near 0, then Calculate: a vanishing drive (1e-320,
// 1e-300) and one below a microwatt are refused naming the least, nothing is calculated and
// the record is byte for byte as it was; 0 is Pin not given ("Data Error", nothing calculated);
// a microwatt and a plain drive are stored as typed and every read-out is a number, the level at
// Pin the 1 W sensitivity (88 dB) plus 10 log10 Pin.
TEST_F(EnclosureMotorDialogs, PinNearZeroIsRefusedOrGivesFiniteFigures) {
  const struct {
    const char* typed;
    const char* refusal;  // "" where the text is taken
    double splPin;        // the level at Pin, where one is calculated
  } rows[] = {
      {"0", "Data Error", 0.0},
      {"1e-320", "Input Power 1e-320 Out Of Range (1e-06-10000 W)", 0.0},
      {"1e-300", "Input Power 1e-300 Out Of Range (1e-06-10000 W)", 0.0},
      {"9e-07", "Input Power 9e-07 Out Of Range (1e-06-10000 W)", 0.0},
      {"0.000001", "", 28.0},
      {"1e-06", "", 28.0},
      {"2", "", 0.0},  // heated: the level is the hand figures' concern
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    SetThermalDriver();
    Set(kFieldRtot, "1.28");  // as Calculate writes Rvc + Rmt over it before Pin
    const std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(CurrentDriverRecord),
                                      reinterpret_cast<const uint8_t*>(CurrentDriverRecord + 1));
    const bool taken = std::string(row.refusal).empty() ||
                       std::string(row.refusal) == "Data Error";
    plat::ClearMessageBoxRecord();
    Thermal([&row, taken](plat::Hwnd d) {
      ASSERT_TRUE(plat::ReplaceText(d, kThermalPin, row.typed));
      ASSERT_TRUE(plat::PressButton(d, kThermalCalculate));
      if (*row.refusal != 0) {
        EXPECT_EQ(plat::GetDlgItemText(d, kThermalCoilRise), "");
        if (!taken) {
          EXPECT_EQ(plat::GetDlgItemText(d, kThermalPin), "1.0");
        }
        return;
      }
      for (int32_t id : {kThermalQeHot, kThermalPcTotal, kThermalSplPin, kThermalSplMax,
                         kThermalCoilRise, kThermalMagnetRise, kThermalReHot, kThermalBlHot}) {
        const std::string shown = plat::GetDlgItemText(d, id);
        EXPECT_TRUE(std::isfinite(Shown(d, id)) && shown.find_first_of("ni") == std::string::npos)
            << id << " " << shown;
      }
      if (row.splPin != 0.0) {
        EXPECT_NEAR(Shown(d, kThermalSplPin), row.splPin, 0.011);
      }
    });
    EXPECT_EQ(Messages(), *row.refusal ? std::vector<std::string>{row.refusal}
                                       : std::vector<std::string>{});
    if (taken) {
      EXPECT_EQ(Text(kFieldPin), row.typed);
    } else {
      EXPECT_TRUE(std::memcmp(before.data(), CurrentDriverRecord, before.size()) == 0);
    }
  }
}

// Cancel keeps every edit in the record, each cut to the nine characters a field gives; Rgen
// and Zmin are stored as they are typed.
// A Thiele-Small edit is kept whole: ten characters of Rvc are 1.23456789, not the 1.2345678
// of its first nine.
TEST_F(EnclosureMotorDialogs, CancelKeepsTheWholeEdits) {
  SetThermalDriver();
  Thermal([](plat::Hwnd d) {
    plat::TypeText(d, kThermalRvc, "1.23456789");
    plat::ReplaceText(d, kThermalKtmp, "0.0041");
    plat::ReplaceText(d, kThermalRgen, "0.35");
    EXPECT_EQ(Text(kFieldRg), "0.35");
    plat::ReplaceText(d, kThermalZmin, "4");
    EXPECT_EQ(plat::GetDlgItemText(d, kThermalVin), "[W],  Vin = 2.000 [V]");
  });
  EXPECT_EQ(Text(kFieldRvc), "1.23456789");
  EXPECT_EQ(Text(kFieldKtmp), "0.0041");
  EXPECT_EQ(Text(kFieldZmin), "4");
}

// "Copy" arms the selected-area copy of the dialog; a right click copies the screen; "Print"
// runs the frame's print capture. The same in both dialogs.
TEST_F(EnclosureMotorDialogs, CopyPrintAndRightClick) {
  static plat::Image copied;
  SetClipboardWriterForTest([](const plat::Image& image) {
    copied = image;
    return true;
  });
  Thermal([](plat::Hwnd d) {
    plat::PressButton(d, kThermalCopy);
    EXPECT_EQ(SelectedAreaArmed, 1);
    plat::SendMessage(d, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
    plat::SendMessage(d, plat::Msg::LButtonDown, 0, plat::MakeLParam(100, 100));
    plat::SendMessage(d, plat::Msg::MouseMove, 0, plat::MakeLParam(130, 120));
    plat::SendMessage(d, plat::Msg::LButtonUp, 0, plat::MakeLParam(130, 120));
  });
  EXPECT_EQ(copied.Width(), 30);
  EXPECT_EQ(copied.Height(), 20);
  EXPECT_EQ(SelectedAreaArmed, 0);
  // The motor dialog has no "Copy" button but honours a copy armed elsewhere; a drag to the
  // left and upward copies the mirrored area.
  Motor([](plat::Hwnd d) {
    SelectedAreaArmed = 1;
    plat::SendMessage(d, plat::Msg::LButtonDown, 0, plat::MakeLParam(600, 300));
    plat::SendMessage(d, plat::Msg::LButtonDown, 0, plat::MakeLParam(600, 300));
    plat::SendMessage(d, plat::Msg::MouseMove, 0, plat::MakeLParam(550, 260));
    plat::SendMessage(d, plat::Msg::LButtonUp, 0, plat::MakeLParam(550, 260));
  });
  SetClipboardWriterForTest(nullptr);
  EXPECT_EQ(copied.Width(), 50);
  EXPECT_EQ(copied.Height(), 40);
  EXPECT_EQ(SelectedAreaArmed, 0);

  for (const auto& [command, print, close] :
       {std::tuple{cmd::kPowerCompression, kThermalPrint, kThermalCancel},
        {cmd::kNonLinearMotor, kMotorPrint, kMotorDone}}) {
    SCOPED_TRACE(command);
    plat::ClearMessageBoxRecord();
    std::string printCaption;
    Run(
        command,
        [&, print = print](plat::Hwnd d) {
          plat::QueueDialogAction([&](plat::Hwnd p) { printCaption = plat::GetWindowText(p); });
          plat::PressButton(d, print);
          plat::SendMessage(d, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
        },
        close);
    EXPECT_EQ(printCaption, "Printout Control");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Screen Copied"});
  }

  // A right click on the motor dialog's plot copies the screen too.
  plat::ClearMessageBoxRecord();
  Motor([](plat::Hwnd) {
    const plat::Hwnd plot = plat::FindWindow("NonLinearityPlot");
    ASSERT_NE(plot, nullptr);
    plat::SendMessage(plot, plat::Msg::RButtonDown, 0, plat::MakeLParam(300, 200));
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Screen Copied"});
}

// ---- "Non-Linear Motor"
// --------------------------------------------------------------------------

float ModelWord(int32_t word) {
  float v;
  std::memcpy(&v, &PreferencesRecordPtr->blCasModelWords[word], sizeof v);
  return v;
}
void SetModelWord(int32_t word, float v) {
  std::memcpy(&PreferencesRecordPtr->blCasModelWords[word], &v, sizeof v);
}
constexpr int32_t kModelWords[8] = {3, 5, 9, 11, 14, 16, 20, 22};  // A1 A2 A4 AS B1 B2 B4 BS
constexpr int32_t kDiffEqIds[8] = {kMotorA1, kMotorA2, kMotorA4, kMotorAS,
                                   kMotorB1, kMotorB2, kMotorB4, kMotorBS};

// Volterra: b1' = b1 / (1000 BL), b2' = b2 / (10^6 BL), k1' = k1 / (1000 Kt), k2' = k2 / (10^6 Kt)
// with Kt = G / Vas + G / Vb, G = Sd^2 rho c^2 (1.18 x 344.4^2); the curves at their pixels,
// a negative value at 0.
TEST_F(EnclosureMotorDialogs, VolterraPlotStoresTheCoefficientsAndDrawsTheCurves) {
  const std::string caption = Motor([](plat::Hwnd d) {
    for (const auto& [id, text] : {std::pair{kMotorVolterraBl, "5.0"},
                                   {kMotorVolterraB1, "80"},
                                   {kMotorVolterraB2, "-400000"},
                                   {kMotorVolterraVas, "30"},
                                   {kMotorVolterraK1, "-6000"},
                                   {kMotorVolterraK2, "9000000"},
                                   {kMotorVolterraVb, "20"},
                                   {kMotorVolterraDia, "16"}})
      ASSERT_TRUE(plat::ReplaceText(d, id, text));
    plat::PressButton(d, kMotorUseVolterra);
    EXPECT_TRUE(plat::IsDlgButtonChecked(d, kMotorUseVolterra));
    EXPECT_FALSE(plat::IsDlgButtonChecked(d, kMotorUseMechanical));
    plat::PressButton(d, kMotorClear);
    plat::PressButton(d, kMotorPlot);
    const double b1 = 80.0 / 5000.0, b2 = -400000.0 / 5.0e6;
    const double sd = 3.141592653589793 * 0.08 * 0.08;
    const double g = sd * sd * 1.18 * 344.4 * 344.4;
    const double kt = g / 0.030 + g / 0.020;
    const double k1 = -6000.0 / (kt * 1000.0), k2 = 9.0e6 / (kt * 1.0e6);
    const float* c = PreferencesRecordPtr->volterraFitted;
    for (const auto& [stored, hand] : {std::pair{c[0], b1}, {c[1], b2}, {c[2], k1}, {c[3], k2}})
      EXPECT_NEAR(stored / hand, 1.0, 1e-6) << hand;
    const plat::Image plot = Plot(d);
    for (const double x : {-2.0, 1.5, 2.5}) {
      SCOPED_TRACE(x);
      EXPECT_TRUE(Near(plot, Column(x), int32_t(411 - 400 * (1 + b1 * x + b2 * x * x)), kBlColour));
      EXPECT_TRUE(
          Near(plot, Column(x), int32_t(411 - 400 * (1 - k1 * x - k2 * x * x)), kCasColour));
    }
    // At 8 mm BL(x) = 1 + 0.128 - 5.12 < 0: drawn at 0 %, row 411.
    EXPECT_TRUE(Near(plot, Column(8.0), 411, kBlColour));
  });
  EXPECT_EQ(caption, "BL(x) and Cas(x) Estimation");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldMotorModel), 1);
  EXPECT_STREQ(PreferencesRecordPtr->volterraTexts[13], "20");
  EXPECT_STREQ(PreferencesRecordPtr->volterraTexts[14], "16");
}

// BL "0", Vas "0" or Vb "0": the message, and none of the four coefficients changes; nothing
// but the info box is drawn.
TEST_F(EnclosureMotorDialogs, VolterraRefusalsStoreNoCoefficient) {
  const std::pair<int32_t, const char*> cases[] = {
      {kMotorVolterraBl, "BL Factor Missing or Negative"},
      {kMotorVolterraVas, "Unable To Calculate Stiffness Ks(x) and Compliance Cas(x)"},
      {kMotorVolterraVb, "Unable To Calculate Stiffness Ks(x) and Compliance Cas(x)"}};
  SetDriverInt(*CurrentDriverRecord, kFieldMotorModel, 1);
  for (const auto& [field, message] : cases) {
    SCOPED_TRACE(message);
    plat::ClearMessageBoxRecord();
    float before[4];
    std::memcpy(before, PreferencesRecordPtr->volterraFitted, sizeof before);
    Motor([field = field](plat::Hwnd d) {
      plat::ReplaceText(d, field, "0");
      plat::PressButton(d, kMotorClear);
      plat::ClearMessageBoxRecord();
      plat::PressButton(d, kMotorPlot);
      const plat::Image plot = Plot(d);
      EXPECT_FALSE(Anywhere(plot, kBlColour, 40));
      EXPECT_FALSE(Anywhere(plot, kCasColour, 40));
      EXPECT_FALSE(Anywhere(plot, kXmaxColour));
      plat::ReplaceText(d, field, field == kMotorVolterraBl ? "4.9" : "17.0");
    });
    EXPECT_EQ(std::memcmp(before, PreferencesRecordPtr->volterraFitted, sizeof before), 0);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], message);
    EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  }
}

// Opening the dialog, visiting every differential equation field and closing it leaves each
// BlCasModel float bit for bit, also those whose "%.8f" text is longer than a field gives; a
// typed value is stored and plotted by the exponential law.
TEST_F(EnclosureMotorDialogs, DiffEqFieldsKeepTheirFloatsAndPlotTheLaw) {
  const float values[8] = {-0.00051234f, 3.5e-8f,  -1.23456789e-3f, 0.123456789f,
                           -4.2e-9f,     -2.5e-5f, 1.0e-3f,         -7.654321f};
  for (int32_t i = 0; i < 8; ++i) SetModelWord(kModelWords[i], values[i]);
  // A Volterra text longer than a field gives, as the Volterra measurement writes it.
  CopyFieldText(PreferencesRecordPtr->volterraTexts[1], "81.987654321");
  Motor([](plat::Hwnd d) {
    for (const int32_t id : kDiffEqIds) plat::SetFocus(plat::GetDlgItem(d, id));
    plat::SetFocus(plat::GetDlgItem(d, kMotorVolterraB1));
    plat::SetFocus(plat::GetDlgItem(d, kMotorVolterraBl));
    EXPECT_EQ(plat::GetDlgItemText(d, kMotorA1), "-0.00051234");
  });
  EXPECT_STREQ(PreferencesRecordPtr->volterraTexts[1], "81.987654321");
  for (int32_t i = 0; i < 8; ++i) {
    const float v = ModelWord(kModelWords[i]);
    EXPECT_EQ(std::memcmp(&v, &values[i], sizeof v), 0) << i;
  }

  // BL(x) = exp(A4 d^4 + A2 d^2 + A1 d), d = x - AS; Cas(x) likewise with B1, B2, B4, BS.
  Motor([](plat::Hwnd d) {
    for (const auto& [id, text] : {std::pair{kMotorA1, "0.02"},
                                   {kMotorA2, "-0.01"},
                                   {kMotorA4, "0"},
                                   {kMotorAS, "1.5"},
                                   {kMotorB1, "0"},
                                   {kMotorB2, "-0.004"},
                                   {kMotorB4, "-0.00001"},
                                   {kMotorBS, "-2"}})
      ASSERT_TRUE(plat::ReplaceText(d, id, text));
    plat::PressButton(d, kMotorUseDiffEq);
    plat::PressButton(d, kMotorClear);
    plat::PressButton(d, kMotorPlot);
    const plat::Image plot = Plot(d);
    for (const double x : {-12.0, 6.0, 15.0}) {
      SCOPED_TRACE(x);
      const double a = x - 1.5, b = x + 2.0;
      EXPECT_TRUE(Near(plot, Column(x), int32_t(411 - 400 * std::exp(-0.01 * a * a + 0.02 * a)),
                       kBlColour));
      EXPECT_TRUE(Near(plot, Column(x),
                       int32_t(411 - 400 * std::exp(-1e-5 * b * b * b * b - 0.004 * b * b)),
                       kCasColour));
    }
  });
  EXPECT_EQ(ModelWord(3), 0.02f);
  EXPECT_EQ(ModelWord(11), 1.5f);
  EXPECT_EQ(ModelWord(20), -0.00001f);
  EXPECT_EQ(ModelWord(22), -2.0f);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldMotorModel), 2);
}

// Each Volterra and differential equation text typed key by key into the focused field and
// left for the next: a text its range refuses is said when left, and the text shown before
// comes back whole, into the preferences too (the "7" of "7 7" is not kept). "Plot" with a
// refused text still in its field says it and draws nothing. The ranges' ends are stored whole.
TEST_F(EnclosureMotorDialogs, ModelTextsRefusedWhenLeftAndBeforePlot) {
  const struct {
    int32_t id;
    const char* name;
    const char* range;
    const char* below;
    const char* belowShown;
    const char* above;
    const char* aboveShown;
    const char* end;
  } fields[] = {
      {kMotorVolterraBl, "BL", "(0.001-1000 T m)", "-0.1", "-0.1", "1000.5", "1000.5", "1000"},
      {kMotorVolterraB1, "b1", "(-1e+07-1e+07 T)", "-2e7", "-2e+07", "1.5e7", "1.5e+07", "-1e7"},
      {kMotorVolterraB2, "b2", "(-1e+11-1e+11 T/m)", "-2e11", "-2e+11", "1.5e11", "1.5e+11", "1e11"},
      {kMotorVolterraVas, "Vas", "(0.001-100000 litres)", "-1", "-1", "100001", "100001", "100000"},
      {kMotorVolterraK1, "k1", "(-1e+13-1e+13 N/m^2)", "-2e13", "-2e+13", "2e13", "2e+13", "1e13"},
      {kMotorVolterraK2, "k2", "(-1e+17-1e+17 N/m^3)", "-2e17", "-2e+17", "2e17", "2e+17", "-1e17"},
      {kMotorVolterraVb, "Vb", "(0.001-100000 litres)", "-1", "-1", "100001", "100001", "100000"},
      {kMotorVolterraDia, "Dia", "(0.01-1000 cm)", "-1", "-1", "1001", "1001", "1000"},
      {kMotorA1, "A1", "(-10-10 1/mm)", "-10.5", "-10.5", "11", "11", "-10"},
      {kMotorA2, "A2", "(-10-10 1/mm^2)", "-11", "-11", "10.25", "10.25", "10"},
      {kMotorA4, "A4", "(-10-10 1/mm^4)", "-11", "-11", "12", "12", "-10"},
      {kMotorAS, "AS", "(-30-30 mm)", "-31", "-31", "30.5", "30.5", "30"},
      {kMotorB1, "B1", "(-10-10 1/mm)", "-11", "-11", "11", "11", "10"},
      {kMotorB2, "B2", "(-10-10 1/mm^2)", "-11", "-11", "11", "11", "-10"},
      {kMotorB4, "B4", "(-10-10 1/mm^4)", "-11", "-11", "11", "11", "10"},
      {kMotorBS, "BS", "(-30-30 mm)", "-31", "-31", "31", "31", "-30"},
  };
  const auto stored = [] {
    return std::make_pair(std::vector<char>(&PreferencesRecordPtr->volterraTexts[0][0],
                                            &PreferencesRecordPtr->volterraTexts[0][0] +
                                                sizeof PreferencesRecordPtr->volterraTexts),
                          std::vector<char>(
                              reinterpret_cast<const char*>(PreferencesRecordPtr->blCasModelWords),
                              reinterpret_cast<const char*>(PreferencesRecordPtr->blCasModelWords) +
                                  sizeof PreferencesRecordPtr->blCasModelWords));
  };
  SetDriverInt(*CurrentDriverRecord, kFieldMotorModel, 2);
  Motor([&](plat::Hwnd d) {
    plat::BringWindowToTop(d);  // the dialog active, as the user's click makes it
    plat::PumpMessages();
    for (const auto& f : fields) {
      const int32_t next = f.id == kMotorA1 ? kMotorA2 : kMotorA1;
      const std::string kept = plat::GetDlgItemText(d, f.id);
      std::vector<std::pair<std::string, std::string>> bad = {
          {"nan", "nan"}, {"inf", "inf"}, {"1e300", "1e+300"}, {"abc", "abc"},
          {"5x", "5x"},   {"7 7", "7 7"}, {f.below, f.belowShown}, {f.above, f.aboveShown}};
      if (f.id >= kMotorA1 && f.id <= kMotorBS) bad.emplace_back("", "");
      for (const auto& [typed, shown] : bad) {
        const std::string said = std::string(f.name) + " " + shown + " Out Of Range " + f.range;
        SCOPED_TRACE(std::string(f.name) + " [" + typed + "]");
        const auto before = stored();
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        ASSERT_TRUE(Messages().empty()) << "said while typing";
        ASSERT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
        EXPECT_EQ(Messages(), std::vector<std::string>{said});
        EXPECT_EQ(plat::GetDlgItemText(d, f.id), kept);
        EXPECT_TRUE(stored() == before);
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        plat::PressButton(d, kMotorClear);
        plat::PressButton(d, kMotorPlot);
        EXPECT_EQ(Messages(), std::vector<std::string>{said});
        EXPECT_EQ(plat::GetDlgItemText(d, f.id), kept);
        EXPECT_TRUE(stored() == before);
        const plat::Image plot = Plot(d);
        EXPECT_FALSE(Anywhere(plot, kBlColour, 40));
        EXPECT_FALSE(Anywhere(plot, kCasColour, 40));
      }
    }
    plat::ClearMessageBoxRecord();
    for (const auto& f : fields) ASSERT_TRUE(plat::ReplaceText(d, f.id, f.end));
    ASSERT_TRUE(plat::ReplaceText(d, kMotorA1, "-10"));
  });
  EXPECT_TRUE(Messages().empty());
  EXPECT_STREQ(PreferencesRecordPtr->volterraTexts[0], "1000");
  EXPECT_STREQ(PreferencesRecordPtr->volterraTexts[5], "-1e17");
  EXPECT_STREQ(PreferencesRecordPtr->volterraTexts[14], "1000");
  const float ends[8] = {-10.0f, 10.0f, -10.0f, 30.0f, 10.0f, -10.0f, 10.0f, -30.0f};
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(ModelWord(kModelWords[i]), ends[i]) << i;
}

// A diameter of 0 (no piston area) would make the enclosed air's stiffness 0 and k1', k2'
// infinite: it is refused with the stiffness message. A Volterra text the preferences file held
// that its range refuses is said by "Plot". Neither stores a coefficient.
TEST_F(EnclosureMotorDialogs, VolterraRefusesNoAreaAndTextsFromTheFile) {
  const struct {
    int32_t slot;
    const char* text;
    const char* message;
  } cases[] = {{14, "0", "Unable To Calculate Stiffness Ks(x) and Compliance Cas(x)"},
               {1, "nan", "b1 nan Out Of Range (-1e+07-1e+07 T)"},
               {4, "1e300", "k1 1e+300 Out Of Range (-1e+13-1e+13 N/m^2)"},
               {3, "30abc", "Vas 30abc Out Of Range (0.001-100000 litres)"},
               // A vanishing positive quantity from the file, which would make BL^3, the area
               // or the stiffness of the enclosed air vanish.
               {3, "1e-320", "Vas 1e-320 Out Of Range (0.001-100000 litres)"},
               {13, "1e-300", "Vb 1e-300 Out Of Range (0.001-100000 litres)"},
               {0, "0.0009", "BL 0.0009 Out Of Range (0.001-1000 T m)"},
               {14, "1e-320", "Dia 1e-320 Out Of Range (0.01-1000 cm)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (const auto& [slot, text] :
         {std::pair{0, "5.0"}, {1, "80"}, {2, "-400000"}, {3, "30"}, {4, "-6000"}, {5, "9000000"},
          {13, "20"}, {14, "16"}})
      CopyFieldText(PreferencesRecordPtr->volterraTexts[slot], text);
    CopyFieldText(PreferencesRecordPtr->volterraTexts[c.slot], c.text);
    SetDriverInt(*CurrentDriverRecord, kFieldMotorModel, 1);
    float before[4];
    std::memcpy(before, PreferencesRecordPtr->volterraFitted, sizeof before);
    plat::ClearMessageBoxRecord();
    Motor([](plat::Hwnd d) {
      plat::PressButton(d, kMotorClear);
      plat::ClearMessageBoxRecord();
      plat::PressButton(d, kMotorPlot);
      const plat::Image plot = Plot(d);
      EXPECT_FALSE(Anywhere(plot, kBlColour, 40));
      EXPECT_FALSE(Anywhere(plot, kCasColour, 40));
      plat::ReplaceText(d, kMotorVolterraDia, "16");
      plat::ReplaceText(d, kMotorVolterraB1, "80");
      plat::ReplaceText(d, kMotorVolterraK1, "-6000");
      plat::ReplaceText(d, kMotorVolterraVas, "30");
    });
    EXPECT_EQ(std::memcmp(before, PreferencesRecordPtr->volterraFitted, sizeof before), 0);
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], c.message);
    for (const float v : before) EXPECT_TRUE(std::isfinite(v));
  }
}

// The Volterra fields of the quantities the coefficients divide by (BL, Vas, Vb, the diameter's
// area) take 0 (not given) or a value from their least up: a vanishing text typed key by key
// and left is said with that least, the text shown before comes back and the preferences keep
// their bytes; 0, the least and a plain value are stored as typed.
TEST_F(EnclosureMotorDialogs, VolterraPositiveFieldsRefuseVanishingTexts) {
  const struct {
    int32_t id;
    int32_t slot;
    const char* name;
    const char* range;
    const char* below;  // just below the least
    const char* least;
  } fields[] = {{kMotorVolterraBl, 0, "BL", "(0.001-1000 T m)", "0.0009", "0.001"},
                {kMotorVolterraVas, 3, "Vas", "(0.001-100000 litres)", "0.0009", "0.001"},
                {kMotorVolterraVb, 13, "Vb", "(0.001-100000 litres)", "0.0009", "0.001"},
                {kMotorVolterraDia, 14, "Dia", "(0.01-1000 cm)", "0.009", "0.01"}};
  const auto texts = [] {
    const char* first = &PreferencesRecordPtr->volterraTexts[0][0];
    return std::vector<char>(first, first + sizeof PreferencesRecordPtr->volterraTexts);
  };
  SetDriverInt(*CurrentDriverRecord, kFieldMotorModel, 1);
  Motor([&](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    for (const auto& f : fields) {
      const int32_t next = f.id == kMotorVolterraB1 ? kMotorVolterraB2 : kMotorVolterraB1;
      for (const char* typed : {"1e-320", "1e-300", "4.9e-324", f.below}) {
        SCOPED_TRACE(std::string(f.name) + " [" + typed + "]");
        const std::string kept = plat::GetDlgItemText(d, f.id);
        const auto before = texts();
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        ASSERT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(f.name) + " " + typed +
                                                       " Out Of Range " + f.range});
        EXPECT_EQ(plat::GetDlgItemText(d, f.id), kept);
        EXPECT_TRUE(texts() == before);
      }
      for (const char* typed : {"0", f.least, "12.5"}) {
        SCOPED_TRACE(std::string(f.name) + " [" + typed + "]");
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        ASSERT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
        EXPECT_TRUE(Messages().empty());
        EXPECT_STREQ(PreferencesRecordPtr->volterraTexts[f.slot], typed);
      }
    }
  });
}

// The mechanical model of an overhung coil (gap 6, coil 12, "Medium"): m2 = 14 / sqrt(13),
// m3 = 15.5 / sqrt(13), m4 = m5 = 0.001 / 3; the curve and its mirror, and the Xmax lines at
// +-(12 - 6) / 2 = 3 mm. The Cas curve with Xmax 5 ("Linear", "Medium": t = 13).
TEST_F(EnclosureMotorDialogs, MechanicalModelCurvesAndXmaxLines) {
  SetMechanicalCoil();
  Motor([](plat::Hwnd d) {
    PlotMechanicalModel(d);
    const double r13 = std::sqrt(13.0), r15 = std::sqrt(15.0);
    const double m2 = 14.0 / r13, m3 = 15.5 / r13, m4 = 0.001 / 3.0;
    const double m6 = 5.0 / r15, m7 = 13.0 / r15, m8 = 0.001 / 5.0;
    const plat::Image plot = Plot(d);
    for (const double x : {12.0, 22.0}) {
      SCOPED_TRACE(x);
      const double bl = (std::pow(x, m2) * m4 + 1.0) / (std::pow(x, m3) * m4 + 1.0);
      const double cas = (1.0 - std::pow(x, m6) * m8) / (std::pow(x, m7) * m8 + 1.0);
      for (const double side : {-x, x}) {
        EXPECT_TRUE(Near(plot, Column(side), int32_t(411 - 400 * bl), kBlColour));
        EXPECT_TRUE(Near(plot, Column(side), int32_t(411 - 400 * cas), kCasColour));
      }
    }
    for (const int32_t column : {270, 330}) EXPECT_EQ(plot.Pixel(column, 300), kXmaxColour);
  });
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldMotorModel), 0);
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldCasType), 1);
}

// The plot at the dialog's size with the mechanical model's curves on it: no axis label or
// legend text runs into another or out of the plot, and the legend lies on no curve. The level
// labels stand beside the centre axis, which the curves cross by design.
TEST_F(EnclosureMotorDialogs, PlotTextsFitAndTheLegendKeepsClearOfTheCurves) {
  SetMechanicalCoil();
  Motor([](plat::Hwnd d) {
    PlotMechanicalModel(d);
    const plat::Hwnd plot = plat::FindWindow("NonLinearityPlot");
    ASSERT_NE(plot, nullptr);
    plat::text_fit::ExpectTextsFit(plot, "motor non-linearity");
    std::vector<plat::Dc::TracedText> texts;
    std::vector<plat::TracedPath> paths;
    plat::Dc::TraceTexts(&texts);
    plat::TracePaths(&paths);
    plat::InvalidateWindow(plot);
    plat::UpdateWindow(plot);
    plat::Dc::TraceTexts(nullptr);
    plat::TracePaths(nullptr);
    size_t curves = 0;
    for (const plat::TracedPath& path : paths) {
      if (path.points.size() < plat::text_fit::kCurvePoints) continue;
      curves++;
      for (const plat::Dc::TracedText& text : texts) {
        if (text.text.rfind("BL(x)", 0) != 0 && text.text.rfind("Cas(x)", 0) != 0) continue;
        plat::Point at{};
        EXPECT_FALSE(plat::text_fit::PathCrosses(path, text.cell, &at))
            << text.text << " lies on a curve at " << at.x << "," << at.y;
      }
    }
    EXPECT_GT(curves, 0u);
  });
}

// The switches: each "Include" box toggles its int; the lists store their rows; "Clear" leaves
// the empty axes; an Xmax of 30 mm or more draws no lines.
TEST_F(EnclosureMotorDialogs, SwitchesListsAndClear) {
  const int32_t includes[4][2] = {{kMotorIncludeBl, kFieldIncludeBl},
                                  {kMotorIncludeCas, kFieldIncludeCas},
                                  {kMotorIncludePortZ, kFieldIncludePortZ},
                                  {kMotorIncludeTemperature, kFieldIncludeTemperature}};
  for (const auto& inc : includes) SetDriverInt(*CurrentDriverRecord, inc[1], inc[0] % 2);
  Set(kFieldGapHeight, "6");
  Set(kFieldCoilHeight, "70");  // Xmax = 32 mm
  SetDriverInt(*CurrentDriverRecord, kFieldMotorModel, 0);
  Motor([&](plat::Hwnd d) {
    for (const auto& inc : includes) {
      EXPECT_EQ(plat::IsDlgButtonChecked(d, inc[0]), inc[0] % 2 == 1) << inc[0];
      plat::PressButton(d, inc[0]);
    }
    plat::SelectRow(d, kMotorCasType, 2);
    plat::PressButton(d, kMotorPlot);
    EXPECT_FALSE(Anywhere(Plot(d), kXmaxColour));
    EXPECT_TRUE(Anywhere(Plot(d), kBlColour, 40));
    plat::PressButton(d, kMotorClear);
    const plat::Image empty = Plot(d);
    // The legend's sample lines are the only BL-coloured pixels left.
    EXPECT_EQ(empty.Pixel(580, 10), kBlColour);
    EXPECT_FALSE(Anywhere(empty, kBlColour, 40));
    EXPECT_EQ(empty.Pixel(300, 201), plat::Rgb(0, 0, 0));  // the zero line between grid dots
    EXPECT_EQ(empty.Pixel(15, 12), plat::Rgb(0, 128, 0));  // the grid
  });
  for (const auto& inc : includes)
    EXPECT_EQ(DriverInt(*CurrentDriverRecord, inc[1]), inc[0] % 2 == 1 ? 0 : 1) << inc[0];
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldCasType), 2);
}

// Every label, unit, result and field shows whole, with the results of a calculation and the
// differential equation coefficients in their "%.8f" texts.
TEST_F(EnclosureMotorDialogs, NoTextIsClipped) {
  SetThermalDriver();
  std::vector<plat::ClippedText> clipped;
  Thermal([&](plat::Hwnd d) {
    plat::PressButton(d, kThermalCalculate);
    clipped = plat::FindClippedTexts(d);
  });
  auto report = [&clipped] {
    for (const auto& c : clipped)
      ADD_FAILURE() << c.id << " '" << c.text << "' " << c.needed << " > " << c.room;
  };
  report();
  Motor([&](plat::Hwnd d) { clipped = plat::FindClippedTexts(d); });
  report();
}

}  // namespace
}  // namespace kv
