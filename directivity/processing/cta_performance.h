// The CTA-2034 performance curves of one record's turntable polars: on axis, listening window,
// early reflections and their five components, sound power, the two directivity indices, the
// in-room prediction and the horizontal and vertical totals, in four groups. Every average is
// taken on a power basis: 10 log10 of the mean of 10^(L/10) over the group's level rows; the
// sound power is the weighted sum of |p|^2 over the 70 distinct directions of the complex rows;
// the early reflections are the power mean of the five component curves. The computation is a
// pure step from the record to the curves and the result rows; storing the rows is apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/draw.h"
#include "records/driver_record.h"

namespace kv {

constexpr int32_t kCtaCurvePoints = 750;
constexpr int32_t kCtaMaxCurves = 7;

// Result rows the groups write (`CtaResultRows`).
constexpr int32_t kCtaRowOnAxis = 0;
constexpr int32_t kCtaRowListeningWindow = 1;
constexpr int32_t kCtaRowEarlyReflections = 2;
constexpr int32_t kCtaRowInRoom = 5;
constexpr int32_t kCtaRowSoundPower = 6;
constexpr int32_t kCtaRowSoundPowerDi = 7;
constexpr int32_t kCtaRowEarlyDi = 8;
// Where the on-axis level is at or below this, the directivity rows hold kCtaNoResult.
constexpr float kCtaOnAxisFloorDb = 30.0f;
constexpr float kCtaNoResult = -50.0f;

// Groups (`CtaCurveGroup`): 0 "All", 1 "Early", 2 "Horizontal", 3 "Vertical".
constexpr int32_t kCtaGroupCount = 4;

// The note of a curve that lacks measured angles: "Listening Window Not Drawn: Horizontal 10 To
// 30, 330 To 350 And Vertical 10, 350 Degrees Not Measured" (turntable angles, runs of
// 10-degree steps joined); "On Axis Not Drawn: 0 Degrees Not Measured". The longest, a curve
// that reads all 70 directions of a set missing two steps of every three in both planes, is
// some 340 characters.
constexpr size_t kCtaNoteSize = 512;

struct CtaCurve {
  const char* legend;
  plat::Colour colour;
  int32_t width;      // pen width in pixels
  bool directivity;   // a directivity index in dB (the right-hand scale), else a level
  // Every angle the curve reads holds a measurement. When not, the values and the result row
  // the curve writes hold kCtaNoResult, and `lacks` names the angles.
  bool complete;
  char lacks[kCtaNoteSize];
  float values[kCtaCurvePoints];
};

struct CtaCurveSet {
  int32_t count = 0;  // 0 for a group out of range
  CtaCurve curves[kCtaMaxCurves];
  // The result rows this group writes, with their values at the 750 points.
  bool writes[kTurntableResultCurves] = {};
  float rows[kTurntableResultCurves][kCtaCurvePoints];
};

// The group's curves in drawing order and the result rows it writes, from the record's level
// and complex rows and its on-axis result row. A curve is computed only from angles that hold
// a measurement (TurntableRowMeasured): one that needs an angle that holds none is incomplete.
// The on-axis curve is a measured 0-degree row (the one the on-axis result row holds when it
// holds one's, else the horizontal before the vertical), never the result row alone; without
// one it is incomplete. The record is only read.
void ComputeCta2034Curves(const TurntablePolarData& data, int32_t group, CtaCurveSet& out);

// The rows the set writes into the record's result rows, points 0..749.
void StoreCtaResultRows(const CtaCurveSet& set, TurntablePolarData& data);

// Where the record's data end: one past the last grid point whose on-axis level lies above
// kCtaOnAxisFloorDb (above a run's Nyquist frequency the rows hold no measurement); without an
// on-axis measurement, of the first measured level row, horizontal before vertical;
// kCtaCurvePoints when no point does.
int32_t CtaDataEnd(const TurntablePolarData& data);

// The record that source 0..6 names (0 the current driver, 1..5 the driver slots, 6 project
// record 1); null for a missing record or a source out of range.
TurntablePolarData* CtaSourceData(int32_t source);

}  // namespace kv
