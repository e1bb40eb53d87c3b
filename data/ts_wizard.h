// The "TS Wizard" of the driver editor: when one Thiele-Small field is typed it recomputes
// the fields that follow from it (BL, Qe, Qt, Fs, moving mass, cone area or diameter). A
// recomputed field is written through the page, which runs that field's own handling and so
// this wizard again; six permits, each cleared while the wizard writes a field, stop the
// chain from feeding back, so one typed field recomputes the others once and ends.
#pragma once

#include <cstdint>

#include "records/driver_record.h"

namespace kv {

// State of the check box "Use TS Wizard": 1 at start, never saved.
extern int32_t TsWizardEnabled;

// The permits, all 1 at start; each 0 only while the wizard itself writes a field.
struct TsWizardGuardSet {
  int32_t bl;
  int32_t qe;
  int32_t area;
  int32_t diameter;
  int32_t mass;
  int32_t fs;
};
extern TsWizardGuardSet TsWizardGuards;
// 1 once the user typed Fs, 0 again once they type the moving mass: the value typed last
// stands, so that Vas, the diameter or the area typed after Fs give the mass from Fs instead
// of a new Fs from the mass.
extern int32_t TsWizardFsTyped;
// 1 once the user typed Qe, 0 again once they type BL: the value typed last stands, so that
// Fs, Vas, the diameter, the area or the mass typed after Qe give BL from that Qe instead of
// a new Qe from BL.
extern int32_t TsWizardQeTyped;

// Back to the start state (wizard on, every permit set, nothing typed).
void ResetTsWizardState();
// The page shows a driver's values as stored: no Qe or Fs typed, no typed value changed.
void ForgetTypedTsValues();

// Physical terms of the page (air 1.18 kg/m3, sound 344 m/s).
constexpr double kInverseRhoCSquared = 7.161452365456363e-6;  // 1/(rho c^2), per m3
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPiSquared = 39.47841760435743;

// True while the wizard itself writes a field (the field handling it runs is not the user's).
bool TsWizardWriting();

// The driver's quantities as the wizard reads them from the record texts, in SI units; a text
// outside its range (DriverTextNumber) reads as 0, so that no step uses it. Every step takes
// the piston area Sd from the area text, never from the diameter: a driver whose two texts
// disagree (stored so, or typed with the wizard off) derives the same values however often a
// field is typed, each step on the same piston. Typing either with the wizard on writes the
// other to match.
struct TsQuantities {
  double re;  // ohm
  double qe;
  double qm;
  double bl;           // T m
  double mms;          // kg (mass text x 0.001)
  double vas;          // m3 (Vas text x 0.001)
  double diameter;  // cm
  double area;      // cm2
  double sd;        // m2, area x 1e-4
  double fs;        // Hz
};
TsQuantities ReadTsQuantities(const DriverParameterTexts& texts);

// The free-air resonance of a moving mass on the suspension of Vas over the piston Sd:
// omega_s = 1 / sqrt((Mms / Sd^2) (Vas / (rho c^2))). Zero unless all three are above 0.
double ResonanceOmega(double mms_kg, double vas_m3, double sd_m2);

// Writes a field the way the page does: sets the control's text, which stores it in the
// record and runs the field's handling (and so the wizard) before returning.
struct TsFieldWriter {
  // False when the field refused the text (out of its range) and kept its own.
  bool (*write)(void* context, int32_t control, const char* text);
  void* context;
  // The wizard's note on the values the user typed: when a field typed later makes it change
  // the Qe or the Fs the user typed (BL after Qe, the mass after Fs: the value typed last
  // stands), "Typed Qe 0.42 Changed\nTo 0.5106 From BL", kept up to date while the changes go
  // on; "" once the user types that field again. Null: no note.
  void (*note)(void* context, const char* text) = nullptr;
};

// The wizard step of a typed field (a control id of the page). Does nothing while the
// wizard is off or for a field without a step. Reads the record texts at every use, so the
// writes of the step are seen by what follows them; a write the field refuses ends the step,
// nothing following from the refused value.
void RunTsWizardStep(int32_t control, const DriverParameterTexts& texts,
                     const TsFieldWriter& writer);

}  // namespace kv
