#include "enclosure/solver/voice_coil_models.h"

#include <cmath>
#include <cstring>
#include <string>

#include "enclosure/solver/enclosure_driver_fields.h"
#include "store/global_store.h"

namespace kv {

PowerCompressionValues PowerCompressionResult;
float SemiInductanceCoefficients[kSemiInductanceCount] = {};

float MagnetFluxCoefficient(const char* magnetType) {
  const std::string_view text = FieldText(magnetType, kMagnetTypeBytes);
  if (text == "Alnico 5") return 0.175f;
  if (text == "Crumax 355") return 0.11f;
  if (text == "Ceramic 5") return 0.023f;
  return 0.0f;
}

int32_t ComputePowerCompression() {
  if (CurrentDriverRecord == nullptr) return 3;
  return ComputePowerCompression(*CurrentDriverRecord);
}

const char* MissingThermalValue(const DriverRecord& r, const ThermalModelOptions& options) {
  // The coil's rise needs the drive (Pin into Zmin), Re, Ktmp and Rtot; the magnet's rise Rmt
  // only where the magnet's flux falls with its temperature (a magnet type of the table).
  const bool magnetHeats = MagnetFluxCoefficient(DriverField(r, kFieldMagnetType)) != 0.0f;
  const struct {
    int32_t field;
    const char* name;
    bool needed;
  } values[] = {
      {kFieldPin, "Input Power Pin", true},
      {kFieldZmin, "Minimum Impedance Zmin", true},
      {kFieldKtmp, "Resistance Increase Ktmp", true},
      {kFieldRtot, "Thermal Resistance Rtot", true},
      {kFieldRmt, "Thermal Resistance Rmt", magnetHeats || options.requireReadouts},
      {kFieldRe, "DC Resistance Re", true},
      {kFieldEfficiency, "Efficiency 1W/1m", options.requireReadouts},
      {kFieldQes, "Electrical Qe", options.requireReadouts},
      {kFieldBl, "Force Factor BL", options.requireBl},
  };
  for (const auto& v : values)
    if (v.needed && !(DriverTextValue(r, v.field) > 0.0)) return v.name;
  return nullptr;
}

bool ThermalDataGiven(const DriverRecord& r) {
  for (int32_t field : {kFieldRvc, kFieldRmt, kFieldRtot, kFieldKtmp})
    if (DriverTextValue(r, field) > 0.0) return true;
  return false;
}

std::string ThermalDataErrorText(const char* missing) {
  return std::string("Temperature Data Error (") + missing + " Not Given)";
}

int32_t HeatVoiceCoil(const DriverRecord& r, const ThermalModelOptions& options,
                      VoiceCoilHeat& out) {
  if (MissingThermalValue(r, options) != nullptr) return 3;
  const float re = static_cast<float>(DriverTextValue(r, kFieldRe));
  const float qes = static_cast<float>(DriverTextValue(r, kFieldQes));
  const float bl = static_cast<float>(DriverTextValue(r, kFieldBl));
  const float e = static_cast<float>(DriverTextValue(r, kFieldEfficiency));
  // A magnet without Rmt (needed only where its flux falls with its temperature) does not rise.
  const float g = MagnetFluxCoefficient(DriverField(r, kFieldMagnetType));
  const float rmt = static_cast<float>(DriverTextValue(r, kFieldRmt));
  const float rtot = static_cast<float>(DriverTextValue(r, kFieldRtot));
  const float k = static_cast<float>(DriverTextValue(r, kFieldKtmp));
  const float zmin = static_cast<float>(DriverTextValue(r, kFieldZmin));
  float pin = static_cast<float>(DriverTextValue(r, kFieldPin));

  // Each driver of a series pair takes a quarter of the power, as the members simulate it.
  const int32_t configuration = DriverInt(r, kFieldConfiguration);
  if (configuration == 2 || configuration == 3) pin *= 0.25f;

  const float v = std::sqrt(pin * zmin);
  const float a = zmin / re;
  const float ak = a / k;
  // The positive roots of k T^2 + a T = R V^2 / Re for the coil (Rtot) and the magnet (Rmt),
  // written 2c / (a/k + sqrt((a/k)^2 + 4c)) with c = R V^2 / (k Re): the difference of the two
  // square-root terms would cancel to 0 in float for a small drive (a microwatt), where the
  // rise is R Pin.
  auto rise = [&](float r) {
    if (!(r > 0.0f)) return 0.0f;
    const float c = r * v * v / (k * re);
    return 2.0f * c / (ak + std::sqrt(ak * ak + 4.0f * c));
  };
  const float t1 = rise(rtot);
  const float t2 = rise(rmt);
  const float flux = 1.0f - 0.01f * g * t2;
  const float heat = 1.0f + k * t1;

  out.power = pin;
  out.volts = v;
  out.coilRise = t1;
  out.magnetRise = t2;
  out.flux = flux;
  out.heat = heat;
  out.hot.qesHot = heat * qes / (flux * flux);
  out.hot.reHot = heat * re;
  out.hot.blHot = flux * bl;
  out.hot.levelDb = static_cast<float>(e + 10.0 * std::log10(double(t1) / (double(heat) * rtot)) -
                                       20.0 * std::log10(double(flux)));
  return 0;
}

int32_t ComputePowerCompression(const DriverRecord& r) {
  VoiceCoilHeat h;
  if (HeatVoiceCoil(r, ThermalModelOptions{}, h) != 0) return 3;
  PowerCompressionResult = h.hot;
  return 0;
}

int32_t ComputeSemiInductanceModel() {
  if (CurrentDriverRecord == nullptr) return 1;
  return ComputeSemiInductanceModel(*CurrentDriverRecord);
}

int32_t ComputeSemiInductanceModel(const DriverRecord& r) {
  float* c = SemiInductanceCoefficients;
  const int32_t model = DriverInt(r, kFieldVoiceCoilModel);
  if (model == kCoilExpandedLR) {
    float le = static_cast<float>(DriverTextValue(r, kFieldModelLe1k)) * 0.001f;
    float ze = static_cast<float>(DriverTextValue(r, kFieldModelZe10k));
    const int32_t configuration = DriverInt(r, kFieldConfiguration);
    if (configuration == 1) {
      le *= 0.5f;
      ze *= 0.5f;
    } else if (configuration == 2) {
      le *= 2.0f;
      ze *= 2.0f;
    }
    if (DriverInt(r, kFieldIsobaric) == 1) {
      le *= 0.5f;
      ze *= 0.5f;
    }
    bool complete = le > 0.0f && ze > 0.0f;
    for (int32_t n = 0; n < 4; ++n) {
      c[n] = static_cast<float>(DriverTextValue(r, kFieldModelR1 + 22 * n)) * 0.01f * ze;
      c[4 + n] = static_cast<float>(DriverTextValue(r, kFieldModelL1 + 22 * n)) * 0.01f * le;
      complete = complete && c[n] > 0.0f && c[4 + n] > 0.0f;
    }
    return complete ? 0 : 1;
  }
  bool complete = true;
  for (int32_t n = 0; n < 4; ++n) {
    c[8 + n] = static_cast<float>(DriverTextValue(r, kFieldModelKr + 11 * n));
    complete = complete && c[8 + n] > 0.0f;
  }
  if (model == kCoilSemiInductance) {
    // The semi-inductance model stands on its own four values, not on the motor terms.
    complete = true;
    for (int32_t offset : {kFieldSemiLeb, kFieldSemiKe, kFieldSemiLe, kFieldSemiRss})
      complete = complete && DriverFloat(r, offset) > 0.0f;
  }
  return complete ? 0 : 1;
}

}  // namespace kv
