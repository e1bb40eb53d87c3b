// The runs of the diffraction calculator: the common preparation (outline,
// frequency table, driver and microphone checks, the front width and height,
// driver spacing, room-gain inputs), the driver grid, and the stores of the
// level, phase and interference curves with their pens and next-slot indices.
#include "baffle/diffraction_runs.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "baffle/baffle_edges.h"
#include "baffle/baffle_sketch_painter.h"
#include "baffle/diffraction_options.h"
#include "baffle/diffraction_plot_painter.h"
#include "baffle/diffraction_sums.h"
#include "crossover/solver/curve_history.h"
#include "data/driver_file.h"
#include "data/project_file.h"
#include "numerics/angle_factors.h"
#include "numerics/constants.h"
#include "numerics/frequency_ranges.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/driver_record.h"
#include "records/record_text.h"
#include "shell/child_window_rules.h"
#include "shell/frame.h"
#include "shell/window_handles.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

namespace {

// Used for x = 4 pi d / lambda in RoomGainTerm, with d and lambda both in metres.
constexpr double kFourPi = 12.566370614359172;
constexpr int32_t kSegmentsLabel = 9998;
// Both size limits are inclusive: a front of exactly 603 by 806 cm is still accepted.
constexpr float kMaxWidthCm = 603.0f;
constexpr float kMaxHeightCm = 806.0f;
constexpr int32_t kPolarRunSteps = 37;  // 0, 5, .. 180 degrees

// A code outside 0 to 7 reads row 0, so a bad setting cannot index past row 7 of the range tables.
size_t RangeCode(int32_t code) {
  return code >= 0 && code <= 7 ? size_t(code) : 0;
}

void Warn(plat::Hwnd dialog, const char* text) {
  plat::MessageBox(dialog, text, kFrameMessageTitle, plat::MbIcon::Warning);
}

// The refusal of the active project's wall reflection text, or "".
std::string ReflectionTextFault() {
  // No active project counts as no fault. ReflectionCoefficient then returns 0, which makes the
  // room gain factor exactly 1.
  const ProjectRecord* project = ProjectSlotRecord(ActiveProjectSlot);
  if (project == nullptr) return {};
  return ProjectNumberTextFault(project_numbers::kWallReflection,
                                std::string(FieldText(project->wall_reflection_text)).c_str());
}

// Null when the store or the single buffer is absent, so callers test the result. The index itself
// is not checked: kinds and slots reach 10 + 4 = 14 at most.
float* Buffer(int32_t index) {
  return DiffractionCurveStore != nullptr ? DiffractionCurveStore[index] : nullptr;
}

// The buffer the next curve of a kind goes to.
float* NextBuffer(DiffractionCurveKind kind) {
  // A slot outside 0 to 4 is read as 0 but not corrected here. FinishCurve applies the same rule,
  // so both pick the same buffer. Phase slot 3, for example, is buffer 5 + 3 = 8.
  const int32_t slot = DiffractionNextSlots[kind] >= 0 && DiffractionNextSlots[kind] <= 4
                           ? DiffractionNextSlots[kind]
                           : 0;
  return Buffer(kDiffractionBufferBase[kind] + slot);
}

// A diffraction curve's pen: the colour by the program's rule for curve pens
// (curve pen p takes pen table row p + 1, so that no curve takes row 0, the
// colour of the plot's background), width and style of pen table row 0, 1 or
// 2 by the kind of curve.
void WriteDiffractionCurvePen(float* b, DiffractionCurveKind kind, int32_t pen) {
  // This call comes first so that the thickness and style stored below are the values that remain
  // in words 3 and 4 of the pen.
  WriteCurvePen(b, pen);
  const PenEntry& line = PenColourTable[kind];
  b[kCurvePenWord + 3] = float(line.thickness);
  b[kCurvePenWord + 4] = float(line.style);
}

// Marks the buffer of a kind used with its pen (curve pen slot + 0, 1 or 5)
// and advances the kind's slot.
void FinishCurve(DiffractionCurveKind kind) {
  // Level slots 0 to 4 take pens 0 to 4, phase slots pens 1 to 5 and interference slots pens 5 to
  // 9. The phase of a run is therefore one pen further than its level when both slots are equal.
  constexpr int32_t kPenOffset[3] = {0, 1, 5};
  // A reference, so that both the correction and the advance below are kept in the table for the
  // next run.
  int32_t& slot = DiffractionNextSlots[kind];
  if (slot < 0 || slot > 4) slot = 0;
  if (float* b = Buffer(kDiffractionBufferBase[kind] + slot)) {
    // Word 750 lies just behind the points 0 to 749. It is set here, after the caller has filled
    // them.
    b[kDiffractionUsedWord] = 1.0f;
    WriteDiffractionCurvePen(b, kind, slot + kPenOffset[kind]);
  }
  // Five buffers per kind form a ring: after slot 4 the next curve replaces the one in slot 0. The
  // slot advances even when the buffer was null.
  slot = slot == 4 ? 0 : slot + 1;
}

// With the plot window closed this does nothing, and the run still fills the store.
void SetPlotCaption(const char* text) {
  plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
  if (plot != nullptr && plat::IsWindow(plot)) plat::SetWindowText(plot, text);
}

double DriverRadiusCm() {
  return CurrentDriverRecord != nullptr
             ? DriverTextNumber(CurrentDriverRecord->parameters,
                                offsetof(DriverParameterTexts, diameter)) /
                   2.0
             : 0.0;
}

// Zeroes the accumulator, sums the driver's grid around (x0, y0) and divides
// by the count.
template <typename Sum>
void GridDriver(float x0, float y0, float radius, int32_t i, Sum sum) {
  // The sums add to the accumulator and never clear it, so without this line a driver would
  // include the previous driver or frequency.
  DiffractionAccumulator = {};
  int32_t count = ForEachPistonPoint(radius, PistonSegments(),
                                     [&](float u, float v) { sum(x0 + u, y0 + v, i); });
  // A grid without points leaves the sum at 0, and dividing by 1 keeps it there instead of giving
  // 0/0. DiffractionLevelDb then returns -100 dB.
  if (count == 0) count = 1;
  DiffractionAccumulator.re /= float(count);
  DiffractionAccumulator.im /= float(count);
}

// Positions are in cm, and 1e-4 is the square of 0.01 m per cm. Points (0, 0) and (30, 40) give
// sqrt(2500 x 1e-4) = 0.5 m.
double DriverDistanceM(int32_t a, int32_t b) {
  const double dx = DriverPositionTable[2 * a] - DriverPositionTable[2 * b];
  const double dy = DriverPositionTable[2 * a + 1] - DriverPositionTable[2 * b + 1];
  return std::sqrt((dx * dx + dy * dy) * 1e-4);
}

// Steps 1 to 12 of the preparation. Returns -1 to go on, else the result of
// the command (0 after a refusal of the outline, 1 after any other).
int32_t Prepare(plat::Hwnd dialog, bool plot) {
  // Must come first: the label, the drawing and the sums all read the elements it prepares.
  if (PrepareBaffleEdges() != 0) return 0;
  if (dialog != nullptr) {
    char label[48];
    if (plot)
      std::snprintf(label, sizeof label, "Segments = %d", int(BaffleElements.elementCount));
    else
      std::snprintf(label, sizeof label, "Seg = %d,%d", int(BaffleElements.edgeCount),
                    int(BaffleElements.elementCount));
    plat::SetDlgItemText(dialog, kSegmentsLabel, label);
    RedrawBaffleArea(dialog, false);
  }
  // Filled before the checks below, so even a run they refuse leaves the table set to the current
  // range codes.
  FillDiffractionFrequencyTable();
  if (CurrentDriverRecord == nullptr || BaffleRecord == nullptr) return 1;
  DriverRecord& driver = *CurrentDriverRecord;
  const BaffleImage& b = *BaffleRecord;

  // The test is on the radius: 0.5 cm here is the 1 cm diameter named in the message.
  if (DriverRadiusCm() < 0.5) {
    Warn(dialog, kDiameterError);
    return 1;
  }
  // The negated comparison also refuses a NaN. A distance above 0 keeps the direct path r0 above 0
  // even for a source point exactly opposite the microphone; the sum divides by r0.
  if (!(driver.mic_distance > 0.005f)) {
    Warn(dialog, kMicDistanceError);
    return 1;
  }
  const DiffractionOptionValues& o = DiffractionOptions;
  if (plot && o.edgeProfile == kEdgeBevel && o.bevelWidth > 5.0f) {
    Warn(dialog, kBevelTooWide);
    return 1;
  }
  if (plot && o.edgeProfile == kEdgeRound && o.roundRadius > 5.0f) {
    Warn(dialog, kRadiusTooLarge);
    return 1;
  }
  // The polar runs sum the first driver only, so they refresh just the first pair and leave the
  // others as they were.
  for (int32_t k = 0; k < (plot ? kBaffleDriverPoints : 1); ++k) {
    DriverPositionTable[2 * k] = b.points[k].x;
    DriverPositionTable[2 * k + 1] = b.points[k].y;
  }

  float maxX = 0.0f, maxY = 0.0f, minX = 999999.0f, minY = 999999.0f;
  for (int32_t k = 0; k < BaffleNodeCount(b); ++k) {
    maxX = std::fmax(maxX, b.nodes[k].x);
    maxY = std::fmax(maxY, b.nodes[k].y);
    minX = std::fmin(minX, b.nodes[k].x);
    minY = std::fmin(minY, b.nodes[k].y);
  }
  // The texts are written only once the run goes on: "No" leaves them as they were.
  if (minX > 0.0f || minY > 0.0f) {
    plat::Beep(plat::BeepKind::Exclamation);
    if (plat::MessageBox(dialog, kStartAtZeroQuestion, kFrameMessageTitle, plat::MbIcon::Warning,
                         plat::MbButtons::YesNo) != plat::kAnswerYes)
      return 1;
  }
  FormatFieldText(FrontWidthText(driver), sizeof FrontWidthText(driver), "%.2f", maxX - minX);
  FormatFieldText(FrontHeightText(driver), sizeof FrontHeightText(driver), "%.2f", maxY - minY);
  // The size is read back from the text, so the limits apply to the value rounded to two decimals:
  // 0.996 cm is stored as 1.00 and passes.
  const double width = ParseFieldNumber(FrontWidthText(driver));
  const double height = ParseFieldNumber(FrontHeightText(driver));
  if (width < 1.0 || height < 1.0 || width > kMaxWidthCm || height > kMaxHeightCm) {
    Warn(dialog, kGeometryError);
    return 1;
  }

  if (plot) {
    const int32_t config = driver.driver_configuration;
    // Two drivers at one point would make q = 0 and a 0/0 term in InterferenceLevel.
    if (config >= 1 && !(DriverDistanceM(0, 1) > 0.0)) {
      Warn(dialog, kDriverDistanceError);
      return 1;
    }
    if (config == 3 && !(DriverDistanceM(0, 2) > 0.0)) {
      Warn(dialog, kDriverDistanceError);
      return 1;
    }
    // A speaker position of 0 m would make a 0/0 term of the room gain.
    const RoomSpeakerPosition& p = RoomGainSpeaker;
    if (o.roomGainOn == 1 && !(p.xs > 0.0f && p.ys > 0.0f && p.zs > 0.0f)) {
      Warn(dialog, kRoomGainPositionError);
      return 1;
    }
    if (o.roomGainOn == 1) {
      // Refused here with a message, because ReflectionCoefficient would silently turn a faulty
      // text into 0.
      if (const std::string fault = ReflectionTextFault(); !fault.empty()) {
        Warn(dialog, fault.c_str());
        return 1;
      }
    }
  }
  if (dialog != nullptr) RedrawBaffleArea(dialog, true);
  // Lies outside the command results 0 and 1, so callers go on only when the value is negative.
  return -1;
}

// The walls' reflection factor, taken whole inside its range (a run refuses it before this).
double ReflectionCoefficient() {
  const ProjectRecord* project = ProjectSlotRecord(ActiveProjectSlot);
  double beta = 0.0;
  if (project == nullptr ||
      !ProjectNumberTextFault(project_numbers::kWallReflection,
                              std::string(FieldText(project->wall_reflection_text)).c_str(), &beta)
           .empty())
    return 0.0;
  return beta;
}

}  // namespace

