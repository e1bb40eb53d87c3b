// The built-in crossover networks: the selector's inputs as the generators see them, the value
// plans of every alignment (which template, which value fields of which rows) and the
// generators of the selector's dispatch table, which validate, read the template into the paste
// buffer and write the plan. Field R is ohm (an amplifier's gain), L mH (Rin, Mohm), C uF
// (Rout, ohm). User-interface thread only.
#pragma once

#include <array>
#include <cstdint>

#include "crossover/networks/filter_gen_values.h"
#include "platform/window.h"

namespace kv {

constexpr int32_t kCrossoverAlignmentCount = 10;
constexpr int32_t kCrossoverConfigurationCount = 20;
constexpr int32_t kCrossoverTextBytes = 11;

// Alignment codes of list 1512 ("2. Crossover Type").
constexpr int32_t kXoverAllPass = 0;
constexpr int32_t kXoverBessel = 1;
constexpr int32_t kXoverBullock = 2;
constexpr int32_t kXoverButterworth = 3;
constexpr int32_t kXoverLinkwitz = 4;
constexpr int32_t kXoverButterworthType = 5;
constexpr int32_t kXoverBesselType = 6;
constexpr int32_t kXoverTpActive = 7;
constexpr int32_t kXoverNotched = 8;
constexpr int32_t kXoverTpPassive = 9;

extern const char* const kCrossoverAlignmentTexts[kCrossoverAlignmentCount];
extern const char* const kCrossoverConfigurationTexts[kCrossoverConfigurationCount];

// The selections (start-up 3 and 3), stored with the driver and project files.
extern int32_t& CrossoverAlignment;
extern int32_t& CrossoverConfiguration;
// "First F3dB" .. "Forth F3dB" in rows 0..3 (rows 4 and 5 are spare), stored with the driver
// and project files.
extern char (&CrossoverFrequencyTexts)[6][kCrossoverTextBytes];
// "RL 1" .. "RL 5": kept between openings, not stored.
extern char CrossoverLoadTexts[5][kCrossoverTextBytes];

// Start-up values: alignment 3, configuration 3, "30.0", "300.0", "3000.0", "30000.0" and
// "8.0" for every RL. The R(load), Ro, Co and ratio texts are the filter selector's.
void SetDefaultCrossoverInputs();

// Ways and section order of a configuration: passive c < 16 has c / 4 + 2 ways of order
// c mod 4 + 1; 16..19 are active 12 dB/oct networks of c - 14 ways.
int32_t CrossoverWays(int32_t configuration);
bool CrossoverIsActive(int32_t configuration);

// The inputs as converted when a generator runs.
struct CrossoverGenInputs {
  int32_t configuration = 3;
  float f[4] = {30, 300, 3000, 30000};  // Hz
  float rl[5] = {8, 8, 8, 8, 8};        // ohm, load of way k
  float r_load = 8;                     // ohm, R(load)
  float ro = 20000;                     // ohm
  float co = 0.02f;                     // uF
  float ratio = 0.333f;                 // a-ratio (TP Passive) or k-ratio (Notched)
};
CrossoverGenInputs CurrentCrossoverGenInputs();

constexpr int32_t kCrossoverPlanMaxWrites = 3 * 128;

// A generator's result for one set of inputs. A message without a template: refused before
// anything is read. Neither: "Option Not Implemented in This Release". A template: read it and
// write the writes in order.
struct CrossoverPlan {
  const char* template_name = nullptr;
  const char* message = nullptr;
  bool message_owner_frame = false;  // the ratio messages belong to the frame window
  int32_t count = 0;
  std::array<FilterValueWrite, kCrossoverPlanMaxWrites> writes{};

  void Set(int32_t row, int32_t field, double value);
  void R(int32_t row, double r) { Set(row, kFieldR, r); }
  void L(int32_t row, double l_mh) { Set(row, kFieldL, l_mh); }
  void C(int32_t row, double c_uf) { Set(row, kFieldC, c_uf); }
  void Amp(int32_t row) {
    R(row, 1.0);
    L(row, 1000.0);
    C(row, 0.0001);
  }
  bool Refused() const { return message != nullptr; }
  bool NotImplemented() const { return template_name == nullptr && message == nullptr; }
  // The last value written into (row, field); 0 when none was.
  float Value(int32_t row, int32_t field) const;
  // True when every written value is finite.
  bool AllFinite() const;
};

// Messages of the generators (exclamation icon, owner the schematic window unless the plan
// says the frame).
inline constexpr const char* kMsgCrossoverFrequency = "Crossover frequency error";
inline constexpr const char* kMsgEnterRLoads = "Please enter R(passive loads)";
inline constexpr const char* kMsgNotInRelease = "Option Not Implemented in This Release";
inline constexpr const char* kMsgCheckARatio = "Please Check a-ratio";
inline constexpr const char* kMsgCrossoverTooClose = "Crossover frequencies too close !";

enum class CrossoverFamily { kButterworth, kBessel, kLinkwitz, kButterworthType };

// Butterworth, Bessel, Linkwitz and Butterworth-Type networks of every configuration.
CrossoverPlan PlanStandardCrossover(CrossoverFamily family, const CrossoverGenInputs& in);
// Bullock networks; `lp_edge` and `hp_edge` receive the edges of the last section computed.
CrossoverPlan PlanBullockCrossover(const CrossoverGenInputs& in, float* lp_edge = nullptr,
                                   float* hp_edge = nullptr);
// The root searches of the Bullock sections over x = sqrt(f_hi / f_lo): the filter generators'
// scans (alignment::ScanBullock3 and ScanBullock4) at x as a 32-bit float.
struct BullockCrossoverRoot3 {
  float v;
};
struct BullockCrossoverRoot4 {
  float v;
  double c;
};
BullockCrossoverRoot3 SearchBullockOrder3(double x);
BullockCrossoverRoot4 SearchBullockOrder4(double x);
CrossoverPlan PlanTpPassiveCrossover(const CrossoverGenInputs& in);
CrossoverPlan PlanTpActiveCrossover(const TpBlockParameters& p);
CrossoverPlan PlanNotchedCrossover(const CrossoverGenInputs& in);

// Carries out a plan: a refusal shows its message and returns 1; a configuration not built
// shows "Option Not Implemented in This Release" and returns 0; a plan with a value that is not
// finite (inputs far outside any use) shows "Data Error" and returns 1; otherwise the template
// is read (a failed read stops with 1 and writes nothing) and the writes go into the paste
// buffer (0).
int32_t ApplyCrossoverPlan(const CrossoverPlan& plan);

// ---- Generators of the dispatch table (alignment in brackets) ------------------------------
int32_t ReportAllPassNotImplemented();             // 0
int32_t BuildBesselCrossover();                    // 1
int32_t BuildBullockCrossover();                   // 2
int32_t BuildButterworthCrossover();               // 3
int32_t BuildLinkwitzCrossover();                  // 4
int32_t BuildButterworthTypeCrossover();           // 5
int32_t ReportBesselTypeNotImplemented();          // 6
int32_t OpenTpActiveCrossover(plat::Hwnd parent);  // 7: "TPCrossover", then the network
int32_t BuildTpActiveCrossover();
int32_t BuildNotchedCrossover();                     // 8
int32_t BuildTpPassiveCrossover(plat::Hwnd parent);  // 9

// Runs the modal "TPCrossover" with `parent`; its result (command 711 ignores it).
int32_t OpenTpCrossoverBlock(plat::Hwnd parent);

}  // namespace kv
