// The number operations: integer part, reading a number (rounding is inline in the console header).
#include <cctype>
#include <cmath>
#include <string>

#include "console/console.hpp"

namespace gz {

namespace {
// Reads a number by copying the numeric start of a text into a string of its own and giving only
// that to strtod, so forms such as "inf" or hex never reach it. Whatever follows the number is
// ignored, and text without a digit gives 0.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
}  // namespace

double integer_part(double x) { return std::floor(x); }

double numeric_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    std::string number;
    auto take = [&](auto pred) {
        while (i < text.size() && pred(text[i])) number += text[i++];
    };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    take(digit);
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        take(digit);
    }
    const bool has_digits = number.find_first_of("0123456789") != std::string::npos;
    if (!has_digits) return 0;
    // strtod knows no D exponent, so the letter is rewritten: "1D3" becomes "1e3", 1000.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        const std::size_t digits_at = j;
        while (j < text.size() && digit(text[j])) exponent += text[j++];
        // An exponent without digits is left out, so "5e+" reads as 5.
        if (j > digits_at) number += exponent.substr(0, 6);
    }
    const double v = std::strtod(number.c_str(), nullptr);
    // Overflow gives infinity in strtod, so "1e999" ends as 0.
    return std::isfinite(v) ? v : 0;
}

}  // namespace gz
