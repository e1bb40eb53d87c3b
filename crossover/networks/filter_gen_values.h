// The value side of the filter generators: for given inputs, which template a network
// uses and which value fields of which element rows receive which numbers. Pure functions, no
// windows and no files; the generators validate, read the template and apply a plan to the
// paste buffer (or to any destination whose value row k belongs to element row k).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "numerics/constants.h"

namespace kv {

// Value fields of a row: 0 R in ohm (or an amplifier's gain), 1 L in mH (or Rin in Mohm),
// 2 C in uF (or Rout in ohm).
constexpr int32_t kFieldR = 0;
constexpr int32_t kFieldL = 1;
constexpr int32_t kFieldC = 2;

constexpr int32_t kFilterPlanMaxWrites = 96;

struct FilterValueWrite {
  int32_t row;
  int32_t field;
  float value;
};

// True when each of the first `count` of `writes` holds a finite value: a value past a float
// (a capacitor of 1e41 uF at a cut-off of 1e-40 Hz) is held as inf, which no range check names.
bool PlanWritesFinite(const FilterValueWrite* writes, int32_t count);

// A generator's result for one set of inputs. No template name and no message: the type is
// not built ("Option Not Implemented"). A message: the inputs are refused with it; with a
// template name as well the refusal comes after the template read ("Reduce Qo" and the like),
// so the template stays loaded with its stored values and no write is applied.
struct FilterPlan {
  const char* template_name = nullptr;
  const char* message = nullptr;
  int32_t count = 0;
  std::array<FilterValueWrite, kFilterPlanMaxWrites> writes{};

