// Reading one typed line at a prompt, with the rules for blanks, quotes and
// refused lines.
#include <optional>

#include "console/console.hpp"

namespace gz {

namespace {

constexpr std::size_t max_line = 255;
constexpr char enter = 13;
constexpr char backspace = 8;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The control characters a line may hold (Tab, and Ctrl+J's line feed); the
// others are dropped. They are echoed as their glyphs.
bool is_typed(char c) { return static_cast<unsigned char>(c) >= 32 || c == '\t' || c == '\n'; }

// The value of a typed line, or nothing when the line is refused.
std::optional<std::string> line_value(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i < line.size() && line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string::npos) return line.substr(i + 1);
        for (std::size_t j = close + 1; j < line.size(); ++j)
            if (!is_blank(line[j])) return std::nullopt;
        return line.substr(i + 1, close - i - 1);
    }
    std::string rest = line.substr(i);
    if (rest.find(',') != std::string::npos) return std::nullopt;
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    return rest;
}

}  // namespace

std::string Console::input_line() {
    for (;;) {
        print_text("? ");
        reading_line_ = true;
        touch();
        std::string line;
        for (;;) {
            std::string k = wait_key();
            if (k.size() != 1) continue;  // a special key
            const char ch = k[0];
            if (ch == enter) break;
            if (ch == backspace) {
                if (line.empty()) continue;
                line.pop_back();
                if (cursor_col_ > 1) {
                    --cursor_col_;
                } else if (cursor_row_ > 1) {
                    --cursor_row_;
                    cursor_col_ = columns_;
                }
                print_text(" ");
                --cursor_col_;
                continue;
            }
            if (!is_typed(ch)) continue;
            if (line.size() >= max_line) {
                beep();
                continue;
            }
            line += ch;
            print_text(k);
        }
        reading_line_ = false;
        print_line("");
        if (auto value = line_value(line)) return *value;
        print_line("Redo from start");
    }
}

}  // namespace gz
