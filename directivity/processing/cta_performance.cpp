#include "directivity/processing/cta_performance.h"

#include <cmath>
#include <initializer_list>

#include "crossover/solver/sound_power_solve.h"
#include "data/project_file.h"
#include "records/project_record.h"
#include "store/global_store.h"

namespace kv {

namespace {

// A direction of the standard's sets: the plane and the angle in degrees (negative angles are
// the turntable angle 360 - a).
struct CtaDirection {
  bool horizontal;
  int32_t degrees;
};

int32_t CtaSlotOf(int32_t degrees) {
  return ((degrees % 360) + 360) % 360 / 5;
}

constexpr double kCtaLn10Over10 = 0.23025850929940458;

double CtaPower(float level_db) {
  return std::exp(double(level_db) * kCtaLn10Over10);
}

float CtaDb(double power) {
  return float(10.0 * std::log10(power));
}

// The five early-reflection components and the vertical total.
constexpr CtaDirection kCtaFloor[] = {{false, -20}, {false, -30}, {false, -40}};
constexpr CtaDirection kCtaCeiling[] = {{false, 40}, {false, 50}, {false, 60}};
constexpr CtaDirection kCtaFrontWall[] = {{true, 0},   {true, 10},  {true, 20}, {true, 30},
                                          {true, -10}, {true, -20}, {true, -30}};
constexpr CtaDirection kCtaSideWalls[] = {{true, 40},  {true, 50},  {true, 60},  {true, 70},
                                          {true, 80},  {true, -40}, {true, -50}, {true, -60},
                                          {true, -70}, {true, -80}};
constexpr CtaDirection kCtaRearWall[] = {{true, 90}, {true, -90}, {true, 180}};
constexpr CtaDirection kCtaVerticalTotal[] = {{false, -20}, {false, -30}, {false, -40},
                                              {false, 40},  {false, 50},  {false, 60}};

// The mean power of a set of level rows at every point.
template <size_t N>
void CtaMeanPower(const TurntablePolarData& data, const CtaDirection (&set)[N], double* out) {
  for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] = 0.0;
  for (const CtaDirection& d : set) {
    const float* row = (d.horizontal ? data.horizontal_db : data.vertical_db)[CtaSlotOf(d.degrees)];
    for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] += CtaPower(row[i]);
  }
  for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] *= 1.0 / double(N);
}

void CtaDbOf(const double* power, float* out) {
  for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] = CtaDb(power[i]);
}

// The power mean in dB of a set of level rows.
template <size_t N>
void CtaPowerMean(const TurntablePolarData& data, const CtaDirection (&set)[N], float* out) {
  double power[kCtaCurvePoints];
  CtaMeanPower(data, set, power);
  CtaDbOf(power, out);
}

// The power mean over horizontal turntable angles first, first + 10, ..., last.
void CtaHorizontalArc(const TurntablePolarData& data, int32_t first, int32_t last, float* out) {
  double sum[kCtaCurvePoints] = {};
  int32_t n = 0;
  for (int32_t a = first; a <= last; a += 10, n++) {
    const float* row = data.horizontal_db[CtaSlotOf(a)];
    for (int32_t i = 0; i < kCtaCurvePoints; i++) sum[i] += CtaPower(row[i]);
  }
  for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] = CtaDb(sum[i] / double(n));
}

void CtaSoundPower(const TurntablePolarData& data, float* out) {
  const ComplexFloat* h[kAnsiAngleRows];
  const ComplexFloat* v[kAnsiAngleRows];
  for (int32_t j = 0; j < kAnsiAngleRows; j++) {
    h[j] = data.horizontal_complex[2 * j];
    v[j] = data.vertical_complex[2 * j];
  }
  double sum[kCtaCurvePoints] = {};
  AddSoundPowerOfOrbits(h, v, kCtaCurvePoints, sum);
  for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] = CtaDb(sum[i]);
}

CtaCurve& CtaAdd(CtaCurveSet& set, const char* legend, plat::Colour colour, int32_t width,
                 bool directivity = false) {
  CtaCurve& c = set.curves[set.count++];
  c.legend = legend;
  c.colour = colour;
  c.width = width;
  c.directivity = directivity;
  return c;
}

