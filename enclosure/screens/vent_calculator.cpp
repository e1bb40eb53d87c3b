// The vent calculator dialog, its sketch and its port impedance plot. The dialog reads its
// inputs from the driver-record texts that its edits write, calculates group by group in a
// fixed order, and stops at the first vent of negative length.
#include "enclosure/screens/vent_calculator.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "crossover/schematic/calculator_sketches.h"
#include "records/enclosure_box_texts.h"
#include "records/record_text.h"
#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/screens/vent_formulas.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_enclosure_calculators.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/shared_gdi.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// Driver-record places of the calculator's values (byte offsets).
constexpr int32_t kFrontVb = 27527;
constexpr int32_t kFrontFb = 27571;
constexpr int32_t kSquareX = 27798;
constexpr int32_t kSquareY = 27809;
constexpr int32_t kFlareRm = 28100;  // floats, mm
// The flare values are consecutive four-byte floats, unlike the texts above.
constexpr int32_t kFlareRt = 28104;
constexpr int32_t kFlareRf = 28108;
// The count is kept as a float as well, though it is shown without decimals.
constexpr int32_t kFlareQty = 28112;

constexpr double kMmToInch = 0.0393701;
// Ten times the factor above: the radiator's diameter is typed in centimetres, the vent sizes in
// millimetres.
constexpr double kCmToInch = 0.393701;
constexpr double kLitreToCubicFoot = 0.0353147;

// Each edit and its record text; the first four are stored only by the buttons.
struct EditTextVentCalculator {
  int32_t id;
  int32_t offset;
};
// Order matters: the first four rows are two pairs, one for each box, and Calculate finds the box
// of a row as k / 2. Rows 0 and 1 belong to box 0, rows 2 and 3 to box 1.
constexpr EditTextVentCalculator kEditTexts[] = {
    {kVentVb1, kFieldRearVb},
    {kVentFb1, kFieldRearFb},
    {kVentVb2, kFrontVb},
    {kVentFb2, kFrontFb},
    {kVentSingleD, kFieldPortDiameter},
    {kVentDoubleD, kFieldDualPortDiameter},
    {kVentQuadD, kFieldQuadPortDiameter},
    {kVentSquareX, kSquareX},
    {kVentSquareY, kSquareY},
    {kVentRadiatorD, kFieldRadiatorDiameter},
};
// Has to match the number of box rows at the head of kEditTexts.
constexpr int32_t kBoxEditCount = 4;

// The inch read-out that follows an input edit: its field, format and factor.
struct InchReadout {
  int32_t edit;
  int32_t field;
  const char* format;
  double factor;
};
// The box volumes and tunings have no row here. That is what keeps typing in them from being
// stored, since a change reaches the record only through this table or the radii.
constexpr InchReadout kTextReadouts[] = {
    {kVentSingleD, kVentInSingleD, "d=%.2f in", kMmToInch},
    {kVentDoubleD, kVentInDoubleD, "d=%.2f in", kMmToInch},
    {kVentQuadD, kVentInQuadD, "d=%.2f in", kMmToInch},
    {kVentSquareX, kVentInSquareX, "X=%.2f in", kMmToInch},
    {kVentSquareY, kVentInSquareY, "Y=%.2f in", kMmToInch},
    {kVentRadiatorD, kVentInRadiatorD, "d=%.2f in", kCmToInch},
};
// The flare radii: edit, record float, inch read-out.
struct RadiusField {
  int32_t edit;
  int32_t offset;
  int32_t field;
  const char* format;
};
constexpr RadiusField kRadii[] = {
    {kVentFlareRm, kFlareRm, kVentInFlareRm, "Rm=%.2f in"},
    {kVentFlareRt, kFlareRt, kVentInFlareRt, "Rt=%.2f in"},
    {kVentFlareRf, kFlareRf, kVentInFlareRf, "Rf=%.2f in"},
};

// kVentPrMd is the one that names a missing input; the others then show a bare "ERROR".
constexpr int32_t kRadiatorFields[] = {kVentPrMd,         kVentPrMech,  kVentPrAir,
                                       kVentPrCompliance, kVentPrTotal, kVentPrCheckFp,
                                       kVentPrCheckFb};

// Both handles are made when the dialog opens and cleared when it is destroyed.
plat::Hwnd SketchFrameVentCalculator = nullptr;
plat::Hwnd PlotFrameVentCalculator = nullptr;

float RecordFloat(int32_t offset) {
  return DriverFloat(*CurrentDriverRecord, offset);
}
void Show(plat::Hwnd dialog, int32_t id, const std::string& text) {
  plat::SetDlgItemText(dialog, id, text);
}
void Warn(plat::Hwnd owner, const char* text) {
  plat::MessageBox(owner, text, kFrameMessageTitle, plat::MbIcon::Warning, plat::MbButtons::Ok);
}

