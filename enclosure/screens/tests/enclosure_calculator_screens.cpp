// The three enclosure calculators opened through their menu commands and used as a designer
// does: the worked examples, typed values, refused inputs and their messages, the records they
// write and the pictures at the pixels their mappings predict.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/testing/startup_fixture.h"
#include "baffle/front_panel_state.h"
#include "enclosure/screens/rectangular_box_calculator.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "numerics/constants.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "records/record_text.h"
#include "resources/command_ids.h"
#include "resources/dialog_enclosure_calculators.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"

namespace kv {
namespace {

constexpr plat::Colour kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kWhite = plat::Rgb(255, 255, 255);
constexpr plat::Colour kNavy = plat::Rgb(0, 0, 164);
constexpr plat::Colour kCutoutRed = plat::Rgb(192, 0, 0);

class EnclosureCalculatorScreens : public testing::StartedProgram {
 protected:
  void SetUp() override {
    StartedProgram::SetUp();
    frame_ = Start();
    ASSERT_NE(frame_, nullptr);
    plat::ClearMessageBoxRecord();
  }
  // Chooses the menu command with `user` acting in the dialog it opens; the dialog's caption.
  std::string Run(int32_t command, std::function<void(plat::Hwnd)> user) {
    std::string caption = "(none)";
    plat::QueueDialogAction([&caption, user](plat::Hwnd d) {
      caption = plat::GetWindowText(d);
      user(d);
      if (plat::IsWindow(d)) plat::PressButton(d, plat::kIdCancel);
    });
    EXPECT_TRUE(plat::ChooseMenuItem(frame_, command)) << command;
    plat::PumpMessages();
    return caption;
  }
  static std::vector<std::string> Messages() {
    return plat::ShownMessageTexts();
  }
  // The picture of the static `id` as the dialog shows it.
  static plat::Image Picture(plat::Hwnd d, int32_t id) {
    plat::PumpMessages();
    return plat::CaptureClientArea(d, plat::GetWindowRect(plat::GetDlgItem(d, id)));
  }
  // Whether `colour` is within one pixel of (x, y).
  static bool Near(const plat::Image& image, int32_t x, int32_t y, plat::Colour colour) {
    for (int32_t dx = -1; dx <= 1; ++dx)
      for (int32_t dy = -1; dy <= 1; ++dy)
        if (image.Pixel(x + dx, y + dy) == colour) return true;
    return false;
  }
  static std::string Text(int32_t offset) {
    return std::string(FieldText(DriverField(*CurrentDriverRecord, offset), kDriverTextBytes));
  }
  static void Expect(plat::Hwnd d, std::initializer_list<std::pair<int32_t, const char*>> rows) {
    for (const auto& [id, text] : rows) EXPECT_EQ(plat::GetDlgItemText(d, id), text) << id;
  }

  plat::Hwnd frame_ = nullptr;
};

// ---- "Vent/PR Dimensions/Box FEM" ------------------------------------------------------------

TEST_F(EnclosureCalculatorScreens, VentExampleShowsItsFiguresAndPlotsThePort) {
  const std::string caption = Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    ASSERT_TRUE(plat::PressButton(d, kVentExample));
    Expect(d, {{kVentSingleL, "L=74.0 mm"},
               {kVentSingleVol, "Vol=0.58 lt"},
               {kVentInSingleD, "d=3.94 in"},
               {kVentInSingleL, "L=2.91 in"},
               {kVentDoubleL, "L=190.8 mm"},
               {kVentSquareL, "L=73.5 mm"},
               {kVentSquareVol, "Vol=0.57 lt"},
               {kVentQuadL, "L=442.3 mm"},
               {kVentSingleDmin, "dmin=94.6 mm"},
               {kVentPrMd, "PR Md=127.85 gm"},
               {kVentPrMech, "Mech. Mass = 94.8gm"},
               {kVentPrAir, "Air Load = 21.8gm"},
               {kVentPrCompliance, "Compliance = 18.0gm"},
               {kVentPrTotal, "Total Md = 134.5gm"},
               {kVentPrCheckFp, "CHECK FOR Fp = 14.6Hz"},
               {kVentPrCheckFb, "CHECK FOR Fb = 39.4Hz"},
               {kVentFlareVolume, "V(flr) = 0.42 Lt"},
               {kVentFlareSingle, "L(single) = 24.3 mm"},
               {kVentFlareDouble, "L(double) = 5.9 mm"},
               {kVentFlareRf, "30.0"}});
    // R(v) = sqrt(8 nu rho w) (Lv / d + v) / S + 1 / (Qp w Cab) at v = 1 m/s (x = 152.5), with
    // the record's Qp of 30, drawn at y = 270 - 53 log10 R.
    const double w = 2 * kv::kExactPi * 40, s = kv::kExactPi * 0.05 * 0.05;
    const double cab = 0.1 / (1.18 * 344.0 * 344.0);
    const double r =
        std::sqrt(8 * 1.56e-5 * 1.18 * w) * (0.074015 / 0.1 + 1.0) / s + 1.0 / (30 * w * cab);
    const plat::Image plot = Picture(d, kVentPlot);
    EXPECT_TRUE(Near(plot, 152, int32_t(270 - 53 * std::log10(r)), kNavy));
    EXPECT_EQ(plot.Pixel(100, 250), kWhite);  // inside the plot, below the curves
    EXPECT_EQ(Picture(d, kVentSketch).Pixel(2, 2), plat::Rgb(216, 216, 216));
  });
  EXPECT_EQ(caption, "Vent/PR Calculator");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Text(kFieldRearVb), "100.0");
  EXPECT_EQ(Text(kFieldRearFb), "40.0");
  EXPECT_EQ(Text(kFieldRadiatorDiameter), "30.0");
  EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28100), 90.0f);
}

