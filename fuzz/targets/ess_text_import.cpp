// The text impulse import of the sweep page ("Use Saved Buffer" with a ".txt" file): the
// file's numbers, "ImportTXTIRBox" with the typed factors, the channels. A refused or
// cancelled import leaves the channels as they were; an accepted one leaves only finite
// values in them.
#include "fuzz/measurement_session.h"
#include "measurement/processing/ess_deconvolution.h"
#include "measurement/processing/ess_run.h"

KV_FUZZ_TARGET(ess_text_import) {
  static const bool blocks = [] {
    kv::fuzz::StartProgramStores();
    return kv::AllocateEssWorkBlocks();
  }();
  if (!blocks) return std::string("the sweep page's work blocks could not be allocated");
  return kv::fuzz::RunTextImpulseImport(
      data, size, [](const char* path) { return kv::ImportEssTextImpulse(nullptr, path); });
}
