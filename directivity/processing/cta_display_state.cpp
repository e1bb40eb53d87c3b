/*
 * Hands out writable references into the first project slot's record, or into static spares while
 * that slot is empty, so callers need no null check. The slot is looked up at every call, and
 * nothing here copies spare values into a record that appears later.
 */
#include "directivity/processing/cta_display_state.h"

#include "records/project_record.h"
#include "store/global_store.h"

namespace kv {

namespace {

int32_t g_spareWords[3] = {0, 0, 0};
char g_spareText[kCtaPolarFrequencyTextSize] = {};

ProjectRecord* FirstProject() {
  return ProjectSlotRecords[0] != nullptr
             ? reinterpret_cast<ProjectRecord*>(ProjectSlotRecords[0]->bytes)
             : nullptr;
}

int32_t& Word(int32_t index) {
  ProjectRecord* p = FirstProject();
  return p != nullptr ? p->turntable.state_words[index] : g_spareWords[index];
}

}  // namespace

int32_t& CtaDisplaySelection() { return Word(0); }
int32_t& CtaMapStyle() { return Word(1); }
int32_t& TurntableHandMode() { return Word(2); }

char* CtaPolarFrequencyText() {
  ProjectRecord* p = FirstProject();
  return p != nullptr ? p->polar_reference_text : g_spareText;
}

}  // namespace kv