// Texts typed key by key into the vent calculator and left for the next edit: each text its
// range refuses is said when left and the text shown before the typing comes back whole (into
// the record too, where the keys passed through texts the range took, the "7" of "7 7").
// "Calculate Vb1" then refuses a refused box text still in its edit, and computes nothing:
// the example's figures stay as they were.
TEST_F(EnclosureCalculatorScreens, VentTextsRefusedWhenLeftAndBeforeCalculating) {
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::BringWindowToTop(d);  // the dialog active, as the user's click makes it
    plat::PumpMessages();
    ASSERT_TRUE(plat::PressButton(d, kVentExample));
    const auto leave = [d](int32_t id, const char* typed, int32_t next) {
      plat::ClearMessageBoxRecord();
      ASSERT_TRUE(plat::ReplaceText(d, id, typed));
      ASSERT_TRUE(Messages().empty()) << "said while typing " << typed;
      ASSERT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
    };
    const char* kBad[] = {"nan", "inf", "1e300", "abc", "5x", "7 7", "-1", "10001"};
    for (const char* typed : kBad) {
      SCOPED_TRACE(typed);
      const std::string shown = std::string(typed) == "1e300" ? "1e+300" : typed;
      ASSERT_NO_FATAL_FAILURE(leave(kVentSingleD, typed, kVentDoubleD));
      EXPECT_EQ(Messages(),
                std::vector<std::string>{"Port Diameter " + shown + " Out Of Range (0.001-10000 mm)"});
      EXPECT_EQ(plat::GetDlgItemText(d, kVentSingleD), "100.0");
      EXPECT_EQ(Text(kFieldPortDiameter), "100.0");
      EXPECT_EQ(plat::GetDlgItemText(d, kVentInSingleD), "d=3.94 in");
      ASSERT_NO_FATAL_FAILURE(leave(kVentFlareRm, typed, kVentFlareRt));
      EXPECT_EQ(Messages(),
                std::vector<std::string>{"Flare Rm " + shown + " Out Of Range (0.1-10000 mm)"});
      EXPECT_EQ(plat::GetDlgItemText(d, kVentFlareRm), "90.0");
      EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28100), 90.0f);
      ASSERT_NO_FATAL_FAILURE(leave(kVentFlareQty, typed, kVentFlareRt));
      EXPECT_EQ(Messages(),
                std::vector<std::string>{"Flared Vents " + shown + " Out Of Range (1-100)"});
      EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28112), 1.0f);
    }
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(d, kVentVb1, "1e300"));
    ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Rear Box Vb 1e+300 Out Of Range (0.001-100000 litres)"});
    EXPECT_EQ(plat::GetDlgItemText(d, kVentVb1), "100.0");
    Expect(d, {{kVentSingleL, "L=74.0 mm"}, {kVentDoubleL, "L=190.8 mm"}});
  });
  EXPECT_EQ(Text(kFieldRearVb), "100.0");
}

// The rectangular box's volume, width and height: a refused text is said when left and comes
// back as it was; "Calculate" refuses one still in its edit and draws nothing new.
TEST_F(EnclosureCalculatorScreens, RectangularBoxTextsRefusedWhenLeftAndBeforeCalculating) {
  Run(cmd::kRectangularBox, [](plat::Hwnd d) {
    plat::BringWindowToTop(d);  // the dialog active, as the user's click makes it
    plat::PumpMessages();
    ASSERT_TRUE(plat::PressButton(d, kBoxExample));
    for (const auto& [id, next, name, kept, range] :
         {std::tuple{kBoxVolume, kBoxWidth, "Rear Box Vb", "300.0", "(0.001-100000 litres)"},
          std::tuple{kBoxWidth, kBoxHeight, "Front Width", "50.00", "(0.001-10000 cm)"},
          std::tuple{kBoxHeight, kBoxVolume, "Front Height", "80.00", "(0.001-10000 cm)"}}) {
      for (const char* typed : {"nan", "5x", "-3", "12,5"}) {
        SCOPED_TRACE(std::string(name) + " " + typed);
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, id, typed));
        ASSERT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(name) + " " + typed +
                                                       " Out Of Range " + range});
        EXPECT_EQ(plat::GetDlgItemText(d, id), kept);
      }
    }
    plat::ClearMessageBoxRecord();
    *EnclosureDepthCm() = -1.0f;
    ASSERT_TRUE(plat::ReplaceText(d, kBoxHeight, "inf"));
    ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Front Height inf Out Of Range (0.001-10000 cm)"});
    EXPECT_EQ(*EnclosureDepthCm(), -1.0f);  // no depth computed
  });
  EXPECT_EQ(Text(kFieldRearVb), "300.0");
  EXPECT_EQ(Text(27970), "80.00");
}