  void Set(int32_t row, int32_t field, long double value);
  void R(int32_t row, long double r) { Set(row, kFieldR, r); }
  void L(int32_t row, long double l_mh) { Set(row, kFieldL, l_mh); }
  void C(int32_t row, long double c_uf) { Set(row, kFieldC, c_uf); }
  void RL(int32_t row, long double r, long double l_mh) {
    R(row, r);
    L(row, l_mh);
  }
  void Amp(int32_t row, float gain, float rin_mohm, float rout_ohm) {
    R(row, gain);
    L(row, rin_mohm);
    C(row, rout_ohm);
  }
  bool Refused() const { return message != nullptr; }
  bool NotImplemented() const { return template_name == nullptr && message == nullptr; }
  // True when every written value is finite.
  bool AllFinite() const;
  // The last value written into (row, field); `written` tells whether there was one.
  float Value(int32_t row, int32_t field, bool* written = nullptr) const;
};

// The inputs of the filter selector as the generators see them. The two frequency texts are
// converted only by the checks that need them; the checks set f_low, f_high, fc and bandwidth.
struct FilterGenInputs {
  std::string_view low_text;   // "Low-Pass F3dB"
  std::string_view high_text;  // "High-Pass F3dB"
  float r_load = 8.0f;
  float ro = 20000.0f;
  float co = 0.02f;
  float qo = 0.333f;
  float go = 1.42f;
  float f_low = 0.0f;
  float f_high = 0.0f;
  float fc = 0.0f;
  float bandwidth = 0.0f;
};

// 2 pi as the generators hold it.
constexpr double kGenTwoPi = kExactTwoPi;
// The active sections are refused when the feedback resistor ratio n falls below this.
constexpr long double kGenMinFeedbackRatio = 0.025L;

// ---- Messages -----------------------------------------------------------------------------
inline constexpr const char* kMsgEnterRLoad = "Please enter R(passive load)";
inline constexpr const char* kMsgEnterLowPass = "Please enter Low-Pass cut-off frequency";
inline constexpr const char* kMsgEnterHighPass = "Please enter High-Pass cut-off frequency";
inline constexpr const char* kMsgEnterCutOff = "Please enter cut-off frequency";
inline constexpr const char* kMsgHighBelowLow = "High-pass Frequency Must Be Lower Then Low-Pass";
inline constexpr const char* kMsgEnterRo = "Please enter Ro(active)";
inline constexpr const char* kMsgEnterCo = "Please enter Co(active)";
inline constexpr const char* kMsgTooClose = "Low-Pass and High-pass frequencies too close !";
inline constexpr const char* kMsgCheckQo = "Please Check Qo";
inline constexpr const char* kMsgEnterCentre = "Please enter center frequency";
inline constexpr const char* kMsgReduceQo = "Reduce Qo";
inline constexpr const char* kMsgReduceQf = "Reduce Qf";
inline constexpr const char* kMsgCentreAsLowPass =
    "Please enter CENTER FREQUENCY as Low-Pass cut-off frequency";
inline constexpr const char* kMsgGoAboveOne = "Please enter Go greater than 1";
inline constexpr const char* kMsgGoAboveZero = "Please enter Go greater than 0";
inline constexpr const char* kMsgEnterHiPass = "Please enter Hi-Pass cut-off frequency";
inline constexpr const char* kMsgCheckKRatio = "Please Check k-ratio";
inline constexpr const char* kMsgComponentNotPositive = "Component <= 0.0 ";
inline constexpr const char* kMsgDataError = "Data Error";

// ---- Shared checks ------------------------------------------------------------------------
// Filter type classes of the selector's 47 types: 0 low-pass, 1 high-pass, 2 band-pass.
enum class FilterClass : int32_t { LowPass, HighPass, BandPass };
FilterClass FilterTypeClass(int32_t type);

// A frequency text converted as the generators do it: the number of its whole text (blanks
// around it aside) when a float holds it, else 0 (not given).
float ConvertFilterText(std::string_view text);

// The standard validation by class, R(load) first; nullptr when the inputs pass.
const char* CheckStandardFilterInputs(int32_t type, FilterGenInputs& in);

// ---- Linkwitz (alignment 4) and All-Pass (alignment 0) -------------------------------------
FilterPlan PlanLinkwitzFilter(int32_t type, FilterGenInputs& in);
FilterPlan PlanAllPassFilter(int32_t type, FilterGenInputs& in);

// ---- Bullock (alignment 2) ----------------------------------------------------------------
FilterPlan PlanBullockFilter(int32_t type, FilterGenInputs& in);

// ---- Butterworth Qo/Fo-Type (12) and Q-Boost (13) -----------------------------------------
// The active types replace a seed: the low-pass writes in.co, the high-pass in.ro.
FilterPlan PlanButterworthQoFoFilter(int32_t type, FilterGenInputs& in);
FilterPlan PlanQBoostActive(FilterGenInputs& in);

// ---- Biquads (16 to 18), Notched (19), Shelving (20, 21) ----------------------------------
FilterPlan PlanBiquadBandPass(FilterGenInputs& in);
FilterPlan PlanBiquadLowPass(FilterGenInputs& in);
FilterPlan PlanBiquadHighPass(FilterGenInputs& in);
FilterPlan PlanNotchedFilter(int32_t type, FilterGenInputs& in);
FilterPlan PlanShelvingLowPass(FilterGenInputs& in);
FilterPlan PlanShelvingHighPass(FilterGenInputs& in);

// ---- Transient-perfect block (7) ----------------------------------------------------------
struct TpBlockParameters {
  float fc;       // crossover frequency, Hz
  float overlap;  // ov
  float qf;       // filter Q
  float f_low;    // low-pass cut-off, Hz
  float f_high;   // high-pass cut-off, Hz
  float gain;     // equalizer gain G
  float qe;       // equalizer Q
};
// The dialog's rules when Fc or the overlap changes (valid for fc > 10 and overlap > 1.2).
void DeriveTpBlockParameters(TpBlockParameters& p);
// The "Done" check of the dialog.
bool TpBlockParametersValid(const TpBlockParameters& p);
FilterPlan PlanTpActiveFilter(const TpBlockParameters& p);

// ---- Linkwitz transformer (8) -------------------------------------------------------------
struct LinkwitzTransformerInputs {
  float fo, qo, fp, qp, c1_uf;
};
struct LinkwitzTransformerValues {
  double k, r23, c4_f, r89, r05, c10_f, c1_f;
};
// False when k has no finite value (Qo/Qp = Fp/Fo) or a result is not positive and finite.
bool ComputeLinkwitzTransformer(const LinkwitzTransformerInputs& in,
                                LinkwitzTransformerValues& out);
FilterPlan PlanLinkwitzTransformer(const LinkwitzTransformerInputs& in);

// ---- Active time delay (9), passive lattices (10, 11) -------------------------------------
FilterPlan PlanActiveTimeDelay(const FilterGenInputs& in);
FilterPlan PlanPassiveLattice1(float r_load, float fo);
FilterPlan PlanPassiveLattice2(float r_load, float fo, float q);

}  // namespace kv
