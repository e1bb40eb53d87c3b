// The Thiele-Small imports by keys (LMS, CLIO) and by position (DAAS) through their
// converter dialogs: a byte choosing the converter (value % 3: LMS, CLIO, DAAS), then the
// file. Only the parameter texts the keys name may change, each within its field.
#include "data/import_converters.h"
#include "fuzz/import_session.h"
#include "resources/dialog_import_column.h"

KV_FUZZ_TARGET(thiele_small_keys) {
  using namespace kv;
  using namespace kv::fuzz;
  InputCursor in(data, size);
  ImportSession s;
  switch (in.Byte() % 3) {
    case 0:
      s.open = OpenLmsImportDialog;
      s.button = kImportLmsThieleSmallButton;
      break;
    case 1:
      s.open = OpenClioImportDialog;
      s.button = kImportClioThieleSmallButton;
      break;
    default:
      s.open = OpenDaasImportDialog;
      s.button = kImportDaasThieleSmallButton;
      break;
  }
  s.include_bits = 7;
  s.erase_lines = "0";
  s.total_columns = "3";
  s.file_name = "parameters.txt";
  s.file = in.Rest();
  return RunImportSession(s);
}
