// What the DSP screens do with an edit whose whole text is one checked number: a text is stored
// while it is typed only when its check passes; leaving the edit with a refused text shows the
// refusal and puts back the text last accepted, whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"
#include "shell/kept_edit_texts.h"

namespace kv {

// The text last accepted by one checked edit, noted when the screen opens and each time the edit
// is left with a text its check passes.
struct AcceptedEditText {
  int32_t id = 0;
  std::string text;
};

// The entry of edit `id` among `texts`, added (with no text) when it has none.
AcceptedEditText& AcceptedTextOf(std::vector<AcceptedEditText>& texts, int32_t id);

// One notification `code` of a checked edit whose text `fault` judges ("" when it passes):
// - a change with a passing text: true (the caller stores the text or its number);
// - leaving with a passing text: true, and the text noted in `kept`;
// - leaving with a refused text: the refusal in a warning owned by `dialog`, and `kept` put back
//   into the edit (whose change notification stores it again); false;
// - anything else: false.
bool TakeCheckedEdit(plat::Hwnd dialog, int32_t id, uint32_t code, const std::string& fault,
                     AcceptedEditText& kept);

// A driver's delay (`delay`) or link edit on the digital filter and equalizer screens: its
// whole text checked and taken as TakeCheckedEdit does. While the screen writes its own edits
// (`refreshing`), the text is noted as accepted and not taken.
bool TakeDriverDelayOrLink(plat::Hwnd dialog, int32_t id, uint32_t code, bool delay,
                           bool refreshing, AcceptedEditText& kept, double* value);

}  // namespace kv
