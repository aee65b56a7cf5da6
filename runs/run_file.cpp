// Reading and writing run files.
#include "runs/run_file.hpp"

#include <algorithm>
#include <charconv>

#include "headless/key_script.hpp"

namespace gz {

namespace {

// Turns run text into keys and keys back into text. parse_run walks the text line by line, checks
// that a line is clean UTF-8, and passes the first to read_header and later key lines to read_key,
// which splits them into fields and converts each one. The first fault stops the reading and
// travels back through RunError. Writing goes the other way through run_line, whose times and
// screen checks are in the form that read_time and read_check accept. Times are whole nanoseconds
// throughout, so no rounding creeps in between writing and reading.
constexpr std::int64_t ns_per_second = 1'000'000'000;
// Nine digits also keep the product in read_time below 10^18, well inside 64 bits.
constexpr std::size_t longest_seconds = 9;  // whole seconds: under 32 years

// Length of the valid UTF-8 sequence at the start of s, or 0.
std::size_t utf8_length(std::string_view s) {
    // s must not be empty, as its first byte is read without a check.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // Some lead bytes narrow the range of the second byte: after E0 and F0 this refuses
        // overlong forms, after ED surrogates, and after F4 anything above U+10FFFF. E0 80 80
        // fails here, while E0 A0 80 passes.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else
        return 0;
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

// Why a line is not text: control characters or bytes that are not UTF-8.
std::string text_fault(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == 0) return "a NUL byte: this is not a text file";
        // Tabs are refused here as well, which is why fields() can split on spaces alone.
        if (c < 0x20 || c == 0x7f) return "control character " + std::to_string(c) + ": this is not a text file";
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8_length(line.substr(i));
        if (n == 0) return "bytes that are not UTF-8 text";
        i += n;
    }
    return {};
}

// Runs of spaces make no empty fields. The views point into `line` and are valid only as long as
// its text.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Seconds with at most nine decimals, exactly, in nanoseconds.
std::optional<std::int64_t> read_time(std::string_view s) {
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view part = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    // all_digits refuses an empty string, so "1." and ".5" are no times, nor is anything signed.
    // It also means the from_chars calls below cannot fail.
    if (!all_digits(whole) || whole.size() > longest_seconds) return std::nullopt;
    if (dot != std::string_view::npos && (!all_digits(part) || part.size() > 9)) return std::nullopt;
    std::int64_t sec = 0, frac = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), sec);
    if (!part.empty()) std::from_chars(part.data(), part.data() + part.size(), frac);
    // Scales the decimals to nanoseconds: "1.25" reads 25, is multiplied by ten seven times to
    // 250000000, and gives 1250000000.
    for (std::size_t i = part.size(); i < 9; ++i) frac *= 10;
    return sec * ns_per_second + frac;
}

std::optional<std::uint64_t> read_check(std::string_view s) {
    // Exactly 16 digits of 4 bits fill the 64-bit value, so the shifts lose nothing. Capital
    // letters are refused.
    if (s.size() != 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else return std::nullopt;
        v = v << 4 | static_cast<unsigned>(d);
    }
    return v;
}

// Expects ns of zero or more. The fraction is padded to nine digits, then loses trailing zeros
// down to three decimals: 1872400000 becomes "1.8724" and 2500000000 becomes "2.500".
std::string time_text(std::int64_t ns) {
    std::string frac = std::to_string(ns % ns_per_second);
    frac.insert(0, 9 - frac.size(), '0');
    while (frac.size() > 3 && frac.back() == '0') frac.pop_back();
    return std::to_string(ns / ns_per_second) + "." + frac;
}

bool fail(RunError& error, int line, std::string reason) {
    error = {line, std::move(reason)};
    return false;
}

// The header: "gizzard-run" and a version this reader knows.
bool read_header(std::string_view line, RunError& error) {
    const std::string want = std::string(run_magic) + " " + std::to_string(run_version);
    const std::vector<std::string_view> f = fields(line);
    if (f.size() != 2 || f[0] != run_magic || !all_digits(f[1]) || f[1].size() > 9)
        return fail(error, 1, "not a run file: the first line must be \"" + want + "\"");
    int version = 0;
    std::from_chars(f[1].data(), f[1].data() + f[1].size(), version);
    if (version > run_version)
        return fail(error, 1, "a run of version " + std::to_string(version) + ", newer than this program reads (" +
                                  std::to_string(run_version) + ")");
    // Newer versions have been dealt with, so only a version below run_version, such as 0, is
    // refused here.
    if (version != run_version) return fail(error, 1, "not a run file: the first line must be \"" + want + "\"");
    return true;
}

