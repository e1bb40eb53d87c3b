// The DAAS converter through its dialog: a byte choosing the button (SPL magnitude and
// phase, impedance magnitude and phase, the Thiele-Small import), the typed efficiency,
// delay and scale texts (a length byte and its bytes each), then the file.
#include "data/import_converters.h"
#include "fuzz/import_session.h"
#include "resources/dialog_import_column.h"

KV_FUZZ_TARGET(import_daas) {
  using namespace kv;
  using namespace kv::fuzz;
  static constexpr int32_t kButtons[] = {kImportAmplitudeButton, kImportDaasSplPhaseButton,
                                         kImportImpedanceButton, kImportDaasImpedancePhaseButton,
                                         kImportDaasThieleSmallButton};
  InputCursor in(data, size);
  ImportSession s;
  s.open = OpenDaasImportDialog;
  s.button = kButtons[in.Byte() % 5];
  s.efficiency = in.Text(12);
  s.delay = in.Text(12);
  s.scale = in.Text(12);
  s.file_name = "import.amp";
  s.file = in.Rest();
  return RunImportSession(s);
}
