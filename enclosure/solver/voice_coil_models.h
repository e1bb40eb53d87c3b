// The hot voice coil at the input power (power compression) and the voice-coil impedance
// models of the current driver ("Expanded L-R Model", "Motor Impedance Model",
// "Semi-Inductance Model"), as the enclosure members read them.
#pragma once

#include <cstdint>
#include <string>

#include "records/driver_record.h"

namespace kv {

// Hot electrical Q, hot voice-coil resistance (ohm), hot force factor (T m), level (dB).
struct PowerCompressionValues {
  float qesHot = 0.0f;
  float reHot = 0.0f;
  float blHot = 0.0f;
  float levelDb = 0.0f;
};
extern PowerCompressionValues PowerCompressionResult;

// The heated voice coil and magnet of one calculation: the power each driver takes (W), the
// drive voltage (V), the coil and magnet temperature rises (deg C above ambient), the flux
// factor F = 1 - 0.01 g T2, the resistance factor 1 + k T1, and the hot values with the level
// (dB, without any configuration increment).
struct VoiceCoilHeat {
  float power = 0.0f;
  float volts = 0.0f;
  float coilRise = 0.0f;
  float magnetRise = 0.0f;
  float flux = 1.0f;
  float heat = 1.0f;
  PowerCompressionValues hot;
};

// Where the callers of the thermal model differ. The heat itself needs Pin, Zmin, Ktmp, Rtot and
// Re, and Rmt where the magnet type's flux falls with its temperature; the power compression
// analyser also shows the level (the efficiency), the hot Qe (Qes), the magnet's rise (Rmt) and
// the hot BL.
struct ThermalModelOptions {
  bool requireBl = false;
  bool requireReadouts = false;  // the efficiency, Qes and Rmt, whatever the magnet
};

// The name of the first value the thermal model needs that is not above 0 ("Thermal
// Resistance Rtot"), or null when the coil can be heated.
const char* MissingThermalValue(const DriverRecord& record, const ThermalModelOptions& options);
// Whether the record gives a thermal term at all (Rvc, Rmt, Rtot or Ktmp above 0).
bool ThermalDataGiven(const DriverRecord& record);
// The refusal of a run that is to heat the coil without a value it needs:
// "Temperature Data Error (Thermal Resistance Rtot Not Given)".
std::string ThermalDataErrorText(const char* missing);

// The thermal model of the record's texts at the power each driver takes (a quarter of Pin in
// the series and series-parallel configurations): 0 with `out` filled, or 3 (`out` untouched)
// when a needed input is not above 0 (MissingThermalValue).
int32_t HeatVoiceCoil(const DriverRecord& record, const ThermalModelOptions& options,
                      VoiceCoilHeat& out);

// Heats the coil at the input power each driver takes (a quarter of Pin for the series and the
// series-parallel configurations) and writes PowerCompressionResult; returns 0, or 3 with
// nothing written when a value the heat needs is missing (MissingThermalValue).
int32_t ComputePowerCompression();
int32_t ComputePowerCompression(const DriverRecord& record);

// The magnet's flux coefficient g by its type text; 0 for any other text ("Default" included).
float MagnetFluxCoefficient(const char* magnetType);

// R1..R4 (ohm), L1..L4 (H) of the L-R model, then Kr, Xr, Ki, Xi of the motor impedance model.
constexpr int32_t kSemiInductanceCount = 12;
extern float SemiInductanceCoefficients[kSemiInductanceCount];

// Voice-coil impedance model numbers (driver-record int at byte 27500).
enum VoiceCoilModel : int32_t {
  kCoilExpandedLR = 0,
  kCoilMotorImpedance = 1,
  kCoilSemiInductance = 2,
};

// Writes the coefficients of the chosen model; returns 0 when that model's entries are
// complete, else 1. Model 0 needs Le(1kHz), Ze(10kHz) and its eight sections; model 1 the four
// motor-impedance terms; model 2 its own Leb, Ke, Le and Rss.
int32_t ComputeSemiInductanceModel();
int32_t ComputeSemiInductanceModel(const DriverRecord& record);

}  // namespace kv
