// Installs the program's tables and steps into the shell beneath it. Called
// first by RegisterWindowClasses; calling it again changes nothing.
#pragma once

namespace kv {

void InstallProgramHooks();

}  // namespace kv
