#include "measurement/screens/ts_page.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/driver_file.h"
#include "records/driver_record.h"
#include "records/driver_record_texts.h"
#include "records/record_text.h"
#include "measurement/processing/ess_settings.h"
#include "measurement/processing/mls_settings.h"
#include "measurement/processing/ts_analysis.h"
#include "measurement/processing/ts_fits.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "shell/child_creators.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

using plat::Hwnd;
using plat::LParam;
using plat::LResult;
using plat::WParam;
namespace Msg = plat::Msg;

enum : int32_t {
  kIdDataLimit = 111,
  kIdReMeasured = 158,
  kIdWeight = 119,
  kTsPageIdPenColours = 310,
  kIdRe = 1000,
  kIdFs = 1001,
  kIdZs = 1002,
  kIdQm = 1003,
  kIdQe = 1004,
  kIdQt = 1005,
  kIdKr = 1006,
  kIdFsb = 1010,
  kIdZsb = 1011,
  kIdQmb = 1012,
  kIdQeb = 1013,
  kIdQtb = 1014,
  kIdVas = 1015,
  kIdMms = 1016,
  kIdBl = 1017,
  kIdEta = 1018,
  kIdSpl = 1019,
  kIdLe = 1020,
  kIdRms = 1021,
  kIdQb = 1022,
  kIdFbf = 1023,
  kIdZbf = 1024,
  kIdSiFs = 1035,
  kIdCp = 1040,
  kIdLp = 1041,
  kIdRp = 1042,
  kIdRss = 1045,
  kIdLeb = 1046,
  kIdKe = 1047,
  kIdLeSi = 1048,
  kIdCount = 1100,
  kTsPageIdError = 1101,
  kTsPageIdPrint = 1825,
  kIdGetModified = 10102,
  kIdBasicTs = 10135,
  kIdSiModel = 10136,
  kTsPageIdClear = 10137,
  kIdGetFreeAir = 10140,
  kIdDeltaV = 10150,
  kIdDeltaM = 10160,
  kIdReEdit = 10180,
  kIdDiameterEdit = 10181,
  kIdVolumeEdit = 10184,
  kIdMassEdit = 10185,
  kIdFitMotor = 10210,
  kIdWeightBar = 10211,
  kIdGetFilled = 10212,
  kIdCalculateQb = 10214,
  kIdFlEdit = 10215,
  kIdFhEdit = 10216,
};

constexpr char kTsPageTitle[] = "Kelvanora Message";
constexpr char kNoCurveText[] = "Please Enter Re AND/OR modulus Zin Curve";
constexpr char kNoFreeAirText[] = "Please Enter Re AND/OR modulus Zin -Free Air- Curve";
constexpr char kNoUnfilledText[] = "Please Enter Re AND/OR modulus Zin -Unfilled Box- Curve";
constexpr char kNoFilledText[] = "Please Enter Re AND/OR modulus Zin -Filled Box- Curve";
constexpr char kRangeText[] = "Unable to Calculate Kr,Xr,Ki,Xi in This Frequency Range";
constexpr char kRangeLongText[] =
    "Unable to Calculate Kr,Xr,Ki,Xi in This Frequency Range \n"
    "Please try to move marked frequencies higher up";
constexpr char kNotRisingHead[] = "Unable to Calculate Kr,Xr for These Parameters\n";
constexpr char kPhaseNegativeText[] =
    "Unable to Calculate Ki,Xi for These Parameters\n"
    "Possibly Phase Response is negative at Fl or Fh frequency";
constexpr char kFilledGreaterText[] =
    "Qm for Filled Enclosure is GREATER(?) Than Qm for Unfilled Enclosure";

enum class Mode { Basic, SiModel, DeltaV, DeltaM, Qb };

// The page's settings live in the preferences record; a fallback with the
// same defaults serves when there is none.
struct Settings {
  char (*texts)[11];  // test volume, test mass, Fl, Fh
  int32_t* fitMotor;
  int32_t* weight;
};
Settings PageSettings() {
  if (PreferencesRecordPtr != nullptr)
    return {PreferencesRecordPtr->tsPageTexts, &PreferencesRecordPtr->measurementSwitches[1],
            &PreferencesRecordPtr->measurementSwitches[2]};
  static char texts[4][11] = {"17.0", "50.0", "5000.0", "10000.0"};
  static int32_t fitMotor = 1, weight = 10;
  return {texts, &fitMotor, &weight};
}

void Warn(const char* text) {
  plat::MessageBox(FrameWindow, text, kTsPageTitle, plat::MbIcon::Warning);
}

// The working text of a method, checked as it is read: false, with the refusal said, when the
// check does not take it.
bool TakeText(TsPageText which, double* value) {
  const std::string fault = TsPageTextFault(which, PageSettings().texts[which], value);
  if (fault.empty()) return true;
  Warn(fault.c_str());
  return false;
}