// The nine settings: each refused text is said when the edit is left, the text accepted
// before comes back whole and the settings keep it; a number longer than nine characters is
// read whole; "*" places no port.
TEST_F(EnclosureCalculatorScreens, RectangularBoxSettingsReadWholeWithinTheirRanges) {
  Run(cmd::kRectangularBox, [](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    ASSERT_TRUE(plat::PressButton(d, kBoxExample));
    struct Field {
      int32_t id;
      const char* name;
      const char* kept;
      const char* range;
      const char* above;
    };
    const Field fields[] = {
        {kBoxBraceX, "Brace X", "3.0", "(0.01-20 cm)", "20.5"},
        {kBoxBraceY, "Brace Y", "3.0", "(0.01-20 cm)", "21"},
        {kBoxWall, "Wall Thickness", "2.0", "(0.01-10 cm)", "10.5"},
        {kBoxDriverVolume, "Driver+Extra Volume", "6.0", "(0-700 lt)", "701"},
        {kBoxCutoutRadius, "Driver Cut-out Radius", "13.0", "(0-100 cm)", "150"},
        {kBoxPort1X, "Port 1 X", "14.0", "(0-200 cm)", "201"},
        {kBoxPort1Y, "Port 1 Y", "10.0", "(0-200 cm)", "1e3"},
        {kBoxPort2X, "Port 2 X", "*", "(0-200 cm)", "250"},
        {kBoxPort2Y, "Port 2 Y", "*", "(0-200 cm)", "300"},
    };
    for (int32_t k = 0; k < 9; ++k) {
      const Field& f = fields[k];
      const int32_t next = f.id == kBoxPort2Y ? kBoxBraceX : fields[k + 1].id;
      const std::string above = f.above == std::string("1e3") ? "1000" : f.above;
      for (const auto& [typed, shown] :
           {std::pair<std::string, std::string>{"nan", "nan"}, {"inf", "inf"},
            {"1e300", "1e+300"}, {"abc", "abc"}, {"5x", "5x"}, {"7 7", "7 7"},
            {"-0.5", "-0.5"}, {"**", "**"}, {"* 1", "* 1"}, {f.above, above}}) {
        SCOPED_TRACE(std::string(f.name) + " " + typed);
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        ASSERT_TRUE(plat::ReplaceText(d, next, plat::GetDlgItemText(d, next)));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(f.name) + " " + shown +
                                                       " Out Of Range " + f.range});
        EXPECT_EQ(plat::GetDlgItemText(d, f.id), f.kept);
        EXPECT_STREQ(WorkingDesign.rectangular_box_texts[k], f.kept);
      }
    }
    // Too long for its 11-byte text.
    plat::ClearMessageBoxRecord();
    ASSERT_TRUE(plat::ReplaceText(d, kBoxWall, "2.000000001"));
    ASSERT_TRUE(plat::ReplaceText(d, kBoxBraceX, "3.0"));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Wall Thickness 2.000000001 Too Long (At Most 10 Characters)"});
    EXPECT_EQ(plat::GetDlgItemText(d, kBoxWall), "2.0");
    // The range ends are taken.
    plat::ClearMessageBoxRecord();
    for (const auto& [id, text] : {std::pair{kBoxWall, "10"}, std::pair{kBoxWall, "0"},
                                   std::pair{kBoxPort2X, "200"}, std::pair{kBoxPort2X, " * "},
                                   std::pair{kBoxWall, "2.0"}}) {
      ASSERT_TRUE(plat::ReplaceText(d, id, text));
      ASSERT_TRUE(plat::ReplaceText(d, kBoxBraceX, "3.0"));
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_STREQ(WorkingDesign.rectangular_box_texts[kBoxPort2XText], " * ");
    // A radius of 13 cm written in 10 characters: all of it is read, not "1.3000e+0" (1.3 cm).
    ASSERT_TRUE(plat::ReplaceText(d, kBoxCutoutRadius, "1.3000e+01"));
    ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
    EXPECT_TRUE(Messages().empty());
    EXPECT_STREQ(WorkingDesign.rectangular_box_texts[kBoxCutoutText], "1.3000e+01");
    // Driver 1 at (25, 30) cm less the 2-cm wall, 3 px per cm: the top of its 13-cm cut-out.
    EXPECT_TRUE(Near(Picture(d, kBoxPicture), 30 + 3 * 23, 30 + 3 * 48 - 39, kCutoutRed));
  });
  EXPECT_NEAR(*EnclosureDepthCm(), 91.62, 0.005);
}

// A refused text still in its edit, or one the driver file left in the settings, stops
// "Calculate": the message, no depth, the picture cleared.
TEST_F(EnclosureCalculatorScreens, RectangularBoxRefusedSettingComputesNothing) {
  Run(cmd::kRectangularBox, [](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    ASSERT_TRUE(plat::PressButton(d, kBoxExample));
    plat::ClearMessageBoxRecord();
    *EnclosureDepthCm() = -1.0f;
    ASSERT_TRUE(plat::ReplaceText(d, kBoxDriverVolume, "1e300"));
    ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Driver+Extra Volume 1e+300 Out Of Range (0-700 lt)"});
    EXPECT_EQ(plat::GetDlgItemText(d, kBoxDriverVolume), "6.0");
    EXPECT_EQ(*EnclosureDepthCm(), -1.0f);
  });
  // A wall or brace a file left that is no number, vanishes or is thinner than the least.
  for (const auto& [k, text, message] :
       {std::tuple{kBoxWallText, "nan", "Wall Thickness nan Out Of Range (0.01-10 cm)"},
        std::tuple{kBoxWallText, "1e-320", "Wall Thickness 1e-320 Out Of Range (0.01-10 cm)"},
        std::tuple{kBoxWallText, "0.009", "Wall Thickness 0.009 Out Of Range (0.01-10 cm)"},
        std::tuple{kBoxBraceXText, "1e-300", "Brace X 1e-300 Out Of Range (0.01-20 cm)"}}) {
    SCOPED_TRACE(text);
    const char* settings[] = {"3.0", "3.0", "2.0", "6.0", "13.0", "*", "*", "*", "*"};
    for (int32_t j = 0; j < 9; ++j) CopyFieldText(WorkingDesign.rectangular_box_texts[j], settings[j]);
    CopyFieldText(WorkingDesign.rectangular_box_texts[k], text);
    plat::ClearMessageBoxRecord();
    *EnclosureDepthCm() = -1.0f;
    Run(cmd::kRectangularBox, [message = message](plat::Hwnd d) {
      EXPECT_EQ(Picture(d, kBoxPicture).Pixel(30, 150), kWhite);  // nothing drawn
      EXPECT_EQ(ComputeRectangularBox(plat::FindWindow("CalculatorSketch")), 0);
      ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
      EXPECT_EQ(Messages(), std::vector<std::string>{message});
      EXPECT_EQ(Picture(d, kBoxPicture).Pixel(30, 150), kWhite);
    });
    EXPECT_EQ(*EnclosureDepthCm(), -1.0f);
    EXPECT_STREQ(WorkingDesign.rectangular_box_texts[k], text);
  }
}