// The text goes into the record first and the inches are worked out from the record, so the
// read-out shows the stored value. For a vent diameter of 100 mm it reads "d=3.94 in".
void RefreshInchReadout(plat::Hwnd dialog, int32_t edit) {
  for (const EditTextVentCalculator& e : kEditTexts) {
    if (e.id != edit) continue;
    StoreEdit(dialog, e.id, e.offset);
    for (const InchReadout& r : kTextReadouts)
      if (r.edit == edit)
        Show(dialog, r.field, FormatValue(r.format, r.factor * RecordValue(e.offset)));
  }
}

// Set while the dialog writes the record into its edits: their notifications then carry
// the rounded display, not something typed, and must not go back into the record.
bool FillingVentCalculator = false;

// The flared vent's radii and count, record floats: a typed text is stored while its range
// (kVentFlareRanges, row `k`) takes it whole; leaving the edit with a refused text says so and
// puts the last accepted text back.
struct FloatEdit {
  int32_t edit;
  int32_t offset;
  int32_t k;
};
// The last number is the row of the range table and must agree with its order; Flared counts on
// row 2 being Rf.
constexpr FloatEdit kFloatEdits[] = {{kVentFlareRm, kFlareRm, 0},
                                     {kVentFlareRt, kFlareRt, 1},
                                     {kVentFlareRf, kFlareRf, 2},
                                     {kVentFlareQty, kFlareQty, 3}};
static_assert(kFlareRm == 28100 && kFlareQty == 28112);
// Runs parallel to kFloatEdits by index; ShowRecord fills it before an edit can be left.
std::string AcceptedFloatTexts[std::size(kFloatEdits)];

// Returns null for an id that is no flare edit, and then leaves `index` alone.
const FloatEdit* FloatEditOf(int32_t id, size_t* index = nullptr) {
  for (size_t k = 0; k < std::size(kFloatEdits); ++k)
    if (kFloatEdits[k].edit == id) {
      if (index != nullptr) *index = k;
      return &kFloatEdits[k];
    }
  return nullptr;
}

// An empty string means the text was accepted and `value` holds its number.
std::string FloatEditFault(plat::Hwnd dialog, const FloatEdit& e, double* value) {
  const std::string typed = plat::GetDlgItemText(dialog, e.edit);
  return VentFlareTextFault(e.k, typed.c_str(), value);
}

// Stores the edit's text when its range takes it; false (and, with `refuse`, the message and
// the last accepted text back) when it does not.
bool StoreFloatEdit(plat::Hwnd dialog, int32_t id, bool refuse) {
  size_t k = 0;
  const FloatEdit* e = FloatEditOf(id, &k);
  // Other controls have nothing to refuse here, so a caller may pass any id.
  if (e == nullptr) return true;
  double value = 0.0;
  const std::string fault = FloatEditFault(dialog, *e, &value);
  if (fault.empty()) {
    SetDriverFloat(*CurrentDriverRecord, e->offset, float(value));
    // Only leaving the edit makes a text the one to fall back to; texts stored during typing do
    // not replace it.
    if (refuse) AcceptedFloatTexts[k] = plat::GetDlgItemText(dialog, id);
    return true;
  }
  if (refuse) {
    // The text kept when the edit was last shown or left comes back, with its value.
    Warn(dialog, fault.c_str());
    FillingVentCalculator = true;
    Show(dialog, id, AcceptedFloatTexts[k]);
    FillingVentCalculator = false;
    // The record may hold a half-typed value by now. Say 60 was shown, 75 was typed and stored,
    // then "75x" was refused: the edit goes back to "60", and this puts 60 back into the record
    // too. A fallback text that its own range refuses leaves the record as it is.
    if (VentFlareTextFault(e->k, AcceptedFloatTexts[k].c_str(), &value).empty())
      SetDriverFloat(*CurrentDriverRecord, e->offset, float(value));
  }
  return false;
}

// A refused text is passed over silently while typing, so the inches keep showing the last value
// that was stored.
void RefreshRadius(plat::Hwnd dialog, const RadiusField& r) {
  StoreFloatEdit(dialog, r.edit, false);
  Show(dialog, r.field, FormatValue(r.format, kMmToInch * RecordFloat(r.offset)));
}

// The metric and imperial texts of one calculation: box 0 writes both with their formats,
// box 1 only the metric ones, the lengths cut to five characters.
struct VentRun {
  plat::Hwnd dialog;
  int32_t box;
  // For box 1 the inch field is left untouched, with whatever an earlier box 0 run wrote there.
  void Length(int32_t id, int32_t inch_id, double mm) const {
    if (box == 0) {
      Show(dialog, id, FormatValue("L=%.1f mm", mm));
      Show(dialog, inch_id, FormatValue("L=%.2f in", kMmToInch * mm));
    } else {
      Show(dialog, id, "L = " + CutValue(mm) + " mm");
    }
  }
  void Volume(int32_t id, int32_t inch_id, double litres) const {
    if (box == 0) {
      Show(dialog, id, FormatValue("Vol=%.2f lt", litres));
      Show(dialog, inch_id, FormatValue("Vol=%.2f ft^3", kLitreToCubicFoot * litres));
    } else {
      Show(dialog, id, FormatValue("Vol=%.3f lt", litres));
    }
  }
};

