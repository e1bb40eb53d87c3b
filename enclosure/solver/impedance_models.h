// The model input impedance of the current driver, free or in each enclosure type, for the
// driver editor's "Impedance Model" page. Each routine reads the current driver record and
// writes its four impedance curves (magnitude, phase in degrees, real and imaginary part, on
// the plots' frequency grid) and its impedance-data flag; it returns 0 when it wrote them,
// and 1 after a data error with nothing written (some errors show their own message first).
// The device context is the driver editor plot's; no routine draws on it.
#pragma once

#include <cstdint>

#include "data/impedance_model_page.h"
#include "platform/draw.h"

namespace kv {

int32_t ComputeImpedanceModelDriver(plat::Dc& plotDc);
int32_t ComputeImpedanceModelSealed(plat::Dc& plotDc);
int32_t ComputeImpedanceModelVented(plat::Dc& plotDc);
int32_t ComputeImpedanceModelBandPass1(plat::Dc& plotDc);
int32_t ComputeImpedanceModelBandPass2(plat::Dc& plotDc);
int32_t ComputeImpedanceModelBandPass3(plat::Dc& plotDc);
int32_t ComputeImpedanceModelBandPass4(plat::Dc& plotDc);
int32_t ComputeImpedanceModelBandPass5(plat::Dc& plotDc);
int32_t ComputeImpedanceModelSealedTweeter(plat::Dc& plotDc);
int32_t ComputeImpedanceModelPassiveRadiator(plat::Dc& plotDc);
int32_t ComputeImpedanceModelTransmissionLine(plat::Dc& plotDc);
int32_t ComputeImpedanceModelHorn(plat::Dc& plotDc);
int32_t ComputeImpedanceModelTLineVented(plat::Dc& plotDc);
int32_t ComputeImpedanceModelUDipole(plat::Dc& plotDc);
int32_t ComputeImpedanceModelHDipole(plat::Dc& plotDc);

// The routines in the order of the page's type list ("Driver" .. "H-Dipole").
extern const ImpedanceModelRoutine kImpedanceModelRoutines[kImpedanceModelTypeCount];

}  // namespace kv