// The front face the calculator takes from the baffle outline's bounding box on opening: a
// side its range refuses (a sliver of an outline, thinner than 0.001 cm) is said and the face
// keeps both its sides; a flat side is 0 (not given); without an outline the face is kept.
TEST_F(EnclosureCalculatorScreens, FrontFaceFromTheBaffleIsCheckedAgainstItsRange) {
  const struct {
    int32_t corners;
    float w, h;           // the outline's sides, cm
    const char* refusal;  // "" where the face is written
    const char* width;
    const char* height;
  } rows[] = {
      {4, 0.0005f, 50.0f, "Front Width 0.0005 Out Of Range (0.001-10000 cm)", "12.5", "34.5"},
      {4, 50.0f, 0.0005f, "Front Height 0.0005 Out Of Range (0.001-10000 cm)", "12.5", "34.5"},
      {4, 0.0f, 50.0f, "", "0.00", "50.00"},
      {4, 0.004f, 80.0f, "", "0.004", "80.00"},
      {4, 50.0f, 80.0f, "", "50.00", "80.00"},
      {0, 50.0f, 80.0f, "", "12.5", "34.5"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.width) + " " + row.height);
    SetDriverText(*CurrentDriverRecord, 27959, "12.5");
    SetDriverText(*CurrentDriverRecord, 27970, "34.5");
    BaffleRecord->node_count = row.corners;
    const float xs[4] = {0.0f, row.w, row.w, 0.0f}, ys[4] = {0.0f, 0.0f, row.h, row.h};
    for (int32_t k = 0; k < 4; ++k) {
      BaffleRecord->nodes[k].x = xs[k];
      BaffleRecord->nodes[k].y = ys[k];
    }
    plat::ClearMessageBoxRecord();
    Run(cmd::kRectangularBox, [&row](plat::Hwnd d) {
      EXPECT_EQ(plat::GetDlgItemText(d, kBoxWidth), row.width);
      EXPECT_EQ(plat::GetDlgItemText(d, kBoxHeight), row.height);
    });
    EXPECT_EQ(Messages(), *row.refusal ? std::vector<std::string>{row.refusal}
                                       : std::vector<std::string>{});
    EXPECT_EQ(Text(27959), row.width);
    EXPECT_EQ(Text(27970), row.height);
  }
}

// The enclosure depth "Calculate" derives into the front panel is checked as a typed one: a
// depth thinner than 0.01 cm (a litre's thousandth on a wide face) or deeper than 1000 cm is
// said and the depth kept; one inside its range is written.
TEST_F(EnclosureCalculatorScreens, DerivedEnclosureDepthIsCheckedAgainstItsRange) {
  const struct {
    const char* vb;
    const char* side;  // of the square front face, cm
    const char* brace;
    const char* depthShown;  // the refusal's figure, "" where the depth is written
    double depth;            // the depth then, cm
  } rows[] = {
      // 1000 (0.001 + 4 x 0.01^2 x 0.001 x (2 x 146 - 0.04 + D)) / 146^2, about 5.24e-5 cm.
      {"0.001", "150", "0.01", "5.239", 0.0},
      // 1000 (700 + braces) / 1^2: seven kilometres.
      {"700", "5", "0.01", "700", 0.0},
      // 1000 (146 + 4 x 0.01^2 x 0.001 x (292 - 0.04 + D)) / 146^2, about 6.85 cm.
      {"146", "150", "0.01", "", 1000.0 * 146.0 / (146.0 * 146.0)},
  };
  BaffleRecord->node_count = 0;  // the face as typed
  for (const auto& row : rows) {
    SCOPED_TRACE(row.vb);
    SetDriverText(*CurrentDriverRecord, kFieldRearVb, row.vb);
    SetDriverText(*CurrentDriverRecord, 27959, row.side);
    SetDriverText(*CurrentDriverRecord, 27970, row.side);
    const char* settings[] = {row.brace, row.brace, "2.0", "0", "13.0", "*", "*", "*", "*"};
    for (int32_t k = 0; k < 9; ++k)
      CopyFieldText(WorkingDesign.rectangular_box_texts[k], settings[k]);
    *EnclosureDepthCm() = 30.0f;
    plat::ClearMessageBoxRecord();
    Run(cmd::kRectangularBox, [](plat::Hwnd d) { ASSERT_TRUE(plat::PressButton(d, plat::kIdOk)); });
    if (*row.depthShown != 0) {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].rfind(std::string("Enclosure Depth ") + row.depthShown, 0), 0u)
          << Messages()[0];
      EXPECT_NE(Messages()[0].find(" Out Of Range (0.01-1000 cm)"), std::string::npos);
      EXPECT_EQ(*EnclosureDepthCm(), 30.0f);
    } else {
      EXPECT_TRUE(Messages().empty());
      EXPECT_NEAR(*EnclosureDepthCm(), row.depth, 1e-3);
    }
  }
}

