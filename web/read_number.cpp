// Decimal to binary by exact decimal arithmetic: the digits are shifted by
// powers of two until they stand in [1/2, 1), then 53 bits are taken and rounded.
#include "web/read_number.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace gz {

namespace {

constexpr int max_digits = 800;  // past these, only whether any digit is nonzero counts
constexpr int max_shift = 60;    // a digit shifted this far still fits in 64 bits with its carry
constexpr int mantissa_bits = 52;
constexpr int exponent_bits = 11;
constexpr int bias = -1023;

// 0.d[0] d[1] ... d[nd-1] times 10^dp, digits as values 0-9.
struct Decimal {
    std::uint8_t d[max_digits];
    int nd = 0;
    int dp = 0;
    bool truncated = false;  // nonzero digits were dropped past max_digits
};

void trim(Decimal& a) {
    while (a.nd > 0 && a.d[a.nd - 1] == 0) --a.nd;
    if (a.nd == 0) a.dp = 0;
}

void shift_right(Decimal& a, int k) {
    int r = 0, w = 0;
    std::uint64_t n = 0;
    for (; (n >> k) == 0; ++r) {
        if (r >= a.nd) {
            if (n == 0) {
                a.nd = 0;
                return;
            }
            while ((n >> k) == 0) {
                n *= 10;
                ++r;
            }
            break;
        }
        n = n * 10 + a.d[r];
    }
    a.dp -= r - 1;
    const std::uint64_t mask = (std::uint64_t{1} << k) - 1;
    for (; r < a.nd; ++r) {
        const std::uint64_t c = a.d[r];
        a.d[w++] = static_cast<std::uint8_t>(n >> k);
        n = (n & mask) * 10 + c;
    }
    while (n > 0) {
        const std::uint64_t digit = n >> k;
        n = (n & mask) * 10;
        if (w < max_digits) a.d[w++] = static_cast<std::uint8_t>(digit);
        else if (digit > 0) a.truncated = true;
    }
    a.nd = w;
    trim(a);
}

void shift_left(Decimal& a, int k) {
    constexpr int room = max_digits + 20;  // 2^60 adds at most 19 digits
    std::uint8_t out[room];
    int w = room;
    std::uint64_t n = 0;
    for (int r = a.nd - 1; r >= 0; --r) {
        n += std::uint64_t{a.d[r]} << k;
        out[--w] = static_cast<std::uint8_t>(n % 10);
        n /= 10;
    }
    for (; n > 0; n /= 10) out[--w] = static_cast<std::uint8_t>(n % 10);
    const int count = room - w;
    a.dp += count - a.nd;
    a.nd = count < max_digits ? count : max_digits;
    for (int i = a.nd; i < count; ++i)
        if (out[w + i] != 0) a.truncated = true;
    std::memcpy(a.d, out + w, static_cast<std::size_t>(a.nd));
    trim(a);
}

void shift(Decimal& a, int k) {
    if (a.nd == 0) return;
    for (; k > max_shift; k -= max_shift) shift_left(a, max_shift);
    for (; k < -max_shift; k += max_shift) shift_right(a, max_shift);
    if (k > 0) shift_left(a, k);
    if (k < 0) shift_right(a, -k);
}

// Whether the digits from position `at` on round up: above half, or half
// exactly with an odd digit before them (or dropped digits making it more).
bool rounds_up(const Decimal& a, int at) {
    if (at < 0 || at >= a.nd) return false;
    if (a.d[at] == 5 && at + 1 == a.nd) return a.truncated || (at > 0 && a.d[at - 1] % 2 != 0);
    return a.d[at] >= 5;
}

std::uint64_t rounded_integer(const Decimal& a) {
    std::uint64_t n = 0;
    int i = 0;
    for (; i < a.dp && i < a.nd; ++i) n = n * 10 + a.d[i];
    for (; i < a.dp; ++i) n *= 10;
    return rounds_up(a, a.dp) ? n + 1 : n;
}

// The bits of the nearest double to `a` (which it consumes); false when it is too large.
bool to_bits(Decimal& a, std::uint64_t& bits) {
    constexpr int powers[] = {1, 3, 6, 9, 13, 16, 19, 23, 26};  // 2^powers[n] < 10^n
    constexpr int top = (1 << exponent_bits) - 1;
    int exp = 0;
    std::uint64_t mantissa = 0;
    if (a.nd == 0 || a.dp < -330) {
        bits = 0;
        return true;
    }
    if (a.dp > 310) return false;
    while (a.dp > 0) {
        const int n = a.dp >= 9 ? 27 : powers[a.dp];
        shift(a, -n);
        exp += n;
    }
    while (a.dp < 0 || (a.dp == 0 && a.d[0] < 5)) {
        const int n = -a.dp >= 9 ? 27 : powers[-a.dp];
        shift(a, n);
        exp -= n;
    }
    --exp;  // from [1/2, 1) to [1, 2)
    if (exp < bias + 1) {  // subnormal: fewer bits of mantissa
        const int n = bias + 1 - exp;
        shift(a, -n);
        exp += n;
    }
    if (exp - bias >= top) return false;
    shift(a, 1 + mantissa_bits);
    mantissa = rounded_integer(a);
    if (mantissa == std::uint64_t{2} << mantissa_bits) {  // rounding carried into a new bit
        mantissa >>= 1;
        if (++exp - bias >= top) return false;
    }
    if ((mantissa & (std::uint64_t{1} << mantissa_bits)) == 0) exp = bias;
    bits = (mantissa & ((std::uint64_t{1} << mantissa_bits) - 1)) |
           static_cast<std::uint64_t>((exp - bias) & top) << mantissa_bits;
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double read_number(const char* text, char** end) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    Decimal a;
    bool digits = false, point = false;
    for (;; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (!is_digit(*p)) break;
        digits = true;
        if (a.nd == 0 && *p == '0') {  // a leading zero: only its place counts
            if (point) --a.dp;
            continue;
        }
        if (!point) ++a.dp;
        if (a.nd < max_digits) a.d[a.nd++] = static_cast<std::uint8_t>(*p - '0');
        else if (*p != '0') a.truncated = true;
    }
    if (!digits) {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        const bool down = *q == '-';
        if (*q == '+' || *q == '-') ++q;
        if (is_digit(*q)) {
            int e = 0;
            for (; is_digit(*q); ++q)
                if (e < 100000) e = e * 10 + (*q - '0');
            a.dp += down ? -e : e;
            p = q;
        }
    }
    if (end) *end = const_cast<char*>(p);
    trim(a);
    const bool zero = a.nd == 0;
    std::uint64_t bits = 0;
    if (!to_bits(a, bits)) {
        errno = ERANGE;
        bits = std::uint64_t{0x7FF} << mantissa_bits;
    } else if (!zero && (bits >> mantissa_bits) == 0) {  // below the normal range
        errno = ERANGE;
    }
    if (negative) bits |= std::uint64_t{1} << 63;
    double out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

}  // namespace gz

// The page links with this in place of the C library's strtod.
extern "C" double __wrap_strtod(const char* text, char** end) { return gz::read_number(text, end); }
