// The reference network's counts and generator inputs, and the reference generators as they
// stand until the built-in filter library provides them: each says that its option is not
// available and builds nothing, so a super-component of that alignment keeps no stale table.
#include "crossover/reference_network.h"

#include "app/shell/frame.h"
#include "platform/msgbox.h"

namespace kv {

int32_t ReferenceNetworkNodeCount = 0;
int32_t ReferenceNetworkOutputNode = 0;
ReferenceFilterSettingsRecord ReferenceFilterSettings = {0, 0, "4500.0", "450.0"};
FilterDesignInputsRecord FilterDesignInputs = {};

namespace {

int32_t GeneratorNotAvailable() {
  plat::MessageBox(FrameWindow, "Option Not Implemented", "Kelvanora Message",
                   plat::MbIcon::Warning);
  return 1;
}

}  // namespace

int32_t GenerateAllPassReference() { return GeneratorNotAvailable(); }
int32_t GenerateBesselReference() { return GeneratorNotAvailable(); }
int32_t GenerateBullockReference() { return GeneratorNotAvailable(); }
int32_t GenerateButterworthReference() { return GeneratorNotAvailable(); }
int32_t GenerateLinkwitzReference() { return GeneratorNotAvailable(); }
int32_t GenerateButterworthTypeReference() { return GeneratorNotAvailable(); }
int32_t GenerateBesselTypeReference() { return GeneratorNotAvailable(); }
int32_t GenerateButterworthQoReference() { return GeneratorNotAvailable(); }

}  // namespace kv
