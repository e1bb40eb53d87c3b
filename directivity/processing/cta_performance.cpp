/*
 * Turns measured turntable rows into one group of labelled dB curves, averaging powers rather than
 * levels. A group function adds its curves, fills them, copies some into result rows flagged in
 * `writes`, and only then lets CtaRequire blank whatever lacks a measured angle. Curves are
 * checked by index, so the checks must follow the order in which the curves were added. The polar
 * data is only read until StoreCtaResultRows copies the flagged rows back into it. The component
 * buffers are static, so two computations must not run at the same time.
 */
#include "directivity/processing/cta_performance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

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

// Rows lie 5 degrees apart, starting at 0. The remainder of a negative angle is negative in C++,
// hence the added 360 and the second remainder: -20 becomes 340, slot 68, and 360 wraps to slot 0.
int32_t CtaSlotOf(int32_t degrees) {
  return ((degrees % 360) + 360) % 360 / 5;
}

constexpr double kCtaLn10Over10 = 0.23025850929940458;

// exp(level x ln 10 / 10) equals 10^(level / 10), so 20 dB gives 100. CtaDb is the inverse.
double CtaPower(float level_db) {
  return std::exp(double(level_db) * kCtaLn10Over10);
}

float CtaDb(double power) {
  return float(10.0 * std::log10(power));
}

// The five early-reflection components and the vertical total.
constexpr CtaDirection kCtaFloor[] = {{false, -20}, {false, -30}, {false, -40}};
constexpr CtaDirection kCtaCeiling[] = {{false, 40}, {false, 50}, {false, 60}};
// The listening window reuses the mean of this set and multiplies it by 7 to get the sum back, so
// a change in the number of rows here must be carried into CtaGroupAll.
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
  // Callers pass buffers that are uninitialised or still hold the previous computation, so the sum
  // has to start from zero here.
  for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] = 0.0;
  for (const CtaDirection& d : set) {
    const float* row = (d.horizontal ? data.horizontal_db : data.vertical_db)[CtaSlotOf(d.degrees)];
    for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] += CtaPower(row[i]);
  }
  // Each direction weighs the same. Two rows at 80 and 90 dB average to 5.5e8, which is 87.4 dB
  // and not 85.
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
  // Both ends are included, so 90 to 270 takes 19 rows. A full circle must stop at 350 (36 rows),
  // since 360 would count slot 0 twice. `first` must not exceed `last`, or n stays 0 and divides
  // the sum.
  for (int32_t a = first; a <= last; a += 10, n++) {
    const float* row = data.horizontal_db[CtaSlotOf(a)];
    for (int32_t i = 0; i < kCtaCurvePoints; i++) sum[i] += CtaPower(row[i]);
  }
  for (int32_t i = 0; i < kCtaCurvePoints; i++) out[i] = CtaDb(sum[i] / double(n));
}

// Unlike the other curves, this one is computed from the complex rows and not from the dB rows.
// Slots are 5 degrees apart, so taking slot 2 * j hands the solver one row every 10 degrees.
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

// The on-axis level row: a measured 0-degree row, the one whose level the on-axis result row
// holds when it holds one's, else the horizontal before the vertical; null when neither plane's
// 0-degree row holds a measurement. The result row alone is no measurement: a file may hold
// there a row the records no longer count as measured.
const float* CtaOnAxisRow(const TurntablePolarData& data) {
  const float* axis = data.result_curves[kCtaRowOnAxis];
  const float* rows[2] = {TurntableRowMeasured(data, true, 0) ? data.horizontal_db[0] : nullptr,
                          TurntableRowMeasured(data, false, 0) ? data.vertical_db[0] : nullptr};
  // The match is exact at every point. With both planes measured and the result row equal to the
  // vertical one, the vertical row is returned; a single differing value in both falls back to the
  // horizontal.
  for (const float* row : rows)
    if (row != nullptr && std::equal(row, row + kCtaCurvePoints, axis)) return row;
  return rows[0] != nullptr ? rows[0] : rows[1];
}

