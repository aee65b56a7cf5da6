// Reads the commands of a picture or tune string: letters, numbers, commas,
// with blanks skipped anywhere.
#pragma once

#include <cctype>
#include <optional>
#include <string_view>

namespace gz {

class MacroReader {
public:
    explicit MacroReader(std::string_view text) : text_(text) {}

    bool done() {
        skip_blanks();
        return pos_ >= text_.size();
    }
    // The next character, upper-cased, consumed.
    char next() {
        skip_blanks();
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
    }
    // A run of digits; none gives nothing. Very long numbers saturate.
    std::optional<long> number() {
        skip_blanks();
        if (pos_ >= text_.size() || !is_digit(text_[pos_])) return std::nullopt;
        long v = 0;
        while (true) {
            skip_blanks();
            if (pos_ >= text_.size() || !is_digit(text_[pos_])) break;
            v = v * 10 + (text_[pos_++] - '0');
            if (v > limit) v = limit;
        }
        return v;
    }
    bool comma() {
        skip_blanks();
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            return true;
        }
        return false;
    }
    // Two numbers with a comma between them.
    std::optional<std::pair<long, long>> pair() {
        auto a = number();
        if (!a || !comma()) return std::nullopt;
        auto b = number();
        if (!b) return std::nullopt;
        return std::pair{*a, *b};
    }

private:
    static constexpr long limit = 100'000;
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    void skip_blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace gz
