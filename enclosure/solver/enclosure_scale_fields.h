// Byte offsets of the enclosure plots' scale texts and the time-domain settings in the driver
// record (the file's offsets): decimal texts of 11 bytes unless marked, read with
// DriverTextValue and DriverInt (enclosure_driver_fields.h).
#pragma once

#include <cstdint>

namespace kv {

enum EnclosureScaleField : int32_t {
  kFieldPolarPlotOffset = 27416,
  kFieldSplCentre = 28796,
  kFieldSplResolution = 28807,
  kFieldEmfResolution = 28818,
  kFieldImpedanceResolution = 28829,
  kFieldPressureResolution = 28840,
  kFieldGroupDelayResolution = 28851,
  kFieldVelocityResolution = 28862,
  kFieldExcursionResolution = 28873,
  kFieldTimeScaleFactor = 28906,
  kFieldTimePercentPerDivision = 28917,
  kFieldPowerResolution = 28928,
  kFieldSquareWaveStimulus = 28960,  // int
  kFieldImpulseStimulus = 28964,     // int
  kFieldStepStimulus = 28968,        // int
  kFieldTimePolarFrequency = 28972,
  kFieldImpulseDuration = 28983,
  kFieldPlotCompensation = 25812,  // int
};

}  // namespace kv
