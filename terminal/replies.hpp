// The terminal's answers to the questions asked at start: which features it
// has (Primary Device Attributes) and its size in pixels.
#pragma once

#include <string>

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

}  // namespace gz
