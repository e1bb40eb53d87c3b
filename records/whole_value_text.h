// The one check of a text whose range takes whole numbers only (counts, indexes, factors).
#pragma once

#include <string>

namespace kv {

// As ValueTextFault (records/record_text.h), and a number inside the range that is not whole
// gets the same message, the text named as it stands: "Transitions 2.5 Out Of Range (0-20)".
// `whole` false is ValueTextFault itself, so a table of ranges of both kinds has one call.
std::string WholeValueTextFault(const char* name, const char* text, double low, double high,
                                const char* unit, bool whole = true, double* value = nullptr);

}  // namespace kv
