// The filter selector's shared inputs over the working design values, their start-up values,
// the conversion on "Done" and the generators' message box.
#include "crossover/networks/filter_inputs.h"

#include <cstring>
#include <string>
#include <string_view>

#include "data/driver_file.h"
#include "records/record_text.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"
#include "shell/window_handles.h"

namespace kv {

// Gives the filter selector's inputs their names, defaults and conversions. Selections and texts
// are references into WorkingDesign, while the converted numbers are separate floats that stay as
// they were until ConvertFilterDesignTexts runs. The frequency texts take another path:
// CurrentFilterGenInputs passes them on as text, the generators' checks convert them and
// StoreFilterFrequencies keeps the results for the next run.
const char* const kFilterAlignmentTexts[kFilterAlignmentCount] = {
    "All-Pass selected",      "Bessel selected",
    "Bullock selected",       "Butterworth selected",
    "Linkwitz selected",      "Butterworth-Type selected",
    "Bessel-Type selected",   "TP Active 2-nd Order",
    "Linkwitz Transformer",   "Active Time Delay 1-ST",
    "Passive Lattice 1-ST",   "Passive Lattice 2-ND",
    "Butterworth Qo/Fo-Type", "Q-Boost Active",
    "Saved SPL Target",       "Delay Element",
    "Biquad BP Type 1",       "Biquad LP Type 1",
    "Biquad HP Type 1",       "Notched",
    "Shelving LP Type 1",     "Shelving HP Type 1"};

int32_t& FilterAlignment = WorkingDesign.designer_selections[2];
int32_t& FilterType = WorkingDesign.designer_selections[3];

// References to arrays keep the 11-byte size in the type, so the helpers below accept these fields
// without a length argument.
char (&FilterHighPassText)[kFilterTextBytes] = WorkingDesign.filter_high_frequency;
char (&FilterLowPassText)[kFilterTextBytes] = WorkingDesign.filter_low_frequency;
char (&FilterRoText)[kFilterTextBytes] = WorkingDesign.filter_designer_texts[0];
char (&FilterCoText)[kFilterTextBytes] = WorkingDesign.filter_designer_texts[1];
char (&FilterLoadText)[kFilterTextBytes] = WorkingDesign.filter_designer_texts[2];
char (&FilterQoText)[kFilterTextBytes] = WorkingDesign.filter_designer_texts[3];
char (&FilterGoText)[kFilterTextBytes] = WorkingDesign.filter_designer_texts[4];

FilterFrequenciesRecord FilterFrequencies = {};
float FilterGo = 1.42f;

namespace {

// A field filled to its last byte has no terminator, so the search stops at the field size. The
// result is a view into the field, not a copy.
std::string_view Bounded(const char (&field)[kFilterTextBytes]) {
  return {field, strnlen(field, kFilterTextBytes)};
}

}  // namespace

void SetDefaultFilterDesignInputs() {
  FilterAlignment = kAlignButterworth;
  FilterType = 3;
  CopyFieldText(FilterHighPassText, "500.0");
  CopyFieldText(FilterLowPassText, "5000.0");
  CopyFieldText(FilterLoadText, "8.0");
  CopyFieldText(FilterRoText, "20000.0");
  CopyFieldText(FilterCoText, "0.02");
  CopyFieldText(FilterQoText, "0.333");
  CopyFieldText(FilterGoText, "1.420");
  // Must follow the copies above, since it reads the texts just written.
  ConvertFilterDesignTexts();
  // The default cut-offs exist only as text at this point; zero stands until a generator converts
  // them.
  FilterFrequencies = {};
}

void ConvertFilterDesignTexts() {
  namespace pn = project_numbers;
  FilterDesignInputs.r_load = FilterTextNumber(FilterLoadText, pn::kFilterLoad);
  FilterDesignInputs.ro_active = FilterTextNumber(FilterRoText, pn::kFilterRo);
  FilterDesignInputs.co_active = FilterTextNumber(FilterCoText, pn::kFilterCo);
  FilterDesignInputs.qo = FilterTextNumber(FilterQoText, pn::kFilterQo);
  FilterGo = FilterTextNumber(FilterGoText, pn::kFilterGo);
}

float FilterTextNumber(const char (&text)[kFilterTextBytes], const ProjectNumberRange& range) {
  // The copy supplies the terminator that c_str needs and a full field lacks.
  const std::string whole(Bounded(text));
  double value = 0.0;
  return ProjectNumberTextFault(range, whole.c_str(), &value).empty() ? static_cast<float>(value)
                                                                      : 0.0f;
}

FilterGenInputs CurrentFilterGenInputs() {
  FilterGenInputs in;
  in.low_text = Bounded(FilterLowPassText);
  in.high_text = Bounded(FilterHighPassText);
  in.r_load = FilterDesignInputs.r_load;
  in.ro = FilterDesignInputs.ro_active;
  in.co = FilterDesignInputs.co_active;
  in.qo = FilterDesignInputs.qo;
  in.go = FilterGo;
  // Starting from the last stored frequencies lets a generator that converts only one of them hand
  // the others back unchanged.
  in.f_low = FilterFrequencies.low_pass;
  in.f_high = FilterFrequencies.high_pass;
  in.fc = FilterFrequencies.centre;
  in.bandwidth = FilterFrequencies.bandwidth;
  return in;
}

void StoreFilterFrequencies(const FilterGenInputs& in) {
  // Filled by position, and all four are floats, so the order must match the record's declaration.
  // After a band-pass at 500 and 5000 Hz, a low-pass at 2000 Hz changes only low_pass; the centre
  // stays near 1581 Hz and the bandwidth at 4500 Hz.
  FilterFrequencies = {in.f_low, in.f_high, in.fc, in.bandwidth};
}

void ShowFilterInputMessage(const char* text) {
  WarnUser(WindowHandleTable[kWinCadEditor], text);
}

}  // namespace kv
