// The libFuzzer entry of a fuzz program: the stores start once, then every input goes
// through the one target linked in; a problem it reports ends the run as a crash, so that
// libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/harness.h"
#include "platform/dialog.h"

namespace {

// libFuzzer ends a run with exit(). The toolkit's application object, a static of the
// platform layer, cannot be destroyed that late (the toolkit's own statics are gone by
// then), so the process ends here with libFuzzer's status, once the output is flushed.
void EndWithoutStaticDestructors(int status, void*) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::on_exit(EndWithoutStaticDestructors, nullptr);
  kv::fuzz::StartProgramStores();
  if (kv::fuzz::Targets().size() != 1) {
    std::fprintf(stderr, "fuzz: a fuzz program links exactly one target\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const kv::fuzz::Target& target = kv::fuzz::Targets().front();
  const std::string problem = target.run(data, size);
  plat::DropQueuedDialogActions();  // queued for a dialog the input's refusal never opened
  if (!problem.empty()) {
    std::fprintf(stderr, "fuzz %s: %s\n", target.name, problem.c_str());
    std::abort();
  }
  return 0;
}
