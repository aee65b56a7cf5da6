// Keys from a terminal's bytes.
#include "terminal/key_reader.hpp"

#include <array>
#include <cstdlib>

#include "realtime/key_table.hpp"

namespace gz {

namespace {

constexpr int usage_a = 4;
constexpr int usage_escape = 41;
constexpr int usage_backspace = 42;
constexpr int usage_tab = 43;
constexpr int usage_up = 82, usage_down = 81, usage_left = 80, usage_right = 79;
constexpr int usage_home = 74, usage_end = 77, usage_page_up = 75, usage_page_down = 78;
constexpr int usage_insert = 73, usage_delete = 76;
constexpr int usage_f1 = 58;

// A sequence's last letter, or the number of a CSI n ~ sequence, and its key.
struct Final {
    int key;
    int usage;
};

// CSI and SS3 sequences ended by a letter.
constexpr std::array<Final, 10> letter_keys = {{
    {'A', usage_up}, {'B', usage_down}, {'C', usage_right}, {'D', usage_left}, {'H', usage_home},
    {'F', usage_end}, {'P', usage_f1}, {'Q', usage_f1 + 1}, {'R', usage_f1 + 2}, {'S', usage_f1 + 3},
}};

// CSI n ~ sequences.
constexpr std::array<Final, 20> tilde_keys = {{
    {1, usage_home},      {7, usage_home},      {4, usage_end},       {8, usage_end},
    {2, usage_insert},    {3, usage_delete},    {5, usage_page_up},   {6, usage_page_down},
    {11, usage_f1},       {12, usage_f1 + 1},   {13, usage_f1 + 2},   {14, usage_f1 + 3},
    {15, usage_f1 + 4},   {17, usage_f1 + 5},   {18, usage_f1 + 6},   {19, usage_f1 + 7},
    {20, usage_f1 + 8},   {21, usage_f1 + 9},   {23, usage_f1 + 10},  {24, usage_f1 + 11},
}};

// The keypad in application mode (SS3 p to y and the rest): what it types.
constexpr std::string_view keypad_text = "pqrstuvwxynkmjoX";
constexpr std::string_view keypad_typed = "0123456789.+-*/=";

template <typename Table>
int find_usage(const Table& table, int key) {
    for (const Final& f : table)
        if (f.key == key) return f.usage;
    return 0;
}

// Bytes in a UTF-8 character that starts with `lead` (1 for a stray byte).
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

void KeyReader::press(int usage, std::vector<TermEvent>& out, char letter, bool ctrl) {
    out.push_back({TermEvent::Kind::keys, rules_.press(KeyDown{usage, letter, ctrl, false, false})});
}

void KeyReader::text(std::string_view utf8, std::vector<TermEvent>& out) {
    KeyResult r = rules_.text(utf8);
    if (!r.keys.empty()) out.push_back({TermEvent::Kind::keys, std::move(r)});
}

void KeyReader::feed(std::string_view bytes, std::int64_t now_ns, std::vector<TermEvent>& out) {
    const bool was_pending = !pending_.empty();
    pending_ += bytes;
    bool took = false;
    while (!pending_.empty() && take_one(false, out)) took = true;
    if (!pending_.empty() && (!was_pending || took)) since_ = now_ns;
}

std::optional<std::int64_t> KeyReader::deadline() const {
    if (pending_.empty()) return std::nullopt;
    return since_ + escape_wait_ns;
}

void KeyReader::expire(std::int64_t now_ns, std::vector<TermEvent>& out) {
    if (pending_.empty() || now_ns < since_ + escape_wait_ns) return;
    while (!pending_.empty()) take_one(true, out);
}

bool KeyReader::take_one(bool final_bytes, std::vector<TermEvent>& out) {
    const auto b = static_cast<unsigned char>(pending_[0]);
    if (b == 0x1B) {
        if (pending_.size() == 1) {
            if (!final_bytes) return false;
            pending_.erase(0, 1);
            press(usage_escape, out);
            return true;
        }
        if (pending_[1] == '[' && take_csi(out)) return true;
        if (pending_[1] == 'O' && take_ss3(out)) return true;
        if ((pending_[1] == '[' || pending_[1] == 'O') && !final_bytes) return false;
        // Escape, then whatever follows it as keys of their own.
        pending_.erase(0, 1);
        press(usage_escape, out);
        return true;
    }
    if (b >= 0x80) {
        const std::size_t n = utf8_length(b);
        if (pending_.size() < n) {
            if (!final_bytes) return false;
            pending_.erase(0, 1);  // a broken character
            return true;
        }
        text(std::string_view(pending_).substr(0, n), out);
        pending_.erase(0, n);
        return true;
    }
    pending_.erase(0, 1);
    switch (b) {
        case 0x03:
            out.push_back({TermEvent::Kind::interrupt, {}});
            break;
        case 0x1A:
            out.push_back({TermEvent::Kind::suspend, {}});
            break;
        case '\r':
            press(usage_enter, out);
            break;
        case '\t':
            press(usage_tab, out);
            break;
        case 0x08:
        case 0x7F:
            press(usage_backspace, out);
            break;
        default:
            if (b >= 0x01 && b <= 0x1A) {
                const char letter = static_cast<char>('a' + b - 1);
                press(usage_a + (letter - 'a'), out, letter, true);
            } else if (b >= 0x20) {
                text(std::string(1, static_cast<char>(b)), out);
            }
            break;
    }
    return true;
}

// ESC [ parameters final. False when it has not all come yet.
bool KeyReader::take_csi(std::vector<TermEvent>& out) {
    std::size_t i = 2;
    if (i < pending_.size() && pending_[i] == '[') {  // the Linux console's F1 to F5: ESC [ [ A to E
        if (i + 1 >= pending_.size()) return false;
        const char c = pending_[i + 1];
        pending_.erase(0, i + 2);
        if (c >= 'A' && c <= 'E') press(usage_f1 + (c - 'A'), out);
        return true;
    }
    while (i < pending_.size() && pending_[i] >= 0x20 && pending_[i] <= 0x3F) ++i;
    if (i >= pending_.size()) return false;
    const char final = pending_[i];
    if (final < 0x40 || final > 0x7E) {  // not a sequence: an Escape, then its bytes
        pending_.erase(0, 1);
        press(usage_escape, out);
        return true;
    }
    const std::string params = pending_.substr(2, i - 2);
    pending_.erase(0, i + 1);
    if (!params.empty() && (params[0] < '0' || params[0] > '9') && params[0] != ';') return true;  // a reply, not a key
    const int first = params.empty() ? 1 : std::atoi(params.c_str());
    int usage = 0;
    if (final == '~')
        usage = find_usage(tilde_keys, first);
    else if (first == 1 || params.empty())
        usage = find_usage(letter_keys, final);
    if (usage) press(usage, out);
    return true;
}

// ESC O key: cursor keys, F1 to F4 and the keypad in application mode.
bool KeyReader::take_ss3(std::vector<TermEvent>& out) {
    if (pending_.size() < 3) return false;
    const char c = pending_[2];
    pending_.erase(0, 3);
    if (c == 'M') {
        press(usage_enter, out);
    } else if (const std::size_t k = keypad_text.find(c); k != std::string_view::npos) {
        text(keypad_typed.substr(k, 1), out);
    } else if (const int usage = find_usage(letter_keys, c)) {
        press(usage, out);
    }
    return true;
}

}  // namespace gz
