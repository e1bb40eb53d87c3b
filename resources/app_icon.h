// The program's icon: one drawing (a loudspeaker sending sound waves) as PNG
// images at 64 and 32 pixels, embedded at build time from the files
// kelvanora_icon_64.png and kelvanora_icon_32.png beside this header.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// Largest first; for plat::SetAppIcon.
std::span<const std::span<const uint8_t>> AppIconImages();

}  // namespace kv
