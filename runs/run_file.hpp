// The run file: what a run typed and when, as text. A header line
// "gizzard-run 1", then one line per key: the console time in seconds at
// which the key went into the console's queue, the key in key-script
// notation, and optionally a check of the screen at that moment. Blank lines
// and lines beginning with # are ignored.
//
//   gizzard-run 1
//   # to the games menu
//   1.872400 x 9a3c0f17e2b4d861
//   2.510000 1
//
// Reading and writing work on text only, so that every host can use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gz {

inline constexpr std::string_view run_magic = "gizzard-run";
inline constexpr int run_version = 1;
// Longest line and largest file a reader takes.
inline constexpr std::size_t run_line_limit = 256;
inline constexpr std::size_t run_size_limit = 1 << 20;

struct RunKey {
    std::int64_t at_ns = 0;
    std::string key;
    // The screen as the key went in (screen_check), when the run says it.
    std::optional<std::uint64_t> screen;
    int line = 0;  // where the reader found it; 0 for a key not read from a file
    bool operator==(const RunKey&) const = default;
};

struct RunError {
    int line = 0;
    std::string reason;
};

// Every key of a run file, in order; false with the first fault's line and
// reason when anything in it is not as described above (a wrong or missing
// header, a newer version, a time earlier than the one before, an unknown
// key, a line or a file over its limit, bytes that are not text).
bool parse_run(std::string_view text, std::vector<RunKey>& keys, RunError& error);

// The header line and one key's line, each with its line end; "" for a key
// the notation cannot write.
std::string run_header();
std::string run_line(const RunKey& key);
std::string write_run(const std::vector<RunKey>& keys);

}  // namespace gz