// The record's radiator diameter of 0 would divide by zero: the group shows "ERROR", its
// first field naming the missing diameter, and the dialog goes on silently.
TEST_F(EnclosureCalculatorScreens, RadiatorWithoutDiameterComputesNothing) {
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::PressButton(d, kVentExample);
    ASSERT_TRUE(plat::ReplaceText(d, kVentRadiatorD, "0"));
    EXPECT_EQ(plat::GetDlgItemText(d, kVentInRadiatorD), "d=0.00 in");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(plat::GetDlgItemText(d, kVentPrMd), "ERROR: PR d missing");
    for (int32_t id = kVentPrMd + 1; id <= kVentPrCheckFb; ++id)
      EXPECT_EQ(plat::GetDlgItemText(d, id), "ERROR") << id;
    EXPECT_EQ(plat::GetDlgItemText(d, kVentFlareSingle), "L(single) = 24.3 mm");
  });
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Text(kFieldRadiatorDiameter), "0");
}

// A vent of negative length is shown, warned about, and stops the later groups.
TEST_F(EnclosureCalculatorScreens, NegativeVentStopsTheCalculation) {
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::PressButton(d, kVentExample);
    plat::ReplaceText(d, kVentDoubleD, "10");
    plat::ReplaceText(d, kVentSquareX, "150");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(plat::GetDlgItemText(d, kVentDoubleL), "L=-7.4 mm");
    EXPECT_EQ(plat::GetDlgItemText(d, kVentSquareL), "L=73.5 mm");  // not recalculated
  });
  EXPECT_EQ(Messages(), std::vector<std::string>{"Double Vent Has NEGATIVE Length"});
  EXPECT_EQ(plat::ShownMessageBoxes()[0].title, "Kelvanora Message");
  EXPECT_EQ(plat::ShownMessageBoxes()[0].icon, plat::MbIcon::Warning);
}

// Radii that do not add up: No leaves the flared results, Yes makes Rf = Rm - Rt.
TEST_F(EnclosureCalculatorScreens, FlareRadiiQuestion) {
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::PressButton(d, kVentExample);
    plat::ReplaceText(d, kVentFlareRf, "25");
    EXPECT_EQ(plat::GetDlgItemText(d, kVentInFlareRf), "Rf=0.98 in");
    plat::ReplaceText(d, kVentFlareRt, "50");
    plat::QueueMessageBoxAnswer(plat::kAnswerNo);
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(plat::GetDlgItemText(d, kVentFlareSingle), "L(single) = 24.3 mm");
    plat::QueueMessageBoxAnswer(plat::kAnswerYes);
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(plat::GetDlgItemText(d, kVentFlareRf), "40.0");
    EXPECT_NE(plat::GetDlgItemText(d, kVentFlareSingle), "L(single) = 24.3 mm");
  });
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0], "Rm Is NOT equal To (Rt + Rf)\n\n Do You Wish To Calculate Rf ?");
  EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28108), 40.0f);
}

// The flared vent's radii and count typed key by key through the texts near 0 and left: 0 (not
// given), the least (0.1 mm, one vent) and a plain value are stored; a vanishing number (1e-320,
// 1e-300) and one just below the least are said naming it, the text before the typing comes
// back and the record is byte for byte as it was.
TEST_F(EnclosureCalculatorScreens, FlareValuesNearZeroTakeZeroOrTheirLeastUp) {
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::BringWindowToTop(d);
    plat::PumpMessages();
    ASSERT_TRUE(plat::PressButton(d, kVentExample));
    const struct {
      int32_t id, next, offset;
      const char* name;
      const char* range;
      const char* below;  // just below the least
      const char* least;
    } fields[] = {
        {kVentFlareRm, kVentFlareRt, 28100, "Flare Rm", "(0.1-10000 mm)", "0.09", "0.1"},
        {kVentFlareRt, kVentFlareRf, 28104, "Flare Rt", "(0.1-10000 mm)", "0.09", "0.1"},
        {kVentFlareRf, kVentFlareRt, 28108, "Flare Rf", "(0.1-10000 mm)", "0.09", "0.1"},
        {kVentFlareQty, kVentFlareRt, 28112, "Flared Vents", "(1-100)", "0.9", "1"},
    };
    for (const auto& f : fields) {
      for (const auto& [typed, refused] :
           {std::pair<std::string, bool>{"0", false}, {"1e-320", true}, {"1e-300", true},
            {f.below, true}, {f.least, false}, {"3", false}}) {
        SCOPED_TRACE(std::string(f.name) + " " + typed);
        const std::string kept = plat::GetDlgItemText(d, f.id);
        DriverRecord expected = *CurrentDriverRecord;
        if (!refused) SetDriverFloat(expected, f.offset, float(std::strtod(typed.c_str(), nullptr)));
        plat::ClearMessageBoxRecord();
        ASSERT_TRUE(plat::ReplaceText(d, f.id, typed));
        ASSERT_TRUE(plat::ReplaceText(d, f.next, plat::GetDlgItemText(d, f.next)));
        if (refused) {
          EXPECT_EQ(Messages(), std::vector<std::string>{std::string(f.name) + " " + typed +
                                                         " Out Of Range " + f.range});
          EXPECT_EQ(plat::GetDlgItemText(d, f.id), kept);
        } else {
          EXPECT_TRUE(Messages().empty());
        }
        EXPECT_EQ(std::memcmp(&expected, CurrentDriverRecord, sizeof expected), 0);
      }
    }
  });
}

