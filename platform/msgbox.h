// Message boxes and the beep. A box asked for inside a paint or from another
// thread is never shown there: it is queued and shown from the message loop
// afterwards, and the call returns 0. Tests queue the answers in advance and
// read back every box shown, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

enum class MbIcon : uint8_t { None, Warning, Information, Question, Error };
enum class MbButtons : uint8_t { Ok, OkCancel, YesNo, YesNoCancel };

// The pressed button.
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerCancel = 2;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

// Shows the box (modal to its owner's window) and returns the pressed button.
// The first button is the default; closing the box answers Cancel, or the only
// button (OK) or No for Yes/No.
int32_t MessageBox(Hwnd owner, const std::string& text, const std::string& title,
                   MbIcon icon = MbIcon::None, MbButtons buttons = MbButtons::Ok);

enum class BeepKind : uint8_t { Default, Exclamation, Question, Error };
void Beep(BeepKind kind = BeepKind::Default);

// ---- For tests ----------------------------------------------------------------
struct ShownMessageBox {
  std::string text;
  std::string title;
  MbIcon icon = MbIcon::None;
  MbButtons buttons = MbButtons::Ok;
  int32_t answer = 0;
  bool deferred = false;  // asked inside a paint or off the interface thread
  Hwnd owner = nullptr;   // the window the box was shown over
};
// The next box shown (in test mode) answers this; with none queued, the default
// button is taken.
void QueueMessageBoxAnswer(int32_t answer);
const std::vector<ShownMessageBox>& ShownMessageBoxes();
// The texts of the boxes shown, in order.
std::vector<std::string> ShownMessageTexts();
void ClearMessageBoxRecord();  // also drops queued answers
int32_t BeepCount();

}  // namespace plat
