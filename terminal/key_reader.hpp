// Keys from a terminal's bytes: typed characters, control codes and the
// escape sequences of cursor, editing and function keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "realtime/key_rules.hpp"

namespace gz {

// What one stretch of bytes meant.
struct TermEvent {
    enum class Kind { keys, interrupt, suspend };
    Kind kind = Kind::keys;
    KeyResult keys;  // for Kind::keys
};

// A terminal sends no releases, so every sequence is a press: a held key's
// repeats arrive as presses and count as real ones. A lone Escape is told
// from the start of a sequence by the time that follows it.
class KeyReader {
public:
    static constexpr std::int64_t escape_wait_ns = 50'000'000;

    // Bytes read at real time `now_ns`; an unfinished sequence waits for more.
    void feed(std::string_view bytes, std::int64_t now_ns, std::vector<TermEvent>& out);
    // When an unfinished sequence stops waiting, if one does.
    std::optional<std::int64_t> deadline() const;
    // An unfinished sequence older than the wait: an Escape key, then its bytes as keys.
    void expire(std::int64_t now_ns, std::vector<TermEvent>& out);

private:
    // Takes one key from the front of pending_; false when it is unfinished.
    bool take_one(bool final_bytes, std::vector<TermEvent>& out);
    bool take_csi(std::vector<TermEvent>& out);
    bool take_ss3(std::vector<TermEvent>& out);
    void press(int usage, std::vector<TermEvent>& out, char letter = 0, bool ctrl = false);
    void text(std::string_view utf8, std::vector<TermEvent>& out);

    KeyRules rules_;
    std::string pending_;
    std::int64_t since_ = 0;
};

}  // namespace gz
