// Test support for the sound-power and listening-window solves on part-measured turntable
// sets: a set saved at the angles a pattern names, the patterns the tests share with what each
// average lacks (written out from the standard's sets: the listening window's horizontal 0,
// +-10, +-20, +-30 and vertical +-10 degrees; the sound power's 36 horizontal and 34 vertical
// directions), and the refusal the solves show.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "crossover/solver/cad_plot_settings.h"
#include "records/driver_record.h"

namespace kv::solver_test {

// Whether the turntable angle `degrees` of a plane was saved.
using SavedAngles = bool (*)(bool horizontal, int32_t degrees);

// The record defaults, then the pressure `p` (real) and its level at every point of the rows
// `saved` names.
inline void SaveTurntableAngles(TurntablePolarData& t, SavedAngles saved, float p) {
  SetDefaultTurntablePolarData(t);
  for (int32_t slot = 0; slot < kTurntableAngleSlots; slot++)
    for (const bool h : {true, false}) {
      if (!saved(h, 5 * slot)) continue;
      for (int32_t i = 0; i < kTurntablePoints; i++) {
        (h ? t.horizontal_complex : t.vertical_complex)[slot][i] = {p, 0.0f};
        (h ? t.horizontal_db : t.vertical_db)[slot][i] = float(20.0 * std::log10(p) + 94.0);
      }
    }
}

struct PartMeasuredPattern {
  const char* name;
  SavedAngles saved;
  const char* window;  // what the listening window lacks; "" when nothing
  const char* power;   // what the sound power lacks
};

// The sets the turntable page leaves when the user saves only some angles.
inline constexpr PartMeasuredPattern kPartMeasuredPatterns[] = {
    {"three scattered slots",
     [](bool h, int32_t a) { return h && (a == 35 || a == 150 || a == 290); },
     "Horizontal 0 To 30, 330 To 350 And Vertical 10, 350 Degrees",
     "Horizontal 0 To 140, 160 To 280, 300 To 350 And Vertical 10 To 170, 190 To 350 Degrees"},
    {"all but 0 degrees", [](bool, int32_t a) { return a != 0; }, "Horizontal 0 Degrees",
     "Horizontal 0 Degrees"},
    {"only the odd 5-degree angles", [](bool, int32_t a) { return a % 10 == 5; },
     "Horizontal 0 To 30, 330 To 350 And Vertical 10, 350 Degrees",
     "Horizontal 0 To 350 And Vertical 10 To 170, 190 To 350 Degrees"},
};

// The curve of plot mode 10 or 11, as its legend and messages name it.
inline const char* AnsiCurveName(int32_t mode) {
  return mode == kPlotAnsiListenWindow ? "ANSI Listening Window" : "ANSI Sound Power";
}

// The refusal of `mode` (10 or 11) for the record named `record` ("Tweeter") of `pattern`.
inline std::string PartMeasuredRefusal(const char* record, const PartMeasuredPattern& pattern,
                                       int32_t mode) {
  const bool window = mode == kPlotAnsiListenWindow;
  return std::string("UNABLE TO EXECUTE\nThe ") + record +
         " Driver Record Holds No Turntable (Polar) Data At " +
         (window ? pattern.window : pattern.power) + "\n" + AnsiCurveName(mode) + " Not Computed";
}

}  // namespace kv::solver_test