// One round vent group: false when its length is not positive (the calculation stops).
bool RoundVent(const VentRun& run, double d, double vb, double fb, int32_t l_id, int32_t v_id,
               int32_t l_in, int32_t v_in, const char* negative) {
  // Missing inputs mark the group with "ERROR" but return true, so the groups after it are still
  // calculated. Only a length that is not positive ends the run.
  if (!CalculatorInputsPositive({vb, fb, d})) {
    Show(run.dialog, l_id, "ERROR");
    return true;
  }
  // Length and volume are shown before the test, so the user sees the negative figure behind the
  // message.
  const double length = RoundVentLengthMm(d, vb, fb);
  run.Length(l_id, l_in, length);
  run.Volume(v_id, v_in, RoundVentVolumeLitres(length, d));
  if (length > 0.0) return true;
  Warn(run.dialog, negative);
  return false;
}

void Radiator(const VentRun& run, double vb, double fb, double c) {
  RadiatorMasses m;
  // The radiator count is an integer in the record, where the flare count is a float.
  const double n = double(DriverInt(*CurrentDriverRecord, kFieldRadiatorCount));
  const double fp = RecordValue(kFieldRadiatorFp), vap = RecordValue(kFieldRadiatorVap);
  const double d = RecordValue(kFieldRadiatorDiameter);
  // Failure here never stops the run: the function returns nothing and Calculate goes on to the
  // flared vent.
  if (!ComputeRadiatorMasses(n, fp, vap, d, vb, fb, c, &m)) {
    // The first field names the input the masses wait for.
    const struct {
      double value;
      const char* text;
    } kInputs[] = {{d, "ERROR: PR d missing"}, {n, "ERROR: PR Qty missing"},
                   {fp, "ERROR: PR Fp missing"}, {vap, "ERROR: PR Vap missing"},
                   {vb, "ERROR: Vb missing"},    {fb, "ERROR: Fb missing"},
                   {c, "ERROR: c missing"}};
    // Stays in use when every input is positive and the masses still cannot be computed.
    const char* first = "ERROR";
    // The first gap in table order wins: with Fp and Vb both missing the field reads "ERROR: PR Fp
    // missing".
    for (const auto& input : kInputs)
      if (!(input.value > 0.0)) {
        first = input.text;
        break;
      }
    for (const int32_t id : kRadiatorFields) Show(run.dialog, id, id == kVentPrMd ? first : "ERROR");
    return;
  }
  Show(run.dialog, kVentPrMd, FormatValue("PR Md=%.2f gm", m.pr_md));
  Show(run.dialog, kVentPrMech, FormatValue("Mech. Mass = %.1fgm", m.mech));
  Show(run.dialog, kVentPrAir, FormatValue("Air Load = %.1fgm", m.air_load));
  Show(run.dialog, kVentPrCompliance, FormatValue("Compliance = %.1fgm", m.compliance));
  Show(run.dialog, kVentPrTotal, FormatValue("Total Md = %.1fgm", m.total));
  Show(run.dialog, kVentPrCheckFp, FormatValue("CHECK FOR Fp = %.1fHz", m.check_fp));
  Show(run.dialog, kVentPrCheckFb, FormatValue("CHECK FOR Fb = %.1fHz", m.check_fb));
}

