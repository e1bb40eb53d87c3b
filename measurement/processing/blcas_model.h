// The large-signal model of a moving-coil driver that the BL/Cas screen simulates: the
// electrical loop (Re, Le, back EMF) coupled with the cone (Mms, Rms, compliance), BL(x) and
// Cas(x) taken from the fitted exponential-polynomial terms, integrated by a fixed-step
// fourth-order Runge-Kutta method under a sine drive. One step function serves the tone's
// transient ("Excursion"), the model fit and the SPL/THD sweep; the test tone of "Start" is
// here too. Messages, the sweep's progress text and its dots go through a sink the screen fills.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "enclosure/solver/motor_nonlinearity.h"
#include "records/blcas_text_ranges.h"
#include "records/driver_record.h"

namespace kv {

constexpr char kDriverParameterErrorText[] = "Driver Parameter Error";
constexpr char kReduceTimeStepText[] = "Reduce Time Step";

constexpr int32_t kBlCasRecordSteps = 1500;   // steps of a transient or fit run
constexpr int32_t kBlCasRecordLength = 750;   // samples kept after the alignment
constexpr int32_t kBlCasTransientSlot = 7;    // BlCasCurves slot of "Excursion"
constexpr int32_t kBlCasFitSlot = 19;         // slot of the last fit evaluation
constexpr double kBlCasRecordScale = 17.5;    // sample = gain x 17.5 x velocity
constexpr double kBlCasBlowUpLimit = 1e11;
// The largest step the explicit integration takes against the electrical pole -Re/Le
// (|lambda dt| of RK4's stability border is about 2.785): a longer step is split.
constexpr double kBlCasStableStep = 2.5;
// More substeps than this per recorded step is a step the user should shorten.
constexpr int32_t kBlCasMaxSubsteps = 4096;

// Where the model's messages, the sweep's progress and the fit's drawing go. An empty
// `message` shows the warning box owned by the frame ("Kelvanora Message"); the other hooks
// do nothing when empty.
struct BlCasSink {
  std::function<void(const char* text)> message;
  std::function<void(int32_t x, int32_t y, const char* text)> text;
  std::function<void(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue)> dot;
  // The excursion plot of a fit: full 1 redraws axes and curves, 0 the curves only; a type of
  // 1 to 4 adds the status texts of that pair, 0 none.
  std::function<void(int32_t full, int32_t type)> fitStatus;
  // A line of the fit's status (how a search that did not settle ended).
  std::function<void(const char* text)> status;

  void Warn(const char* text) const;
};

// The driver as the model uses it (SI units).
struct BlCasDriver {
  double re = 0, le = 0, bl = 0;
  double sd = 0;   // cone area, m^2
  double mms = 0;  // kg
  double rms = 0;  // N s/m, from the free-air compliance
  double ct = 0;   // suspension and box air in series, m/N
  double c0 = 0;   // free-air suspension compliance, m/N
};

// Parses the nine texts of the driver record (Re, Fs, Qe, Qm, Le mH, BL, diameter cm, Vas and
// the box volume in litres) and checks them in that order against 0.01, 0.01, 0.01, 0.01,
// 1e-6 H, 0.01, 0.01 m radius, 1e-4 m^3, 1e-4 m^3 (a value at or below its limit fails, a text
// that is no number reads 0). `speedOfSound` forms both compliances. Returns 0, or 1 when a
// check failed (`out` then unspecified).
int32_t DeriveBlCasDriver(const DriverRecord& record, double speedOfSound, BlCasDriver& out);

// BL(x) and Cas(x) of one run: the enclosure's motor formula on the fitted terms, each either
// following x or held at its nominal value, and each kept at or above its floor.
struct BlCasMotor {
  MotorModelTerms terms;  // model 2, the exponential-polynomial terms
  float bl0 = 0, cas0 = 0;
  bool withBl = true, withCas = true;
  double blFloor = 0, casFloor = 0;

  // BL (T m) and Cas (m/N) at the excursion x (m).
  void At(double x, double& bl, double& cas) const;
};
// The screen's simulations: the include flags as given, floors 0.01 BL and 0.01 Ct.
BlCasMotor BlCasSimulationMotor(const BlCasDriver& d, const BlCasModelTerms& terms, bool withBl,
                                bool withCas);

struct BlCasState {
  double x = 0;  // excursion, m
  double v = 0;  // velocity, m/s
  double i = 0;  // coil current, A
};

// One run's integration: the drive vin sin(2 pi f t), step dt, and the number of equal
// substeps each step takes (1 unless dt Re/Le exceeds kBlCasStableStep).
class BlCasIntegrator {
 public:
  BlCasIntegrator(const BlCasDriver& driver, const BlCasMotor& motor, double vin, double f,
                  double dt);
  // Advances the state over step n (n counts from 0) by classic fourth-order Runge-Kutta
  // substeps, BL and Cas evaluated at each stage's excursion.
  void Step(BlCasState& s, double n) const;
  int32_t substeps() const { return substeps_; }

