// The terminal's answers to the questions asked at start.
#include "terminal/replies.hpp"

#include <cstdlib>
#include <vector>

namespace gz {

namespace {

// Cuts the terminal's answers out of the input, so that the rest can pass on as typed.
// ReplyWatch::take joins new bytes to the piece held before, has take_replies erase whole answers,
// and keeps back a tail that unfinished_reply says may still grow. After deadline() another take,
// even of no bytes, lets a held piece go.
std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::size_t at = 0;
    // `<=` counts an empty last field: "4;" gives {4, 0}, and "" gives {0}.
    while (at <= s.size()) {
        const std::size_t end = std::min(s.find(';', at), s.size());
        out.push_back(std::atoi(s.substr(at, end - at).c_str()));
        at = end + 1;
    }
    return out;
}

}  // namespace

void take_replies(std::string& bytes, Replies& out) {
    std::size_t at = 0;
    while ((at = bytes.find("\x1b[", at)) != std::string::npos) {
        std::size_t end = at + 2;
        const bool private_mark = end < bytes.size() && bytes[end] == '?';
        if (private_mark) ++end;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        if (end >= bytes.size()) break;
        const std::string params = bytes.substr(at + 2 + (private_mark ? 1 : 0), end - at - 2 - (private_mark ? 1 : 0));
        const char final = bytes[end];
        if (private_mark && final == 'c') {
            out.attributes = true;
            const std::vector<int> n = numbers(params);
            // The first number is the terminal's class, so a 4 means sixel only after it: "62;4"
            // sets it.
            for (std::size_t i = 1; i < n.size(); ++i) out.sixel = out.sixel || n[i] == 4;
        } else if (!private_mark && final == 't') {
            const std::vector<int> n = numbers(params);
            if (n.size() == 3 && n[0] == 4) {
                out.height = n[1];
                out.width = n[2];
            }
        } else {
            // Other sequences, such as an arrow key's, stay. The search resumes on the final byte
            // itself, which may be the ESC of an answer.
            at = end;
            continue;
        }
        bytes.erase(at, end + 1 - at);
    }
}

std::size_t unfinished_reply(std::string_view bytes) {
    const std::size_t at = bytes.rfind('\x1b');
    if (at == std::string_view::npos) return 0;
    std::size_t i = at + 1;
    if (i < bytes.size() && bytes[i++] != '[') return 0;
    if (i < bytes.size() && bytes[i] == '?') ++i;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    // A lone ESC counts too (1 byte), as does "\x1b[?62;" (6 bytes).
    return i >= bytes.size() ? bytes.size() - at : 0;
}

std::string ReplyWatch::take(std::string_view bytes, std::int64_t now_ns) {
    const std::string before = held_;
    held_ += bytes;
    const bool watching = !replies_.attributes && now_ns - asked_ < watch_ns;
    if (watching) take_replies(held_, replies_);
    // Once the attributes are in, nothing is held, so a typed Escape is not delayed.
    std::size_t keep = watching && !replies_.attributes ? unfinished_reply(held_) : 0;
    // The same piece, grown, keeps its time; a new one starts its wait now.
    const bool same_piece = keep == held_.size() && !before.empty() && held_.compare(0, before.size(), before) == 0;
    if (keep > 0 && !same_piece) since_ = now_ns;
    if (keep > 0 && now_ns - since_ >= piece_wait_ns) keep = 0;
    std::string typed = held_.substr(0, held_.size() - keep);
    held_.erase(0, held_.size() - keep);
    return typed;
}

std::optional<std::int64_t> ReplyWatch::deadline() const {
    if (held_.empty()) return std::nullopt;
    return since_ + piece_wait_ns;
}

}  // namespace gz
