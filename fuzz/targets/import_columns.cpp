// The IMP, LMS/LAUD and CLIO/MLSSA converters through their dialogs. Input: a byte choosing
// the converter (value % 3) and the button (value / 3 % 3: "Amplitude", "Impedance", the
// Thiele-Small import), the include bits of columns 1..5, the typed "Erase Lines", "Total
// Number of Columns", efficiency, delay and scale texts (each a length byte and its bytes),
// then the file.
#include "data/import_converters.h"
#include "fuzz/import_session.h"
#include "resources/dialog_import_column.h"

KV_FUZZ_TARGET(import_columns) {
  using namespace kv;
  using namespace kv::fuzz;
  InputCursor in(data, size);
  const uint8_t choice = in.Byte();
  ImportSession s;
  const int32_t converter = choice % 3;
  const int32_t button = choice / 3 % 3;
  s.open = converter == 0   ? OpenImpImportDialog
           : converter == 1 ? OpenLmsImportDialog
                            : OpenClioImportDialog;
  s.button = button == 0      ? kImportAmplitudeButton
             : button == 1    ? kImportImpedanceButton
             : converter == 2 ? kImportClioThieleSmallButton
                              : kImportLmsThieleSmallButton;
  s.include_bits = in.Byte();
  s.erase_lines = in.Text(8);
  s.total_columns = in.Text(8);
  s.efficiency = in.Text(12);
  s.delay = in.Text(12);
  s.scale = in.Text(12);
  s.file_name = "import.txt";
  s.file = in.Rest();
  return RunImportSession(s);
}