// The flared vent; false when the user declined to correct Rf, or the Rf it would be corrected
// to was refused (the run ends there).
bool Flared(const VentRun& run, double vb, double fb, double c) {
  // The radii come from the record rather than the edits, whose text is rounded to one decimal.
  const double rm = RecordFloat(kFlareRm);
  const double rt = RecordFloat(kFlareRt);
  if (!FlareRadiiAgree(rm, rt, RecordFloat(kFlareRf))) {
    const int32_t answer = plat::MessageBox(
        run.dialog, "Rm Is NOT equal To (Rt + Rf)\n\n Do You Wish To Calculate Rf ?",
        kFrameMessageTitle, plat::MbIcon::Question, plat::MbButtons::YesNo);
    // Returning false ends Calculate before the plot is drawn; the groups already calculated keep
    // their new texts.
    if (answer != plat::kAnswerYes) return false;
    // Rm - Rt is checked as a typed Rf is: a throat wider than the mouth, or a flare thinner
    // than the calculator shows, is said and Rf is left as it was.
    char derived[40];
    // Nine significant digits are enough to tell any two floats apart, so the check sees the value
    // that will be stored. Rm 90 and Rt 60 give "30".
    std::snprintf(derived, sizeof derived, "%.9g", rm - rt);
    if (const std::string fault = VentFlareTextFault(2, derived); !fault.empty()) {
      Warn(run.dialog, fault.c_str());
      return false;
    }
    SetDriverFloat(*CurrentDriverRecord, kFlareRf, float(rm - rt));
    // The flag keeps the rounded display out of the record: an Rf of 30.04 is shown as "30.0" and
    // stays 30.04.
    FillingVentCalculator = true;
    Show(run.dialog, kVentFlareRf, FormatValue("%.1f", RecordFloat(kFlareRf)));
    FillingVentCalculator = false;
    // The derived text becomes the fallback, or a later refused entry would bring back the radius
    // that did not agree.
    size_t k = 0;
    if (FloatEditOf(kVentFlareRf, &k) != nullptr)
      AcceptedFloatTexts[k] = plat::GetDlgItemText(run.dialog, kVentFlareRf);
  }
  FlaredVent f;
  // Rf is read again because the branch above may just have replaced it.
  if (!ComputeFlaredVent(rm, rt, RecordFloat(kFlareRf), RecordFloat(kFlareQty), vb, fb, c, &f)) {
    for (const int32_t id : {kVentFlareSingle, kVentFlareDouble}) Show(run.dialog, id, "ERROR");
    if (run.box == 0)
      for (const int32_t id :
           {kVentFlareVolume, kVentInFlareSingle, kVentInFlareDouble, kVentInFlareVolume})
        Show(run.dialog, id, "ERROR");
    // Inputs that give no flared vent count as a finished group, so the plot is still drawn.
    return true;
  }
  Show(run.dialog, kVentFlareSingle, FormatValue("L(single) = %.1f mm", f.single_mm));
  Show(run.dialog, kVentFlareDouble, FormatValue("L(double) = %.1f mm", f.double_mm));
  // Box 1 shows its flare volume with three decimals and has no imperial texts.
  if (run.box == 1) {
    Show(run.dialog, kVentFlareVolume, FormatValue("V(flr) = %.3f Lt", f.flare_litres));
    return true;
  }
  Show(run.dialog, kVentFlareVolume, FormatValue("V(flr) = %.2f Lt", f.flare_litres));
  Show(run.dialog, kVentInFlareSingle, FormatValue("L(single) = %.2f in", kMmToInch * f.single_mm));
  Show(run.dialog, kVentInFlareDouble, FormatValue("L(double) = %.2f in", kMmToInch * f.double_mm));
  Show(run.dialog, kVentInFlareVolume,
       FormatValue("V(flr) = %.2f ft^3", kLitreToCubicFoot * f.flare_litres));
  return true;
}

