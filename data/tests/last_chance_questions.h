// The texts of the last-chance questions the File-menu commands ask, as the user reads them;
// the tests of every command that replaces a driver, a project or a drawing compare with these.
#pragma once

namespace kv::testing {

inline constexpr const char* kLoadDriverQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW DRIVER ?";
inline constexpr const char* kLoadProjectQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW PROJECT ?";
inline constexpr const char* kCreateProjectQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO CREATE NEW PROJECT ?";
inline constexpr const char* kClearAllQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO CLEAR ALL DATA ?";
inline constexpr const char* kLoadCircuitQuestion =
    "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW CIRCUIT ?";

}  // namespace kv::testing
