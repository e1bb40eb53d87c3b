// The data sheet's response plot, its listings and the "Driver
// Characteristics" painter.
#include "app/data_sheet.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "data/project_file.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "records/record_text.h"
#include "platform/window.h"
#include "shell/axis_labels.h"
#include "shell/frame.h"
#include "store/global_store.h"
#include "store/preferences.h"

namespace kv {

// Paints the sheet for one selected driver: a response plot in the upper half, listings of the
// record's stored values below. The painter resolves the selection to a record, builds a PlotBox
// from the shared frequency range codes, and hands it to the grid, trace and label routines. The
// mapping functions turn frequency, curve index, level, phase or impedance into pixels relative to
// the box, so the drawing code adds the origin itself. The listings read the record by byte
// offset, so the offset tables must follow its layout. A selection has to be stored before the
// window is created, because painting reads it from here.
int32_t DataSheetDriver = 5;

namespace {

constexpr plat::Colour kGridGreen = plat::Rgb(0, 128, 0);
constexpr plat::Pen kFramePen = plat::SolidPen(2, plat::Rgb(0, 0, 164));
constexpr plat::Pen kZeroPhasePen = plat::SolidPen(1, plat::Rgb(192, 0, 0));

// Record fields read by byte offset, as the listings name them.
struct FieldEntry {
  const char* format;
  int32_t offset;
  int32_t size;
};

// In display order, not record order: Mechanical Qm at 1112 stands between fields at 1035 and
// 1046. Each format must hold exactly one %s, even for numbers, because the record keeps these
// values as text. No assertion here ties the offsets to DriverRecord, so a layout change means
// checking them by hand.
constexpr FieldEntry kTsEntries[kTsEntryCount] = {
    {"DC Resistance = %s ohm", 1024, 11},
    {"Electrical Qe = %s ", 1035, 11},
    {"Mechanical Qm = %s ", 1112, 11},
    {"Total Qt = %s ", 1046, 11},
    {"VC Inductance = %s mH", 1057, 11},
    {"Force Factor = %s N/A", 1068, 11},
    {"Eddy Resistance = %s ohm", 1079, 11},
    {"Compliance Volume = %s Lt", 1123, 11},
    {"Nominal Power = %s W", 1090, 11},
    {"Efficiency 1W/1m = %s dB", 1101, 11},
    {"Piston Area = %s cm^2", 1145, 11},
    {"Effective Diameter = %s cm", 1134, 11},
    {"Max Linear Excursion = %s mm", 1156, 11},
    {"Dynamic Mass = %s gm", 1167, 11},
    {"Free Air Resonance = %s Hz", 1178, 11},
    {"Accoustical Offset = %s mm", 1189, 11},
    {"Magnetic Gap = %s mm", 1200, 11},
    {"Voice Coil Height = %s mm", 1211, 11},
    {"Ribbon Width = %s mm", 1341, 11},
    {"Ribbon Height = %s mm", 1352, 11},
    {"Thermal resistance VC-Magnet = %s ohm", 1222, 11},
    {"Thermal resistance Magnet-Air = %s ohm", 1233, 11},
    {"Thermal resistance Total = %s ohm", 1244, 11},
    {"VC Thermal Coefficient = %s mm", 1255, 11},
    {"Magnet Type = %s", 1266, 20},
    {"Z min = %s ohm", 1286, 11},
    {"Driver Type = %s", 1363, 20},
    {"Driver Model = %s", 1383, 20},
};

constexpr const char* kVolterraFormats[kVolterraEntryCount] = {
    "Nonlinear_BL0 = %s", "Nonlinear_b1 = %s", "Nonlinear_b2 = %s",  "Nonlinear_K0 = %s",
    "Nonlinear_k1 = %s",  "Nonlinear_k2 = %s", "Nonlinear_Le0 = %s", "Nonlinear_l1 = %s",
    "Nonlinear_l2 = %s",  "Nonlinear_Rm = %s", "Nonlinear_m = %s",   "Nonlinear_Eg = %s"};
// Entries 0 to 10 lie 21 bytes apart from here, so entry 10 starts at 2127514. The last format
// skips one field and reads the one 12 * 21 = 252 bytes on.
constexpr int32_t kVolterraOffset = 2127304;  // 21-byte texts; Eg is the thirteenth
constexpr int32_t kVolterraEgOffset = 2127556;
static_assert(offsetof(DriverRecord, volterra_texts) == kVolterraOffset);
static_assert(kVolterraOffset + 12 * 21 == kVolterraEgOffset);

constexpr const char* kMotorFormats[kMotorEntryCount] = {
    "Asymmetry BL (A1) = %.5f",    "Flat/Peak BL (A2) = %.5f",  "Wide/Narrow BL (A4) = %.5f",
    "Shift BL (AS) = %.5f",        "Asymmetry Cas (B1) = %.5f", "Flat/Peak Cas (B2) = %.5f",
    "Wide/Narrow Cas (B4) = %.5f", "Shift Cas (BS) = %.5f"};
// Four-byte floats, not texts. The B offsets repeat the spacing of the A offsets 44 bytes later,
// 2142984 against 2142940. The assertion below pins just the first one to the record; the rest
// depend on their distance from it.
constexpr int32_t kMotorOffsets[kMotorEntryCount] = {2142940, 2142948, 2142964, 2142972,
                                                     2142984, 2142992, 2143008, 2143016};
static_assert(offsetof(DriverRecord, bl_cas_dialog_values) +
                  offsetof(BlCasDialogValues, model_words) + 12 ==
              2142940);

constexpr const char* kMountingFormats[kMountingEntryCount] = {
    "X - coordinate: %.2f cm", "Y - coordinate: %.2f cm", "Z - coordinate: %.2f cm"};
constexpr int32_t kMountingOffsets[kMountingEntryCount] = {27464, 27468, 27472};

const char* Bytes(const DriverRecord& record) {
  return reinterpret_cast<const char*>(&record);
}

// Copied byte by byte because a raw offset gives the compiler no float object to read and promises
// no alignment.
float FloatAt(const DriverRecord& record, int32_t offset) {
  float v = 0;
  std::memcpy(&v, Bytes(record) + offset, sizeof v);
  return v;
}

// A record text as a C string, cut at its field.
void FieldString(const DriverRecord& record, int32_t offset, int32_t size, char* out,
                 int32_t outSize) {
  // The view carries its own length and need not end in a zero, hence the %.*s; snprintf then
  // terminates the copy and cuts it to outSize.
  const std::string_view text = FieldText(Bytes(record) + offset, size_t(size));
  std::snprintf(out, size_t(outSize), "%.*s", int(text.size()), text.data());
}

void FormatField(const DriverRecord& record, const char* format, int32_t offset, int32_t size,
                 char* text, int32_t textSize) {
  // The longest field passed in is 21 bytes, so 32 leaves room for the terminator. A longer field
  // would be cut without notice.
  char value[32];
  FieldString(record, offset, size, value, sizeof value);
  std::snprintf(text, size_t(textSize), format, value);
}

// Every second pixel of a horizontal or vertical dotted grid line.
void DottedHorizontal(plat::Dc& dc, int32_t x0, int32_t x1, int32_t y) {
  for (int32_t x = x0; x < x1; x += 2) dc.SetPixel(x, y, kGridGreen);
}
void DottedVertical(plat::Dc& dc, int32_t x, int32_t y0, int32_t y1) {
  for (int32_t y = y0; y < y1; y += 2) dc.SetPixel(x, y, kGridGreen);
}

// The codes index the range tables, so one outside 0 to 7 must not reach them.
int32_t ValidCode(int32_t code, int32_t fallback) {
  return code >= 0 && code < 8 ? code : fallback;
}

void Text(plat::Dc& dc, int32_t x, int32_t y, const char* text) {
  dc.TextOut(x, y, text);
}

}  // namespace

// Start and stop codes fall back separately, to entries 2 and 7. The start must still lie below
// the stop, since FrequencyX divides by the logarithm of their ratio.
PlotBox SystemRangeBox(int32_t ox, int32_t oy, int32_t width, int32_t height, bool paper) {
  PlotBox box;
  box.ox = ox;
  box.oy = oy;
  box.width = width;
  box.height = height;
  box.paper = paper;
  box.fs = kRangeStartHz[ValidCode(FrequencyRangeCodes[0], 2)];
  box.fe = kRangeStopHz[ValidCode(FrequencyRangeCodes[1], 7)];
  return box;
}

// Height of one of the 18 rows between margins of 20 pixels at top and bottom: a box 400 high
// gives (400 - 40) / 18 = 20. Level, phase and impedance share these rows, which is why one grid
// serves all of them.
double GridStep(const PlotBox& box) {
  return (box.height - 40) / 18.0;
}

// Logarithmic from x = 60 at fs to width - 20 at fe. With width 680 and a range of 10 to 10000 Hz,
// a decade takes 600 / 3 = 200 pixels, so 100 Hz falls at 260.
int32_t FrequencyX(const PlotBox& box, double f) {
  const double kf = (box.width - 80) / std::log10(box.fe / box.fs);
  return int32_t(60 + kf * std::log10(f / box.fs));
}

// Places a curve point by its index, not its frequency: index 0 is the left edge and 750 the
// right. A trace therefore agrees with the grid only when its points are spaced logarithmically
// over the box's range. On paper it starts one pixel further left, as the frame does.
int32_t TraceX(const PlotBox& box, int32_t j) {
  return int32_t((box.paper ? 59 : 60) + j * (box.width - 80) / 750.0);
}

// Five dB per row, with 125 dB at the top and 35 dB on the bottom line. For a height of 400, 90 dB
// falls at 20 + 7 * 20 = 160 and 100 dB at 120.
int32_t LevelY(const PlotBox& box, double levelDb) {
  const double s = GridStep(box);
  // Written as a negation so that NaN, which fails every comparison, also lands on the floor
  // instead of reaching the integer conversion.
  if (!(levelDb > 35)) return box.height - 20;
  return int32_t(20 + 7 * s + (90 - levelDb) * 0.2 * s);
}

// Zero phase sits on row 9, the middle line, and positive angles go up. The factor 2.875 is close
// to 57.3 / 20, so a row is about 20 degrees, as the scale labels say.
int32_t PhaseY(const PlotBox& box, double radians) {
  const double s = GridStep(box);
  return int32_t(20 + 9 * s - 2.875 * s * radians);
}

// Ten ohms per row, counted up from the bottom line: for a height of 400, 8 ohms falls at 380 - 16
// = 364. Values of 180 and more, and NaN, are held at the frame's top edge.
int32_t ImpedanceY(const PlotBox& box, double ohms) {
  const double s = GridStep(box);
  if (!(ohms < 180)) return 18;
  return int32_t(box.height - 20 - 0.1 * s * ohms);
}

// Steps by the decade f lies in: 80, 90, 100, 200. It keeps to round grid values only when the
// start is one itself; 15 would go on to 25.
double NextGridFrequency(double f) {
  if (f < 10) return f + 1;
  if (f < 100) return f + 10;
  if (f < 1000) return f + 100;
  if (f < 10000) return f + 1000;
  return f + 10000;
}

// Thins out the labels where a decade gets crowded: 10 to 40, 60 and 80 are written, 50, 70 and 90
// are not. From 1000 on the text is in thousands, so 2000 reads "2k". On false the buffer is left
// untouched.
bool FrequencyLabel(double f, char* text, int32_t size) {
  if (f < 7 || f == 8 || (f >= 10 && f < 50) || f == 60 || f == 80 || (f >= 100 && f < 500) ||
      f == 600) {
    std::snprintf(text, size_t(size), "%.0f", f);
    return true;
  }
  if ((f >= 1000 && f < 5000) || f == 6000 || f == 8000 || (f >= 10000 && f < 50000) ||
      f == 60000 || f == 80000) {
    std::snprintf(text, size_t(size), "%.0fk", f / 1000);
    return true;
  }
  return false;
}

// The frame comes first so that the grid lies over it. The caller's pen is put back at the end.
void DrawPlotGrid(plat::Dc& dc, const PlotBox& box) {
  const double s = GridStep(box);
  const int32_t ox = box.ox;
  const int32_t oy = box.oy;
  const plat::Pen old = dc.SelectPen(kFramePen);
  dc.Rectangle(ox + (box.paper ? 59 : 60), oy + 18, ox + box.width - 19, oy + box.height - 20);
  // Only the 17 inner rows; rows 0 and 18 coincide with the frame.
  for (int32_t i = 1; i <= 17; ++i) {
    DottedHorizontal(dc, ox + 60, ox + box.width - 20, oy + int32_t(20 + i * s));
  }
  // The extra 1 lets the stop frequency itself be drawn even if the comparison is not exact.
  for (double f = box.fs; f < box.fe + 1; f = NextGridFrequency(f)) {
    DottedVertical(dc, ox + FrequencyX(box, f), oy + 19, oy + box.height - 22);
  }
  dc.SelectPen(kZeroPhasePen);
  // Row 9 is zero phase, and on the other two scales the same line reads 80 dB and 90 ohms.
  const int32_t y = oy + int32_t(20 + 9 * s);
  dc.MoveTo(ox + 60, y);
  dc.LineTo(ox + box.width - 19, y);
  dc.SelectPen(old);
}

// Draws with the pen the caller has selected. The sensitivity affects the level trace alone. Phase
// is not unwrapped, so a step from -180 to 180 degrees shows as a nearly vertical line.
void DrawDriverTrace(plat::Dc& dc, const PlotBox& box, const DriverRecord& record, Trace trace,
                     double sensitivity) {
  const DriverRecordCurves& c = record.curves;
  const bool impedance = trace == Trace::Impedance || trace == Trace::ImpedancePhase;
  const float* re = impedance ? c.impedance_real : c.spl_real;
  const float* im = impedance ? c.impedance_imag : c.spl_imag;
  for (int32_t j = 0; j < kDriverCurvePoints; ++j) {
    const double r = re[j];
    const double i = im[j];
    int32_t y = 0;
    switch (trace) {
      case Trace::Level:
        // Ten times the logarithm of the squared magnitude equals twenty times that of the
        // magnitude, without a square root. The 1e-16 keeps a zero point finite, at -160 dB before
        // the sensitivity is added.
        y = LevelY(box, 10 * std::log10(r * r + i * i + 1e-16) + sensitivity);
        break;
      case Trace::Impedance:
        y = ImpedanceY(box, std::sqrt(r * r + i * i + 1e-16));
        break;
      default:
        y = PhaseY(box, std::atan2(i, r));
        break;
    }
    const int32_t x = box.ox + TraceX(box, j);
    if (j == 0) {
      dc.MoveTo(x, box.oy + y);
    } else {
      dc.LineTo(x, box.oy + y);
    }
  }
}

void DrawFrequencyLabels(plat::Dc& dc, const PlotBox& box) {
  dc.SetBkMode(plat::BkMode::Transparent);
  char text[32];
  AxisLabelRow row(dc, box.oy + box.height - 15);
  row.Write(box.ox + box.width - 20, "Hz");
  // Two passes over the same frequencies, decades first and the rest after, so the row receives
  // its labels by importance and not from left to right.
  for (const bool decades : {true, false})
    for (double f = box.fs; f < box.fe + 1; f = NextGridFrequency(f))
      if (IsDecadeFrequency(f) == decades && FrequencyLabel(f, text, sizeof text))
        row.Write(box.ox + FrequencyX(box, f) - 1, text);
}

// The values must mirror LevelY, ImpedanceY and PhaseY; changing a scale there means changing it
// here. Row 7, for example, reads 90 dB, 110 ohm and 40 degrees. Each label starts 10 pixels above
// its grid line, so the text stands beside it.
void DrawScaleLabels(plat::Dc& dc, const PlotBox& box, Trace trace, int32_t x) {
  dc.SetBkMode(plat::BkMode::Transparent);
  const double s = GridStep(box);
  char text[32];
  for (int32_t m = 0; m <= 18; ++m) {
    double v = 0;
    switch (trace) {
      case Trace::Level:
        v = 125 - 5 * m;
        break;
      case Trace::Impedance:
        v = (18 - m) * 10;
        break;
      default:
        v = 180 - 20 * m;
        break;
    }
    std::snprintf(text, sizeof text, "%.0f", v);
    Text(dc, x, box.oy + int32_t(10 + m * s), text);
  }
}

// An index outside the table leaves the text as it was, and so it is in the other entry functions.
void TsEntry(const DriverRecord& record, int32_t i, char* text, int32_t size) {
  if (i < 0 || i >= kTsEntryCount) return;
  const FieldEntry& e = kTsEntries[i];
  FormatField(record, e.format, e.offset, e.size, text, size);
}

void VolterraEntry(const DriverRecord& record, int32_t i, char* text, int32_t size) {
  if (i < 0 || i >= kVolterraEntryCount) return;
  const int32_t offset = i == 11 ? kVolterraEgOffset : kVolterraOffset + 21 * i;
  FormatField(record, kVolterraFormats[i], offset, 21, text, size);
}

void MotorModelEntry(const DriverRecord& record, int32_t i, char* text, int32_t size) {
  if (i < 0 || i >= kMotorEntryCount) return;
  std::snprintf(text, size_t(size), kMotorFormats[i], double(FloatAt(record, kMotorOffsets[i])));
}

void MountingEntry(const DriverRecord& record, int32_t i, char* text, int32_t size) {
  if (i < 0 || i >= kMountingEntryCount) return;
  std::snprintf(text, size_t(size), kMountingFormats[i],
                double(FloatAt(record, kMountingOffsets[i])));
}

// Returns the y of the line after the last entry, so the caller can continue the column. The count
// must not exceed the entry function's table: a refused index would print whatever the buffer
// still holds.
int32_t WriteListingEntries(plat::Dc& dc, const DriverRecord& record, ListingEntry entry,
                            int32_t count, int32_t x, int32_t y, int32_t step) {
  char text[kListingTextSize];
  for (int32_t i = 0; i < count; ++i, y += step) {
    entry(record, i, text, sizeof text);
    Text(dc, x, y, text);
  }
  return y;
}

// The level offset in dB, parsed from the record's efficiency text and added to each point of the
// level curve.
double DriverSensitivity(const DriverRecord& record) {
  // NaN for a text its range refuses: the level trace then keeps to the plot's floor.
  return DriverTextValue(record, int32_t(offsetof(DriverRecord, parameters) +
                                         offsetof(DriverParameterTexts, efficiency)));
}

// Null when the selection matches no slot or the chosen pointer is itself null, so callers must
// test the result.
const DriverRecord* DataSheetRecord() {
  if (DataSheetDriver >= 0 && DataSheetDriver < kDriverSlotCount) {
    return DriverSlotRecords[DataSheetDriver];
  }
  return DataSheetDriver == kDriverSlotDefault ? CurrentDriverRecord : nullptr;
}

int32_t PaintDriverDataSheet(plat::Dc& dc, int32_t width, int32_t height) {
  const DriverRecord* record = DataSheetRecord();
  if (record == nullptr) return 0;
  // Only the upper half goes to the plot; box.height, not height, is what the axis texts below
  // must use.
  const PlotBox box = SystemRangeBox(0, 0, width, height / 2, false);
  const plat::Font systemFont = plat::SystemFont();
  plat::Font labelFont{};
  std::snprintf(labelFont.face, sizeof labelFont.face, "Arial");
  labelFont.height = 12;
  labelFont.width = 5;
  labelFont.weight = 100;
  char text[kListingTextSize];

  dc.SetBkMode(plat::BkMode::Transparent);
  dc.SelectFont(systemFont);
  FormatField(*record, "Driver Type = %s", 1363, 20, text, sizeof text);
  Text(dc, 180, 1, text);

  DrawPlotGrid(dc, box);
  const double sensitivity = DriverSensitivity(*record);
  struct TraceStyle {
    Trace trace;
    plat::Pen pen;
    const char* legend;
    int32_t legendX;
    int32_t legendY;
  };
  // Painted in this order, so where traces cross the later one lies on top.
  const TraceStyle traces[4] = {
      {Trace::Level, plat::SolidPen(2, plat::Rgb(164, 0, 0)), "SPL", width - 80, 20},
      {Trace::LevelPhase, plat::SolidPen(1, plat::Rgb(0, 0, 0)), "PHA", width - 80, 35},
      {Trace::Impedance, plat::SolidPen(2, plat::Rgb(0, 0, 164)), "ZIN", width - 80, 50},
      {Trace::ImpedancePhase, plat::SolidPen(1, plat::Rgb(0, 128, 0)), "ZinPha", width - 95, 65},
  };
  for (const TraceStyle& t : traces) {
    dc.SelectPen(t.pen);
    DrawDriverTrace(dc, box, *record, t.trace, sensitivity);
    Text(dc, t.legendX, t.legendY, t.legend);
    dc.MoveTo(width - 50, t.legendY + 5);
    dc.LineTo(width - 25, t.legendY + 5);
  }
  dc.SelectPen(plat::SolidPen(1, plat::Rgb(0, 0, 0)));

  // This small font stays selected for the listings too, whose lines are 10 pixels apart.
  dc.SelectFont(labelFont);
  DrawFrequencyLabels(dc, box);
  DrawScaleLabels(dc, box, Trace::Level, 1);
  DrawScaleLabels(dc, box, Trace::Impedance, 20);
  DrawScaleLabels(dc, box, Trace::LevelPhase, 37);
  Text(dc, 0, box.height - 15, "dB");
  Text(dc, 21, box.height - 15, "ohm");
  Text(dc, 37, box.height - 15, "deg");

  // Listings below the plot.
  const double s2 = (2 * (height / 2) - 40) / 18.0;
  // The columns start from the row height of a plot filling the whole sheet, with an odd height
  // rounded down to even. At 760 high, s2 is 40 and y0 is 380, exactly the lower half's start.
  const int32_t y0 = int32_t(9.5 * s2);
  int32_t y = y0;
  Text(dc, 10, y, "Driver T/S Parameters");
  y += 20;
  y = WriteListingEntries(dc, *record, TsEntry, kTsEntryCount, 10, y, 10);
  Text(dc, 10, y, "Driver Files");
  y += 10;
  // Without a project the five path lines are left out and the frame title moves up under the
  // heading. An empty path still takes its line.
  if (const ProjectRecord* project = ProjectSlotRecord(0)) {
    const char* paths[5] = {project->woofer_path, project->upper_bass_path, project->midrange_path,
                            project->tweeter_path, project->super_tweeter_path};
    for (const char* path : paths) {
      const std::string_view p = FieldText(path, kProjectPathBytes);
      std::snprintf(text, sizeof text, "%.*s", int(p.size()), p.data());
      Text(dc, 10, y, text);
      y += 10;
    }
  }
  Text(dc, 10, y, FrameTitle);

  y = y0;
  Text(dc, 300, y, "Driver Volterra Parameters");
  y += 20;
  y = WriteListingEntries(dc, *record, VolterraEntry, kVolterraEntryCount, 300, y, 10);
  y += 10;  // 20 below the last entry
  Text(dc, 300, y, "Non-Linear Diff-EQ Parameters");
  y += 20;
  y = WriteListingEntries(dc, *record, MotorModelEntry, kMotorEntryCount, 300, y, 10);

  y = y0;
  Text(dc, 600, y, "Mounting In The System");
  y += 20;
  WriteListingEntries(dc, *record, MountingEntry, kMountingEntryCount, 600, y, 10);
  return 0;
}

// Ignores a number outside the slots and the default, leaving the selection and the windows alone.
// Otherwise the selection is stored and the open sheets are destroyed one by one until none is
// found; the caller then creates the new one, which paints the chosen record. The loop ends only
// because each destroyed window can no longer be found.
void SelectDataSheetDriver(int32_t driver) {
  if (driver < 0 || driver > kDriverSlotDefault) return;
  DataSheetDriver = driver;
  while (plat::Hwnd old = plat::FindWindow("Child_60")) plat::DestroyWindow(old);
}

}  // namespace kv