constexpr plat::Colour kCtaRed = plat::Rgb(192, 0, 0);
constexpr plat::Colour kCtaGreen = plat::Rgb(0, 164, 0);
constexpr plat::Colour kCtaNavy = plat::Rgb(0, 0, 192);
constexpr plat::Colour kCtaMagenta = plat::Rgb(255, 0, 255);
constexpr plat::Colour kCtaBlack = plat::Rgb(0, 0, 0);
constexpr plat::Colour kCtaRose = plat::Rgb(164, 128, 128);
constexpr plat::Colour kCtaBlue = plat::Rgb(0, 0, 255);

// The mean powers of the five early-reflection components and of the early reflections, the
// mean of the five: the listening window's horizontal rows are the front wall's.
struct CtaComponents {
  double floor[kCtaCurvePoints], ceiling[kCtaCurvePoints], front[kCtaCurvePoints],
      side[kCtaCurvePoints], rear[kCtaCurvePoints], early[kCtaCurvePoints];
};

void CtaComputeComponents(const TurntablePolarData& data, CtaComponents& c) {
  CtaMeanPower(data, kCtaFloor, c.floor);
  CtaMeanPower(data, kCtaCeiling, c.ceiling);
  CtaMeanPower(data, kCtaFrontWall, c.front);
  CtaMeanPower(data, kCtaSideWalls, c.side);
  CtaMeanPower(data, kCtaRearWall, c.rear);
  for (int32_t i = 0; i < kCtaCurvePoints; i++)
    c.early[i] = (c.floor[i] + c.ceiling[i] + c.front[i] + c.side[i] + c.rear[i]) * 0.2;
}

void CtaCopy(const float* from, float* to) {
  for (int32_t i = 0; i < kCtaCurvePoints; i++) to[i] = from[i];
}

void CtaGroupAll(const TurntablePolarData& data, CtaCurveSet& set) {
  float* on_axis = CtaAdd(set, "On Axis", kCtaRed, 2).values;
  float* sp = CtaAdd(set, "Sound Power", kCtaGreen, 2).values;
  float* lw = CtaAdd(set, "Listening Window", kCtaNavy, 2).values;
  float* er = CtaAdd(set, "Early Reflections", kCtaMagenta, 2).values;
  float* sp_di = CtaAdd(set, "Sound Power DI", kCtaBlack, 2, true).values;
  float* er_di = CtaAdd(set, "Early Reflection DI", kCtaRose, 2, true).values;
  float* pir = CtaAdd(set, "In-Room Prediction", kCtaBlue, 3).values;
  const float* axis = data.result_curves[kCtaRowOnAxis];
  CtaCopy(axis, on_axis);
  CtaSoundPower(data, sp);
  static CtaComponents components;
  CtaComputeComponents(data, components);
  CtaDbOf(components.early, er);
  // The listening window: the front wall's seven rows and the vertical 10 and -10 degrees.
  const float* up = data.vertical_db[CtaSlotOf(10)];
  const float* down = data.vertical_db[CtaSlotOf(-10)];
  for (int32_t i = 0; i < kCtaCurvePoints; i++)
    lw[i] = CtaDb((7.0 * components.front[i] + CtaPower(up[i]) + CtaPower(down[i])) / 9.0);
  for (int32_t i = 0; i < kCtaCurvePoints; i++) {
    sp_di[i] = lw[i] - sp[i];
    er_di[i] = lw[i] - er[i];
    // The in-room prediction weights the three curves' powers, not their levels.
    pir[i] = CtaDb(0.12 * CtaPower(lw[i]) + 0.44 * CtaPower(er[i]) + 0.44 * CtaPower(sp[i]));
    const bool measured = axis[i] > kCtaOnAxisFloorDb;
    set.rows[kCtaRowSoundPowerDi][i] = measured ? -sp_di[i] : kCtaNoResult;
    set.rows[kCtaRowEarlyDi][i] = measured ? -er_di[i] : kCtaNoResult;
  }
  CtaCopy(lw, set.rows[kCtaRowListeningWindow]);
  CtaCopy(er, set.rows[kCtaRowEarlyReflections]);
  CtaCopy(pir, set.rows[kCtaRowInRoom]);
  CtaCopy(sp, set.rows[kCtaRowSoundPower]);
  for (int32_t row : {kCtaRowListeningWindow, kCtaRowEarlyReflections, kCtaRowInRoom,
                      kCtaRowSoundPower, kCtaRowSoundPowerDi, kCtaRowEarlyDi})
    set.writes[row] = true;
}