// The rows a curve reads, by plane (0 horizontal, 1 vertical) and slot; `axis` the on-axis
// result row, which the 0-degree row of either plane writes.
struct CtaNeeds {
  // The CtaNeed functions only ever set flags, so needs add up: copying one set and marking
  // another on top gives the union of both.
  bool rows[2][kTurntableAngleSlots] = {};
  bool axis = false;
};

template <size_t N>
void CtaNeed(CtaNeeds& needs, const CtaDirection (&set)[N]) {
  for (const CtaDirection& d : set) needs.rows[d.horizontal ? 0 : 1][CtaSlotOf(d.degrees)] = true;
}

void CtaNeedArc(CtaNeeds& needs, int32_t first, int32_t last) {
  // The step of 10 must stay that of CtaHorizontalArc, or the check would ask for rows the mean
  // does not read.
  for (int32_t a = first; a <= last; a += 10) needs.rows[0][CtaSlotOf(a)] = true;
}

void CtaNeedListeningWindow(CtaNeeds& needs) {
  CtaNeed(needs, kCtaFrontWall);
  // These two vertical rows, slots 2 and 70, complete the nine that CtaGroupAll averages.
  needs.rows[1][CtaSlotOf(10)] = needs.rows[1][CtaSlotOf(-10)] = true;
}

void CtaNeedEarly(CtaNeeds& needs) {
  CtaNeed(needs, kCtaFloor);
  CtaNeed(needs, kCtaCeiling);
  CtaNeed(needs, kCtaFrontWall);
  CtaNeed(needs, kCtaSideWalls);
  CtaNeed(needs, kCtaRearWall);
}

void CtaNeedSoundPower(CtaNeeds& needs) {
  for (int32_t plane = 0; plane < 2; plane++)
    for (int32_t j = 0; j < kAnsiAngleRows; j++)
      if (CountsInSoundPower(plane, j)) needs.rows[plane][2 * j] = true;
}

// Marks curve `index` complete when every row it needs holds a measurement; otherwise its
// values, and result row `row` when it writes one, hold kCtaNoResult and its note names what
// it lacks.
void CtaRequire(CtaCurveSet& set, int32_t index, const CtaNeeds& needs,
                const TurntableMeasuredRows& m, int32_t row = -1) {
  CtaCurve& c = set.curves[index];
  std::string lacks = TurntableAnglesNotMeasured(needs.rows, m);
  // Either plane's 0-degree row will do, which `rows` cannot express because every flag set there
  // is required. Hence the separate test, made only when no other angle is lacking.
  if (lacks.empty() && needs.axis && !m.rows[0][0] && !m.rows[1][0]) lacks = "0 Degrees";
  c.complete = lacks.empty();
  c.lacks[0] = '\0';
  if (c.complete) return;
  std::snprintf(c.lacks, sizeof c.lacks, "%s Not Drawn: %s Not Measured", c.legend,
                lacks.c_str());
  // Replaces values already computed from unmeasured rows, so this must run after the group has
  // filled its curves and result rows.
  std::fill_n(c.values, kCtaCurvePoints, kCtaNoResult);
  // The row's `writes` flag stays set, so storing the set overwrites an older stored result with
  // kCtaNoResult instead of leaving it to look current. The default of -1 stands for a curve
  // without a result row.
  if (row >= 0) std::fill_n(set.rows[row], kCtaCurvePoints, kCtaNoResult);
}

CtaCurve& CtaAdd(CtaCurveSet& set, const char* legend, plat::Colour colour, int32_t width,
                 bool directivity = false) {
  // The position taken here is the index CtaRequire is later given. `values` is left as it was, so
  // the caller must fill it, and the legend is kept as a pointer, so it must outlive the set; the
  // callers pass literals.
  CtaCurve& c = set.curves[set.count++];
  c.legend = legend;
  c.colour = colour;
  c.width = width;
  c.directivity = directivity;
  c.complete = true;
  c.lacks[0] = '\0';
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
  // All six hold linear powers, not dB, so that they can be averaged further before CtaDbOf
  // converts them.
  double floor[kCtaCurvePoints], ceiling[kCtaCurvePoints], front[kCtaCurvePoints],
      side[kCtaCurvePoints], rear[kCtaCurvePoints], early[kCtaCurvePoints];
};

