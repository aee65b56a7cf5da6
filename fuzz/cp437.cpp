// Fuzz target: any bytes as typed UTF-8 text, converted to code page 437 as
// the window does with the text it is given.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "realtime/cp437.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "cp437: %s\n", what);
    std::abort();
}

bool continuation(unsigned char b) { return b >= 0x80 && b < 0xC0; }

// Bytes of the character that this byte begins, when the text is well formed.
std::size_t length_from(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC0 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    return 0;
}

// The text cut into its characters, or nothing when it is not well formed.
bool split(std::string_view text, std::string* parts, std::size_t& count) {
    count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = length_from(static_cast<unsigned char>(text[i]));
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if (!continuation(static_cast<unsigned char>(text[i + k]))) return false;
        parts[count++] = std::string(text.substr(i, n));
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string out = gz::to_cp437(text);

    // Control characters never come out; at most one byte per character.
    std::size_t characters = 0;
    for (char c : text) characters += !continuation(static_cast<unsigned char>(c));
    check(out.size() <= characters, "more bytes than characters");
    for (char c : out) {
        const auto b = static_cast<unsigned char>(c);
        check(b >= 0x20 && b != 0x7F, "a control character came out");
    }
    check(gz::to_cp437(text) == out, "a second conversion differs");

    // Printable ASCII passes through as it is.
    std::string ascii;
    for (char c : text)
        if (c >= 0x20 && c < 0x7F) ascii += c;
    check(gz::to_cp437(ascii) == ascii, "printable ASCII changed");

    // Well-formed text converts character by character, nothing carried over.
    static std::string parts[4096];
    std::size_t count = 0;
    if (size <= 4096 && split(text, parts, count)) {
        std::string joined;
        for (std::size_t i = 0; i < count; ++i) joined += gz::to_cp437(parts[i]);
        check(joined == out, "characters convert differently alone");
    }
    return 0;
}
