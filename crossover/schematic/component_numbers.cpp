// The component-number table and the walks over the element list that use it.
#include "crossover/schematic/component_numbers.h"

#include "store/cad_labels.h"
#include "store/cad_store.h"

namespace kv {

int32_t ComponentNumbersOf(int32_t type, const float* p) {
  if (IsAmplifierType(type)) return 1;
  switch (type) {
    case kCadResistorV:
    case kCadResistorH:
    case kCadCapacitorV:
    case kCadCapacitorH:
    case kCadDriver:
    case kCadVariableResistorH:
    case kCadVariableInductorH:
      return 1;
    case kCadSeriesLRV:
    case kCadSeriesLRH:
    case kCadParallelRLH:
    case kCadParallelRLV:
    case kCadSeriesRCV:
    case kCadParallelRCH:
    case kCadSeriesRCH:
    case kCadParallelRCV:
      return 2;
    case kCadSeriesLRCH:
    case kCadSeriesLRCV:
    case kCadParallelRLCH:
    case kCadParallelRLCV:
      return 3;
    case kCadSuperComponent:
      switch (SuperComponentEntriesOf(p[3])) {
        case SuperComponentEntries::None:
          return 0;
        case SuperComponentEntries::GainAndDelay:
          return 2;
        default:
          return 1;
      }
    case kCadFilterModule:
      return FilterModuleNumberCount(p[3]);
    default:
      return 0;
  }
}

int32_t FirstComponentNumber(int32_t element) {
  const int32_t count = CadElementListLength();
  if (element < 0 || element >= count) return -1;
  int32_t n = 0;
  for (int32_t e = 0; e < element; e++)
    n += ComponentNumbersOf(CadElements[e]->type, CadValueRecords[e]->parameters);
  return n;
}

bool LocateComponentNumber(int32_t number, int32_t& element, int32_t& position) {
  const int32_t count = CadElementListLength();
  int32_t n = 0;
  for (int32_t e = 0; e < count && number >= 0; e++) {
    const int32_t numbers =
        ComponentNumbersOf(CadElements[e]->type, CadValueRecords[e]->parameters);
    if (number < n + numbers) {
      element = e;
      position = number - n;
      return true;
    }
    n += numbers;
  }
  return false;
}

}  // namespace kv
