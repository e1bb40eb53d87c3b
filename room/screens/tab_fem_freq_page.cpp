#include "room/screens/tab_fem_freq_page.h"

#include <string>

#include "platform/controls.h"
#include "records/record_text.h"
#include "records/room_store.h"
#include "resources/dialog_fem_pages.h"
#include "room/fem/fem_assembly.h"
#include "room/fem/fem_layer_maps.h"
#include "room/fem/fem_room_solves.h"
#include "room/fem/room_sweep.h"
#include "room/fem/room_value_texts.h"
#include "room/screens/tab_fem_page_common.h"
#include "shell/frame.h"
#include "shell/window_blocks.h"

namespace kv {
namespace {

constexpr int32_t kFemFreqChars = 8;

// The last frequency text the edit held that passed its check.
std::string g_acceptedFrequency;

std::string FrequencyCheck(const std::string& text) {
  return PressureFrequencyTextFault(text);
}

// The frequency edit left, or its value about to be used: a refused text gives way to the last
// accepted one, with the refusal shown. True when refused.
bool RefuseFrequencyEdit(plat::Hwnd dialog) {
  const std::string problem = RefuseRoomCheckedEdit(
      dialog, kFemFreqEditId, kFemFreqChars, "Pressure Frequency", FrequencyCheck,
      g_acceptedFrequency);
  if (problem.empty()) return false;
  ShowFemMessage(FemMessageOwner::SolidModel, kRoomPageCaption, problem.c_str());
  return true;
}

// The layer edit left, or read before "Show", holding a text longer than a layer's: the
// refusal, the record's text back in the edit. True when refused.
bool RefusePressureLayerEdit(plat::Hwnd dialog) {
  FemModelRecord& f = *FemModel;
  return RefuseFemLayerEdit(dialog, kFemFreqLayerEditId, "Pressure Layer", f.pressureLayerText,
                            sizeof f.pressureLayerText);
}

void FemFreqEditLeft(plat::Hwnd dialog, int32_t id) {
  if (id == kFemFreqEditId) RefuseFrequencyEdit(dialog);
  if (id == kFemFreqLayerEditId) RefusePressureLayerEdit(dialog);
}

void FemFreqInitialise(plat::Hwnd dialog) {
  if (FemModel == nullptr) return;
  const FemModelRecord& f = *FemModel;
  g_acceptedFrequency = std::string(FieldText(f.pressureFrequencyText));
  plat::SetDlgItemText(dialog, kFemFreqEditId, g_acceptedFrequency);
  ResetRoomLayerEdit(dialog, kFemFreqLayerEditId);
  plat::SetDlgItemText(dialog, kFemFreqLayerEditId, std::string(FieldText(f.pressureLayerText)));
  ShowFemEnhancedFlag(dialog);
}

void FemFreqCommand(plat::Hwnd dialog, int32_t id) {
  FemModelRecord& f = *FemModel;
  switch (id) {
    case kFemFreqEditId:
      if (TakeRoomCheckedEdit(dialog, id, kFemFreqChars, FrequencyCheck, g_acceptedFrequency))
        CopyFieldText(f.pressureFrequencyText, g_acceptedFrequency);
      return;
    case kFemFreqCalculateId:
      if (!RefuseFrequencyEdit(dialog)) CalculateFemPressure();
      return;
    case kFemFreqLayerEditId:
      TakeRoomLayerEdit(dialog, id, f.pressureLayerText, sizeof f.pressureLayerText);
      return;
    case kFemFreqLayerShowId:
      if (RefusePressureLayerEdit(dialog)) return;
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
                        [](plat::Hwnd page, int32_t id, uint32_t) { FemFreqCommand(page, id); },
                        FemFreqEditLeft);
}

}  // namespace kv