void CtaComputeComponents(const TurntablePolarData& data, CtaComponents& c) {
  CtaMeanPower(data, kCtaFloor, c.floor);
  CtaMeanPower(data, kCtaCeiling, c.ceiling);
  CtaMeanPower(data, kCtaFrontWall, c.front);
  CtaMeanPower(data, kCtaSideWalls, c.side);
  CtaMeanPower(data, kCtaRearWall, c.rear);
  // The five components weigh the same whatever their number of rows: one of the three floor rows
  // counts for 1/15 of the result, one of the ten side wall rows for 1/50.
  for (int32_t i = 0; i < kCtaCurvePoints; i++)
    c.early[i] = (c.floor[i] + c.ceiling[i] + c.front[i] + c.side[i] + c.rear[i]) * 0.2;
}

void CtaCopy(const float* from, float* to) {
  for (int32_t i = 0; i < kCtaCurvePoints; i++) to[i] = from[i];
}

void CtaGroupAll(const TurntablePolarData& data, const TurntableMeasuredRows& m, CtaCurveSet& set) {
  float* on_axis = CtaAdd(set, "On Axis", kCtaRed, 2).values;
  float* sp = CtaAdd(set, "Sound Power", kCtaGreen, 2).values;
  float* lw = CtaAdd(set, "Listening Window", kCtaNavy, 2).values;
  float* er = CtaAdd(set, "Early Reflections", kCtaMagenta, 2).values;
  float* sp_di = CtaAdd(set, "Sound Power DI", kCtaBlack, 2, true).values;
  float* er_di = CtaAdd(set, "Early Reflection DI", kCtaRose, 2, true).values;
  float* pir = CtaAdd(set, "In-Room Prediction", kCtaBlue, 3).values;
  // Without a measured 0-degree row the curve is noted and the directivity rows hold no result.
  const float* measuredAxis = CtaOnAxisRow(data);
  // The fallback keeps `axis` non-null for the loops below; CtaRequire blanks the curve afterwards
  // if neither plane's 0-degree row was measured.
  const float* axis = measuredAxis != nullptr ? measuredAxis : data.result_curves[kCtaRowOnAxis];
  CtaCopy(axis, on_axis);
  CtaSoundPower(data, sp);
  static CtaComponents components;
  CtaComputeComponents(data, components);
  CtaDbOf(components.early, er);
  // The listening window: the front wall's seven rows and the vertical 10 and -10 degrees.
  const float* up = data.vertical_db[CtaSlotOf(10)];
  const float* down = data.vertical_db[CtaSlotOf(-10)];
  // `front` is a mean of seven rows, so 7 times it restores their sum; with the two vertical rows
  // added, dividing by 9 gives all nine equal weight.
  for (int32_t i = 0; i < kCtaCurvePoints; i++)
    lw[i] = CtaDb((7.0 * components.front[i] + CtaPower(up[i]) + CtaPower(down[i])) / 9.0);
  for (int32_t i = 0; i < kCtaCurvePoints; i++) {
    // A directivity index is a difference of levels: a listening window at 85 dB over a sound
    // power of 80 dB gives 5.
    sp_di[i] = lw[i] - sp[i];
    er_di[i] = lw[i] - er[i];
    // The in-room prediction weights the three curves' powers, not their levels.
    pir[i] = CtaDb(0.12 * CtaPower(lw[i]) + 0.44 * CtaPower(er[i]) + 0.44 * CtaPower(sp[i]));
    const bool measured = axis[i] > kCtaOnAxisFloorDb;
    // The result row holds the index negated, -5 where the curve shows 5, and no result at points
    // where the on-axis level is not above the floor. The curve itself keeps its value at those
    // points.
    set.rows[kCtaRowSoundPowerDi][i] = measured ? -sp_di[i] : kCtaNoResult;
    set.rows[kCtaRowEarlyDi][i] = measured ? -er_di[i] : kCtaNoResult;
  }
  CtaCopy(lw, set.rows[kCtaRowListeningWindow]);
  CtaCopy(er, set.rows[kCtaRowEarlyReflections]);
  CtaCopy(pir, set.rows[kCtaRowInRoom]);
  CtaCopy(sp, set.rows[kCtaRowSoundPower]);
  // The on-axis row is not among these: it is an input here, and storing the set leaves it as it
  // was.
  for (int32_t row : {kCtaRowListeningWindow, kCtaRowEarlyReflections, kCtaRowInRoom,
                      kCtaRowSoundPower, kCtaRowSoundPowerDi, kCtaRowEarlyDi})
    set.writes[row] = true;
  CtaNeeds axis_needs, sp_needs, lw_needs, er_needs;
  axis_needs.axis = true;
  CtaNeedSoundPower(sp_needs);
  CtaNeedListeningWindow(lw_needs);
  CtaNeedEarly(er_needs);
  // A derived curve needs everything its sources need, so each starts as a copy of the listening
  // window's needs. Through the front wall these include the horizontal 0-degree row, so a
  // vertical on-axis measurement alone completes curve 0 but none of these.
  CtaNeeds sp_di_needs = lw_needs, er_di_needs = lw_needs, pir_needs = lw_needs;
  CtaNeedSoundPower(sp_di_needs);
  CtaNeedEarly(er_di_needs);
  CtaNeedSoundPower(pir_needs);
  CtaNeedEarly(pir_needs);
  CtaRequire(set, 0, axis_needs, m);
  CtaRequire(set, 1, sp_needs, m, kCtaRowSoundPower);
  CtaRequire(set, 2, lw_needs, m, kCtaRowListeningWindow);
  CtaRequire(set, 3, er_needs, m, kCtaRowEarlyReflections);
  CtaRequire(set, 4, sp_di_needs, m, kCtaRowSoundPowerDi);
  CtaRequire(set, 5, er_di_needs, m, kCtaRowEarlyDi);
  CtaRequire(set, 6, pir_needs, m, kCtaRowInRoom);
}

