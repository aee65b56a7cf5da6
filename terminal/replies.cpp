// The terminal's answers to the questions asked at start.
#include "terminal/replies.hpp"

#include <cstdlib>
#include <vector>

namespace gz {

namespace {

std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::size_t at = 0;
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
            for (std::size_t i = 1; i < n.size(); ++i) out.sixel = out.sixel || n[i] == 4;
        } else if (!private_mark && final == 't') {
            const std::vector<int> n = numbers(params);
            if (n.size() == 3 && n[0] == 4) {
                out.height = n[1];
                out.width = n[2];
            }
        } else {
            at = end;
            continue;
        }
        bytes.erase(at, end + 1 - at);
    }
}

}  // namespace gz
