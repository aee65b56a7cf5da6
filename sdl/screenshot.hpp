// The screenshot key: the console's picture saved as a PNG file.
#pragma once

#include <filesystem>
#include <string>

#include "console/frame.hpp"

namespace gz {

// The desktop's pictures folder: $XDG_PICTURES_DIR, else the one named in
// user-dirs.dirs, else ~/Pictures; only one that exists; else the current folder.
std::filesystem::path pictures_folder();

// Saves the frame at twice the console's size in the window's 4:3 shape,
// under a name stamped with the local time that no file has yet. The path,
// or empty and the reason.
std::filesystem::path save_screenshot(const Frame& frame, std::string& error);

}  // namespace gz
