#pragma once
// Whole-file text input and output of the procedure library. Neither shows a message.
#include <string>
#include <string_view>

namespace kelt {

// The whole content of the file as raw bytes; "" when it is missing or cannot be read.
std::string memoread(const std::string& file);
// Creates the file anew (replacing one of that name) holding the text; the bytes written, 0
// when the file cannot be created. A write that fails half way leaves no part-written file.
long memowrit(const std::string& file, std::string_view text);

}  // namespace kelt