void FillDiffractionFrequencyTable() {
  // The first code picks the start and the second the stop. Entry 0 is one step above the start
  // and entry 749 is the stop: for 20 to 20000 Hz, entry 0 is about 20.2 Hz and entry 374 about
  // 632 Hz.
  const double start = kRangeStartHz[RangeCode(FrequencyRangeCodes[0])];
  const double stop = kRangeStopHz[RangeCode(FrequencyRangeCodes[1])];
  for (int32_t i = 0; i < 750; ++i)
    DiffractionFrequencyTable[i] = float(start * std::pow(stop / start, (i + 1) / 750.0));
}

double RoomGainTerm(double beta, double lambdaM, double xs, double ys, double zs) {
  const double distances[7] = {xs,
                               ys,
                               zs,
                               std::sqrt(xs * xs + ys * ys),
                               std::sqrt(xs * xs + zs * zs),
                               std::sqrt(ys * ys + zs * zs),
                               std::sqrt(xs * xs + ys * ys + zs * zs)};
  // Each term approaches 1 at long wavelengths, so the result approaches 1 + 7 beta^2. With beta =
  // 1 that is 8, or about 18 dB once the plot run squares it.
  double sum = 0.0;
  for (double d : distances) {
    const double x = kFourPi * d / lambdaM;
    sum += std::sin(x) / x;
  }
  return 1.0 + beta * beta * sum;
}

