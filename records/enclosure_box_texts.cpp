#include "records/enclosure_box_texts.h"

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "records/plot_scale_texts.h"
#include "records/record_text.h"

namespace kv {

namespace {
constexpr double kEnclosureTraceLeast = 1e-6;  // the least stuffing (kg/m^3) and flare (1/m) taken
}  // namespace

// What a box that can be built holds: volumes up to 100 m^3 (the largest Vas a driver text
// takes), tunings up to 20 kHz, Q values up to 1000, diameters and lengths up to the size of a
// room, and 0 for "not given" as the New button writes it. A Q up to 10^5 stands for a box or
// port without loss. A flare constant of 1000 1/m is an
// exponential horn cut off near 27 kHz; a stuffing of 1000 kg/m^3 is denser than any fibre fill.
// Family sweeps run over these texts, so their start and stop share the widest range. The
// volumes, Q values, tunings, diameters, lengths, the line's taper and the horn's throat and
// -3 dB frequency are divided by or must be above 0 in the models that read them: each takes 0
// (not given) or a value from 0.001 of its unit, the last digit the family sweeps write it with
// ("%.3f"). The stuffing and the flare constant take 0 or a value from 1e-6 up: a trace of
// fill (1e-6 kg/m^3) is a line without loss that the horn's cone and impedance members still
// take as stuffed, and a flare of 1e-6 1/m an exponential horn that is a uniform tube; less is
// no number a user means.
constexpr DriverTextRange kEnclosureTextRanges[kEnclosureTextRangeCount] = {
    {"Rear Box Vb", 27516, 0.0, 100000.0, "litres", 0.001},
    {"Front Box Vb", 27527, 0.0, 100000.0, "litres", 0.001},
    {"Rear Box Qb", 27538, 0.0, 100000.0, "", 0.001},
    {"Front Box Qb", 27549, 0.0, 100000.0, "", 0.001},
    {"Rear Box Fb", 27560, 0.0, 20000.0, "Hz", 0.001},
    {"Front Box Fb", 27571, 0.0, 20000.0, "Hz", 0.001},
    {"Radiator Fp", 27582, 0.0, 20000.0, "Hz", 0.001},
    {"PR/Port Qp", 27593, 0.0, 100000.0, "", 0.001},
    {"Radiator Vap", 27604, 0.0, 100000.0, "litres", 0.001},
    {"PR Diameter", 27615, 0.0, 1000.0, "cm", 0.001},
    {"TL/H Length", 27626, 0.0, 100.0, "m", 0.001},
    {"TL/H Stuffing", 27637, 0.0, 1000.0, "kg/m^3", kEnclosureTraceLeast},
    {"TL Taper", 27648, 0.0, 1000.0, "", 0.001},
    {"Flare Const", 27659, 0.0, 1000.0, "1/m", kEnclosureTraceLeast},
    {"Horn St/Sd", 27670, 0.0, 1000.0, "", 0.001},
    {"Dipole W", 27688, 0.0, 100.0, "m", 0.001},
    {"Dipole L", 27699, 0.0, 100.0, "m", 0.001},
    {"Port Diameter", 27765, 0.0, 10000.0, "mm", 0.001},
    {"Double Port Diameter", 27776, 0.0, 10000.0, "mm", 0.001},
    {"Quad Port Diameter", 27787, 0.0, 10000.0, "mm", 0.001},
    {"Square Port X", 27798, 0.0, 10000.0, "mm", 0.001},
    {"Square Port Y", 27809, 0.0, 10000.0, "mm", 0.001},
    {"Shape 1 Width", 27820, 0.0, 10000.0, "cm", 0.001},
    {"Shape 1 Height", 27831, 0.0, 10000.0, "cm", 0.001},
    {"Shape 2 Width", 27842, 0.0, 10000.0, "cm", 0.001},
    {"Shape 2 Height", 27853, 0.0, 10000.0, "cm", 0.001},
    {"Shape 2 Depth", 27864, 0.0, 10000.0, "cm", 0.001},
    {"Shape 3 Width", 27875, 0.0, 10000.0, "cm", 0.001},
    {"Shape 3 Height", 27886, 0.0, 10000.0, "cm", 0.001},
    {"Shape 3 Depth 1", 27897, 0.0, 10000.0, "cm", 0.001},
    {"Shape 3 Depth 2", 27908, 0.0, 10000.0, "cm", 0.001},
    {"Shape 4 Height", 27919, 0.0, 10000.0, "cm", 0.001},
    {"Shape 5 Diameter", 27930, 0.0, 10000.0, "cm", 0.001},
    {"Front Width", 27959, 0.0, 10000.0, "cm", 0.001},
    {"Front Height", 27970, 0.0, 10000.0, "cm", 0.001},
    {"Hyperb.3dB", 28080, 0.0, 20000.0, "Hz", 0.001},
    // The polar plots take the audio band; the time plot writes 1 Hz or 2 kHz over a frequency
    // outside its own 1 Hz to 2 kHz.
    {"Time/Polar Freq", 28972, 1.0, 20000.0, "Hz"},
    // The plots' scales. A centre or offset of +-200 dB spans every level a driver makes. A
    // division below 0.001 is drawn as 0.001, and 18 divisions of 10^5 span any impedance,
    // delay, excursion, velocity, power, voltage or pressure a driver reaches.
    {"SPL Centre", 28796, -200.0, 200.0, "dB"},
    {plot_scales::kDriverDbPerDivision.name, 28807, plot_scales::kDriverDbPerDivision.low,
     plot_scales::kDriverDbPerDivision.high, plot_scales::kDriverDbPerDivision.unit},
    {"Back EMF Resolution", 28818, 0.001, 100000.0, "V"},
    {"Impedance Resolution", 28829, 0.001, 100000.0, "ohm"},
    {"Pressure Resolution", 28840, 0.001, 100000.0, "kPa"},
    {"Group Delay Resolution", 28851, 0.001, 100000.0, "ms"},
    {"Velocity Resolution", 28862, 0.001, 100000.0, "m/s"},
    {"Excursion Resolution", 28873, 0.001, 100000.0, "mm"},
    // The time plot decimates by the factor its caption states, 1 to 10 (a driver file may hold
    // one that is not whole: the plot takes its whole part).
    {plot_scales::kTimeFactor.name, 28906, plot_scales::kTimeFactor.low, plot_scales::kTimeFactor.high,
     plot_scales::kTimeFactor.unit},
    // The time plot draws a division up to 1 % as 1 % (a smaller one is drawn as the floor of
    // the other divisions); 100 % a division is the whole stimulus on each line.
    {"Vout/Vin per Division", 28917, 0.001, 100.0, "%"},
    {"Power Resolution", 28928, 0.001, 100000.0, "W"},
    // The stimulus holds 8192 samples at 96 a millisecond: an impulse of at most 85 ms.
    {"Impulse Duration", 28983, 0.0, 85.0, "ms"},
    {"Polar Plot Offset", 27416, -200.0, 200.0, "dB"},
};
// A count above the rows would leave nameless rows of range 0-0 that refuse every record.
static_assert(kEnclosureTextRanges[kEnclosureTextRangeCount - 1].name != nullptr);

const DriverTextRange* FindEnclosureTextRange(int32_t field) {
  for (const DriverTextRange& range : kEnclosureTextRanges)
    if (int32_t(range.offset) == field) return &range;
  return nullptr;
}

const DriverTextRange kVentFlareRanges[kVentFlareValueCount] = {
    {"Flare Rm", 28100, 0.0, 10000.0, "mm", 0.1},
    {"Flare Rt", 28104, 0.0, 10000.0, "mm", 0.1},
    {"Flare Rf", 28108, 0.0, 10000.0, "mm", 0.1},
    {"Flared Vents", 28112, 0.0, 100.0, "", 1.0},
};
static_assert(offsetof(DriverRecord, vent_calculator_factors) == 28100);

std::string VentFlareTextFault(int32_t k, const char* text, double* value) {
  const DriverTextRange& r = kVentFlareRanges[k];
  return LeastValueTextFault(r.name, text, r.low, r.least, r.high, r.unit, value);
}

std::string VentFlareValueFault(int32_t k, float stored) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", double(stored));
  return VentFlareTextFault(k, text);
}

