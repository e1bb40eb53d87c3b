/*
 * Drives a text impulse import through its dialog and checks what it leaves in the two impulse
 * channels. RunTextImpulseImport cuts an input into three dialog texts and a file, queues the
 * typing and calls the import it was given. After a refusal it compares the channels with their
 * baseline; after an import it looks for values that are not finite. Channels and dialog values
 * are shared by the whole program, so both are put back before it returns.
 */
#include "fuzz/measurement_session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_import_txt_ir.h"
#include "store/global_store.h"
#include "store/side_files_state.h"

namespace kv::fuzz {

namespace {

constexpr size_t kChannelValues = 1072000;
// Half of a channel. The scan for non-finite values stops here, while the comparison with the
// baseline covers the whole channel.
constexpr size_t kClearedValues = 536000;

}  // namespace

void AddImpulseChannelRegions(Regions& regions) {
  regions.Add("Ref channel", ImpulseRefChannel, sizeof(float) * kChannelValues);
  regions.Add("In channel", ImpulseInChannel, sizeof(float) * kChannelValues);
}

Regions& ImpulseChannelRegions() {
  // The channel addresses are taken once, so the stores must be started before the first call.
  static Regions* regions = [] {
    auto* r = new Regions;
    AddImpulseChannelRegions(*r);
    return r;
  }();
  // The state as this input finds it: the targets run before may have changed it.
  regions->TakeBaseline();
  return *regions;
}

void QueueTxtImpulseDialog(const std::string& input, const std::string& reference,
                           const std::string& bin) {
  // Captures copies of the texts, so the action does not depend on the caller's strings.
  plat::QueueDialogAction([=](plat::Hwnd d) {
    plat::TypeText(d, kTxtIrInputEdit, input);
    plat::TypeText(d, kTxtIrReferenceEdit, reference);
    plat::TypeText(d, kTxtIrBinEdit, bin);
    plat::PressButton(d, kTxtIrImportButton);
  });
}

std::string ShownNumberFault(const char* what, const char* format, double value,
                             const char* text) {
  char whole[512];
  std::snprintf(whole, sizeof whole, format, value);
  // Ten characters and the ending zero fill an 11-byte text field; a longer number cannot be held
  // whole.
  if (std::strlen(whole) > 10)
    return std::string(what) + " " + whole + " taken as \"" + text + "\"";
  if (std::strcmp(whole, text) != 0)
    return std::string(what) + " " + whole + " shown as \"" + text + "\"";
  // Catches a format too coarse for the value: 0.001 under "%.2f" is shown as "0.00", which
  // matches the text but reads back as 0.
  if (value != 0.0 && std::atof(text) == 0.0)
    return std::string(what) + " " + std::to_string(value) + " reads back as 0";
  return {};
}

std::string NonFiniteInChannels() {
  std::string problem = NonFiniteIn("In", ImpulseInChannel, kClearedValues);
  if (problem.empty()) problem = NonFiniteIn("Ref", ImpulseRefChannel, kClearedValues);
  return problem;
}

std::string RunTextImpulseImport(const uint8_t* data, size_t size,
                                 bool (*import)(const char* path)) {
  StartProgramStores();
  Regions* regions = &ImpulseChannelRegions();
  InputCursor in(data, size);
  // The three texts come first, in this order, and the rest is the file; reordering these calls
  // changes the meaning of stored inputs.
  const std::string input = in.Text(16);
  const std::string reference = in.Text(16);
  const std::string bin = in.Text(16);
  const std::span<const uint8_t> file = in.Rest();
  const std::string path = WriteWorkFile("impulse.txt", file);
  // Kept by hand because the regions cover the channels only.
  const TxtImpulseImportRecord saved = TxtImpulseImportValues;
  plat::ClearMessageBoxRecord();
  QueueTxtImpulseDialog(input, reference, bin);
  std::string problem;
  if (!import(path.c_str())) {
    if (const char* changed = regions->FirstChanged())
      problem = std::string("a refused text impulse changed the ") + changed;
  } else {
    problem = NonFiniteInChannels();
  }
  TxtImpulseImportValues = saved;
  regions->RestoreBaseline();
  plat::ClearMessageBoxRecord();
  return problem;
}

}  // namespace kv::fuzz
