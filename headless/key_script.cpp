// Reading key scripts.
#include "headless/key_script.hpp"

#include <array>
#include <cstdlib>

#include "console/key_queue.hpp"

namespace gz {

namespace {

// Turns key scripts into keys and single keys back into script text. Both directions search one
// table of names and scan codes, so a named key written by one is found again by the other.
// Parsing appends to the caller's list as it goes, so the keys read before an error stay there.
struct Named {
    std::string_view name;
    unsigned char scan_code;
};

constexpr std::array<Named, 22> named_keys = {{
    {"up", 72},  {"down", 80}, {"left", 75}, {"right", 77}, {"home", 71}, {"end", 79},
    {"pgup", 73}, {"pgdn", 81}, {"ins", 82},  {"del", 83},   {"f1", 59},   {"f2", 60},
    {"f3", 61},  {"f4", 62},   {"f5", 63},   {"f6", 64},    {"f7", 65},   {"f8", 66},
    {"f9", 67},  {"f10", 68},  {"f11", 133}, {"f12", 134},
}};

}  // namespace

std::string key_notation(std::string_view key) {
    if (key.size() == 2 && key[0] == '\0') {
        for (const Named& n : named_keys)
            if (static_cast<char>(n.scan_code) == key[1]) return "{" + std::string(n.name) + "}";
        return {};
    }
    // A lone zero byte has no notation, which matches the parser refusing \x00.
    if (key.size() != 1 || key[0] == '\0') return {};
    const unsigned char c = static_cast<unsigned char>(key[0]);
    switch (c) {
        case '\r': return "\\r";
        case '\b': return "\\b";
        case 0x1b: return "\\e";
        case '\t': return "\\t";
        case '\\': return "\\\\";
        default: break;
    }
    // A brace would open a key name when read back, so it goes out in hex like space and the
    // control codes: 0x7b becomes \x7b.
    if (c > ' ' && c < 0x7f && c != '{') return std::string(1, static_cast<char>(c));
    constexpr char hex[] = "0123456789abcdef";
    return {'\\', 'x', hex[c >> 4], hex[c & 15]};
}

bool parse_key_script(std::string_view s, std::vector<std::string>& keys, std::string& bad) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '{') {
            const std::size_t close = s.find('}', i);
            bool found = false;
            if (close != std::string_view::npos)
                for (const Named& n : named_keys)
                    if (s.substr(i + 1, close - i - 1) == n.name) {
                        keys.push_back(special_key(n.scan_code));
                        found = true;
                    }
            // An unknown name and a missing closing brace both end here, with the report starting
            // at the opening brace.
            if (!found) {
                bad = s.substr(i);
                return false;
            }
            i = close;
        } else if (c == '\\' && i + 1 < s.size()) {
            const char e = s[++i];
            if (e == 'r') keys.emplace_back(1, '\r');
            else if (e == 'b') keys.emplace_back(1, '\b');
            else if (e == 'e') keys.emplace_back(1, '\x1b');
            else if (e == 't') keys.emplace_back(1, '\t');
            else if (e == '\\') keys.emplace_back(1, '\\');
            else if (e == 'x' && i + 2 < s.size() + 0 && i + 2 <= s.size() - 1) {
                const std::string hex(s.substr(i + 1, 2));
                char* end = nullptr;
                // The two digits 1b give 27. For 1g the conversion stops at g, so *end is not zero
                // and the script is refused.
                const long v = std::strtol(hex.c_str(), &end, 16);
                if (*end || v <= 0) {
                    bad = s.substr(i - 1);
                    return false;
                }
                keys.emplace_back(1, static_cast<char>(v));
                i += 2;
            } else {
                bad = s.substr(i - 1);
                return false;
            }
        } else {
            // A backslash that ends the script also lands here and counts as itself.
            keys.emplace_back(1, c);
        }
    }
    return true;
}

}  // namespace gz
