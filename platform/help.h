// Help files and documents opened with the desktop's default viewer. The caller
// checks that the file exists first and gives its own warning when it does not.
#pragma once

#include <string>
#include <vector>

namespace plat {

bool HelpFileExists(const std::string& path);

// Hands an existing file to the desktop's viewer. False when the file is
// missing or no viewer accepted it. In test mode nothing is launched: the path
// is recorded and true returned for an existing file.
bool OpenWithViewer(const std::string& path);

// For tests: the paths handed to the viewer, in order.
const std::vector<std::string>& OpenedDocuments();
void ClearOpenedDocuments();

}  // namespace plat
