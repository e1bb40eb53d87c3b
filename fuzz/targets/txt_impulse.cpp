// The text impulse dialog "ImportTXTIRBox" as the measurement pages show it: the input is
// the three texts typed into "Input", "Reference" and "Inserted at FFT Bin" (each a length
// byte and its bytes) and the page's file name; "Import TXT File" is pressed. The values
// set are always within their limits; a text outside them is refused and sets nothing.
#include <cmath>
#include <cstring>
#include <string>

#include "records/record_text.h"
#include "data/side_files_dialogs.h"
#include "fuzz/harness.h"
#include "fuzz/measurement_session.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_txt_ir.h"
#include "store/side_files_state.h"

KV_FUZZ_TARGET(txt_impulse) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  InputCursor in(data, size);
  const std::string input = in.Text(16);
  const std::string reference = in.Text(16);
  const std::string bin = in.Text(16);
  const std::span<const uint8_t> name = in.Rest();
  const TxtImpulseImportRecord saved = TxtImpulseImportValues;
  char saved_name[kPageFileNameSize];
  std::memcpy(saved_name, MlsPageFileName, sizeof saved_name);
  CopyFieldText(MlsPageFileName, kPageFileNameSize,
                std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
  plat::ClearMessageBoxRecord();
  QueueTxtImpulseDialog(input, reference, bin);
  const int32_t result = RunImportTxtIrDialog(nullptr);
  std::string problem;
  const TxtImpulseImportRecord& v = TxtImpulseImportValues;
  if (result != 1) {
    // A text outside its range keeps the dialog open with its refusal; nothing is set.
    if (plat::ShownMessageBoxes().empty())
      problem = "the dialog ended without an import and without a refusal";
    else if (v.input_factor != saved.input_factor || v.reference_factor != saved.reference_factor ||
             v.fft_bin != saved.fft_bin)
      problem = "a refused import changed the values";
  } else {
    for (const float factor : {v.input_factor, v.reference_factor})
      if (!(factor >= 1e-6f && factor <= 1e6f)) problem = "factor " + std::to_string(factor);
    if (v.fft_bin < 0 || v.fft_bin > 100000) problem = "bin " + std::to_string(v.fft_bin);
  }
  TxtImpulseImportValues = saved;
  std::memcpy(MlsPageFileName, saved_name, sizeof saved_name);
  plat::ClearMessageBoxRecord();
  return problem;
}
