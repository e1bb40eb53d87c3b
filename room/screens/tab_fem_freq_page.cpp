#include "room/screens/tab_fem_freq_page.h"

#include <string>

#include "platform/controls.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/fem_layer_maps.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/room_sweep.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"

namespace kv {
namespace {

constexpr int32_t kFemFreqChars = 8;
constexpr int32_t kFemFreqLayerChars = 7;

void FemFreqInitialise(plat::Hwnd dialog) {
  if (FemModel == nullptr) return;
  const FemModelRecord& f = *FemModel;
  plat::SetDlgItemText(dialog, kFemFreqEditId, std::string(FieldText(f.pressureFrequencyText)));
  plat::SetDlgItemText(dialog, kFemFreqLayerEditId, std::string(FieldText(f.pressureLayerText)));
  ShowFemEnhancedFlag(dialog);
}

void FemFreqCommand(plat::Hwnd dialog, int32_t id) {
  FemModelRecord& f = *FemModel;
  switch (id) {
    case kFemFreqEditId:
      CopyFieldText(f.pressureFrequencyText, RoomPageEditText(dialog, id, kFemFreqChars));
      return;
    case kFemFreqCalculateId:
      CalculateFemPressure();
      return;
    case kFemFreqLayerEditId:
      CopyFieldText(f.pressureLayerText, RoomPageEditText(dialog, id, kFemFreqLayerChars));
      return;
    case kFemFreqLayerShowId:
      CopyFieldText(f.pressureLayerText,
                    RoomPageEditText(dialog, kFemFreqLayerEditId, kFemFreqLayerChars));
      ShowFemPressureLayerMap();
      return;
    case kFemPageClearId:
      ClearFemModelFromPage();
      return;
    default:
      HandleFemPageCommon(dialog, id);
      return;
  }
}

}  // namespace

plat::LResult TAB_FEM_Freq(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                           plat::LParam) {
  return FemPageMessage(dialog, message, wParam, FemFreqInitialise,
                        [](plat::Hwnd page, int32_t id, uint32_t) { FemFreqCommand(page, id); });
}

}  // namespace kv
