// The five texts of the CSD page's wavelet analysis that a wavelet file keeps with its map: one
// range each, shared by the page's edits, its run and the file's reader, and the one check of a
// text the page keeps in a field of ten characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "records/plot_scale_texts.h"

namespace kv {

namespace wavelet_texts {
// The wavelet's width at constant width and its scale at constant Q, as the analysis takes them.
inline constexpr PlotScaleRange kWidth{"Wavelet Width", 0.1, 50.0, "ms", false};
inline constexpr PlotScaleRange kScale{"Wavelet Scale", 0.1, 8.0, "", false};
// The map's base and step: the wavelet plot's own scales.
inline constexpr const PlotScaleRange& kBase = plot_scales::kWaveletBase;
inline constexpr const PlotScaleRange& kIncrement = plot_scales::kWaveletIncrement;
// The impulse's shift before the analysis.
inline constexpr PlotScaleRange kIrShift{"IR Shift", -10.0, 10.0, "ms", false};
}  // namespace wavelet_texts

// The characters a text of the page holds (its fields are 11 bytes).
inline constexpr size_t kShortPageTextChars = 10;

// "" (and the value stored) when the whole text, blanks around it aside, is one finite number
// inside the range and no longer than `chars` characters (a longer one would be kept cut); else
// "<name> <value> Out Of Range (<low>-<high> <unit>)".
std::string ShortPageTextFault(const PlotScaleRange& range, std::string_view text,
                               double* value = nullptr, size_t chars = kShortPageTextChars);

// The five texts as a wavelet file holds them (each up to the end of its field).
struct WaveletFileTexts {
  std::string_view base, increment, shift, width, scale;
};
// The first refusal among the five, in that order, or "".
std::string WaveletFileTextsFault(const WaveletFileTexts& texts);

}  // namespace kv