// Rf derived as Rm - Rt when the user asks for it: a throat wider than the mouth, or one that
// leaves a flare thinner than the least, is said, Rf keeps its value and nothing is calculated
// from it; a difference from the least up is written.
TEST_F(EnclosureCalculatorScreens, DerivedFlareRadiusIsCheckedAgainstItsRange) {
  const struct {
    const char* rm;
    const char* rt;
    const char* refusal;  // "" where Rm - Rt is written
    float rf;
  } rows[] = {{"60", "80", "Flare Rf -20 Out Of Range (0.1-10000 mm)", 30.0f},
              {"60.0625", "60", "Flare Rf 0.0625 Out Of Range (0.1-10000 mm)", 30.0f},
              {"60.125", "60", "", 0.125f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rm);
    plat::ClearMessageBoxRecord();
    Run(cmd::kVentDimensions, [&row](plat::Hwnd d) {
      ASSERT_TRUE(plat::PressButton(d, kVentExample));
      ASSERT_TRUE(plat::ReplaceText(d, kVentFlareRm, row.rm));
      ASSERT_TRUE(plat::ReplaceText(d, kVentFlareRt, row.rt));
      plat::ClearMessageBoxRecord();
      const std::string single = plat::GetDlgItemText(d, kVentFlareSingle);
      plat::QueueMessageBoxAnswer(plat::kAnswerYes);
      ASSERT_TRUE(plat::PressButton(d, plat::kIdOk));
      if (*row.refusal != 0) {
        EXPECT_EQ(plat::GetDlgItemText(d, kVentFlareRf), "30.0");
        EXPECT_EQ(plat::GetDlgItemText(d, kVentFlareSingle), single);
      }
    });
    std::vector<std::string> said{"Rm Is NOT equal To (Rt + Rf)\n\n Do You Wish To Calculate Rf ?"};
    if (*row.refusal != 0) said.push_back(row.refusal);
    EXPECT_EQ(Messages(), said);
    EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28108), row.rf);
  }
}

// Opening the dialog and computing keep the record's radii and quantity as they were typed
// (more digits than the edits show); a radius typed in the dialog goes into the record.
TEST_F(EnclosureCalculatorScreens, FlareValuesKeepTheirDigitsThroughTheDialog) {
  SetDriverFloat(*CurrentDriverRecord, 28100, 90.25f);
  SetDriverFloat(*CurrentDriverRecord, 28104, 60.25f);
  SetDriverFloat(*CurrentDriverRecord, 28108, 30.0f);
  SetDriverFloat(*CurrentDriverRecord, 28112, 1.4f);
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kVentFlareRm), "90.2");  // shown rounded
    EXPECT_EQ(plat::GetDlgItemText(d, kVentInFlareRm), "Rm=3.55 in");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28100), 90.25f);
    plat::ReplaceText(d, kVentFlareRt, "60.5");
  });
  EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28100), 90.25f);
  EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28104), 60.5f);
  EXPECT_EQ(DriverFloat(*CurrentDriverRecord, 28112), 1.4f);
}

// "Calculate Vb2" works on the front box, writes the metric fields in its own formats and
// leaves the imperial ones as "Calculate Vb1" wrote them.
TEST_F(EnclosureCalculatorScreens, FrontBoxUsesItsOwnFormats) {
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::PressButton(d, kVentExample);
    plat::ReplaceText(d, kVentVb2, "50");
    plat::ReplaceText(d, kVentFb2, "30");
    plat::PressButton(d, kVentCalculateVb2);
    // 100 (2354 x 100 / (50 x 900) - 0.7311) = 450.0 mm; pi 5^2 45 = 3534.3 cm^3.
    Expect(d, {{kVentSingleL, "L = 450.0 mm"},
               {kVentSingleVol, "Vol=3.534 lt"},
               {kVentSingleDmin, "dmin= 94.60 mm"},
               {kVentInSingleL, "L=2.91 in"}});
  });
  EXPECT_EQ(Text(27527), "50");
  EXPECT_EQ(Text(27571), "30");
  EXPECT_EQ(Text(kFieldRearVb), "100.0");
}

TEST_F(EnclosureCalculatorScreens, SmallDriverBlocksBothCalculations) {
  SetDriverText(*CurrentDriverRecord, kFieldDiameter, "0.5");
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::PressButton(d, plat::kIdOk);
    plat::PressButton(d, kVentCalculateVb2);
    EXPECT_EQ(plat::GetDlgItemText(d, kVentPrMd), "PR Md=");
  });
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Driver's Dia Error (<1.0cm)",
                                                  "Driver's Dia Error (<1.0cm)"}));
}

// With the enclosure container open, the command makes it again at 375 x 588.
TEST_F(EnclosureCalculatorScreens, VentCommandRemakesTheEnclosureContainer) {
  ASSERT_TRUE(plat::ChooseMenuItem(frame_, cmd::kEnclosureDesign));
  plat::PumpMessages();
  const plat::Hwnd before = WindowHandle(kWinTabEnclosureControl);
  ASSERT_NE(before, nullptr);
  Run(cmd::kVentDimensions, [](plat::Hwnd) {});
  const plat::Hwnd after = WindowHandle(kWinTabEnclosureControl);
  ASSERT_NE(after, nullptr);
  EXPECT_FALSE(plat::IsWindow(before) && before == after);
  EXPECT_EQ(plat::GetWindowRect(after).Height(), 588);
}

// "Copy" arms the selected-area copy; two presses, a drag and the release copy the area.
TEST_F(EnclosureCalculatorScreens, CopyButtonCopiesTheDraggedArea) {
  static plat::Image copied;
  SetClipboardWriterForTest([](const plat::Image& image) {
    copied = image;
    return true;
  });
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    plat::PressButton(d, kVentCopy);
    EXPECT_EQ(SelectedAreaArmed, 1);
    plat::SendMessage(d, plat::Msg::LButtonDown, 0, plat::MakeLParam(700, 300));
    plat::SendMessage(d, plat::Msg::LButtonDown, 0, plat::MakeLParam(700, 300));
    plat::SendMessage(d, plat::Msg::MouseMove, 0, plat::MakeLParam(640, 340));
    plat::SendMessage(d, plat::Msg::LButtonUp, 0, plat::MakeLParam(640, 340));
  });
  SetClipboardWriterForTest(nullptr);
  EXPECT_EQ(copied.Width(), 60);
  EXPECT_EQ(copied.Height(), 40);
  EXPECT_EQ(SelectedAreaArmed, 0);
}

