// Build-time tool: takes the 8x8 code page 437 glyphs out of a Linux console
// font (PSF1 with a Unicode table) and writes them as a C++ table.
#include <iconv.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Code page 437 shows graphics for the control codes; iconv maps them to controls.
constexpr std::array<char32_t, 32> control_graphics = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t house = 0x2302;  // code 127

// Glyphs drawn here, preferred over the font's: the ones it lacks, and the ones
// its Unicode table folds onto another code's glyph (double box lines onto
// single ones, Greek letters onto look-alikes, triangles onto arrows).
// Box lines: single vertical in columns 3-4, double in 2-3 and 5-6; single
// horizontal in row 4, double in rows 2 and 4.
struct Drawn {
    int code;
    std::array<unsigned char, 8> rows;
};
constexpr Drawn drawn[] = {
    {16, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},   // right-pointing pointer
    {17, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},   // left-pointing pointer
    {30, {0x00, 0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x00, 0x00}},   // up-pointing triangle
    {31, {0x00, 0xFF, 0xFF, 0x7E, 0x3C, 0x18, 0x00, 0x00}},   // down-pointing triangle
    {158, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta
    {169, {0x00, 0x00, 0x00, 0xFC, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not
    {181, {0x18, 0x18, 0xF8, 0x18, 0xF8, 0x18, 0x18, 0x18}},  // single vertical, double left
    {182, {0x36, 0x36, 0x36, 0x36, 0xF6, 0x36, 0x36, 0x36}},  // double vertical, single left
    {183, {0x00, 0x00, 0x00, 0x00, 0xFE, 0x36, 0x36, 0x36}},  // down double, left single
    {184, {0x00, 0x00, 0xF8, 0x18, 0xF8, 0x18, 0x18, 0x18}},  // down single, left double
    {185, {0x36, 0x36, 0xF6, 0x06, 0xF6, 0x36, 0x36, 0x36}},  // double vertical and left
    {186, {0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36}},  // double vertical
    {187, {0x00, 0x00, 0xFE, 0x06, 0xF6, 0x36, 0x36, 0x36}},  // double down and left
    {188, {0x36, 0x36, 0xF6, 0x06, 0xFE, 0x00, 0x00, 0x00}},  // double up and left
    {189, {0x36, 0x36, 0x36, 0x36, 0xFE, 0x00, 0x00, 0x00}},  // up double, left single
    {190, {0x18, 0x18, 0xF8, 0x18, 0xF8, 0x00, 0x00, 0x00}},  // up single, left double
    {198, {0x18, 0x18, 0x1F, 0x18, 0x1F, 0x18, 0x18, 0x18}},  // single vertical, double right
    {199, {0x36, 0x36, 0x36, 0x36, 0x37, 0x36, 0x36, 0x36}},  // double vertical, single right
    {200, {0x36, 0x36, 0x37, 0x30, 0x3F, 0x00, 0x00, 0x00}},  // double up and right
    {201, {0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36}},  // double down and right
    {202, {0x36, 0x36, 0xF7, 0x00, 0xFF, 0x00, 0x00, 0x00}},  // double up and horizontal
    {203, {0x00, 0x00, 0xFF, 0x00, 0xF7, 0x36, 0x36, 0x36}},  // double down and horizontal
    {204, {0x36, 0x36, 0x37, 0x30, 0x37, 0x36, 0x36, 0x36}},  // double vertical and right
    {205, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},  // double horizontal
    {206, {0x36, 0x36, 0xF7, 0x00, 0xF7, 0x36, 0x36, 0x36}},  // double vertical and horizontal
    {207, {0x18, 0x18, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},  // up single, horizontal double
    {208, {0x36, 0x36, 0x36, 0x36, 0xFF, 0x00, 0x00, 0x00}},  // up double, horizontal single
    {209, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x18, 0x18, 0x18}},  // down single, horizontal double
    {210, {0x00, 0x00, 0x00, 0x00, 0xFF, 0x36, 0x36, 0x36}},  // down double, horizontal single
    {211, {0x36, 0x36, 0x36, 0x36, 0x3F, 0x00, 0x00, 0x00}},  // up double, right single
    {212, {0x18, 0x18, 0x1F, 0x18, 0x1F, 0x00, 0x00, 0x00}},  // up single, right double
    {213, {0x00, 0x00, 0x1F, 0x18, 0x1F, 0x18, 0x18, 0x18}},  // down single, right double
    {214, {0x00, 0x00, 0x00, 0x00, 0x3F, 0x36, 0x36, 0x36}},  // down double, right single
    {215, {0x36, 0x36, 0x36, 0x36, 0xFF, 0x36, 0x36, 0x36}},  // vertical double, horizontal single
    {216, {0x18, 0x18, 0xFF, 0x18, 0xFF, 0x18, 0x18, 0x18}},  // vertical single, horizontal double
    {224, {0x00, 0x00, 0x76, 0xDC, 0xC8, 0xDC, 0x76, 0x00}},  // alpha
    {226, {0xFE, 0x62, 0x60, 0x60, 0x60, 0x60, 0xF0, 0x00}},  // capital gamma
    {227, {0x00, 0xFE, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x00}},  // pi
    {228, {0xFE, 0xC6, 0x60, 0x30, 0x60, 0xC6, 0xFE, 0x00}},  // capital sigma
    {229, {0x00, 0x00, 0x7E, 0xD8, 0xD8, 0xD8, 0x70, 0x00}},  // sigma
    {231, {0x00, 0x00, 0x76, 0xDC, 0x18, 0x18, 0x18, 0x00}},  // tau
    {232, {0xFC, 0x30, 0x78, 0xCC, 0xCC, 0x78, 0x30, 0xFC}},  // capital phi
    {233, {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0x6C, 0x38, 0x00}},  // capital theta
    {234, {0x38, 0x6C, 0xC6, 0xC6, 0x6C, 0x6C, 0xEE, 0x00}},  // capital omega
    {235, {0x1C, 0x30, 0x18, 0x7C, 0xCC, 0xCC, 0x78, 0x00}},  // delta
    {236, {0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00}},  // infinity
    {237, {0x06, 0x0C, 0x7E, 0xDB, 0xDB, 0x7E, 0x60, 0xC0}},  // phi
    {238, {0x38, 0x60, 0xC0, 0xF8, 0xC0, 0x60, 0x38, 0x00}},  // epsilon
    {239, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {240, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
    {244, {0x0E, 0x1B, 0x1B, 0x18, 0x18, 0x18, 0x18, 0x18}},  // top half integral
    {245, {0x18, 0x18, 0x18, 0x18, 0x18, 0xD8, 0xD8, 0x70}},  // bottom half integral
};

std::vector<unsigned char> read_gz(const char* path) {
    std::vector<unsigned char> data;
    gzFile f = gzopen(path, "rb");
    if (!f) return data;
    unsigned char buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
    gzclose(f);
    return data;
}

char32_t cp437_to_unicode(unsigned char b) {
    if (b < 32) return control_graphics[b];
    if (b == 127) return house;
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[1] = {static_cast<char>(b)};
    unsigned char out[8] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = sizeof out;
    char32_t u = 0;
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1))
        u = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    iconv_close(cd);
    return u;
}

// The glyph for code b: drawn here, else from the font by its Unicode point.
bool glyph_for(int b, char32_t u, const std::vector<unsigned char>& font, const std::map<char32_t, size_t>& index,
               std::array<unsigned char, 8>& rows) {
    for (const Drawn& dg : drawn)
        if (dg.code == b) {
            rows = dg.rows;
            return true;
        }
    if (auto it = index.find(u); it != index.end()) {
        for (int r = 0; r < 8; ++r) rows[r] = font[4 + it->second * 8 + r];
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_glyphs FONT.psf.gz OUT.cpp\n");
        return 2;
    }
    std::vector<unsigned char> d = read_gz(argv[1]);
    if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || d[3] != 8) {
        std::fprintf(stderr, "make_glyphs: %s is not an 8x8 PSF1 font\n", argv[1]);
        return 1;
    }
    const size_t count = (d[2] & 1) ? 512 : 256;
    const size_t table = 4 + count * 8;
    if (!(d[2] & 2) || d.size() < table) {
        std::fprintf(stderr, "make_glyphs: %s has no Unicode table\n", argv[1]);
        return 1;
    }
    std::map<char32_t, size_t> index;
    size_t g = 0;
    for (size_t p = table; p + 1 < d.size() && g < count; p += 2) {
        char32_t u = d[p] | d[p + 1] << 8;
        if (u == 0xFFFF) {
            ++g;
        } else if (u == 0xFFFE) {
            // a combining sequence follows: skip it, stop before the terminator
            while (p + 3 < d.size() && (d[p + 2] | d[p + 3] << 8) != 0xFFFF) p += 2;
        } else if (!index.count(u)) {
            index[u] = g;
        }
    }
    std::ofstream out(argv[2]);
    out << "// Generated at build time from " << argv[1] << "; do not edit.\n"
        << "#include \"console/glyphs.hpp\"\n\nnamespace gz {\n\n"
        << "const std::array<Glyph, 256> glyphs = {{\n";
    int missing = 0;
    for (int b = 0; b < 256; ++b) {
        char32_t u = cp437_to_unicode(static_cast<unsigned char>(b));
        std::array<unsigned char, 8> rows{};
        const bool blank = b == 0 || b == 32 || b == 255;
        if (!blank && !glyph_for(b, u, d, index, rows)) {
            ++missing;
            std::fprintf(stderr, "make_glyphs: no glyph for code %d (U+%04X), left blank\n", b,
                         static_cast<unsigned>(u));
        }
        out << "    {{";
        for (int r = 0; r < 8; ++r) out << (r ? ", " : "") << static_cast<int>(rows[r]);
        out << "}},  // " << b << "\n";
    }
    out << "}};\n\n}  // namespace gz\n";
    return missing ? 1 : 0;
}
