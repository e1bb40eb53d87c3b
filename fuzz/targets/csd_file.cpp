// The decay comparison file "CSD_Comparison.csd" as the decay page reads it. Byte 0 even: a
// file of exactly 227,148 bytes, zeros with the input's edits; odd: the raw rest as the whole
// file. A refused file must leave the comparison block as it was; an accepted one must land
// in it byte for byte.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "measurement/processing/csd_decay.h"

KV_FUZZ_TARGET(csd_file) {
  using namespace kv;
  const fuzz::ImageInput in = fuzz::SplitImageInput(data, size);
  const std::vector<uint8_t> base(kCsdComparisonSize, 0);
  const std::vector<uint8_t> file =
      in.raw ? fuzz::FileOfInput(in, base) : fuzz::FileOfInput(in, base, kCsdComparisonSize);
  const std::string path = fuzz::WriteWorkFile(kCsdFileName, file.data(), file.size());
  std::vector<uint8_t> block(kCsdComparisonSize, 0xA5);
  const bool accepted = LoadCsdFile(path.c_str(), block.data());
  if (file.size() != size_t(kCsdComparisonSize)) {
    if (accepted) return "a file of " + std::to_string(file.size()) + " bytes was accepted";
    for (uint8_t b : block)
      if (b != 0xA5) return std::string("a refused file changed the block");
    return std::string();
  }
  if (!accepted) return std::string("a whole file was refused");
  if (std::memcmp(block.data(), file.data(), file.size()) != 0)
    return std::string("the block differs from the file");
  return std::string();
}
