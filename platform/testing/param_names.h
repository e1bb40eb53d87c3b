// Readable names for parameterised test cases, so that CTest and the test
// output say "BrokenDriverFiles/OneByteShort" instead of the raw bytes of the
// parameter. Each instantiation passes a name function; this keeps the text
// it builds from to what GoogleTest allows.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace plat::testing {

// Keeps the letters, digits and underscores GoogleTest allows in a name.
inline std::string CaseNameOf(const std::string& text) {
  std::string name;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name += c;
  return name.empty() ? "Unnamed" : name;
}

}  // namespace plat::testing
