// File choosers for opening and saving. Filters are pairs of a text and a
// pattern list ("Driver Files (*.WFR)", "*.WFR"; several patterns separated by
// ';'); patterns match the name in any letter case. Tests queue the answers and
// read back what was asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

struct FileFilter {
  std::string text;
  std::string pattern;
};

struct FileRequest {
  Hwnd owner = nullptr;
  std::string title;  // empty: "Open" / "Save As"
  std::vector<FileFilter> filters;
  int32_t filterIndex = 0;       // filter shown first (0-based)
  std::string defaultExtension;  // without the dot; added to a saved name that has none
  std::string initialName;       // a name or a full path
  std::string initialDirectory;  // empty: the folder of initialName, else the current one
  bool overwritePrompt = true;   // save: ask before replacing a file
  bool mustExist = true;         // open: only existing files
};

struct FileChoice {
  std::string path;         // full path
  int32_t filterIndex = 0;  // filter in force when chosen
};

// Empty when the user cancelled (or when asked inside a paint or off the
// user-interface thread).
std::optional<FileChoice> ChooseOpenFile(const FileRequest& request);
std::optional<FileChoice> ChooseSaveFile(const FileRequest& request);

// ---- For tests ----------------------------------------------------------------
// The next chooser answers this path, or cancels with std::nullopt. Without a
// queued answer in test mode, the chooser cancels. A saved path gets the
// default extension as the real chooser adds it.
void QueueFileAnswer(std::optional<std::string> path);
struct AskedFileDialog {
  bool save = false;
  FileRequest request;
  std::optional<std::string> answer;
};
const std::vector<AskedFileDialog>& AskedFileDialogs();
void ClearFileDialogRecord();

}  // namespace plat
