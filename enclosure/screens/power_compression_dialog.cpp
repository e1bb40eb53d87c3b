// The power compression analyser. Its thermal model is the simulation's own (HeatVoiceCoil),
// with the same power per driver, so both heat the same coil: the dialog asks it for BL > 0
// instead of Rvc > 0, and adds what only the dialog shows: PC(tot), SPL(max) and the
// configuration increment of the levels.
#include "enclosure/screens/power_compression_dialog.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "records/record_text.h"
#include "enclosure/screens/calculator_pictures.h"
#include "enclosure/solver/enclosure_driver_fields.h"
#include "enclosure/solver/voice_coil_models.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "resources/dialog_motor_tools.h"
#include "shell/frame.h"
#include "shell/print_capture.h"
#include "shell/screen_copy.h"
#include "store/global_store.h"

namespace kv {

namespace {

// Runs a modal dialog whose working data lives in the current driver record rather than in the
// dialog. Opening it copies the record's texts into the edits, and the command handler writes them
// back, some while they are typed and the rest on calculation or on closing. The calculation
// stores every edit first, since the thermal model and the formulas after it read the record and
// not the controls. Its results go the other way only, into the dialog's controls, and are not
// written to the record here.
struct EditText {
  int32_t id;
  int32_t offset;
};
// Drives both the filling of the edits on opening and their storing on closing. Calculate names
// its fields itself, because Rtot has to be derived between two groups of them.
constexpr EditText kEdits[] = {
    {kThermalRvc, kFieldRvc}, {kThermalRmt, kFieldRmt},   {kThermalRtot, kFieldRtot},
    {kThermalPin, kFieldPin}, {kThermalKtmp, kFieldKtmp}, {kThermalZmin, kFieldZmin},
    {kThermalRgen, kFieldRg},
};

// The key must equal the name's character at index 2, as 'n' in "Alnico 5", because the stored
// name is recognised by that character alone. A new entry therefore needs a third character of its
// own.
struct Magnet {
  const char* name;
  char key;  // the third character that selects the entry
};
constexpr Magnet kMagnets[] = {
    {"Alnico 5", 'n'}, {"Ceramic 5", 'r'}, {"Crumax 355", 'u'}, {"Default", 'f'}};

constexpr ThermalModelOptions kDialogModel{true, true};

// Vin is sqrt(Zmin * Pin), so 8 and 50 show 20.000. It is shown as 0 unless both are positive.
// Both come from the record, so an edit must be stored before this is called.
void ShowVin(plat::Hwnd dialog, const char* unit) {
  const double zmin = RecordValue(kFieldZmin);
  const double pin = RecordValue(kFieldPin);
  const double vin = zmin > 0.0 && pin > 0.0 ? std::sqrt(zmin * pin) : 0.0;
  char text[96];
  std::snprintf(text, sizeof text, "[W],  Vin = %0.3f %s", vin, unit);
  plat::SetDlgItemText(dialog, kThermalVin, text);
}

void OnInitPowerCompressionDialog(plat::Hwnd dialog) {
  ResetCalculatorAreaCopy();
  for (const EditText& e : kEdits) ShowText(dialog, e.id, e.offset);
  ShowVin(dialog, "Volt");
  for (const Magnet& m : kMagnets) plat::ListAddString(dialog, kThermalMagnet, m.name);
  // The rows have to be in the list before one can be selected. A stored name that matches none of
  // the keys selects no row here.
  const char third = RecordText(kFieldMagnetType)[2];
  for (int32_t i = 0; i < int32_t(std::size(kMagnets)); ++i)
    if (third == kMagnets[i].key) plat::ListSetCurSel(dialog, kThermalMagnet, i);
  plat::SetFocus(plat::GetDlgItem(dialog, kThermalRvc));
}

// The row is used as an index into kMagnets, so the list must keep the table's order. A row
// outside the table leaves the stored magnet as it was.
void StoreMagnet(plat::Hwnd dialog) {
  const int32_t row = plat::ListGetCaretIndex(dialog, kThermalMagnet);
  if (row < 0 || row >= int32_t(std::size(kMagnets))) return;
  CopyFieldText(RecordText(kFieldMagnetType), kMagnetTypeBytes, kMagnets[row].name);
}

// Every edit is stored before the run; the first one its range refuses is said, put back, and
// nothing is calculated. Rtot is Rvc + Rmt whenever both are given.
void Calculate(plat::Hwnd dialog) {
  for (const int32_t id : {kThermalRgen, kThermalRvc, kThermalRmt})
    if (!StoreEditOrRefuse(dialog, id, id == kThermalRgen ? kFieldRg
                                       : id == kThermalRvc ? kFieldRvc
                                                           : kFieldRmt))
      return;
  const double rvc = RecordValue(kFieldRvc);
  const double rmt = RecordValue(kFieldRmt);
  if (rvc > 0.0 && rmt > 0.0) {
    // The sum goes into the edit, not straight into the record, so that the store below checks it
    // against Rtot's range like typed text; 6.2 and 3.5 give "9.70". If either part is not
    // positive, the typed Rtot stands.
    plat::SetDlgItemText(dialog, kThermalRtot, DerivedValueText("%.2f", rvc + rmt));
  }
  if (!StoreEditOrRefuse(dialog, kThermalRtot, kFieldRtot) ||
      !StoreEditOrRefuse(dialog, kThermalPin, kFieldPin) ||
      !StoreEditOrRefuse(dialog, kThermalKtmp, kFieldKtmp) ||
      !StoreEditOrRefuse(dialog, kThermalZmin, kFieldZmin))
    return;

  VoiceCoilHeat h;
  if (HeatVoiceCoil(*CurrentDriverRecord, kDialogModel, h) != 0) {
    plat::MessageBox(dialog, "Data Error", kFrameMessageTitle, plat::MbIcon::Warning,
                     plat::MbButtons::Ok);
    return;
  }
  const double k = RecordValue(kFieldKtmp);
  const double rtot = RecordValue(kFieldRtot);
  const double e = RecordValue(kFieldEfficiency);
  const int32_t configuration = DriverInt(*CurrentDriverRecord, kFieldConfiguration);
  // Added to the two levels only; the power compression does not depend on the configuration.
  const double increment = configuration == 1 || configuration == 3 ? 6.0
                           : configuration == 2                     ? 3.0
                                                                    : 0.0;
  const double t1 = h.coilRise;
  const double flux = h.flux;
  // This is 0 dB when the coil rise equals heat * power * Rtot and the flux factor is 1. A rise
  // twice that product gives -3.01 dB, and a flux factor of 0.95 takes off another 0.45 dB.
  const double pcTotal = 10.0 * std::log10(h.heat * h.power * rtot / t1) + 20.0 * std::log10(flux);
  // Pin does not enter here. With Rtot 5 and Ktmp 0.004 the first term is 10 log10(50) = 16.99 dB,
  // so an efficiency figure of 90 and an increment of 6 give 112.99.
  const double splMax = 10.0 * std::log10(1.0 / (rtot * k)) + e + increment;
  const std::pair<int32_t, double> results[] = {{kThermalQeHot, h.hot.qesHot},
                                                {kThermalPcTotal, pcTotal},
                                                {kThermalSplPin, h.hot.levelDb + increment},
                                                {kThermalSplMax, splMax},
                                                {kThermalCoilRise, t1},
                                                {kThermalMagnetRise, h.magnetRise},
                                                {kThermalReHot, h.hot.reHot},
                                                {kThermalBlHot, h.hot.blHot}};
  for (const auto& [id, value] : results) plat::SetDlgItemText(dialog, id, CutValue(value, 6));
}

// Pin, Zmin and Rgen are stored as typed while their ranges accept them; leaving one with a
// text its range refuses says so and puts the last accepted text back.
void StoreTyped(plat::Hwnd dialog, int32_t id, int32_t offset, uint32_t code) {
  if (code == plat::Notification::KillFocus)
    StoreEditOrRefuse(dialog, id, offset);
  else
    StoreEdit(dialog, id, offset);
}

void OnCommandPowerCompressionDialog(plat::Hwnd dialog, int32_t id, uint32_t code) {
  switch (id) {
    case kThermalPin:
    case kThermalZmin:
      StoreTyped(dialog, id, id == kThermalPin ? kFieldPin : kFieldZmin, code);
      // Must follow the store, as Vin is computed from the record.
      ShowVin(dialog, "[V]");
      return;
    case kThermalRgen:
      StoreTyped(dialog, id, kFieldRg, code);
      return;
    case kThermalMagnet:
      StoreMagnet(dialog);
      return;
    case kThermalCalculate:
      Calculate(dialog);
      return;
    case kThermalPrint:
      if (FrameWindow != nullptr) PrintWindowCapture(FrameWindow, dialog);
      return;
    case kThermalCopy:
      SelectedAreaArmed = 1;
      return;
    case kThermalCancel:
    case plat::kIdCancel:
      // Closing keeps the edits instead of discarding them, and uses the store without the refusal
      // message. The magnet needs no store here because its list stores it on each of its
      // notifications.
      for (const EditText& e : kEdits) StoreEdit(dialog, e.id, e.offset);
      plat::EndDialog(dialog, plat::kIdCancel);
      return;
    // Edits of Rvc, Rmt, Rtot and Ktmp end here, so their text reaches the record only on
    // calculation or on closing.
    default:
      return;
  }
}

}  // namespace

int32_t ShowTemperatureData(plat::Hwnd owner) {
  plat::DialogBox(TemperatureDataTemplate(), owner, TemperatureData);
  return 0;
}

plat::LResult TemperatureData(plat::Hwnd dialog, plat::Message message, plat::WParam wParam,
                              plat::LParam lParam) {
  // Comes before the switch, so a message the area copy takes never reaches the handling below,
  // the right button's screen copy included.
  if (TrackCalculatorAreaCopy(dialog, message, lParam)) return 1;
  switch (message) {
    case plat::Msg::InitDialog:
      OnInitPowerCompressionDialog(dialog);
      return 1;
    case plat::Msg::RButtonDown:
      CopyScreenToClipboard(FrameWindow);
      return 1;
    case plat::Msg::Command:
      OnCommandPowerCompressionDialog(dialog, int32_t(plat::LowWord(wParam)),
                                      plat::HighWord(wParam));
      return 1;
    default:
      return 0;
  }
}

}  // namespace kv
