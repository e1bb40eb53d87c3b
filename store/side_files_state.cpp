// Start-up values of the measurement screens' working values used by the file routines.
#include "store/side_files_state.h"

#include "records/record_text.h"

namespace kv {

int32_t MeasurementTimeWindowType = 0;
int32_t SampleRateIndex = 0;
int32_t SmoothingIndex = 0;
int32_t MeasurementPageKind = 0;
char MlsPageFileName[kPageFileNameSize] = "";
char EssPageFileName[kPageFileNameSize] = "";
int32_t TurntableStrideFlag = 0;
char TurntableAddDbText[kTurntableAddDbTextSize] = "00.0";
int32_t TurntableUseForCad = 1;
WaveletSettingsValues WaveletSettings = {"20.0", "2.0", "0.0", "1.0", "1.0", 0, 0,
                                         0,      0,     0,     0,     0,     0};
TxtImpulseImportRecord TxtImpulseImportValues = {1.0f, 1.0f, 0, 0, 0};
DirectivityExportChoiceValues DirectivityExportChoice = {0, 0};
ClioImportChoiceValues ClioImportChoice = {0, 1};

void ResetSideFileWorkingValues() {
  MeasurementTimeWindowType = 0;
  SampleRateIndex = 0;
  SmoothingIndex = 0;
  MeasurementPageKind = 0;
  MlsPageFileName[0] = '\0';
  EssPageFileName[0] = '\0';
  TurntableStrideFlag = 0;
  CopyFieldText(TurntableAddDbText, "00.0");
  TurntableUseForCad = 1;
  WaveletSettings = {"20.0", "2.0", "0.0", "1.0", "1.0", 0, 0, 0, 0, 0, 0, 0, 0};
  TxtImpulseImportValues = {1.0f, 1.0f, 0, 0, 0};
  DirectivityExportChoice = {0, 0};
  ClioImportChoice = {0, 1};
}

}  // namespace kv
