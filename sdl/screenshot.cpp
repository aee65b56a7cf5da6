// The screenshot key: the console's picture saved as a PNG file.
#include "sdl/screenshot.hpp"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

#include "image/png.hpp"

namespace gz {

namespace {

namespace fs = std::filesystem;

bool is_folder(const fs::path& p) {
    std::error_code ec;
    // Empty and relative paths are refused before the disk is asked; with the error code, a path
    // that cannot be examined counts as no folder instead of throwing.
    return !p.empty() && p.is_absolute() && fs::is_directory(p, ec);
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable reads as empty, since a string must not be built from a null pointer.
    return v ? v : "";
}

// XDG_PICTURES_DIR="$HOME/..." or "/..." from user-dirs.dirs; the file is
// read, never run.
fs::path from_user_dirs(const std::string& home) {
    const std::string config = env("XDG_CONFIG_HOME");
    const fs::path file = (config.empty() || config[0] != '/' ? fs::path(home) / ".config" : fs::path(config)) /
                          "user-dirs.dirs";
    // If the file cannot be opened, the first getline fails and the empty result is passed over by
    // is_folder.
    std::ifstream in(file);
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        // The key must start the line, so a line commented out with # does not match.
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t end = line.find('"', key.size());
        if (end == std::string::npos) return {};
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            // Drops the five characters of $HOME: with home /home/u, "$HOME/Pics" becomes
            // /home/u/Pics.
            value = home + value.substr(5);
        }
        return value;
    }
    return {};
}

std::string time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

}  // namespace

fs::path pictures_folder() {
    const std::string home = env("HOME");
    // Order is precedence: the first candidate that is an existing folder wins.
    for (const fs::path& p : {fs::path(env("XDG_PICTURES_DIR")), from_user_dirs(home),
                              home.empty() ? fs::path() : fs::path(home) / "Pictures"})
        if (is_folder(p)) return p;
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path save_screenshot(const Frame& frame, std::string& error) {
    const fs::path folder = pictures_folder();
    const std::string stamp = "gizzard_" + time_stamp();
    fs::path path = folder / (stamp + ".png");
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name. A
    // second picture within the same second gets _2, the next _3.
    for (int n = 2; fs::exists(fs::symlink_status(path, ec)); ++n) path = folder / (stamp + "_" + std::to_string(n) + ".png");
    if (!write_png(path.string(), frame, 2, true, error)) return {};
    return path;
}

}  // namespace gz