void CtaGroupEarly(const TurntablePolarData& data, CtaCurveSet& set) {
  static CtaComponents c;
  CtaComputeComponents(data, c);
  CtaDbOf(c.floor, CtaAdd(set, "Floor Bounce", kCtaRed, 2).values);
  CtaDbOf(c.ceiling, CtaAdd(set, "Ceiling Bounce", kCtaGreen, 2).values);
  CtaDbOf(c.front, CtaAdd(set, "Front Wall Bounce", kCtaNavy, 2).values);
  CtaDbOf(c.side, CtaAdd(set, "Side Wall Bounces", kCtaMagenta, 2).values);
  CtaDbOf(c.rear, CtaAdd(set, "Rear Wall Bounces", kCtaBlack, 2).values);
  float* early = CtaAdd(set, "Early Reflections", kCtaBlue, 3).values;
  CtaDbOf(c.early, early);
  CtaCopy(early, set.rows[kCtaRowEarlyReflections]);
  set.writes[kCtaRowEarlyReflections] = true;
}

void CtaGroupHorizontal(const TurntablePolarData& data, CtaCurveSet& set) {
  CtaPowerMean(data, kCtaFrontWall, CtaAdd(set, "Front Wall Bounce", kCtaNavy, 2).values);
  CtaPowerMean(data, kCtaSideWalls, CtaAdd(set, "Side Wall Bounces", kCtaMagenta, 2).values);
  // Here the rear wall is the whole rear half of the circle, 90 to 270 degrees.
  CtaHorizontalArc(data, 90, 270, CtaAdd(set, "Rear Wall Bounces", kCtaBlack, 2).values);
  CtaHorizontalArc(data, 0, 350, CtaAdd(set, "Horizontal Total", kCtaBlue, 3).values);
}

void CtaGroupVertical(const TurntablePolarData& data, CtaCurveSet& set) {
  CtaPowerMean(data, kCtaFloor, CtaAdd(set, "Floor Bounce", kCtaRed, 2).values);
  CtaPowerMean(data, kCtaCeiling, CtaAdd(set, "Ceiling Bounce", kCtaGreen, 2).values);
  CtaPowerMean(data, kCtaVerticalTotal, CtaAdd(set, "Vertical Total", kCtaBlue, 3).values);
}

}  // namespace

void ComputeCta2034Curves(const TurntablePolarData& data, int32_t group, CtaCurveSet& out) {
  out.count = 0;
  for (bool& w : out.writes) w = false;
  switch (group) {
    case 0: CtaGroupAll(data, out); break;
    case 1: CtaGroupEarly(data, out); break;
    case 2: CtaGroupHorizontal(data, out); break;
    case 3: CtaGroupVertical(data, out); break;
    default: break;
  }
}

void StoreCtaResultRows(const CtaCurveSet& set, TurntablePolarData& data) {
  for (int32_t row = 0; row < kTurntableResultCurves; row++)
    if (set.writes[row]) CtaCopy(set.rows[row], data.result_curves[row]);
}

CtaMeasuredPlanes CtaPlanesOf(const TurntablePolarData& data) {
  auto measured = [](const float (*db)[kTurntablePoints],
                     const ComplexFloat (*complex)[kTurntablePoints]) {
    for (int32_t row = 0; row < kTurntableAngleSlots - 1; row += 2)
      for (int32_t i = 0; i < kCtaCurvePoints; i++)
        if (db[row][i] != 0.0f || complex[row][i].re != 1e-6f || complex[row][i].im != 0.0f)
          return true;
    return false;
  };
  return {measured(data.horizontal_db, data.horizontal_complex),
          measured(data.vertical_db, data.vertical_complex)};
}

int32_t CtaDataEnd(const TurntablePolarData& data) {
  const float* axis = data.result_curves[kCtaRowOnAxis];
  for (int32_t i = kCtaCurvePoints; i > 0; i--)
    if (axis[i - 1] > kCtaOnAxisFloorDb) return i;
  return kCtaCurvePoints;
}

TurntablePolarData* CtaSourceData(int32_t source) {
  if (source == 0) return CurrentDriverRecord != nullptr ? &CurrentDriverRecord->turntable : nullptr;
  if (source >= 1 && source <= 5)
    return DriverSlotRecords[source - 1] != nullptr ? &DriverSlotRecords[source - 1]->turntable
                                                    : nullptr;
  if (source == 6) {
    ProjectRecord* p = ProjectSlotRecord(0);
    return p != nullptr ? &p->turntable : nullptr;
  }
  return nullptr;
}

}  // namespace kv
