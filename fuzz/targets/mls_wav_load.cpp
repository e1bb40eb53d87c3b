// The WAV import of the MLS page as a run from a file takes it: the input's first byte answers
// the left/right question (bit 0 set: No), the rest is the file. A refused file leaves the
// channels as they were; an imported one gives finite values within the 16-bit scale from
// In[50] and the reference pulse at Ref[51].
#include <cmath>
#include <string>

#include "fuzz/measurement_session.h"
#include "measurement/processing/mls_import.h"
#include "platform/msgbox.h"
#include "store/global_store.h"

KV_FUZZ_TARGET(mls_wav_load) {
  using namespace kv;
  using namespace kv::fuzz;
  StartProgramStores();
  Regions* regions = &ImpulseChannelRegions();
  InputCursor in(data, size);
  const uint8_t answers = in.Byte();
  const std::string path = WriteWorkFile("impulse.wav", in.Rest());
  plat::ClearMessageBoxRecord();
  plat::QueueMessageBoxAnswer(plat::kAnswerOk);
  plat::QueueMessageBoxAnswer((answers & 1) != 0 ? plat::kAnswerNo : plat::kAnswerYes);
  std::string problem;
  if (!ImportMlsWav(nullptr, path.c_str())) {
    if (const char* changed = regions->FirstChanged())
      problem = std::string("a refused WAV file changed the ") + changed;
  } else {
    problem = NonFiniteInChannels();
    for (int32_t k = 0; problem.empty() && k < 536000; ++k)
      if (!(std::fabs(ImpulseInChannel[k]) <= 32768.0f))
        problem = "In[" + std::to_string(k) + "] beyond the 16-bit scale";
    if (problem.empty() && ImpulseRefChannel[51] != 32000.0f)
      problem = "no reference pulse at Ref[51]";
  }
  plat::ClearMessageBoxRecord();
  regions->RestoreBaseline();
  return problem;
}