// Each component is checked against its own angles: an unmeasured vertical 50 degrees blanks the
// ceiling and the total and leaves the other four. Only the total goes to a result row, the same
// one CtaGroupAll fills.
void CtaGroupEarly(const TurntablePolarData& data, const TurntableMeasuredRows& m, CtaCurveSet& set) {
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
  CtaNeeds floor, ceiling, front, side, rear, all;
  CtaNeed(floor, kCtaFloor);
  CtaNeed(ceiling, kCtaCeiling);
  CtaNeed(front, kCtaFrontWall);
  CtaNeed(side, kCtaSideWalls);
  CtaNeed(rear, kCtaRearWall);
  CtaNeedEarly(all);
  CtaRequire(set, 0, floor, m);
  CtaRequire(set, 1, ceiling, m);
  CtaRequire(set, 2, front, m);
  CtaRequire(set, 3, side, m);
  CtaRequire(set, 4, rear, m);
  CtaRequire(set, 5, all, m, kCtaRowEarlyReflections);
}

void CtaGroupHorizontal(const TurntablePolarData& data, const TurntableMeasuredRows& m,
                        CtaCurveSet& set) {
  CtaPowerMean(data, kCtaFrontWall, CtaAdd(set, "Front Wall Bounce", kCtaNavy, 2).values);
  CtaPowerMean(data, kCtaSideWalls, CtaAdd(set, "Side Wall Bounces", kCtaMagenta, 2).values);
  // Here the rear wall is the whole rear half of the circle, 90 to 270 degrees.
  CtaHorizontalArc(data, 90, 270, CtaAdd(set, "Rear Wall Bounces", kCtaBlack, 2).values);
  // All 36 rows count equally, without any weighting by the solid angle they stand for.
  CtaHorizontalArc(data, 0, 350, CtaAdd(set, "Horizontal Total", kCtaBlue, 3).values);
  CtaNeeds front, side, rear, total;
  CtaNeed(front, kCtaFrontWall);
  CtaNeed(side, kCtaSideWalls);
  // The arcs marked here must be those averaged above; this one covers every second slot from 18
  // to 54.
  CtaNeedArc(rear, 90, 270);
  CtaNeedArc(total, 0, 350);
  CtaRequire(set, 0, front, m);
  CtaRequire(set, 1, side, m);
  CtaRequire(set, 2, rear, m);
  CtaRequire(set, 3, total, m);
}