// "Print" runs the frame's print capture ("Printout Control" first); a right click anywhere in
// the dialog copies the frame to the clipboard.
TEST_F(EnclosureCalculatorScreens, PrintAndRightClickInEveryCalculator) {
  for (const auto& [command, print] : {std::pair{cmd::kVentDimensions, kVentPrint},
                                       {cmd::kEnclosureShapes, kShapePrint},
                                       {cmd::kRectangularBox, kBoxPrint}}) {
    SCOPED_TRACE(command);
    plat::ClearMessageBoxRecord();
    std::string printCaption;
    Run(command, [&, print = print](plat::Hwnd d) {
      plat::QueueDialogAction([&](plat::Hwnd p) { printCaption = plat::GetWindowText(p); });
      plat::PressButton(d, print);
      plat::SendMessage(d, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
    });
    EXPECT_EQ(printCaption, "Printout Control");
    EXPECT_EQ(Messages(), std::vector<std::string>{"Screen Copied"});
  }
}

// Over the pictures too: a right click on the vent sketch copies the frame, and an area
// copy dragged over it copies the area the dialog's coordinates give.
TEST_F(EnclosureCalculatorScreens, MouseOverThePicturesReachesTheDialog) {
  static plat::Image copied;
  SetClipboardWriterForTest([](const plat::Image& image) {
    copied = image;
    return true;
  });
  plat::ClearMessageBoxRecord();
  Run(cmd::kVentDimensions, [](plat::Hwnd d) {
    const plat::Hwnd picture = plat::FindWindow("CalculatorSketch");
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(plat::GetParent(picture), d);
    plat::SendMessage(picture, plat::Msg::RButtonDown, 0, plat::MakeLParam(5, 5));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Screen Copied"});
    plat::PressButton(d, kVentCopy);
    ASSERT_EQ(SelectedAreaArmed, 1);
    plat::SendMessage(picture, plat::Msg::LButtonDown, 0, plat::MakeLParam(10, 10));
    plat::SendMessage(picture, plat::Msg::LButtonDown, 0, plat::MakeLParam(10, 10));
    plat::SendMessage(picture, plat::Msg::MouseMove, 0, plat::MakeLParam(40, 30));
    plat::SendMessage(picture, plat::Msg::LButtonUp, 0, plat::MakeLParam(40, 30));
  });
  SetClipboardWriterForTest(nullptr);
  EXPECT_EQ(copied.Width(), 30);
  EXPECT_EQ(copied.Height(), 20);
  EXPECT_EQ(SelectedAreaArmed, 0);
}

// ---- "Enclosure Shapes" ----------------------------------------------------------------------

TEST_F(EnclosureCalculatorScreens, ShapesExampleAndTheHornProfile) {
  const std::string caption = Run(cmd::kEnclosureShapes, [](plat::Hwnd d) {
    ASSERT_TRUE(plat::PressButton(d, kShapeExample));
    Expect(d, {{kShape1H, "109.68"},
               {kShape1Result, "d = 30.99 cm"},
               {kShape2H, "135.40"},
               {kShape2D, "27.90"},
               {kShape2Result, "w2= 26.47 cm"},
               {kShape3H, "135.40"},
               {kShape3D1, "13.50"},
               {kShape3D2, "42.30"},
               {kShape3Result, "x = 138.4 cm"},
               {kShape4ResultW, "w = 71.41 cm"},
               {kShape4ResultX, "x = 112.0 cm"},
               {kShape5Result, "h = 106.8 cm"},
               {kHornThroat, "0.0982"},
               {kHornMouth, "12.86"},
               {kHornExpansion, "Exponential"}});
    // The last profile segment (i = 127, u = 4.96 m): S = 0.0982 e^4.96 = 13.96 m^2, radius
    // 2.108 m, 15 px per metre above the axis at y = 55, centred at x = 620 + 127 x 5 / 16.
    EXPECT_TRUE(Near(Picture(d, kShapeSketch), 659, int32_t(55 - 15 * 2.108), kBlack));
    // A typed height is kept; the two-chamber height is always proposed.
    plat::ReplaceText(d, kShape1H, "100");
    plat::ReplaceText(d, kShape2H, "1");
    plat::PressButton(d, plat::kIdOk);
    Expect(d, {{kShape1H, "100"}, {kShape1Result, "d = 34.00 cm"}, {kShape2H, "135.40"}});
  });
  EXPECT_EQ(caption, "Enclosure Calculator");
  // Shape 1 holds the volume: w h d = 1000 Vb1.
  EXPECT_NEAR(50.0 * 109.68 * 30.99, 170000.0, 170.0);
  EXPECT_EQ(Text(27831), "100");
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, 27684), 1);
  EXPECT_EQ(Text(kFieldDiameter), "25.0");
}

TEST_F(EnclosureCalculatorScreens, TractrixDrawsNoProfile) {
  SetDriverText(*CurrentDriverRecord, 27626, "5.00");
  SetDriverText(*CurrentDriverRecord, 27659, "1.0");
  SetDriverText(*CurrentDriverRecord, 27670, "2.0");
  SetDriverInt(*CurrentDriverRecord, 27684, 2);
  Run(cmd::kEnclosureShapes, [](plat::Hwnd d) {
    const plat::Image panel = Picture(d, kShapeSketch);
    for (int32_t y = 20; y < 90; ++y)
      if (y != 55) {
        EXPECT_NE(panel.Pixel(659, y), kBlack) << y;
      }
    EXPECT_EQ(plat::GetDlgItemText(d, kHornExpansion), "Tractrix");
    EXPECT_EQ(plat::GetDlgItemText(d, kHornThroat), "0.0982");
  });
}