// "Calculate Vb1" (box 0) and "Calculate Vb2" (box 1).
void Calculate(plat::Hwnd dialog, int32_t box) {
  const double c = CheckedSpeedOfSound();
  for (int32_t k = 0; k < int32_t(std::size(kEditTexts)); ++k) {
    // The other box's two edits are skipped, so an unfinished text there neither stops this run
    // nor reaches the record.
    if (k < kBoxEditCount && k / 2 != box) continue;
    // Edits are stored one after another; those before a refused one keep their new values in the
    // record.
    if (!StoreEditOrRefuse(dialog, kEditTexts[k].id, kEditTexts[k].offset)) return;
  }
  // The radii and count were stored as they were typed: a refused text left in an edit, or a
  // value the record brought, stops the run with its message.
  for (const FloatEdit& e : kFloatEdits) {
    double typed = 0.0;
    if (!FloatEditFault(dialog, e, &typed).empty()) {
      StoreFloatEdit(dialog, e.edit, true);
      return;
    }
    // The text can pass while the stored float does not, because the edit shows it rounded. The
    // record is therefore checked as well, since the formulas read it.
    if (const std::string fault = VentFlareValueFault(e.k, RecordFloat(e.offset));
        !fault.empty()) {
      Warn(dialog, fault.c_str());
      return;
    }
  }
  // From here on every input is read from the record, which the loops above have brought up to
  // date.
  const double vb = RecordValue(box == 0 ? kFieldRearVb : kFrontVb);
  const double fb = RecordValue(box == 0 ? kFieldRearFb : kFrontFb);
  // The driver's diameter is not an edit of this dialog; it comes with the current record, in
  // centimetres.
  const double driver = RecordValue(kFieldDiameter);
  if (driver < 1.0) {
    Warn(FrameWindow, "Driver's Dia Error (<1.0cm)");
    return;
  }
  const VentRun run{dialog, box};
  // Groups run in a fixed order and share one rule: a false result returns at once, so the groups
  // after it keep their previous texts.
  if (!RoundVent(run, RecordValue(kFieldPortDiameter), vb, fb, kVentSingleL, kVentSingleVol,
                 kVentInSingleL, kVentInSingleVol, "Single Vent Has NEGATIVE Length"))
    return;
  // Two vents act as one of the same total area, whose diameter is the square root of two larger:
  // two of 100 mm count as one of 141.4 mm.
  if (!RoundVent(run, 1.414 * RecordValue(kFieldDualPortDiameter), vb, fb, kVentDoubleL,
                 kVentDoubleVol, kVentInDoubleL, kVentInDoubleVol,
                 "Double Vent Has NEGATIVE Length"))
    return;
  const double x = RecordValue(kSquareX);
  const double y = RecordValue(kSquareY);
  if (CalculatorInputsPositive({vb, fb, x, y})) {
    const double length = SquareVentLengthMm(x, y, vb, fb);
    run.Length(kVentSquareL, kVentInSquareL, length);
    run.Volume(kVentSquareVol, kVentInSquareVol, SquareVentVolumeLitres(length, x, y));
    // Negated so that a zero or NaN length stops the run like a negative one.
    if (!(length > 0.0)) {
      Warn(dialog, "Square Vent Has NEGATIVE Length");
      return;
    }
  } else {
    // Missing sides mark only the length, and the run goes on with the next group.
    Show(dialog, kVentSquareL, "ERROR");
  }
  // A NaN diameter would pass the "< 1.0" test above; this one keeps it out of the minimum
  // diameter.
  if (driver > 0.0) {
    const double dmin = MinimumVentDiameterMm(driver);
    if (box == 0) {
      Show(dialog, kVentSingleDmin, FormatValue("dmin=%.1f mm", dmin));
      Show(dialog, kVentInSingleDmin, FormatValue("dmin=%.2f in", kMmToInch * dmin));
    } else {
      Show(dialog, kVentSingleDmin, "dmin= " + CutValue(dmin) + " mm");
    }
  }
  // Four vents have the area of one with twice the diameter: 4 * 100 * 100 equals 200 * 200.
  if (!RoundVent(run, 2.0 * RecordValue(kFieldQuadPortDiameter), vb, fb, kVentQuadL, kVentQuadVol,
                 kVentInQuadL, kVentInQuadVol, "Quad Vent Has NEGATIVE Length"))
    return;
  Radiator(run, vb, fb, c);
  // The plot comes last, so it is redrawn only when no group has ended the run.
  if (!Flared(run, vb, fb, c)) return;
  PlotPortImpedance(PlotFrameVentCalculator, box);
}

// All edits are filled under the flag, so the change notifications do not send the rounded radii
// back to the record.
void ShowRecord(plat::Hwnd dialog) {
  FillingVentCalculator = true;
  for (const EditTextVentCalculator& e : kEditTexts) ShowText(dialog, e.id, e.offset);
  for (const RadiusField& r : kRadii)
    Show(dialog, r.edit, FormatValue("%.1f", RecordFloat(r.offset)));
  Show(dialog, kVentFlareQty, FormatValue("%.0f", RecordFloat(kFlareQty)));
  // The fallbacks are read back from the edits, so they are exactly what the user sees, rounding
  // included.
  for (size_t k = 0; k < std::size(kFloatEdits); ++k)
    AcceptedFloatTexts[k] = plat::GetDlgItemText(dialog, kFloatEdits[k].edit);
  FillingVentCalculator = false;
}

// Overwrites values in the current driver record, among them the radiator's Fp and Vap, which have
// no edit in this dialog. The front box, the radiator count and the driver's diameter are left as
// they are.
void ExampleVentCalculator(plat::Hwnd dialog) {
  const std::pair<int32_t, const char*> texts[] = {{kFieldRearVb, "100.0"},
                                                   {kFieldRearFb, "40.0"},
                                                   {kFieldPortDiameter, "100.0"},
                                                   {kFieldDualPortDiameter, "100.0"},
                                                   {kSquareX, "110.0"},
                                                   {kSquareY, "71.0"},
                                                   {kFieldQuadPortDiameter, "100.0"},
                                                   {kFieldRadiatorDiameter, "30.0"},
                                                   {kFieldRadiatorFp, "15.0"},
                                                   {kFieldRadiatorVap, "630.0"}};
  for (const auto& [offset, text] : texts) SetDriverText(*CurrentDriverRecord, offset, text);
  // Chosen radii agree, 90 = 60 + 30, so the calculation raises no question about Rf.
  SetDriverFloat(*CurrentDriverRecord, kFlareRm, 90.0f);
  SetDriverFloat(*CurrentDriverRecord, kFlareRt, 60.0f);
  SetDriverFloat(*CurrentDriverRecord, kFlareRf, 30.0f);
  SetDriverFloat(*CurrentDriverRecord, kFlareQty, 1.0f);
  // Must precede Calculate, which first stores the edits again and would otherwise put the old
  // texts back over the example.
  ShowRecord(dialog);
  Calculate(dialog, 0);
}

