// The zoom super-component tables. The generator inputs are borrowed per element as for the
// main-grid tables; only the destination, the frequency list and the refusal text differ, and
// an imported target is resampled from the main grid.
#include "crossover/solver/zoom_super_elements.h"

#include "store/cad_store.h"
#include "crossover/solver/reference_network.h"
#include "crossover/solver/super_elements.h"
#include "crossover/solver/zoom_grid.h"
#include "platform/msgbox.h"
#include "shell/frame.h"
#include "shell/program_messages.h"

namespace kv {

namespace {

// The element's main-grid table T resampled onto the zoom list, linear in the zoom index
// between neighbouring main-grid points; zoom points outside the main grid keep their values.
void ResampleSavedTarget(const CadValueRecord& source, CadValueRecord& row) {
  int32_t k = 0;
  while (k < kGridPoints && ZoomFrequencyGrid[k] < FrequencyGrid[0]) k++;
  for (int32_t j = 0; j + 1 < kGridPoints; j++) {
    int32_t l = k;
    while (l < kGridPoints && ZoomFrequencyGrid[l] < FrequencyGrid[j + 1]) l++;
    const float c = static_cast<float>(l - k);
    for (int32_t z = k; z < l; z++) {
      const float t = static_cast<float>(z - k);
      row.transfer_real[z] =
          source.transfer_real[j] + t * (source.transfer_real[j + 1] - source.transfer_real[j]) / c;
      row.transfer_imag[z] =
          source.transfer_imag[j] + t * (source.transfer_imag[j + 1] - source.transfer_imag[j]) / c;
    }
    k = l;
  }
}

// Builds row e; 0, or 1 after the refusal.
int32_t PrepareZoomSuperComponent(int32_t e) {
  const ReferenceFilterSettingsRecord saved_settings = ReferenceFilterSettings;
  const FilterDesignInputsRecord saved_inputs = FilterDesignInputs;
  const int32_t alignment = LoadSuperComponentInputs(CadValueRecords[e]->parameters);
  CadValueRecord& row = *ZoomSuperElementTables[e];
  int32_t result = 0;
  if (SuperAlignmentRefused(alignment)) {
    ShowProgramMessage(FrameWindow, kZoomSuperOptionRefused, plat::MbIcon::Question);
    result = 1;
  } else if (alignment == kSuperSavedTarget) {
    ResampleSavedTarget(*CadValueRecords[e], row);
  } else if (alignment == kSuperDelayElement) {
    for (int32_t i = 0; i < kGridPoints; i++) {
      row.transfer_real[i] = 1.0f;
      row.transfer_imag[i] = 0.0f;
    }
  } else if (SuperComponentGeneratorOf(alignment) != nullptr) {
    // A generator that refuses has shown why; the row keeps what it held.
    if (SuperComponentGeneratorOf(alignment)() == 0) SolveZoomSuperElement(e);
  }
  ReferenceFilterSettings = saved_settings;
  FilterDesignInputs = saved_inputs;
  return result;
}

}  // namespace

int32_t PrecomputeZoomSuperElements() {
  if (CadElements == nullptr) return 0;
  UpdateZoomFrequencyGrid();
  for (int32_t e = 0; e < kCadMaxElements && CadElements[e]->type >= 1; e++)
    if (CadElements[e]->type == kCadSuperComponent && PrepareZoomSuperComponent(e) != 0) return 1;
  return 0;
}

int32_t SolveZoomSuperElement(int32_t element) {
  if (element < 0 || element >= kCadMaxElements) return 0;
  SolveReferenceNetworkInto(*ZoomSuperElementTables[element], ZoomFrequencyGrid);
  return 0;
}

}  // namespace kv
