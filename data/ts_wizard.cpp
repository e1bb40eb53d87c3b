// The TS wizard's steps, one per typed field, with the permits that end each chain.
#include "data/ts_wizard.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/record_text.h"
#include "resources/dialog_drivereditor.h"

namespace kv {

int32_t TsWizardEnabled = 1;
TsWizardGuardSet TsWizardGuards = {1, 1, 1, 1, 1, 1};
int32_t TsWizardFsTyped = 0;
int32_t TsWizardQeTyped = 0;

namespace {

// Above 0 while the wizard itself writes a field: the field handling it runs is not the user's.
int32_t WizardWriting = 0;

// The step of one field, the wizard on.
void StepOf(int32_t control, const DriverParameterTexts& texts, const TsFieldWriter& writer);

constexpr double kPi = 3.14159265358979323846;

// Writes `value` with `format` into a field while `permit` is cleared; false when the field
// refused it (it keeps its text), so that nothing is derived from the refused value.
bool WriteHolding(const TsFieldWriter& writer, int32_t& permit, int32_t control, const char* format,
                  double value) {
  const std::string text = DerivedValueText(format, value);
  permit = 0;
  ++WizardWriting;
  const bool taken = writer.write(writer.context, control, text.c_str());
  --WizardWriting;
  permit = 1;
  return taken;
}

void WriteFree(const TsFieldWriter& writer, int32_t control, const char* format, double value) {
  const std::string text = DerivedValueText(format, value);
  ++WizardWriting;
  writer.write(writer.context, control, text.c_str());
  --WizardWriting;
}

// Qe = 2 pi Fs (Mms / BL^2) Re.
double QeOf(double fs, double mms, double bl, double re) {
  return kTwoPi * fs * (mms / (bl * bl)) * re;
}

void StepQt(const DriverParameterTexts& texts, const TsFieldWriter& writer) {
  const TsQuantities q = ReadTsQuantities(texts);
  if (q.qm > 0.0 && q.qe > 0.0) WriteFree(writer, kDeQt, "%.4f", q.qm * q.qe / (q.qm + q.qe));
}

// BL from Re, Qe, Mms, Vas and Sd; `mms` (kg), when above 0, the mass the step before derived,
// unrounded by its text.
void StepBlFromQe(const DriverParameterTexts& texts, const TsFieldWriter& writer,
                  double mms = 0.0) {
  TsQuantities q = ReadTsQuantities(texts);
  if (mms > 0.0) q.mms = mms;
  if (!(q.qe > 0.0 && q.re > 0.0 && q.mms > 0.0 && q.vas > 0.0 && q.sd > 0.0 &&
        TsWizardGuards.qe != 0))
    return;
  const double omega = ResonanceOmega(q.mms, q.vas, q.sd);
  WriteHolding(writer, TsWizardGuards.bl, kDeBl, "%.3f", std::sqrt(omega * q.mms * q.re / q.qe));
}

// The moving mass from Fs, Vas and Sd (written holding the mass permit), then Qe from Fs and
// that mass (holding the Fs permit).
void StepMassFromFs(const DriverParameterTexts& texts, const TsFieldWriter& writer) {
  const TsQuantities q = ReadTsQuantities(texts);
  double derived = 0.0;  // kg
  if (q.vas > 0.0 && q.sd > 0.0 && q.fs > 0.0) {
    const double vas_litres = q.vas * 1000.0;
    derived = (q.sd * q.sd) /
              (kFourPiSquared * q.fs * q.fs * vas_litres * kInverseRhoCSquared * 1e-3);
    // Grams to four significant figures and at least 0.001 g: a ribbon's 0.01360 g keeps its
    // digits, a cone's 15.300 g its three decimals.
    const double grams = derived * 1000.0;
    const int decimals = std::clamp(3 - int(std::floor(std::log10(grams))), 3, 7);
    char format[8];
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    if (!WriteHolding(writer, TsWizardGuards.mass, kDeMass, format, grams)) return;
  }
  if (TsWizardQeTyped != 0) {
    StepBlFromQe(texts, writer, derived);
    return;
  }
  TsQuantities now = ReadTsQuantities(texts);
  if (derived > 0.0) now.mms = derived;
  if (TsWizardGuards.fs != 0 && now.re > 0.0 && now.bl > 0.0 && now.mms > 0.0)
    WriteHolding(writer, TsWizardGuards.fs, kDeQe, "%.4f", QeOf(now.fs, now.mms, now.bl, now.re));
}

// Fs and Qe from BL, Mms, Vas and Sd; Fs is written holding the Fs permit, Qe holding
// `qe_permit`. After the user typed Fs, the mass follows from Fs instead.
void StepFsAndQe(const DriverParameterTexts& texts, const TsFieldWriter& writer,
                 int32_t& qe_permit) {
  if (TsWizardFsTyped != 0) {
    StepMassFromFs(texts, writer);
    return;
  }
  const TsQuantities q = ReadTsQuantities(texts);
  if (!(q.bl > 0.0 && q.mms > 0.0 && q.sd > 0.0 && q.vas > 0.0)) return;
  const double fs = ResonanceOmega(q.mms, q.vas, q.sd) / kTwoPi;
  if (!WriteHolding(writer, TsWizardGuards.fs, kDeFs, "%.3f", fs)) return;
  if (TsWizardQeTyped != 0) {
    StepBlFromQe(texts, writer);
    return;
  }
  const TsQuantities now = ReadTsQuantities(texts);
  if (now.mms / (now.bl * now.bl) > 0.0 && now.re > 0.0)
    WriteHolding(writer, qe_permit, kDeQe, "%.4f", QeOf(fs, now.mms, now.bl, now.re));
}

// The two values the wizard keeps as typed until another field takes over: what the user typed
// last into each, and, once a later field made the wizard change it, that typed text.
struct TypedValue {
  int32_t control;
  const char* name;
  std::string typed;     // the user's text, "" when not typed since the page opened
  std::string replaced;  // the typed text the wizard has changed since, "" when none
};
TypedValue TypedValues[2] = {{kDeQe, "Qe", {}, {}}, {kDeFs, "Fs", {}, {}}};

const char* FieldName(int32_t control) {
  switch (control) {
    case kDeRe: return "Re";
    case kDeQe: return "Qe";
    case kDeQm: return "Qm";
    case kDeBl: return "BL";
    case kDeVas: return "Vas";
    case kDeDiameter: return "The Diameter";
    case kDeArea: return "The Area";
    case kDeMass: return "The Mass";
    case kDeFs: return "Fs";
    default: return "Another Field";
  }
}

std::string FieldTextOf(const DriverParameterTexts& texts, int32_t control) {
  if (control == kDeQe) return std::string(FieldText(texts.qe, sizeof texts.qe));
  return std::string(FieldText(texts.fs, sizeof texts.fs));
}

void Note(const TsFieldWriter& writer, const std::string& text) {
  if (writer.note != nullptr) writer.note(writer.context, text.c_str());
}

// Before the step of a field the user typed: that field's own typed value is new (its note
// goes), and a typed Qe or Fs the step may change is kept as the one to watch.
void BeforeUserStep(int32_t control, const DriverParameterTexts& texts, const TsFieldWriter& writer) {
  for (TypedValue& t : TypedValues) {
    if (control != t.control) continue;
    const bool noted = !t.replaced.empty();
    t.typed = FieldTextOf(texts, control);
    t.replaced.clear();
    if (noted) Note(writer, "");
  }
  // BL after Qe and the mass after Fs take over: the typed value may change from now on.
  if (control == kDeBl && TsWizardQeTyped != 0 && !TypedValues[0].typed.empty())
    TypedValues[0].replaced = TypedValues[0].typed;
  if (control == kDeMass && TsWizardFsTyped != 0 && !TypedValues[1].typed.empty())
    TypedValues[1].replaced = TypedValues[1].typed;
}

// After it: a watched value that now differs from what the user typed is said.
void AfterUserStep(int32_t control, const DriverParameterTexts& texts, const TsFieldWriter& writer) {
  for (const TypedValue& t : TypedValues) {
    if (t.replaced.empty()) continue;
    const std::string now = FieldTextOf(texts, t.control);
    if (now == t.replaced) continue;
    Note(writer, std::string("Typed ") + t.name + " " + t.replaced + " Changed\nTo " + now +
                     " From " + FieldName(control));
  }
}

}  // namespace

void ResetTsWizardState() {
  TsWizardEnabled = 1;
  TsWizardGuards = {1, 1, 1, 1, 1, 1};
  ForgetTypedTsValues();
}

void ForgetTypedTsValues() {
  TsWizardFsTyped = 0;
  TsWizardQeTyped = 0;
  for (TypedValue& t : TypedValues) t = TypedValue{t.control, t.name, {}, {}};
}

bool TsWizardWriting() {
  return WizardWriting > 0;
}

TsQuantities ReadTsQuantities(const DriverParameterTexts& t) {
  auto number = [&t](size_t offset) { return DriverTextNumber(t, offset); };
  TsQuantities q{};
  q.re = number(offsetof(DriverParameterTexts, re));
  q.qe = number(offsetof(DriverParameterTexts, qe));
  q.qm = number(offsetof(DriverParameterTexts, qm));
  q.bl = number(offsetof(DriverParameterTexts, bl));
  q.mms = number(offsetof(DriverParameterTexts, moving_mass)) * 0.001;
  q.vas = number(offsetof(DriverParameterTexts, vas)) * 0.001;
  q.diameter = number(offsetof(DriverParameterTexts, diameter));
  q.area = number(offsetof(DriverParameterTexts, area));
  q.sd = q.area * 1e-4;
  q.fs = number(offsetof(DriverParameterTexts, fs));
  return q;
}

double ResonanceOmega(double mms_kg, double vas_m3, double sd_m2) {
  if (!(mms_kg > 0.0 && vas_m3 > 0.0 && sd_m2 > 0.0)) return 0.0;
  return 1.0 / std::sqrt((mms_kg / (sd_m2 * sd_m2)) * (vas_m3 * kInverseRhoCSquared));
}

void RunTsWizardStep(int32_t control, const DriverParameterTexts& texts,
                     const TsFieldWriter& writer) {
  if (TsWizardEnabled != 1) return;
  const bool typed = WizardWriting == 0;
  if (typed) BeforeUserStep(control, texts, writer);
  // The value the user typed last of Qe and BL stands; the other follows from it.
  if (typed && control == kDeQe) TsWizardQeTyped = 1;
  if (typed && control == kDeBl) TsWizardQeTyped = 0;
  StepOf(control, texts, writer);
  if (typed) AfterUserStep(control, texts, writer);
}

namespace {

void StepOf(int32_t control, const DriverParameterTexts& texts, const TsFieldWriter& writer) {
  switch (control) {
    case kDeRe:
      StepBlFromQe(texts, writer);
      break;
    case kDeQe:
      StepQt(texts, writer);
      StepBlFromQe(texts, writer);
      break;
    case kDeQm:
      StepQt(texts, writer);
      break;
    case kDeBl: {
      const TsQuantities q = ReadTsQuantities(texts);
      if (!(q.bl > 0.0 && q.mms > 0.0 && q.sd > 0.0 && q.vas > 0.0 && TsWizardGuards.bl != 0))
        break;
      const double fs = ResonanceOmega(q.mms, q.vas, q.sd) / kTwoPi;
      if (q.re > 0.0)
        WriteHolding(writer, TsWizardGuards.qe, kDeQe, "%.4f", QeOf(fs, q.mms, q.bl, q.re));
      break;
    }
    case kDeVas:
      StepFsAndQe(texts, writer, TsWizardGuards.fs);
      break;
    case kDeDiameter: {
      const TsQuantities q = ReadTsQuantities(texts);
      if (q.diameter > 0.0 && TsWizardGuards.diameter != 0) {
        // An area below the least its range takes is refused by it, and nothing follows.
        const double area = q.diameter * q.diameter * kPi * 0.25;
        if (!WriteHolding(writer, TsWizardGuards.area, kDeArea, "%.3f", area)) break;
      }
      StepFsAndQe(texts, writer, TsWizardGuards.fs);
      break;
    }
    case kDeArea: {
      const TsQuantities q = ReadTsQuantities(texts);
      if (!(q.area > 0.0 && TsWizardGuards.area != 0)) break;
      const double diameter = 2.0 * std::sqrt(q.area / kPi);
      WriteHolding(writer, TsWizardGuards.diameter, kDeDiameter, "%.4f", diameter);
      break;
    }
    case kDeMass:
      if (TsWizardGuards.mass == 0) break;
      TsWizardFsTyped = 0;  // the typed mass stands: Fs follows from it again
      StepFsAndQe(texts, writer, TsWizardGuards.mass);
      break;
    case kDeFs:
      if (TsWizardGuards.fs == 0) break;
      TsWizardFsTyped = 1;
      StepMassFromFs(texts, writer);
      break;
    default:
      break;
  }
}

}  // namespace

}  // namespace kv