void OnInitVentCalculator(plat::Hwnd dialog) {
  ResetCalculatorAreaCopy();
  ShowRecord(dialog);
  for (const auto& [id, text] : {std::pair{kVentFlareSingle, "L(single) = "},
                                 {kVentFlareDouble, "L(double) = "},
                                 {kVentFlareVolume, "Vol = "},
                                 {kVentInFlareSingle, "L(single) = "},
                                 {kVentInFlareDouble, "L(double) = "},
                                 {kVentInFlareVolume, "Vol = "},
                                 {kVentPrMd, "PR Md="},
                                 {kVentPrMech, "Mech. Mass ="},
                                 {kVentPrAir, "Air Load ="},
                                 {kVentPrCompliance, "Compliance ="},
                                 {kVentPrTotal, "Total Md ="},
                                 {kVentPrCheckFp, "CHECK FOR Fp ="},
                                 {kVentPrCheckFb, "CHECK FOR Fb ="}})
    Show(dialog, id, text);
  // Each frame is tied to the function that draws it; the plot starts with box 0.
  SketchFrameVentCalculator = MakeSketchFrame(dialog, kVentSketch, DrawVentSketch);
  PlotFrameVentCalculator =
      MakeSketchFrame(dialog, kVentPlot, [](plat::Hwnd w) { return PlotPortImpedance(w, 0); });
  plat::SetFocus(plat::GetDlgItem(dialog, kVentVb1));
}

// Leaving an edit with a text its range refuses says so and puts the last accepted text back;
// the box texts are stored by the buttons only, so leaving one only checks it.
void OnEditLeft(plat::Hwnd dialog, int32_t id) {
  for (int32_t k = 0; k < int32_t(std::size(kEditTexts)); ++k) {
    if (kEditTexts[k].id != id) continue;
    // Vent and radiator sizes are stored on leaving, or refused with a message.
    if (k >= kBoxEditCount) {
      StoreEditOrRefuse(dialog, id, kEditTexts[k].offset);
      return;
    }
    const std::string fault = EditTextFault(dialog, id, kEditTexts[k].offset);
    if (fault.empty()) return;
    Warn(dialog, fault.c_str());
    // The record still holds the text from before, as box edits are not stored while typing, so it
    // serves as the fallback.
    ShowText(dialog, id, kEditTexts[k].offset);
    return;
  }
  // Reached by ids outside kEditTexts. For buttons and other controls that are not flare edits
  // this does nothing.
  StoreFloatEdit(dialog, id, true);
}

void OnCommandVentCalculator(plat::Hwnd dialog, int32_t id, uint32_t code) {
  // Handled before the switch, which looks only at the id: losing the focus must not set off a
  // control's action.
  if (code == plat::Notification::KillFocus) {
    if (!FillingVentCalculator) OnEditLeft(dialog, id);
    return;
  }
  switch (id) {
    // The OK button is "Calculate Vb1" and leaves the dialog open.
    case plat::kIdOk:
      Calculate(dialog, 0);
      return;
    case kVentCalculateVb2:
      Calculate(dialog, 1);
      return;
    case kVentExample:
      ExampleVentCalculator(dialog);
      return;
    case kVentPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kVentCopy:
      SelectedAreaArmed = 1;
      return;
    case plat::kIdCancel:
      // Closing keeps what was typed, the box edits included, even when nothing was calculated.
      // The flare values need no step here, as they were stored during typing.
      for (const EditTextVentCalculator& e : kEditTexts) StoreEdit(dialog, e.id, e.offset);
      plat::EndDialog(dialog, plat::kIdCancel);
      return;
    case kVentFlareQty:
      // The count has no inch read-out, so its handling ends here.
      if (!FillingVentCalculator) StoreFloatEdit(dialog, id, false);
      return;
    default:
      break;
  }
  for (const RadiusField& r : kRadii)
    if (r.edit == id) {
      // While the record is being shown, only the read-out is refreshed, from the full stored
      // value and not from the rounded text.
      if (FillingVentCalculator)
        Show(dialog, r.field, FormatValue(r.format, kMmToInch * RecordFloat(r.offset)));
      else
        RefreshRadius(dialog, r);
    }
  for (const InchReadout& r : kTextReadouts)
    if (r.edit == id) RefreshInchReadout(dialog, id);
}

// ---- Pictures -----------------------------------------------------------------------------

void DoubleCircle(plat::Dc& dc, int32_t cx, int32_t cy, int32_t r) {
  // Ellipse takes the corners of the bounding box, so the radius is added on both sides. The inner
  // circle is 3 pixels smaller: 20 outside gives 17 inside.
  dc.Ellipse(cx - r, cy - r, cx + r, cy + r);
  dc.Ellipse(cx - r + 3, cy - r + 3, cx + r - 3, cy + r - 3);
}