void Show(Hwnd page, int32_t id, const char* format, ...) __attribute__((format(printf, 3, 4)));
void Show(Hwnd page, int32_t id, const char* format, ...) {
  char text[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  plat::SetDlgItemText(page, id, text);
}

// A value the page derived, to be written into a text of the current driver: `format` cut to the
// field, or "%g" where `format` would write a value other than 0 as 0 (DerivedValueText).
struct Derived {
  char* field;
  size_t size;
  const char* format;
  double value;
  std::string Text() const { return DerivedFieldText(format, value, size - 1); }
  // The refusal of the text by the range of its field, or "".
  std::string Fault() const {
    const auto* record = reinterpret_cast<const char*>(CurrentDriverRecord);
    const size_t offset = size_t(field - record);
    const DriverTextRange* range = FindDriverRecordTextRange(offset);
    if (range == nullptr) range = FindDriverTextRange(offset - offsetof(DriverRecord, parameters));
    return range != nullptr ? DriverTextFault(*range, Text()) : std::string();
  }
};
template <size_t N>
Derived Value(char (&field)[N], const char* format, double value) {
  return {field, N, format, value};
}

// Writes every value when the range of each text takes it; else says the first refusal and writes
// none: false, and the method derives nothing further ("Electrical Qe 4e-05 Out Of Range
// (0.0001-1000)").
bool Write(std::initializer_list<Derived> values) {
  for (const Derived& d : values)
    if (const std::string fault = d.Fault(); !fault.empty()) {
      Warn(fault.c_str());
      return false;
    }
  for (const Derived& d : values) CopyFieldText(d.field, d.size, d.Text());
  return true;
}
template <size_t N>
bool Write(char (&field)[N], const char* format, double value) {
  return Write({Value(field, format, value)});
}

DriverParameterTexts& Texts() {
  return CurrentDriverRecord->parameters;
}

// The number of a text of the current driver: a Thiele-Small text through its range, 0 (not
// given, which the methods decline) when the range refuses the whole text; any other text (the
// impedance model's) as its number.
template <size_t N>
double Number(const char (&field)[N]) {
  const char* base = reinterpret_cast<const char*>(&Texts());
  const auto offset = field - base;
  if (offset >= 0 && size_t(offset) < sizeof(DriverParameterTexts))
    return DriverTextNumber(Texts(), size_t(offset));
  return ParseFieldNumber(field);
}
char (&ModelText(int32_t k))[11] {
  return CurrentDriverRecord->impedance_model_texts[11 + k];  // Kr, Xr, Ki, Xi
}
float* SemiInductance() {
  return CurrentDriverRecord->voice_coil_model_values;  // Leb, Ke, Le, Rss, Cp, Lp, Rp
}

void RepaintPlot() {
  RepaintChild(kWinTsFrequencyDomain);
}

void ShowModelTexts(Hwnd page) {
  static const char* const kNames[4] = {"Kr", "Xr", "Ki", "Xi"};
  for (int32_t k = 0; k < 4; ++k) Show(page, kIdKr + k, "%s=%s", kNames[k], ModelText(k));
}

// The S-I model's starting coefficients, each an edit over its word of the voice-coil model
// (Leb, Ke, Le, Rss), each within its range (records/driver_record_texts.h).
struct CoefficientEdit {
  int32_t id;
  int32_t word;
};
constexpr CoefficientEdit kCoefficientEdits[4] = {{kIdLeb, 0}, {kIdKe, 1}, {kIdLeSi, 2}, {kIdRss, 3}};
// What each coefficient edit showed when the page wrote it or when it was last left with an
// accepted text: what a refusal puts back (the keys of a refused "7 7" passed through "7").
std::string g_keptCoefficients[4];

const CoefficientEdit& CoefficientOf(int32_t id) {
  for (const CoefficientEdit& c : kCoefficientEdits)
    if (c.id == id) return c;
  return kCoefficientEdits[0];
}
std::string CoefficientFault(const CoefficientEdit& c, const std::string& text,
                             double* value = nullptr) {
  return VoiceCoilCoefficientTextFault(c.word, text.c_str(), value);
}

void ShowSemiInductanceBoxes(Hwnd page, const char* rss, const char* leb, const char* ke,
                             const char* le) {
  const float* v = SemiInductance();
  Show(page, kIdRss, rss, double(v[3]));
  Show(page, kIdLeb, leb, double(v[0]));
  Show(page, kIdKe, ke, double(v[1]));
  Show(page, kIdLeSi, le, double(v[2]));
  for (int32_t k = 0; k < 4; ++k)
    g_keptCoefficients[k] = plat::GetDlgItemText(page, kCoefficientEdits[k].id);
}

// The first refusal among the texts the coefficient edits show (one typed and not yet left, or
// a value the driver file held), shown; false when there is none.
bool RefuseShownCoefficients(Hwnd page) {
  for (const CoefficientEdit& c : kCoefficientEdits) {
    const std::string fault = CoefficientFault(c, plat::GetDlgItemText(page, c.id));
    if (fault.empty()) continue;
    Warn(fault.c_str());
    return true;
  }
  return false;
}

void ShowFitProgress(Hwnd page, const OptimizerState& s) {
  Show(page, kIdCount, "Count=%d", s.count);
  Show(page, kTsPageIdError, "Error=%.2f", double(s.error));
}

TsModelContext ModelContext(double limit) {
  const DriverParameterTexts& t = Texts();
  TsModelContext c;
  c.grid = FrequencyGrid;
  c.fs = Number(t.fs);
  c.qm = Number(t.qm);
  c.qe = Number(t.qe);
  c.re = Number(t.re);
  c.limit = limit;
  c.phaseWeight = std::clamp(*PageSettings().weight, 0, 100);
  c.target = &TsFitTarget;
  c.model = &TsModelImpedance;
  c.magnitudeSlot = TsPlotCurves[kTsModelMagnitudeSlot];
  c.phaseSlot = TsPlotCurves[kTsModelPhaseSlot];
  return c;
}

void ShowModelSlots() {
  TsPlotCurves[kTsModelMagnitudeSlot][kTsVisibleWord] = 1.0f;
  TsPlotCurves[kTsModelPhaseSlot][kTsVisibleWord] = 1.0f;
}

// The readouts of the motor and box results, shown without a value until the
// command that runs measures them: a value left from the record or from an
// earlier run is not this run's result.
void BlankMethodReadouts(Hwnd page) {
  static const struct {
    int32_t id;
    const char* label;
  } kReadouts[] = {
      {kIdVas, "Vas[Lt]="},  {kIdMms, "Mms[g]="},     {kIdBl, "BL[N/A]="},   {kIdEta, "no[%]="},
      {kIdSpl, "SPL[dB]="},  {kIdLe, "Le[mH]="},      {kIdRms, "Rms[kg/s]="}, {kIdFsb, "Fsb[Hz]="},
      {kIdZsb, "Zsb[ohm]="}, {kIdQmb, "Qmb="},        {kIdQeb, "Qeb="},      {kIdQtb, "Qtb="},
      {kIdFbf, "Fbf[Hz]="},  {kIdZbf, "Zbf[ohm]="},   {kIdQb, "Qb="},
  };
  for (const auto& r : kReadouts) plat::SetDlgItemText(page, r.id, r.label);
}

// Why the free-air analysis could not reach the Q values, with the figures that show it.
void WarnFreeAirStop(const TsFreeAir& fa, double re) {
  const double first = FrequencyGrid[0], last = FrequencyGrid[kGridPoints - 1];
  char text[320];
  switch (fa.stop) {
    case TsFreeAirStop::NoResonance:
      std::snprintf(text, sizeof text,
                    "Unable to Calculate Fs in This Frequency Range\n"
                    "The Zin Phase Does Not Fall Through Zero Between %.2f Hz And %.2f Hz",
                    first, last);
      break;
    case TsFreeAirStop::NoPeak:
      std::snprintf(text, sizeof text,
                    "Unable to Calculate Qm,Qe for These Parameters\n"
                    "Zs = %.2f Ohm At Fs = %.2f Hz Is Not Above Re = %.2f Ohm",
                    fa.zs, fa.fs, re);
      break;
    case TsFreeAirStop::BelowStart:
      std::snprintf(text, sizeof text,
                    "Unable to Calculate Qm,Qe in This Frequency Range\n"
                    "The Half-Power Point Below Fs = %.2f Hz Lies Under The Plot's Start (%.2f Hz)",
                    fa.fs, first);
      break;
    default:
      std::snprintf(text, sizeof text,
                    "Unable to Calculate Qm,Qe in This Frequency Range\n"
                    "The Half-Power Point Above Fs = %.2f Hz Lies Over The Plot's End (%.2f Hz)",
                    fa.fs, last);
      break;
  }
  Warn(text);
}

// The free-air analysis common to the five commands; true when it got to Qt.
bool AnalyseFreeAir(Hwnd page, Mode mode, TsFreeAir* out) {
  TsFitTarget = TsFreeAirImpedance;
  DriverParameterTexts& t = Texts();
  if (mode == Mode::Basic || mode == Mode::DeltaV || mode == Mode::DeltaM) {
    BlankMethodReadouts(page);
    Show(page, kIdRe, "Re[ohm]=%s", t.re);
  }
  *out = AnalyseTsFreeAir(TsFreeAirImpedance, FrequencyGrid, Number(t.re));
  if (out->reached == 0) {
    Warn(mode == Mode::Qb ? kNoFreeAirText : kNoCurveText);
    return false;
  }
  // Fs and the Q values are one measurement: an analysis that cannot reach Qt says why and
  // writes none of them (a resonance outside the grid is no Fs at the grid's end).
  if (out->reached < 4) {
    WarnFreeAirStop(*out, Number(t.re));
    return false;
  }
  const int32_t base = mode == Mode::SiModel ? kIdSiFs : kIdFs;
  if (!Write({Value(t.fs, "%.2f", out->fs), Value(t.qm, "%.4f", out->qm),
              Value(t.qe, "%.4f", out->qe), Value(t.qt, "%.4f", out->qt)}))
    return false;
  Show(page, base, "Fs[Hz]=%s", t.fs);
  Show(page, base + 1, "Zs[ohm]=%.1f", out->zs);
  Show(page, base + 2, "Qm=%s", t.qm);
  Show(page, base + 3, "Qe=%s", t.qe);
  Show(page, base + 4, "Qt=%s", t.qt);
  return true;
}

// Runs a fit and reports its end; the fitted values are in `fit.x`.
bool ReportFitEnd(const TsFitOutcome& fit, const char* notPositive) {
  // Without the optimizer buffers (start-up has said so) nothing ran.
  if (fit.end == RosenbrockEnd::NoState) return false;
  if (fit.end == RosenbrockEnd::NotPositive) {
    Warn(notPositive);
    return false;
  }
  if (fit.end == RosenbrockEnd::Cap) Warn(kTsFitCapText);
  return true;
}

// Names the one condition on the voice coil's resistive part that failed:
// it must be above zero at Fl and at Fh and must not fall between them.
void WarnNotRising(const TsVoiceCoilStart& st) {
  const double fl = FrequencyGrid[st.low], fh = FrequencyGrid[st.high];
  char text[320];
  if (!(st.resistiveLow > 0.0) || !(st.resistiveHigh > 0.0)) {
    const bool low = !(st.resistiveLow > 0.0);
    std::snprintf(text, sizeof text,
                  "%sResistive part |Zin| cos(phase) - Re at %s = %.1f Hz is %.3f ohm: "
                  "Re is not below the real part of Zin there",
                  kNotRisingHead, low ? "Fl" : "Fh", low ? fl : fh,
                  low ? st.resistiveLow : st.resistiveHigh);
  } else {
    std::snprintf(text, sizeof text,
                  "%sResistive part |Zin| cos(phase) - Re falls from %.3f ohm at Fl = %.1f Hz "
                  "to %.3f ohm at Fh = %.1f Hz",
                  kNotRisingHead, st.resistiveLow, fl, st.resistiveHigh, fh);
  }
  Warn(text);
}

// Writes the four values of the power-law model, all of them or, with the refusal said, none:
// the model is never left half new.
bool WriteModel(const double (&x)[4], const char* what) {
  for (int32_t k = 0; k < 4; ++k)
    if (const std::string fault = TsModelTextFault(k, x[k]); !fault.empty()) {
      Warn((std::string(what) + " " + fault + "\nThe Voice-Coil Model Is Left As It Was").c_str());
      return false;
    }
  return Write({Value(ModelText(0), "%f", x[0]), Value(ModelText(1), "%f", x[1]),
                Value(ModelText(2), "%f", x[2]), Value(ModelText(3), "%f", x[3])});
}

// The voice-coil start values and the optional fit; true when complete. The closed-form values
// are written without Fit Motor; with it they are the fit's start (brought into the ranges the
// texts keep: the page's own values, never refused as typed ones) and the fitted values are
// written. Nothing of the model is written when a step cannot run.
bool VoiceCoilModel(Hwnd page, Mode mode) {
  const Settings s = PageSettings();
  double fl = 0.0, fh = 0.0;
  if (!TakeText(kTsFl, &fl) || !TakeText(kTsFh, &fh)) return false;
  const double re = Number(Texts().re);
  const TsVoiceCoilStart st = VoiceCoilStartValues(TsFreeAirImpedance, FrequencyGrid, re, fl, fh);
  if (st.status == TsStartStatus::Range) {
    Warn(mode == Mode::Basic ? kRangeLongText : kRangeText);
    return false;
  }
  if (st.status == TsStartStatus::NotRising) {
    WarnNotRising(st);
    return false;
  }
  if (st.status == TsStartStatus::PhaseNegative) {
    Warn(kPhaseNegativeText);
    return false;
  }
  double x[4] = {st.kr, st.xr, st.ki, st.xi};
  if (*s.fitMotor == 1) {
    ShowModelSlots();
    float start[4];
    for (int32_t k = 0; k < 4; ++k) start[k] = TsModelStartValue(k, x[k]);
    const TsFitOutcome fit =
        FitVoiceCoilModel(ModelContext(TsDataLimit()), start,
                          [page](const OptimizerState& state) { ShowFitProgress(page, state); });
    // A fit that did not run has said why (start-up says a missing optimizer); the model stays.
    if (!ReportFitEnd(fit, kTsVoiceCoilNotPositiveText)) {
      RepaintPlot();
      return true;
    }
    for (int32_t k = 0; k < 4; ++k) x[k] = fit.x[k];
  }
  if (!WriteModel(x, *s.fitMotor == 1 ? "Fitted" : "Closed-Form")) return false;
  ShowModelTexts(page);
  RepaintPlot();
  return true;
}

void BasicTs(Hwnd page) {
  TsFreeAir fa;
  if (AnalyseFreeAir(page, Mode::Basic, &fa)) VoiceCoilModel(page, Mode::Basic);
}

void SiModel(Hwnd page) {
  // The fit starts from the coefficients: none is computed while one of them is refused.
  if (*PageSettings().fitMotor == 1 && RefuseShownCoefficients(page)) return;
  TsFreeAir fa;
  if (!AnalyseFreeAir(page, Mode::SiModel, &fa)) return;
  const DriverParameterTexts& t = Texts();
  const TsMotionalCircuit m =
      MotionalCircuit(Number(t.fs), Number(t.re), Number(t.qm), Number(t.qe));
  if (!m.valid) return;
  float* v = SemiInductance();
  v[4] = float(m.cp);
  v[5] = float(m.lp);
  v[6] = float(m.rp);
  Show(page, kIdCp, "Cp[uF]=%.2f", m.cp * 1e6);
  Show(page, kIdLp, "Lp[mH]=%.2f", m.lp * 1000.0);
  Show(page, kIdRp, "Rp[ohm]=%.2f", m.rp);
  if (*PageSettings().fitMotor == 1) {
    ShowModelSlots();
    const float start[4] = {v[0], v[1], v[2], v[3]};
    const TsFitOutcome fit =
        FitSemiInductanceModel(ModelContext(SemiInductanceLimit(MlsSettings.sampleRate)), start,
                               [page](const OptimizerState& state) {
                                 ShowFitProgress(page, state);
                                 for (int32_t k = 0; k < 4; ++k) SemiInductance()[k] = state.x[k];
                                 ShowSemiInductanceBoxes(page, "%.6f", "%.6f", "%.6f", "%.6f");
                               });
    if (ReportFitEnd(fit, kTsSemiInductanceNotPositiveText)) {
      for (int32_t k = 0; k < 4; ++k) v[k] = fit.x[k];
      ShowSemiInductanceBoxes(page, "%.3f", "%.5f", "%.4f", "%.3f");
    }
  }
  RepaintPlot();
}

// The Q values of a box curve into TsBoxResults and the readouts; the
// filled box's go to its own fields and only Fbf and Zbf are shown.
TsCurveQ BoxCurve(Hwnd page, const TsCurve& curve, bool filled) {
  const TsCurveQ q = AnalyseTsBoxCurve(curve, FrequencyGrid, Number(Texts().re));
  if (q.reached == 0) return q;
  TsBoxResultValues& b = TsBoxResults;
  (filled ? b.fbf : b.fsb) = float(q.resonance.f);
  (filled ? b.zbf : b.zsb) = float(q.resonance.z);
  Show(page, filled ? kIdFbf : kIdFsb, filled ? "Fbf[Hz]=%.1f" : "Fsb[Hz]=%.1f", q.resonance.f);
  Show(page, filled ? kIdZbf : kIdZsb, filled ? "Zbf[ohm]=%.1f" : "Zsb[ohm]=%.1f", q.resonance.z);
  if (q.reached < 2) return q;
  (filled ? b.filledLower : b.boxLower) = float(q.lower);
  (filled ? b.filledUpper : b.boxUpper) = float(q.upper);
  (filled ? b.qmf : b.qmb) = float(q.qm);
  if (!filled) Show(page, kIdQmb, "Qmb=%.4f", q.qm);
  if (q.reached < 3) return q;
  (filled ? b.qef : b.qeb) = float(q.qe);
  if (!filled) Show(page, kIdQeb, "Qeb=%.4f", q.qe);
  return q;
}

// The texts that follow Vas or Mms, as far as the method got; a value its text's range refuses
// is said, and the texts after it keep what they held.
void ShowMethod(Hwnd page, const TsMethodResult& r, bool deltaV) {
  DriverParameterTexts& t = Texts();
  const auto vas = [&] {
    if (!Write(t.vas, "%.2f", r.vas)) return false;
    Show(page, kIdVas, "Vas[Lt]=%s", t.vas);
    TsBoxResults.vas = float(r.vas);
    return true;
  };
  const auto mms = [&] {
    if (!Write(t.moving_mass, "%.2f", r.mms * 1000.0)) return false;
    Show(page, kIdMms, "Mms[g]=%s", t.moving_mass);
    return true;
  };
  if (r.reached >= kTsFirstValue && !(deltaV ? vas() : mms())) return;
  if (r.reached >= kTsSecondValue && !(deltaV ? mms() : vas())) return;
  if (r.reached >= kTsBl) {
    if (!Write(t.bl, "%.2f", r.bl)) return;
    Show(page, kIdBl, "BL[N/A]=%s", t.bl);
  }
  if (r.reached >= kTsEfficiency) {
    Show(page, kIdEta, "no[%%]=%.3f", 100.0 * r.eta);
    if (!Write(t.efficiency, "%.2f", r.spl)) return;
    Show(page, kIdSpl, "SPL[dB]=%s", t.efficiency);
  }
  if (r.reached >= kTsLe) {
    if (!Write(t.le, "%.2f", r.le)) return;
    Show(page, kIdLe, "Le[mH]=%s", t.le);
  }
  if (r.reached >= kTsRms) Show(page, kIdRms, "Rms[kg/s]=%.2f", r.rms);
}

double SpeedOfSound() {
  return CheckedSpeedOfSound();
}

void DeltaV(Hwnd page) {
  TsFreeAir fa;
  if (!AnalyseFreeAir(page, Mode::DeltaV, &fa) || !VoiceCoilModel(page, Mode::DeltaV)) return;
  const TsCurveQ box = BoxCurve(page, TsModifiedImpedance, false);
  if (box.reached < 3 || box.qm + box.qe == 0.0) return;
  const double qtb = box.qm * box.qe / (box.qm + box.qe);
  TsBoxResults.qtb = float(qtb);
  Show(page, kIdQtb, "Qtb=%.4f", qtb);
  double vb = 0.0;
  if (!TakeText(kTsTestVolume, &vb)) return;
  TsBoxResults.testVolume = float(vb);
  const TsMethodResult r = TsDeltaV(fa, box, vb, Number(Texts().re), Number(Texts().diameter),
                                    SpeedOfSound(), TsFreeAirImpedance, FrequencyGrid);
  if (r.refused) {
    Warn(kTsVasNotPositiveText);
    return;
  }
  ShowMethod(page, r, true);
}

void DeltaM(Hwnd page) {
  TsFreeAir fa;
  if (!AnalyseFreeAir(page, Mode::DeltaM, &fa) || !VoiceCoilModel(page, Mode::DeltaM)) return;
  const TsResonance fsb = FindTsResonance(TsModifiedImpedance, FrequencyGrid);
  if (Number(Texts().re) == 0.0 || fsb.z == 0.0) return;
  TsBoxResults.fsb = float(fsb.f);
  TsBoxResults.zsb = float(fsb.z);
  Show(page, kIdFsb, "Fsb[Hz]=%.1f", fsb.f);
  Show(page, kIdZsb, "Zsb[ohm]=%.1f", fsb.z);
  double grams = 0.0;
  if (!TakeText(kTsTestMass, &grams)) return;
  const double mass = grams * 0.001;
  TsBoxResults.testMass = float(mass);
  const TsMethodResult r = TsDeltaM(fa, fsb.f, mass, Number(Texts().re), Number(Texts().diameter),
                                    SpeedOfSound(), TsFreeAirImpedance, FrequencyGrid);
  if (r.refused) {
    Warn(kTsMmsNotPositiveText);
    return;
  }
  ShowMethod(page, r, false);
}

void CalculateQb(Hwnd page) {
  TsFreeAir fa;
  if (!AnalyseFreeAir(page, Mode::Qb, &fa)) return;
  const TsCurveQ box = BoxCurve(page, TsModifiedImpedance, false);
  if (box.reached == 0) Warn(kNoUnfilledText);
  if (box.reached < 3) return;
  const TsCurveQ filled = BoxCurve(page, TsFilledBoxImpedance, true);
  if (filled.reached == 0) Warn(kNoFilledText);
  if (filled.reached < 3) return;
  const TsQbResult q = TsCalculateQb(fa, box, filled);
  TsBoxResults.ratio = float(q.ratio);
  TsBoxResults.qmc = float(q.qmc);
  if (q.filledGreater) {
    Warn(kFilledGreaterText);
    return;
  }
  TsBoxResults.qb = float(q.qb);
  Show(page, kIdQb, "Qb=%.4f", q.qb);
}

void Capture(int32_t which) {
  TsCurve& curve = which == 0   ? TsFreeAirImpedance
                   : which == 1 ? TsModifiedImpedance
                                : TsFilledBoxImpedance;
  float* magnitude = TsPlotCurves[2 * which];
  float* phase = TsPlotCurves[2 * which + 1];
  const auto pen = [](float* slot, const PenEntry& p) {
    slot[kTsVisibleWord] = 1.0f;
    slot[751] = float(p.red);
    slot[752] = float(p.green);
    slot[753] = float(p.blue);
    slot[754] = float(p.thickness);
    slot[755] = float(p.style);
  };
  pen(magnitude, CurvePenEntry(2));
  pen(phase, CurvePenEntry(3));
  TsFitTarget.fill({0.0f, 0.0f});
  TsModelImpedance.fill({0.0f, 0.0f});
  const DriverRecordCurves& c = CurrentDriverRecord->curves;
  for (int32_t i = 0; i < kGridPoints; ++i) {
    curve[size_t(i)] = {c.impedance[i], c.impedance_phase[i]};
    magnitude[i] = c.impedance[i];
    phase[i] = c.impedance_phase[i];
  }
  RepaintPlot();
}

void ClearPlot() {
  for (float* slot : TsPlotCurves) std::fill_n(slot, kTsVisibleWord + 1, 0.0f);
  RepaintPlot();
}

void OpenPenColours() {
  if (Hwnd w = WindowHandle(kWinPenColours)) {
    plat::BringWindowToTop(w);
    return;
  }
  if (ChildCreator create = ChildCreatorOf(kWinPenColours)) create();
  if (FrameWindow != nullptr) plat::UpdateWindow(FrameWindow);
}

void ShowWeight(Hwnd page, int32_t weight) {
  Show(page, kIdWeight, "%d Ph - %d Am", weight, 100 - weight);
}

void OnScroll(Hwnd page, WParam wParam) {
  int32_t& weight = *PageSettings().weight;
  const int32_t target = ScrollTargetWithin(weight, wParam, 1, 10, 0, 100);
  // While the thumb is dragged only the read-out follows it.
  if (plat::LowWord(wParam) == plat::kScrollThumbTrack) {
    ShowWeight(page, target);
    return;
  }
  weight = target;
  ShowWeight(page, weight);
  plat::ScrollBarSetPos(page, kIdWeightBar, weight);
}

// Re and the diameter as their edits were last left with a text the driver's ranges take, or
// shown at creation: what a refusal puts back.
std::string g_keptDriverTexts[2];

// A driver text typed is stored whole when its range takes it (a text longer than the field
// keeps is refused); leaving the edit with a refused text shows its message and puts back the text
// accepted before it was typed.
template <size_t N>
void ApplyDriverTextEdit(Hwnd page, int32_t id, uint32_t code, char (&field)[N], size_t offset) {
  std::string& kept = g_keptDriverTexts[id == kIdReEdit ? 0 : 1];
  const DriverTextRange& range = *FindDriverTextRange(offset);
  const std::string typed = plat::GetDlgItemText(page, id);
  const std::string fault = DriverTextFault(range, typed);
  if (fault.empty()) {
    CopyFieldText(field, typed);
    if (code == plat::Notification::KillFocus) kept = typed;
    return;
  }
  if (code != plat::Notification::KillFocus) return;
  Warn(fault.c_str());
  plat::SetDlgItemText(page, id, kept);
}

// The test volume, test mass, Fl and Fh as their edits were last left with a text the check
// takes, or shown at creation.
char g_keptTexts[4][11] = {"17.0", "50.0", "5000.0", "10000.0"};

int32_t TextIndexOf(int32_t id) {
  switch (id) {
    case kIdVolumeEdit: return kTsTestVolume;
    case kIdMassEdit: return kTsTestMass;
    case kIdFlEdit: return kTsFl;
    default: return kTsFh;
  }
}

// A text typed is stored when its check passes and left unstored otherwise, so the methods keep
// the last accepted value while a number is typed. Leaving the edit with a refused text shows its
// message; the edit and the setting get back the text accepted before it was typed.
void ApplyTextEdit(Hwnd page, int32_t id, uint32_t code) {
  const int32_t k = TextIndexOf(id);
  char* setting = PageSettings().texts[k];
  const std::string typed = plat::GetDlgItemText(page, id);
  // A text longer than the setting keeps is refused whole, never stored cut.
  constexpr const char* kNames[4] = {"Test Vb", "Test M", "Fl", "Fh"};
  std::string fault = TsPageTextFault(TsPageText(k), typed.c_str());
  if (fault.empty()) fault = TextLengthFault(kNames[k], typed, 10);
  if (fault.empty()) {
    CopyFieldText(setting, 11, typed);
    if (code == plat::Notification::KillFocus) CopyFieldText(g_keptTexts[k], setting);
    return;
  }
  if (code != plat::Notification::KillFocus) return;
  Warn(fault.c_str());
  CopyFieldText(setting, 11, g_keptTexts[k]);
  plat::SetDlgItemText(page, id, g_keptTexts[k]);
}

// A coefficient typed is stored when its check passes; leaving the edit with a refused text
// shows its message and puts back the text accepted before it was typed (stored again by its
// own notification).
void ApplyCoefficientEdit(Hwnd page, int32_t id, uint32_t code) {
  const CoefficientEdit& c = CoefficientOf(id);
  const int32_t k = int32_t(&c - kCoefficientEdits);
  const std::string typed = plat::GetDlgItemText(page, id);
  double value = 0.0;
  const std::string fault = CoefficientFault(c, typed, &value);
  if (fault.empty()) {
    SemiInductance()[c.word] = float(value);
    if (code == plat::Notification::KillFocus) g_keptCoefficients[k] = typed;
    return;
  }
  if (code != plat::Notification::KillFocus) return;
  Warn(fault.c_str());
  plat::SetDlgItemText(page, id, g_keptCoefficients[k]);
}

void ShowDataLimit(Hwnd page) {
  const double limit = TsDataLimit();
  int32_t i = kGridPoints - 1;
  for (int32_t k = 0; k < kGridPoints - 1; ++k)
    if (FrequencyGrid[k] > limit) {
      i = k;
      break;
    }
  const float* z = CurrentDriverRecord->curves.impedance;
  // The curve a new driver starts with (8 ohm, 0 degrees at every point) is no measurement:
  // its values keep the readouts' template marks.
  const float* phase = CurrentDriverRecord->curves.impedance_phase;
  bool measured = false;
  for (int32_t k = 0; k < kGridPoints && !measured; ++k)
    measured = z[k] != 8.0f || phase[k] != 0.0f;
  if (!measured) {
    Show(page, kIdDataLimit, "Data Till F = %.2f Hz, Zin = XX.XX Ohm ", double(FrequencyGrid[i]));
    plat::SetDlgItemText(page, kIdReMeasured, "Re(measured) = XX.XX Ohm");
    return;
  }
  Show(page, kIdDataLimit, "Data Till F = %.2f Hz, Zin = %.2f Ohm ", double(FrequencyGrid[i]),
       double(z[i]));
  Show(page, kIdReMeasured, "Re(measured) = %.2f Ohm ", (double(z[0]) + z[1]) / 2.0);
}

void OnInitDialogTsPage(Hwnd page) {
  FillLogDisplayFrequencyTable(FrequencyRangeCodes[0], FrequencyRangeCodes[1]);
  const Settings s = PageSettings();
  plat::CheckDlgButton(page, kIdFitMotor, *s.fitMotor == 1);
  plat::ScrollBarSetRange(page, kIdWeightBar, 0, 100);
  plat::ScrollBarSetPos(page, kIdWeightBar, std::clamp(*s.weight, 0, 100));
  ShowWeight(page, *s.weight);
  const OptimizerState& state = SharedOptimizerState();
  ShowFitProgress(page, state);
  if (CurrentDriverRecord == nullptr) return;
  // Each text set here comes back through the edit handler unchanged. The edits take whatever
  // is typed: a text longer than its field keeps is refused whole.
  for (int32_t id : {kIdVolumeEdit, kIdMassEdit, kIdFlEdit, kIdFhEdit})
    CopyFieldText(g_keptTexts[TextIndexOf(id)], s.texts[TextIndexOf(id)]);
  plat::SetDlgItemText(page, kIdFlEdit, s.texts[2]);
  plat::SetDlgItemText(page, kIdFhEdit, s.texts[3]);
  DriverParameterTexts& t = Texts();
  g_keptDriverTexts[0] = std::string(FieldText(t.re));
  g_keptDriverTexts[1] = std::string(FieldText(t.diameter));
  plat::SetDlgItemText(page, kIdDiameterEdit, g_keptDriverTexts[1]);
  plat::SetDlgItemText(page, kIdReEdit, g_keptDriverTexts[0]);
  plat::SetDlgItemText(page, kIdVolumeEdit, s.texts[0]);
  plat::SetDlgItemText(page, kIdMassEdit, s.texts[1]);
  Show(page, kIdRe, "Re[ohm]=%s", t.re);
  Show(page, kIdFs, "Fs[Hz]=%s", t.fs);
  Show(page, kIdQm, "Qm=%s", t.qm);
  Show(page, kIdQe, "Qe=%s", t.qe);
  Show(page, kIdQt, "Qt=%s", t.qt);
  ShowModelTexts(page);
  Show(page, kIdVas, "Vas[Lt]=%s", t.vas);
  Show(page, kIdMms, "Mms[g]=%s", t.moving_mass);
  Show(page, kIdBl, "BL[N/A]=%s", t.bl);
  Show(page, kIdSpl, "SPL[dB]=%s", t.efficiency);
  Show(page, kIdLe, "Le[mH]=%s", t.le);
  const TsBoxResultValues& b = TsBoxResults;
  Show(page, kIdFsb, "Fsb[Hz]=%.1f", double(b.fsb));
  Show(page, kIdZsb, "Zsb[ohm]=%.1f", double(b.zsb));
  Show(page, kIdQmb, "Qmb=%.4f", double(b.qmb));
  Show(page, kIdQeb, "Qeb=%.4f", double(b.qeb));
  Show(page, kIdQtb, "Qtb=%.4f", double(b.qtb));
  Show(page, kIdFbf, "Fbf[Hz]=%.1f", double(b.fbf));
  Show(page, kIdZbf, "Zbf[ohm]=%.1f", double(b.zbf));
  ShowSemiInductanceBoxes(page, "%.3f", "%.5f", "%.4f", "%.3f");
  ShowDataLimit(page);
  TsFitTarget.fill({0.0f, 0.0f});
  TsModelImpedance.fill({0.0f, 0.0f});
}

void OnCommandTsPage(Hwnd page, WParam wParam) {
  const int32_t id = int32_t(plat::LowWord(wParam));
  const Settings s = PageSettings();
  switch (id) {
    case kIdVolumeEdit:
    case kIdMassEdit:
    case kIdFlEdit:
    case kIdFhEdit:
      if (const uint32_t code = plat::HighWord(wParam);
          code == plat::Notification::EditChange || code == plat::Notification::KillFocus)
        ApplyTextEdit(page, id, code);
      return;
    case kIdFitMotor:
      *s.fitMotor = *s.fitMotor == 1 ? 0 : 1;
      plat::CheckDlgButton(page, id, *s.fitMotor == 1);
      return;
    case kTsPageIdPenColours:
      OpenPenColours();
      return;
    case kTsPageIdPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, page);
      return;
    case kTsPageIdClear:
      ClearPlot();
      return;
    default:
      break;
  }
  if (CurrentDriverRecord == nullptr) return;
  switch (id) {
    case kIdReEdit:
      ApplyDriverTextEdit(page, id, plat::HighWord(wParam), Texts().re,
                          offsetof(DriverParameterTexts, re));
      break;
    case kIdDiameterEdit:
      ApplyDriverTextEdit(page, id, plat::HighWord(wParam), Texts().diameter,
                          offsetof(DriverParameterTexts, diameter));
      break;
    case kIdRss:
    case kIdLeb:
    case kIdKe:
    case kIdLeSi:
      ApplyCoefficientEdit(page, id, plat::HighWord(wParam));
      break;
    case kIdGetFreeAir:
      Capture(0);
      break;
    case kIdGetModified:
      Capture(1);
      break;
    case kIdGetFilled:
      Capture(2);
      break;
    case kIdBasicTs:
      BasicTs(page);
      break;
    case kIdSiModel:
      SiModel(page);
      break;
    case kIdDeltaV:
      DeltaV(page);
      break;
    case kIdDeltaM:
      DeltaM(page);
      break;
    case kIdCalculateQb:
      CalculateQb(page);
      break;
    default:
      break;
  }
}

}  // namespace

double TsDataLimit() {
  static constexpr double kMls[8] = {5000, 5500, 10000, 11000, 19000, 20000, 40000, 90000};
  static constexpr double kEss[kEssRateCount] = {19000, 20000, 40000};
  if (AcquisitionSource == 1) return kEss[std::clamp(EssSettings.rateIndex, 0, kEssRateCount - 1)];
  return kMls[std::clamp(MlsSettings.sampleRate, 0, 7)];
}

LResult TAB_MLS_TS(Hwnd page, plat::Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Msg::InitDialog:
      OnInitDialogTsPage(page);
      return 1;
    case Msg::Command:
      OnCommandTsPage(page, wParam);
      return 1;
    case Msg::HScroll:
      OnScroll(page, wParam);
      return 1;
    case Msg::RButtonDown:
      if (FrameWindow != nullptr) CopyScreenToClipboard(FrameWindow);
      return 1;
    default:
      (void)lParam;
      return 0;
  }
}

}  // namespace kv