std::string CheckEnclosureTexts(const DriverRecord& record) {
  for (const DriverTextRange& range : kEnclosureTextRanges) {
    const char* text = reinterpret_cast<const char*>(&record) + range.offset;
    std::string fault = DriverTextFault(range, FieldText(text, kDriverParameterTextSize));
    if (!fault.empty()) return fault;
  }
  for (int32_t k = 0; k < kVentFlareValueCount; ++k)
    if (std::string fault = VentFlareValueFault(k, record.vent_calculator_factors[k]);
        !fault.empty())
      return fault;
  return {};
}

std::string FamilyValueTextFault(const char* name, const std::string& text, float* value) {
  double number = 0.0;
  std::string fault = ValueTextFault(name, text.c_str(), 0.0, kFamilyValueHigh, "", &number);
  if (fault.empty() && value != nullptr) *value = float(number);
  return fault;
}

std::string RadiatorCountTextFault(const std::string& text, int32_t* count) {
  double value = 0.0;
  std::string fault = ValueTextFault("Number of Radiators", text.c_str(), kRadiatorCountLow,
                                     kRadiatorCountHigh, "", &value);
  if (fault.empty() && value != std::floor(value))
    fault = "Number of Radiators " + text + " Out Of Range (1-100)";
  if (fault.empty() && count != nullptr) *count = int32_t(value);
  return fault;
}

}  // namespace kv
