// The large-signal driver of the virtual loopback device: the coupled electrical
// and mechanical equations of a moving-coil driver integrated sample by sample.
#include <algorithm>
#include <cmath>

#include "platform/audio.h"

namespace plat {

int32_t VirtualDriverSubsteps(const VirtualLargeSignalDriver& driver, uint32_t rate) {
  if (rate == 0 || !(driver.le0 > 0.0) || !(driver.re > 0.0)) return 1;
  const double samplesPerTau = double(rate) * driver.le0 / driver.re;
  return std::max(1, int32_t(std::ceil(4.0 / samplesPerTau)));
}

VirtualDriverModel::VirtualDriverModel(const VirtualLargeSignalDriver& driver, uint32_t rate)
    : d_(driver), substeps_(VirtualDriverSubsteps(driver, rate)) {
  h_ = rate > 0 ? 1.0 / (double(rate) * substeps_) : 0.0;
}

VirtualDriverModel::Rates VirtualDriverModel::Derivatives(double x, double v, double i,
                                                          double u) const {
  const double bl = d_.bl0 + (d_.b1 + d_.b2 * x) * x;
  const double k = d_.k0 + (d_.k1 + d_.k2 * x) * x;
  const double le = std::max(d_.le0 + (d_.l1 + d_.l2 * x) * x, 0.1 * d_.le0);
  const double dle = d_.l1 + 2.0 * d_.l2 * x;
  Rates r;
  r.dx = v;
  r.di = (u - d_.re * i - bl * v - dle * v * i) / le;
  r.dv = (bl * i - d_.rms * v - k * x + 0.5 * i * i * dle) / d_.mms;
  return r;
}

double VirtualDriverModel::Next(double played) {
  const double u = played * d_.voltsPerFullScale;
  for (int32_t s = 0; s < substeps_; ++s) {
    const Rates a = Derivatives(x_, v_, i_, u);
    const Rates b = Derivatives(x_ + 0.5 * h_ * a.dx, v_ + 0.5 * h_ * a.dv, i_ + 0.5 * h_ * a.di, u);
    const Rates c = Derivatives(x_ + 0.5 * h_ * b.dx, v_ + 0.5 * h_ * b.dv, i_ + 0.5 * h_ * b.di, u);
    const Rates e = Derivatives(x_ + h_ * c.dx, v_ + h_ * c.dv, i_ + h_ * c.di, u);
    x_ += h_ / 6.0 * (a.dx + 2.0 * b.dx + 2.0 * c.dx + e.dx);
    v_ += h_ / 6.0 * (a.dv + 2.0 * b.dv + 2.0 * c.dv + e.dv);
    i_ += h_ / 6.0 * (a.di + 2.0 * b.di + 2.0 * c.di + e.di);
  }
  // A driver that ran away (a term set beyond reason) starts again from rest
  // rather than feeding the capture values that are no numbers.
  if (!std::isfinite(x_) || !std::isfinite(v_) || !std::isfinite(i_)) x_ = v_ = i_ = 0.0;
  switch (d_.output) {
    case VirtualDriverOutput::Velocity:
      return v_ * d_.outputScale;
    case VirtualDriverOutput::Excursion:
      return x_ * d_.outputScale;
    case VirtualDriverOutput::Acceleration:
    default:
      return Derivatives(x_, v_, i_, u).dv * d_.outputScale;
  }
}

}  // namespace plat
