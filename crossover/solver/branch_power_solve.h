// SolveCadBranchPower: the power taken by up to ten chosen passive branches of the schematic
// when a sine of the chosen amplitude drives the input, at every grid point, into buffers
// 55..64 of the crossover curve history (one per entry "Br1".."Br10", no ring).
#pragma once

#include <cstdint>
#include <string>

namespace kv {

// The branch page's selection (in memory only): per entry a branch text (at most 4 characters,
// "*" none) and an ON flag, and the input voltage text in volts.
constexpr int32_t kBranchEntries = 10;
struct BranchPowerSelectionRecord {
  char branch_texts[kBranchEntries][5] = {"*", "*", "*", "*", "*", "*", "*", "*", "*", "*"};
  int32_t on_flags[kBranchEntries] = {};
  char input_voltage[10] = "2.83";
};
extern BranchPowerSelectionRecord BranchPowerSelection;

// The input voltage, V rms: 1 mV is below any level a dissipation is read at; 1000 V drives
// 125 kW into 8 ohm, past any amplifier a crossover is built for.
inline constexpr double kBranchVoltageLowest = 0.001;
inline constexpr double kBranchVoltageHighest = 1000.0;
// "" (and the value stored) when the whole text is one number inside that range, else
// "Input Voltage <text> Out Of Range (0.001-1000 V)".
std::string BranchVoltageTextFault(const char* text, double* value = nullptr);

// The figure the curve holds for a branch current I (A) through a passive element of `type`
// with parameters p (ohm, mH, uF; state in p[14]) at f Hz, and for a driver the impedance
// z_re + j z_im of its record at the point: 16.65 |P| with P = I^2 times the element's factor
// (its resistance, the share of the current in the resistor of the parallel kinds, the
// driver's impedance; 1e-5 ohm shorted and 1e8 ohm open; a capacitor 1e-9 + j 1e-9 whatever
// the current).
double BranchDissipationFigure(int32_t type, const float* p, double f_hz, double i_re, double i_im,
                               double z_re, double z_im);

// Runs PrecomputeSuperElements, refuses a variable R or L ("Variable R and L Are Not Allowed",
// owned by the crossover plot window), builds the network with the drivers as branches behind a
// 10 micro-ohm source of the input voltage, and writes all ten buffers' values and pens. An
// entry that is off or "*" reads branch 0; an entry whose branch number names no passive branch
// gets 0 at every point. 0 after a complete run; 1 after a warning (a refused input voltage,
// with nothing written; a refused element or a singular network, owned by the frame, whose
// earlier points stay written).
int32_t SolveCadBranchPower();

}  // namespace kv
