// Key scripts for the tools: text where each character is one key, with
// escapes for Enter, Backspace, codes and the special keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gz {

// \r Enter, \b Backspace, \e Escape, \t Tab, \\ a backslash, \xHH any code,
// {up} {down} {left} {right} {home} {end} {pgup} {pgdn} {ins} {del} {f1}..{f12}.
// Returns false, with the rest of the script in `bad`, at what it cannot read.
bool parse_key_script(std::string_view script, std::vector<std::string>& keys, std::string& bad);

// One key as a script writes it, read back by parse_key_script as that one
// key: printable characters as themselves, the rest escaped; empty for a text
// that is no key (none, or a special key without a name).
std::string key_notation(std::string_view key);

}  // namespace gz
