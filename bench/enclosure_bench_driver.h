// The driver of the enclosure benchmarks: a 12-inch woofer (Re 5.6 ohm, Fs 28 Hz, Qts 0.35,
// Vas 110 litres) driven with 100 W, with BL(x), Cas(x), the port non-linearity, the power
// compression and the voice coil switched on, on the enclosure grid (2 Hz .. 2 kHz). Each
// benchmark adds the texts of its box.
#pragma once

#include <cmath>
#include <cstdio>
#include <memory>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/enclosure_services.h"
#include "shell/child_window_rules.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace bench {

// The number is stored as text with at most six significant digits, so 0.00393 stays whole but
// 1234567 would become 1.23457e+06.
inline void Text(kv::DriverRecord& r, int32_t offset, double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  kv::SetDriverText(r, offset, buffer);
}

struct FieldValue {
  int32_t field;
  double value;
};

// The constructor makes this object's record the global current one, which the solvers called
// without a record argument rely on. Keep one alive at a time, for as long as the curves are
// computed.
struct EnclosureBenchDriver {
  std::unique_ptr<kv::DriverRecord> driver = std::make_unique<kv::DriverRecord>();

  EnclosureBenchDriver() {
    // The global buffers outlive this object, so a later benchmark in the same process reuses
    // them.
    if (kv::EnclosureCurveStore == nullptr) kv::AllocateGlobalBuffers();
    kv::InitPreferenceWorkingValues();
    kv::ResetEnclosureServices();
    kv::CurrentDriverRecord = driver.get();
    // The exponent uses i + 1, so the grid starts just above 2 Hz (about 2.0185 Hz with 750
    // points) and its last point is exactly 2000 Hz.
    for (int32_t i = 0; i < kv::kGridPoints; ++i)
      kv::FrequencyGrid[i] = float(2.0 * std::pow(1000.0, double(i + 1) / kv::kGridPoints));
    kv::DriverRecord& r = *driver;
    const FieldValue texts[] = {
        {kv::kFieldRe, 5.6},          {kv::kFieldQes, 0.38},      {kv::kFieldQms, 4.5},
        {kv::kFieldLe, 1.2},          {kv::kFieldBl, 12.5},       {kv::kFieldEfficiency, 90.0},
        {kv::kFieldVas, 110.0},       {kv::kFieldDiameter, 25.0}, {kv::kFieldXmax, 6.0},
        {kv::kFieldMms, 60.0},        {kv::kFieldFs, 28.0},       {kv::kFieldGapHeight, 8.0},
        {kv::kFieldCoilHeight, 18.0}, {kv::kFieldRvc, 1.0},       {kv::kFieldRmt, 0.28},
        {kv::kFieldRtot, 1.28},       {kv::kFieldKtmp, 0.00393},  {kv::kFieldZmin, 6.0},
        {kv::kFieldPin, 100.0},       {kv::kFieldRg, 0.2},        {kv::kFieldModelLe1k, 0.9},
        {kv::kFieldModelZe10k, 9.0},  {kv::kFieldModelR5, 110.0},
    };
    Set(texts);
    // The four R and L pairs lie 22 apart in the record: n = 0 writes 20 and 15, n = 3 writes 50
    // and 30.
    for (int32_t n = 0; n < 4; ++n) {
      Text(r, kv::kFieldModelR1 + 22 * n, 20.0 + 10.0 * n);
      Text(r, kv::kFieldModelL1 + 22 * n, 15.0 + 5.0 * n);
    }
    kv::CopyFieldText(kv::DriverField(r, kv::kFieldMagnetType), kv::kMagnetTypeBytes, "Ceramic 5");
    for (int32_t f : {kv::kFieldIncludeBl, kv::kFieldIncludeCas, kv::kFieldIncludePortZ,
                      kv::kFieldIncludeTemperature, kv::kFieldIncludeLe})
      kv::SetDriverInt(r, f, 1);
    kv::SetDriverInt(r, kv::kFieldBlSlope, 1);
    kv::SetDriverInt(r, kv::kFieldCasSlope, 1);
    kv::SetDriverInt(r, kv::kFieldCasType, 0);
  }
  // This body runs before the member record is freed, so the global pointer never dangles.
  ~EnclosureBenchDriver() { kv::CurrentDriverRecord = nullptr; }

  // N is deduced, so the argument must be a true array, not a pointer. Derived constructors call
  // this after the base has written its own values.
  template <size_t N>
  void Set(const FieldValue (&texts)[N]) {
    for (const FieldValue& t : texts) Text(*driver, t.field, t.value);
  }
};

}  // namespace bench
