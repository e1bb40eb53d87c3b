// What the optimizer target pages read before a target is built: the four range frequencies as
// grid indexes (the frequency-to-index rule), the generators' inputs (Ro, Co, Qo, R(load)) and
// the level offset from the target settings, and the reference of the chosen alignment (a
// generated filter, an imported "*.TRG" target or a flat line). The crossover pages, the
// crossover "Optimization" page and the system optimizer's targets page share them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/optimizer_target_settings.h"
#include "data/project_file.h"
#include "platform/window.h"

namespace kv {

// Frequencies at or below kTargetLowestHz read as kTargetLowestHz; above kTargetHighestHz as
// kTargetClippedHz (data/optimizer_target_settings.h, where the files' checks read them too).

// The grid index of `hz` on FrequencyGrid as it stands: the last grid point at or below the
// (clipped) frequency, 0 when the first point lies above it, 749 when no point does.
int32_t GridIndexOfFrequency(float hz);

// The four range texts of the target settings, each read whole as its edit and the project
// files check it (a refused one named, warning icon, owner `page`, and 1 returned with no index
// changed), as grid indexes into OptimizerWords (optimizeStart/End, excludeStart/End), then the
// checks: 0, or 1 after "Error Found In 'Optimize Range' Frequencies" or "Error Found In
// 'Exclude Range' Frequencies" (question icon, owner `page`); the indexes keep the values just
// computed.
int32_t ReadOptimizerTargetRanges(plat::Hwnd page);

// The generators' inputs from the target settings: Ro 20000 ohm, Co 0.02 uF, Qo from qoText,
// TargetLevelOffset from attenuationText, both read whole as their edits and the project files
// check them. With `fixed_load` R(load) is 8.0 and its text "8.00"; otherwise R(load) is the
// value of its text, and 8.0 with the text "8.00" when that text is refused (not one number
// within the selector's load range) or not above 0. "" when set; a refused Qo or attenuation
// text gives its message ("Attenuation 700 Out Of Range (-200-200 dB)") and sets nothing.
std::string SetTargetReferenceInputs(bool fixed_load);
// The same, with a refusal shown (warning icon, owner `page`): true when set.
bool TakeTargetReferenceInputs(plat::Hwnd page, bool fixed_load);

// The reference of the settings' alignment, with messages owned by `page`:
// 0..7 and 12 its generator (into the reference network; alignment and filter type and the
// cut-off texts taken from the target settings); 14 the target-file chooser and reader; 15 the
// imported-target pairs zeroed (a flat line).
constexpr int32_t kTargetReferenceReady = 0;
constexpr int32_t kTargetReferenceFailed = 1;          // the generator or reader said why, or
                                                       // the chooser was cancelled
constexpr int32_t kTargetReferenceNotImplemented = 2;  // 8..11, 13: "Option Not Implemented"
int32_t BuildTargetReference(plat::Hwnd page);

// The rows of list 1512, "Reference Type", by alignment: the references a target can be made
// from, the last the flat line (the filter editor's list goes on with its own alignments).
extern const char* const kTargetAlignmentTexts[kTargetAlignmentCount];

// An edit of a target page and the settings text it fills (at most `chars` characters).
struct TargetPageEdit {
  int32_t id;
  char* field;
  int32_t chars;
  const ProjectNumberRange* range;
};
// The edits of the target pages on their settings texts: the seven both pages have (cut-offs,
// shape, level, Qo), then the four range edits of "CAD_Opt_Targets_Main".
constexpr size_t kTargetPageCommonEdits = 7;
std::array<TargetPageEdit, 11> TargetPageEdits();
// A page's start: its edits from the settings texts (each holding no more than is read, the
// settings texts their last accepted ones), list 1512 with the 16 alignments and list
// 1509 with the 47 filter types at the settings' rows, FrequencyPlotKind 1, the focus on 1506.
// The edits' and lists' notifications meanwhile find TargetPageFilling() true.
void InitTargetPageControls(plat::Hwnd page, std::span<const TargetPageEdit> edits);
// Its first step alone, for a dialog that fills lists of its own: the edits from the settings
// texts, each holding no more than is read, the settings texts their last accepted ones.
void FillTargetPageEdits(plat::Hwnd page, std::span<const TargetPageEdit> edits);
bool TargetPageFilling();
// A keystroke: the edit's whole text into its settings text when it is in the edit's range;
// otherwise the settings text keeps what it had.
void ReadTargetPageEdit(plat::Hwnd page, const TargetPageEdit& edit);
// An edit left: a text in the edit's range is kept as its last accepted one; any other is
// refused with "<Field> <text> Out Of Range (<low>-<high> <unit>)" (warning icon, owner
// `page`) and the text accepted when the edit was last left goes back whole into the edit, and
// into its settings text where a keystroke stored another there since. True when refused.
bool RefuseTargetPageEdit(plat::Hwnd page, const TargetPageEdit& edit);
// Before a command reads `edits`: the first whose text is out of its range is refused as
// above. True when one was (the command then computes nothing).
bool RefuseTargetPageEdits(plat::Hwnd page, std::span<const TargetPageEdit> edits);

// The question-icon box of the target pages ("Kelvanora Message", OK), owned by `page`.
void ShowTargetPageMessage(plat::Hwnd page, const char* text);

inline constexpr const char* kOptimizeRangeErrorText =
    "Error Found In 'Optimize Range' Frequencies";
inline constexpr const char* kExcludeRangeErrorText = "Error Found In 'Exclude Range' Frequencies";
inline constexpr const char* kTargetNotImplementedText = "Option Not Implemented";

}  // namespace kv
