// Code page 437 and Unicode: typed text in, shown characters out.
#pragma once

#include <string>
#include <string_view>

namespace gz {

// Each character that has a code page 437 form becomes that byte; the others
// are dropped, and so are control characters.
std::string to_cp437(std::string_view utf8);

// The Unicode character a code page 437 code shows: the pictures of the
// control codes (smileys, suits, arrows) below 32, the house at 127.
char32_t unicode_of(unsigned char code);

}  // namespace gz