// ---- "Rectangular Box" -----------------------------------------------------------------------

TEST_F(EnclosureCalculatorScreens, RectangularBoxExampleDrawsTheCabinet) {
  const std::string caption = Run(cmd::kRectangularBox, [](plat::Hwnd d) {
    // The default outline, 50 x 80 cm with four corners.
    Expect(d, {{kBoxWidth, "50.00"}, {kBoxHeight, "80.00"}});
    ASSERT_TRUE(plat::PressButton(d, kBoxExample));
    const plat::Image box = Picture(d, kBoxPicture);
    // Front view at 3 px per cm from (30, 30): inside face 46 x 76 cm, walls of 2 cm.
    EXPECT_EQ(box.Pixel(30, 150), kBlack);
    EXPECT_EQ(box.Pixel(25, 150), kBlack);
    EXPECT_EQ(box.Pixel(50, 150), kWhite);
    // Port 1 at (14, 10) cm, radius 6 cm: its circle's right edge.
    EXPECT_TRUE(Near(box, 30 + 42 + 18, 30 + 3 * 66, kNavy));
    // Driver 1 at (25, 30) less the wall, radius 13 cm: the top of its cut-out.
    EXPECT_TRUE(Near(box, 30 + 3 * 23, 30 + 3 * 48 - 39, kCutoutRed));
    // Side view: the outline's bottom edge at y = 30 + 3 x 76, from x = 420.
    EXPECT_EQ(box.Pixel(440, 30 + 3 * 76 - 1), kBlack);
  });
  EXPECT_EQ(caption, "Rectangular Enclosure Dimensions");
  EXPECT_TRUE(Messages().empty());
  ASSERT_NE(EnclosureDepthCm(), nullptr);
  EXPECT_NEAR(*EnclosureDepthCm(), 91.62, 0.005);
  EXPECT_STREQ(WorkingDesign.rectangular_box_texts[2], "2.0");
  EXPECT_EQ(DriverInt(*CurrentDriverRecord, kFieldConfiguration), 1);
  EXPECT_EQ(BaffleRecord->points[2].placed, 0);
}

TEST_F(EnclosureCalculatorScreens, RectangularBoxRefusals) {
  Run(cmd::kRectangularBox, [](plat::Hwnd d) {
    plat::PressButton(d, kBoxExample);
    plat::ReplaceText(d, kBoxVolume, "701");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(Picture(d, kBoxPicture).Pixel(30, 150), kWhite);
    EXPECT_EQ(ComputeRectangularBox(plat::FindWindow("CalculatorSketch")), 1);
    // A face of 30 x 30 cm for 300 litres: the depth page; the depth is still recorded.
    plat::ReplaceText(d, kBoxVolume, "300");
    plat::ReplaceText(d, kBoxWidth, "30");
    plat::ReplaceText(d, kBoxHeight, "30");
    plat::PressButton(d, plat::kIdOk);
    EXPECT_EQ(Picture(d, kBoxPicture).Pixel(30, 150), kWhite);
    EXPECT_EQ(ComputeRectangularBox(plat::FindWindow("CalculatorSketch")), 1);
  });
  EXPECT_TRUE(Messages().empty());
  EXPECT_GT(*EnclosureDepthCm(), 300.0f);
  EXPECT_EQ(Text(kFieldRearVb), "300");
}

// Two port positions without a two-vent diameter: one warning for the press of "Calculate",
// none for the repaints that follow, the warning box's own included; nor do the repaints write
// the enclosure depth.
TEST_F(EnclosureCalculatorScreens, TwoPortWarningOnceNotPerRepaint) {
  SetDriverText(*CurrentDriverRecord, kFieldDualPortDiameter, "0.0");
  Run(cmd::kRectangularBox, [](plat::Hwnd d) {
    plat::PressButton(d, kBoxExample);
    EXPECT_TRUE(Messages().empty());
    plat::ReplaceText(d, kBoxPort2X, "30");
    plat::ReplaceText(d, kBoxPort2Y, "20");
    plat::PressButton(d, plat::kIdOk);
    *EnclosureDepthCm() = 1.0f;  // repaints draw; they do not write the depth
    for (int k = 0; k < 10; ++k) {
      plat::InvalidateWindow(d);
      plat::SendMessage(d, plat::Msg::Paint, 0, 0);
      plat::PumpMessages();
    }
  });
  EXPECT_EQ(*EnclosureDepthCm(), 1.0f);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "Enter Two-Port Configuration Port Diameter from Vent/PR Dimensions "
                            "Dialogue"});
}

// The scroll bars set the front face in 0.1-cm steps and redraw.
TEST_F(EnclosureCalculatorScreens, ScrollBarsMoveTheFrontFace) {
  Run(cmd::kRectangularBox, [](plat::Hwnd d) {
    plat::PressButton(d, kBoxExample);
    ASSERT_TRUE(plat::DragSlider(d, kBoxWidthBar, 600));
    EXPECT_EQ(plat::GetDlgItemText(d, kBoxWidth), "60.000");
    plat::SendMessage(d, plat::Msg::HScroll, plat::MakeWParam(plat::kScrollPageDown, 0),
                      reinterpret_cast<plat::LParam>(plat::GetDlgItem(d, kBoxWidthBar)));
    EXPECT_EQ(plat::GetDlgItemText(d, kBoxWidth), "61.000");
    // The inside face is now 57 cm wide: its right edge at x = 30 + 3 x 57.
    EXPECT_EQ(Picture(d, kBoxPicture).Pixel(30 + 3 * 57 - 1, 150), kBlack);
  });
  EXPECT_EQ(Text(27959), "61.000");
}

}  // namespace
}  // namespace kv