void DrawSketch(plat::Dc& dc) {
  // Single vent in side view: a tube through the baffle.
  dc.Rectangle(25, 30, 90, 45);
  dc.MoveTo(40, 22);
  dc.LineTo(40, 53);
  dc.MoveTo(25, 52);
  dc.LineTo(90, 52);
  // Two vents, a square vent, four vents, a passive radiator.
  DoubleCircle(dc, 165, 37, 20);
  DoubleCircle(dc, 212, 37, 20);
  dc.Rectangle(278, 28, 342, 62);
  dc.Rectangle(282, 32, 338, 58);
  for (const int32_t cx : {425, 472})
    for (const int32_t cy : {22, 52}) DoubleCircle(dc, cx, cy, 14);
  DoubleCircle(dc, 600, 36, 34);
  // Flared vent in section: throat tube with quarter-circle flares at both ends.
  dc.MoveTo(700, 30);
  dc.LineTo(860, 30);
  dc.MoveTo(700, 50);
  dc.LineTo(860, 50);
  dc.Arc(660, 10, 740, 30, 700, 30, 660, 20);
  dc.Arc(660, 50, 740, 70, 660, 60, 700, 50);
  dc.Arc(820, 10, 900, 30, 900, 20, 860, 30);
  dc.Arc(820, 50, 900, 70, 860, 50, 900, 60);
  dc.SetTextColour(plat::Rgb(196, 0, 0));
  for (const auto& [text, x, y] : {std::tuple{"d", 25, 20},
                                   {"L", 63, 50},
                                   {"d", 160, 5},
                                   {"Y", 278, 20},
                                   {"X", 310, 37},
                                   {"d", 420, 2},
                                   {"d", 555, 40},
                                   {"Rt=Throat radius", 700, 2},
                                   {"Rm=Mouth radius", 800, 2},
                                   {"Rf=Flare radius", 760, 62},
                                   {"L=Length", 760, 34},
                                   {"Vb=Box Volume", 5, 75},
                                   {"Fb=Box Tuning", 90, 75},
                                   {"d=Vent Diameter", 175, 75},
                                   {"dmin=Min Vent d", 275, 75},
                                   {"d=PR Diameter", 625, 75}})
    dc.TextOut(x, y, text);
}

// The plot frame, grid and labels; then the curves of `box` when its port is defined.
int32_t PlotBox = 0;

void DrawPlot(plat::Dc& dc) {
  dc.SelectBrush(plat::SolidBrush(plat::Rgb(255, 255, 255)));
  dc.Rectangle(40, 2, 491, 270);
  const plat::Colour grid = plat::Rgb(0, 128, 0);
  for (double decade = 1.0; decade < 1.0e5; decade *= 10.0)
    for (int32_t k = 1; k <= 9; ++k) {
      const int32_t y = int32_t(269.0 - 53.0 * std::log10(k * decade));
      DottedLine(dc, 40, y, 488, y, grid);
    }
  // The loop stops at 9 times the last decade, so the closing line at 100k is drawn separately.
  DottedLine(dc, 40, int32_t(269.0 - 53.0 * 5.0), 488, int32_t(269.0 - 53.0 * 5.0), grid);
  for (double decade = 0.1; decade < 1000.0; decade *= 10.0)
    for (int32_t k = 1; k <= 9; ++k) {
      const int32_t x = int32_t(152.5 + 112.5 * std::log10(k * decade));
      DottedLine(dc, x, 2, x, 268, grid);
    }
  DottedLine(dc, int32_t(152.5 + 112.5 * 3.0), 2, int32_t(152.5 + 112.5 * 3.0), 268, grid);
  // Has to use the same scale as the grid above and the curve loop below, or the labels would
  // drift from the lines.
  auto column = [](double v) { return int32_t(152.5 + 112.5 * std::log10(v)); };
  for (const double v : {0.2, 0.3, 0.6})
    dc.TextOut(column(v) - 5, 275, FormatValue("%.1f", v).c_str());
  for (int32_t v = 1; v <= 7; ++v) dc.TextOut(column(v) - 3, 275, FormatValue("%.0f", v).c_str());
  for (const double v : {10.0, 20.0, 30.0, 40.0, 60.0, 100.0, 200.0, 300.0, 500.0})
    dc.TextOut(column(v) - 7, 275, FormatValue("%.0f", v).c_str());
  for (const auto& [text, x, y] : {std::tuple{"10", 10, 212},
                                   {"100", 10, 159},
                                   {"1k", 10, 106},
                                   {"10k", 10, 53},
                                   {"100k", 5, 2},
                                   {"ohm", 3, 275},
                                   {"H", 27, 275},
                                   {"m/s", 469, 273},
                                   {"R", 3, 263},
                                   {"M", 27, 263}})
    dc.TextOut(x, y, text);
  dc.Rectangle(45, 4, 245, 64);
  dc.TextOut(48, 6, "Z(v)=R(v)+jwM(v), v=Port Air Velocity");
  // The inputs are read from the record at each drawing, so a repaint shows the values stored by
  // then. If they define no port, only the frame, grid and labels remain.
  const bool front = PlotBox == 1;
  PortImpedance p;
  if (!ComputePortImpedance(RecordValue(front ? kFrontVb : kFieldRearVb),
                            RecordValue(front ? kFrontFb : kFieldRearFb),
                            RecordValue(kFieldPortDiameter), RecordValue(kFieldPortQp), &p))
    return;
  dc.TextOut(48, 20, FormatValue("Ro = %.1f ohm (Qp based)", p.rq).c_str());
  dc.TextOut(48, 34, FormatValue("Ro = %.1f ohm (l/d based)", p.rl).c_str());
  dc.TextOut(48, 48, FormatValue("Ro(tot) = %.1f ohm", p.rl + p.rq).c_str());
  dc.TextOut(170, 48, FormatValue("Mo = %.1f H", p.mo).c_str());
  const plat::Pen navy = plat::SolidPen(1, plat::Rgb(0, 0, 164));
  int32_t lastR = 0, lastM = 0;
  for (int32_t x = 41; x <= 490; ++x) {
    // Inverse of the column scale: column 265 gives 10 to the power 1, a velocity of 10.
    const double v = std::pow(10.0, (x - 152.5) / 112.5);
    const int32_t yr = PortPlotRow(PortResistance(p, v));
    const int32_t ym = PortPlotRow(PortMass(p, v));
    // The first column has no predecessor, so lastR and lastM are not read until they have been
    // set.
    if (x > 41) {
      const plat::Pen old = dc.SelectPen(navy);
      dc.MoveTo(x - 1, lastR);
      dc.LineTo(x, yr);
      // The former pen comes back here, so only the resistance is drawn in navy and the mass keeps
      // the default pen.
      dc.SelectPen(old);
      dc.MoveTo(x - 1, lastM);
      dc.LineTo(x, ym);
    }
    // A line leaves out its end point on Windows, so the pixel is set by hand; this also marks the
    // first column.
    dc.SetPixel(x, yr, navy.colour);
    dc.SetPixel(x, ym, plat::Rgb(0, 0, 0));
    lastR = yr;
    lastM = ym;
    // Labels are placed once, 330 columns in, at the height the two curves have there.
    if (x == 41 + 330) {
      dc.TextOut(370, yr - 5, "R");
      dc.TextOut(370, ym - 10, "M");
    }
  }
}

}  // namespace

