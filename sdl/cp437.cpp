// Typed text from UTF-8 to code page 437, one character at a time through iconv.
#include "sdl/cp437.hpp"

#include <iconv.h>

namespace gz {

namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

class Converter {
public:
    Converter() : cd_(iconv_open("CP437", "UTF-8")) {}
    ~Converter() {
        if (cd_ != invalid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // The code page 437 byte of one UTF-8 character, or -1.
    int convert(std::string_view ch) {
        if (cd_ == invalid()) return ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80 ? ch[0] : -1;
        char in[4];
        ch.copy(in, sizeof in);
        char out[4];
        char* inp = in;
        char* outp = out;
        std::size_t in_left = ch.size();
        std::size_t out_left = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(cd_, &inp, &in_left, &outp, &out_left);
        if (r == static_cast<std::size_t>(-1) || in_left != 0 || outp - out != 1) return -1;
        return static_cast<unsigned char>(out[0]);
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

}  // namespace

std::string to_cp437(std::string_view utf8) {
    static Converter converter;
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t n = sequence_length(static_cast<unsigned char>(utf8[i]));
        if (i + n > utf8.size()) n = utf8.size() - i;
        const int c = converter.convert(utf8.substr(i, n));
        if (c >= 32 && c != 127) out += static_cast<char>(c);
        i += n;
    }
    return out;
}

}  // namespace gz
