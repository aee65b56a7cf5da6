// Typed text from UTF-8 to code page 437.
#pragma once

#include <string>
#include <string_view>

namespace gz {

// Each character that has a code page 437 form becomes that byte; the others
// are dropped, and so are control characters.
std::string to_cp437(std::string_view utf8);

}  // namespace gz