int32_t PortPlotRow(double value) {
  // Zero, negative, NaN and infinite values go to the bottom row; the logarithm would give no
  // usable row for them.
  if (!(value > 0.0) || !std::isfinite(value)) return 270;
  const double y = 270.0 - 53.0 * std::log10(value);
  // Keeps the curve inside the frame, rows 2 to 270. A value of 1000 gives 270 - 159 = 111, and
  // the top is reached a little above 100k.
  if (y <= 2.0) return 2;
  if (y >= 270.0) return 270;
  return int32_t(y);
}

int32_t DrawVentSketch(plat::Hwnd window) {
  return PaintCalculatorPicture(window, plat::Rgb(216, 216, 216), DrawSketch);
}

int32_t PlotPortImpedance(plat::Hwnd window, int32_t box) {
  // The drawing callback receives only the device context, so the box is handed over in this
  // variable and must be set before painting.
  PlotBox = box;
  const PenEntry& bg = PenColourTable[0];
  return PaintCalculatorPicture(
      window, plat::Rgb(uint8_t(bg.red), uint8_t(bg.green), uint8_t(bg.blue)), DrawPlot);
}

int32_t ShowVentCalculator(plat::Hwnd owner) {
  // DialogBox is modal, so the call returns only when the dialog has been closed.
  plat::DialogBox(VentCalculatorTemplate(), owner, VentCalculator);
  return 0;
}

plat::LResult VentCalculator(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                             plat::LParam lParam) {
  // Area copying sees every message first and, when it takes one, the dialog's own handling is
  // skipped.
  if (TrackCalculatorAreaCopy(dialog, message, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitVentCalculator(dialog);
      return 1;
    case plat::Msg::Paint:
      DrawVentSketch(SketchFrameVentCalculator);
      PlotPortImpedance(PlotFrameVentCalculator, 0);
      return plat::DefWindowProc(dialog, message, wParam, lParam);
    case plat::Msg::RButtonDown:
      // Copies the whole frame window rather than just this dialog.
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      OnCommandVentCalculator(dialog, int32_t(plat::LowWord(wParam)), plat::HighWord(wParam));
      return 1;
    case plat::Msg::Destroy:
      // Both frames belong to the dialog, so their handles are dropped with it.
      SketchFrameVentCalculator = PlotFrameVentCalculator = nullptr;
      return 0;
    default:
      return 0;
  }
}

}  // namespace kv
