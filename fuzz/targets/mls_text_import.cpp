// The text impulse import of the MLS page ("Use Saved Buffer" with a ".txt" file): the file's
// numbers, "ImportTXTIRBox" with the typed factors, the channels. A refused or cancelled import
// leaves the channels as they were; an accepted one leaves only finite values in them.
#include "fuzz/measurement_session.h"
#include "measurement/processing/mls_import.h"

KV_FUZZ_TARGET(mls_text_import) {
  return kv::fuzz::RunTextImpulseImport(
      data, size, [](const char* path) { return kv::ImportMlsText(nullptr, path); });
}