 private:
  const BlCasMotor& motor_;
  double invLe_, reOverLe_, rmsOverM_, invM_, vin_, phasePerStep_, h_, m_;
  int32_t substeps_;
};

// Equal substeps of a step dt against the pole -Re/Le: ceil(dt Re/Le / 2.5), at least 1.
int32_t BlCasSubsteps(double dt, double re, double le);
// A state that ran away: any of |x|, |v|, |i| above 1e11, or not finite.
bool BlCasBlownUp(const BlCasState& s);
// Moves the 1500 samples left so that sample 0 is the first one above zero after one below
// zero among the first 750; returns the shift, 0 when there is no such crossing (no shift).
int32_t AlignBlCasRecord(float* samples);

// The screen's settings as the simulations read them (the preferences record, else the
// built-in values).
struct BlCasRunSettings {
  double vin = 20.0;             // BlCasVin, V
  double nonlinearVin = 20.0;    // "Nonlinear Vin", V
  double systemGain = 9999.0;    // BlCasSystemGain
  const char* frequencyText = "40.0";   // simulation frequency, Hz
  const char* timeStepText = "0.000125";
  size_t frequencyBytes = 5, timeStepBytes = 9;
  bool includeBl = true, includeCas = true;
};
BlCasRunSettings CurrentBlCasSettings();

// The integration's time step (records/blcas_text_ranges.h), in s.
inline constexpr double kBlCasShortestStep = blcas_texts::kTimeStep.low;
inline constexpr double kBlCasLongestStep = blcas_texts::kTimeStep.high;
// The check of a time-step text (taken up to its first NUL, at most `capacity` bytes): "" and
// the step in seconds in `dt` when the whole text is one within the range, else "Time Step
// <text> Out Of Range (1e-06-0.01 s)".
std::string BlCasTimeStepTextFault(const char* text, size_t capacity, double& dt);

// The common start of a run: the driver of the current record (both compliances with
// `speedOfSound`), the settings and the time step. 0, or kBlCasDriverRefused after "Driver
// Parameter Error", or kBlCasStepRefused after the time step's refusal or "Reduce Time Step"
// (a step that needs more than 4096 substeps).
constexpr int32_t kBlCasDriverRefused = 1;
constexpr int32_t kBlCasStepRefused = 2;
int32_t PrepareBlCasRun(const BlCasSink& sink, double speedOfSound, BlCasDriver& driver,
                        BlCasRunSettings& settings, double& dt);

// The 1500 samples gain x 17.5 x v of a run from rest; false when the state ran away (blown
// up, or a velocity whose size exceeds `velocityLimit`). `reachMm`, when given, receives the
// largest excursion (mm, either way) the run went through.
bool RecordBlCasRun(const BlCasIntegrator& run, double systemGain, double velocityLimit,
                    float* record, double* reachMm = nullptr);

// "Excursion": 1500 steps at the simulation frequency from rest, the record gain x 17.5 x v
// aligned at its first upward crossing into values 0..749 of BlCasCurves slot 7. Returns 1
// after "Driver Parameter Error" (nothing written), else 0, also after "Reduce Time Step" (a
// time-step text that is no number or negative, a step needing more than 4096 substeps, or a
// state that runs away; slot 7 then keeps its values).
int32_t SimulateBlCasTransient(const BlCasSink& sink);

// "Start"'s tone: `frames` stereo frames of sin(phase) at the level of BlCasVolume (0..100),
// 16-bit (peak 320 x volume) or 24 bits in 32-bit words (peak volume x 83386 x 256) as the
// "24 Bit Sound Card" preference says, both channels alike; the phase runs on across calls at
// the rate of BlCasSampleRateIndex and is wrapped once when it passes 2 pi. `buffer` holds
// frames x 4 or frames x 8 bytes.
void FillBlCasTestTone(void* buffer, float frequency, int32_t frames);
// The running phase of the tone (radians), from start-up to exit.
extern double BlCasTonePhase;

}  // namespace kv
