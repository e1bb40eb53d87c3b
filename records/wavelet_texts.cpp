// The check of the wavelet analysis texts.
#include "records/wavelet_texts.h"

#include <utility>

#include "records/record_text.h"

namespace kv {

std::string ShortPageTextFault(const PlotScaleRange& range, std::string_view text, double* value,
                               size_t chars) {
  // The check takes a C string and a string_view need not end in a null, so the text is copied
  // first.
  const std::string whole(text);
  double v = 0.0;
  std::string fault = PlotScaleTextFault(range, whole.c_str(), &v);
  // Blanks count towards the length: "1.000000000" is in range but has 11 characters, so the
  // default limit of 10 refuses it. The message is built around an empty text, then the text is
  // inserted after the name and its space.
  if (fault.empty() && whole.size() > chars)
    fault = ValueTextFault(range.name, "", range.low, range.high, range.unit)
                .insert(std::string_view(range.name).size() + 1, whole);
  // Stored after both checks, so a refusal leaves the caller's value alone.
  if (fault.empty() && value != nullptr) *value = v;
  return fault;
}

std::string WaveletFileTextsFault(const WaveletFileTexts& t) {
  namespace w = wavelet_texts;
  const std::pair<const PlotScaleRange*, std::string_view> rows[] = {
      {&w::kBase, t.base},   {&w::kIncrement, t.increment}, {&w::kIrShift, t.shift},
      {&w::kWidth, t.width}, {&w::kScale, t.scale}};
  for (const auto& [range, text] : rows) {
    std::string fault = ShortPageTextFault(*range, text);
    if (!fault.empty()) return fault;
  }
  return {};
}

}  // namespace kv
