#include "system/screens/system_optimizer_plot.h"

namespace kv {

int32_t DrawSystemOptimizerCurves(plat::Dc&) {
  return 0;
}

}  // namespace kv