// Approaches 3 dB at low frequency. For d = 0.5 m, 344 Hz gives q = pi and so 0 dB. As sin(q)/q
// stays above about -0.22, the logarithm always has a positive argument.
double InterferenceLevel(double hz, double distanceM) {
  const double q = kExactTwoPi * hz * distanceM / 344.0;
  return 10.0 * std::log10(1.0 + std::sin(q) / q);
}

// The added 1e-10 limits a zero sum to -100 dB instead of minus infinity. A direct path of 1 m
// alone has amplitude 2, which is about 6 dB.
float DiffractionLevelDb(double re, double im) {
  return float(10.0 * std::log10(re * re + im * im + 1e-10));
}

// The phase is wrapped to -180 to 180 degrees, so neighbouring points of a curve can jump by
// nearly 360.
float DiffractionPhaseDeg(double re, double im) {
  return re == 0.0 ? 0.0f : float(std::atan2(im, re) * kCurveDegreesPerRadian);
}

int32_t RunDiffractionPlot(plat::Hwnd dialog) {
  const int32_t prepared = Prepare(dialog, true);
  if (prepared >= 0) return prepared;
  float* level = NextBuffer(kDiffLevel);
  float* phase = NextBuffer(kDiffPhase);
  // Both buffers are tested before any point is written, so a missing one leaves store and slots
  // unchanged.
  if (level == nullptr || phase == nullptr) return 1;

  const int32_t config = CurrentDriverRecord->driver_configuration;
  const int32_t drivers = config == 3 ? 4 : config >= 1 ? 2 : 1;
  // For identical drivers in phase, two add up to 2 x 0.73 = 1.46 (about 3.3 dB) and four to 4 x
  // 0.53 = 2.12 (about 6.5 dB) over one driver.
  const double share = drivers == 4 ? 0.53 : drivers == 2 ? 0.73 : 1.0;
  const float radius = float(DriverRadiusCm());
  const double beta = ReflectionCoefficient();
  const RoomSpeakerPosition speaker = RoomGainSpeaker;
  char caption[160];
  // Every pass asks for the same grid points in the same order, so the sums find their kept
  // geometry again. With more than 128 points over all drivers they must measure anew.
  for (int32_t i = 0; i < 750; ++i) {
    // The drivers' mean grid sums, each scaled by its share, add coherently.
    double re = 0.0, im = 0.0;
    for (int32_t k = 0; k < drivers; ++k) {
      GridDriver(DriverPositionTable[2 * k], DriverPositionTable[2 * k + 1], radius, i,
                 SumBaffleDiffractionOnAxis);
      re += share * DiffractionAccumulator.re;
      im += share * DiffractionAccumulator.im;
    }
    const float l = DiffractionLevelDb(re, im);
    // The room gain goes into the stored curve only; the caption shows the level before it.
    float stored = l;
    if (DiffractionOptions.roomGainOn == 1) {
      const double g = RoomGainTerm(beta, 344.0 / DiffractionFrequencyTable[i], speaker.xs,
                                    speaker.ys, speaker.zs);
      stored = float(l + 10.0 * std::log10(g * g + 1e-13));
    }
    level[i] = stored;
    phase[i] = DiffractionPhaseDeg(re, im);
    std::snprintf(caption, sizeof caption, "%s  Frequency = %.1f Hz, SPL = %.2f",
                  kDiffractionWindowTitle, double(DiffractionFrequencyTable[i]), double(l));
    SetPlotCaption(caption);
  }
  // Slots advance only after the loop, so FinishCurve marks the same buffers that NextBuffer
  // returned above.
  FinishCurve(kDiffLevel);
  FinishCurve(kDiffPhase);
  if (drivers > 1) {
    if (float* interference = NextBuffer(kDiffInterference)) {
      // Uses the distance of the first two drivers, also when four are summed.
      const double d12 = DriverDistanceM(0, 1);
      for (int32_t i = 0; i < 750; ++i)
        interference[i] = float(InterferenceLevel(DiffractionFrequencyTable[i], d12));
      FinishCurve(kDiffInterference);
    }
  }
  DrawDiffractionCurvesOnPlotWindow();
  return 1;
}

