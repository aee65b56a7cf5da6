// Decimal text to double, correctly rounded: the page's strtod. The C
// library's also reads hexadecimal, infinities and NaNs, and brings a
// long-double scanner several times the size of this one.
#pragma once

namespace gz {

// Like strtod for decimal numbers (blanks, a sign, digits with perhaps one
// point, perhaps an exponent): the nearest double, ties to even. `end`, when
// not null, is set past what was read, or to `text` when no number begins
// there (and 0 is returned). Out of range: ±HUGE_VAL or 0, with errno ERANGE.
double read_number(const char* text, char** end);

}  // namespace gz