bool read_key(std::string_view line, int number, std::int64_t earliest, RunKey& out, RunError& error) {
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 2 || f.size() > 3)
        return fail(error, number, "a key line is a time in seconds, a key and perhaps a screen check: \"1.25 x\"");
    const std::optional<std::int64_t> at = read_time(f[0]);
    if (!at) return fail(error, number, "\"" + std::string(f[0]) + "\" is not a time in seconds such as 1.25");
    // Equal times pass, so several keys may share one moment.
    if (*at < earliest)
        return fail(error, number, "time " + time_text(*at) + " is earlier than the key before, at " +
                                       time_text(earliest));
    std::vector<std::string> keys;
    std::string bad;
    if (!parse_key_script(f[1], keys, bad)) return fail(error, number, "unknown key \"" + bad + "\"");
    if (keys.size() != 1)
        return fail(error, number, "\"" + std::string(f[1]) + "\" is " + std::to_string(keys.size()) +
                                       " keys: one key a line (a space is \\x20)");
    out = RunKey{*at, std::move(keys[0]), std::nullopt, number};
    if (f.size() == 3) {
        out.screen = read_check(f[2]);
        if (!out.screen) return fail(error, number, "the screen check must be 16 hex digits, not \"" +
                                                        std::string(f[2]) + "\"");
    }
    return true;
}

}  // namespace

bool parse_run(std::string_view text, std::vector<RunKey>& keys, RunError& error) {
    keys.clear();
    if (text.empty()) return fail(error, 1, "empty file: a run begins with \"" + std::string(run_magic) + " " +
                                                std::to_string(run_version) + "\"");
    // The size is not reported at once: lines before the limit are still read, so an earlier fault
    // is told first, and otherwise the error names the line that reaches the limit.
    const bool too_big = text.size() > run_size_limit;
    std::int64_t earliest = 0;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++number;
        // A last line without a line end runs to the end of the text, as min turns npos into the
        // size.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (too_big && end >= run_size_limit)
            return fail(error, number, "the file goes on past " + std::to_string(run_size_limit) + " bytes");
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > run_line_limit)
            return fail(error, number, "a line longer than " + std::to_string(run_line_limit) + " characters");
        // Must come before text_fault, which would refuse the carriage return of a CRLF line end
        // as a control character.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (std::string fault = text_fault(line); !fault.empty()) return fail(error, number, fault);
        if (number == 1) {
            // The header is checked before blank lines and comments are skipped, so neither may
            // come ahead of it.
            if (!read_header(line, error)) return false;
            continue;
        }
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos || line[first] == '#') continue;
        RunKey key;
        // On a fault `keys` still holds those read before it, so callers must go by the result.
        if (!read_key(line, number, earliest, key, error)) return false;
        earliest = key.at_ns;
        keys.push_back(std::move(key));
    }
    return true;
}

std::string run_header() { return std::string(run_magic) + " " + std::to_string(run_version) + "\n"; }

std::string run_line(const RunKey& key) {
    const std::string k = key_notation(key.key);
    // A negative time is dropped as well, since time_text cannot write one.
    if (k.empty() || key.at_ns < 0) return {};
    std::string out = time_text(key.at_ns) + " " + k;
    if (key.screen) {
        constexpr char hex[] = "0123456789abcdef";
        out += ' ';
        // Highest digit first with leading zeros kept, giving the 16 digits read_check insists on.
        for (int shift = 60; shift >= 0; shift -= 4) out += hex[(*key.screen >> shift) & 15];
    }
    return out + "\n";
}

std::string write_run(const std::vector<RunKey>& keys) {
    std::string out = run_header();
    for (const RunKey& k : keys) out += run_line(k);
    return out;
}

}  // namespace gz
