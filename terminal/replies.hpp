// The terminal's answers to the questions asked at start: which features it
// has (Primary Device Attributes) and its size in pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gz {

inline constexpr std::string_view questions = "\x1b[14t\x1b[c";

struct Replies {
    bool attributes = false;  // the device attributes came: nothing more will
    bool sixel = false;
    int width = 0;  // the text area in pixels, when it said
    int height = 0;
};

// Takes the answers out of `bytes`, leaving whatever else came (keys typed meanwhile).
void take_replies(std::string& bytes, Replies& out);

// How many bytes at the end of `bytes` could be the start of an answer not yet whole.
std::size_t unfinished_reply(std::string_view bytes);

// Watches the input for the answers until the device attributes come, or for
// `watch_ns` after the questions: a terminal may answer after the program has
// begun, and in pieces. A piece is held back until the rest comes or it has
// waited `piece_wait_ns`; then it was typed.
class ReplyWatch {
public:
    static constexpr std::int64_t piece_wait_ns = 500'000'000;
    static constexpr std::int64_t watch_ns = 10'000'000'000;

    // The questions were asked at real time `asked_ns`.
    explicit ReplyWatch(std::int64_t asked_ns) : asked_(asked_ns) {}

    // Bytes read at real time `now_ns`; what was typed in them, in order.
    std::string take(std::string_view bytes, std::int64_t now_ns);
    // When a held piece stops waiting, if one is held.
    std::optional<std::int64_t> deadline() const;
    bool answered() const { return replies_.attributes; }
    const Replies& replies() const { return replies_; }

private:
    std::int64_t asked_;
    Replies replies_;
    std::string held_;
    std::int64_t since_ = 0;
};

}  // namespace gz