void CtaGroupVertical(const TurntablePolarData& data, const TurntableMeasuredRows& m,
                      CtaCurveSet& set) {
  CtaPowerMean(data, kCtaFloor, CtaAdd(set, "Floor Bounce", kCtaRed, 2).values);
  CtaPowerMean(data, kCtaCeiling, CtaAdd(set, "Ceiling Bounce", kCtaGreen, 2).values);
  // Floor and ceiling have three rows each, so this equals the mean of their two powers.
  CtaPowerMean(data, kCtaVerticalTotal, CtaAdd(set, "Vertical Total", kCtaBlue, 3).values);
  CtaNeeds floor, ceiling, total;
  CtaNeed(floor, kCtaFloor);
  CtaNeed(ceiling, kCtaCeiling);
  CtaNeed(total, kCtaVerticalTotal);
  CtaRequire(set, 0, floor, m);
  CtaRequire(set, 1, ceiling, m);
  CtaRequire(set, 2, total, m);
}

}  // namespace

void ComputeCta2034Curves(const TurntablePolarData& data, int32_t group, CtaCurveSet& out) {
  // Only the count and the flags are reset; old values and rows stay in `out`, so readers must go
  // by `count` and `writes`. A group out of range therefore yields an empty set that stores
  // nothing.
  out.count = 0;
  for (bool& w : out.writes) w = false;
  if (group < 0 || group >= kCtaGroupCount) return;
  TurntableMeasuredRows measured;
  FindTurntableMeasuredRows(data, measured);
  switch (group) {
    case 0: CtaGroupAll(data, measured, out); break;
    case 1: CtaGroupEarly(data, measured, out); break;
    case 2: CtaGroupHorizontal(data, measured, out); break;
    case 3: CtaGroupVertical(data, measured, out); break;
    default: break;
  }
}

// Expects a set that ComputeCta2034Curves has filled. The horizontal and vertical groups flag no
// row, so storing them changes nothing.
void StoreCtaResultRows(const CtaCurveSet& set, TurntablePolarData& data) {
  for (int32_t row = 0; row < kTurntableResultCurves; row++)
    if (set.writes[row]) CtaCopy(set.rows[row], data.result_curves[row]);
}

int32_t CtaDataEnd(const TurntablePolarData& data) {
  // The on-axis row when an on-axis angle was measured, else the first measured level row.
  const float* row = CtaOnAxisRow(data);
  // The null tests in both loop conditions stop the search at the first measured row, horizontal
  // slots before vertical ones.
  for (int32_t plane = 0; plane < 2 && row == nullptr; plane++)
    for (int32_t slot = 0; slot < kTurntableAngleSlots && row == nullptr; slot++)
      if (TurntableRowMeasured(data, plane == 0, slot))
        row = (plane == 0 ? data.horizontal_db : data.vertical_db)[slot];
  if (row == nullptr) row = data.result_curves[kCtaRowOnAxis];
  // Searching from the end keeps gaps in the middle. The result is a count, one past the last
  // index above the floor: a last such point at index 199 gives 200. If no point is above it, the
  // full length is returned, not 0.
  for (int32_t i = kCtaCurvePoints; i > 0; i--)
    if (row[i - 1] > kCtaOnAxisFloorDb) return i;
  return kCtaCurvePoints;
}

// Source 0 is the current driver, 1 to 5 are driver slots 0 to 4, and 6 is the first project slot.
// The pointer leads into the live record, not a copy, and is null for an empty slot or another
// number.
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