int32_t RunDiffractionPolar(plat::Hwnd dialog, bool horizontal) {
  const int32_t prepared = Prepare(dialog, false);
  if (prepared >= 0) return prepared;
  DesignWorkingState& g = WorkingDesign;
  // A reference into the baffle record: the sums read the microphone from there, so the sweep has
  // to move the record's own point and put it back afterwards.
  BafflePointBlock& mic = BaffleRecord->points[kBaffleMicPoint];
  const int32_t savedH = g.listening_horizontal_angle;
  const int32_t savedV = g.listening_vertical_angle;
  const BafflePointBlock savedMic = mic;
  // The listening distance is held in mm: 1000 becomes 100 cm.
  const double distance = g.listening_distance * 0.1;  // cm
  const double xo = g.pivot_cm[0];
  const double yo = g.pivot_cm[1];
  const float radius = float(DriverRadiusCm());
  const float x0 = DriverPositionTable[0], y0 = DriverPositionTable[1];
  char caption[160];

  for (int32_t step = 0; step < kPolarRunSteps; ++step) {
    const int32_t angle = 5 * step;
    (horizontal ? g.listening_horizontal_angle : g.listening_vertical_angle) = angle;
    // Angles 0 to 180 become -90 to 90 degrees from the axis. At 90 for both, the microphone
    // stands straight in front of the pivot at the full distance.
    const double h = (g.listening_horizontal_angle - 90) * kExactRadiansPerDegree;
    const double v = (g.listening_vertical_angle - 90) * kExactRadiansPerDegree;
    if (horizontal) {
      // The factor cos(v) keeps the microphone on a sphere around the pivot: the squares of the
      // three offsets then add up to the distance squared. Without the flag, x ignores the
      // vertical angle.
      const double c = ListeningSphericalFlag == 1 ? std::cos(v) : 1.0;
      mic.x = float(std::sin(h) * distance * c + xo + 1e-7);
      mic.y = float(std::sin(v) * distance + yo + 1e-7);
      // At the ends of the sweep cos(h) is practically 0, and the small added term is what remains
      // of z.
      mic.z = float(std::cos(v) * distance * std::cos(h) + 1e-7);
    } else {
      mic.x = float(std::sin(h) * distance + xo + 1e-6);
      mic.y = float(std::sin(v) * distance + yo + 1e-6);
      mic.z = float(std::cos(v) * distance * std::cos(h) + 1e-6);
    }
    float* level = NextBuffer(kDiffLevel);
    float* phase = NextBuffer(kDiffPhase);
    // Leaves the loop rather than the function, so that the angles and the microphone are still
    // restored below.
    if (level == nullptr || phase == nullptr) break;
    for (int32_t i = 0; i < 750; ++i) {
      // This sum takes its depth from the moved microphone's z, while the on-axis sum of the plot
      // run takes the driver's microphone distance.
      GridDriver(x0, y0, radius, i, SumBaffleDiffractionAt);
      level[i] = DiffractionLevelDb(DiffractionAccumulator.re, DiffractionAccumulator.im);
      phase[i] = DiffractionPhaseDeg(DiffractionAccumulator.re, DiffractionAccumulator.im);
    }
    // 37 angles pass through five slots, so after a full sweep the store holds only the last five,
    // 160 to 180 degrees. Earlier curves are seen only through the drawing at each step.
    FinishCurve(kDiffLevel);
    FinishCurve(kDiffPhase);
    plat::Hwnd plot = WindowHandle(kWinEnclosureDiffraction);
    if (plot != nullptr && plat::IsWindow(plot)) {
      DrawDiffractionCurvesOnPlotWindow();
      std::snprintf(caption, sizeof caption,
                    horizontal ? "%s  H. Angle = %d deg" : "%s  V. Angle = %d deg",
                    kDiffractionWindowTitle, int(angle - 90));
      SetPlotCaption(caption);
    }
  }
  // Only these two angles and the microphone's x, y and z were changed, so they are all that is
  // put back.
  g.listening_horizontal_angle = savedH;
  g.listening_vertical_angle = savedV;
  mic.x = savedMic.x;
  mic.y = savedMic.y;
  mic.z = savedMic.z;
  return 1;
}

}  // namespace kv
