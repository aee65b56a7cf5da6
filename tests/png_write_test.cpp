// Writing PNG files and screenshots where the bytes cannot all be written:
// the reason is given and no partial file is left.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "image/png.hpp"
#include "sdl/screenshot.hpp"
#include "tests/filled_frame.hpp"

namespace gz::test {
namespace {

namespace fs = std::filesystem;

// An image of noise, which no compression makes small.
Image noise(int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    std::mt19937 rng(7);
    img.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (auto& v : img.rgb) v = static_cast<std::uint8_t>(rng());
    return img;
}

// A fresh, empty folder, removed with everything in it at the end.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("gizzard_png_" + std::to_string(getpid()));
    TempFolder() {
        fs::remove_all(path);
        fs::create_directory(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    bool empty() const { return fs::is_empty(path); }
};

// While it lives, no file of this process grows past `bytes`: a write beyond
// fails with EFBIG instead of raising SIGXFSZ. Works for root too.
struct FileSizeLimit {
    rlimit old{};
    void (*old_handler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{bytes, old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
};

const std::string no_space = "cannot write /dev/full: No space left on device";

TEST(PngWrite, AFullDeviceGivesTheReasonWhereverTheWriteFails) {
    struct Case {
        const char* what;
        Image image;
    } cases[] = {
        {"a few bytes, failing when the file is closed", noise(1, 1)},
        {"many bytes, failing while the rows are written", noise(256, 256)},
        {"with opacity", [] {
             Image i = noise(64, 64);
             i.alpha.assign(64 * 64, 128);
             return i;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(write_png("/dev/full", c.image, error));
        EXPECT_EQ(error, no_space);
    }
    std::string error;
    EXPECT_FALSE(write_source("/dev/full", "picture", noise(2, 2), error));
    EXPECT_EQ(error, no_space);
    // not a plain file: left where it is
    struct stat st{};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(PngWrite, AFileThatCannotGrowIsRemovedAndTheReasonGiven) {
    TempFolder folder;
    const std::string path = (folder.path / "big.png").string();
    const std::string source = (folder.path / "big.cpp").string();
    std::string png_error, source_error;
    bool png_written = true, source_written = true;
    {
        FileSizeLimit limit(1000);
        png_written = write_png(path, noise(64, 64), png_error);
        source_written = write_source(source, "big", noise(64, 64), source_error);
    }
    EXPECT_FALSE(png_written);
    EXPECT_EQ(png_error, "cannot write " + path + ": File too large");
    EXPECT_FALSE(source_written);
    EXPECT_EQ(source_error, "cannot write " + source + ": File too large");
    EXPECT_TRUE(folder.empty());
    // the same image is written whole without the limit
    std::string error;
    EXPECT_TRUE(write_png(path, noise(64, 64), error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_GT(fs::file_size(path), 1000u);
}

TEST(PngWrite, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    TempFolder folder;
    const std::string path = (folder.path / "missing" / "a.png").string();
    std::string error;
    EXPECT_FALSE(write_png(path, noise(1, 1), error));
    EXPECT_EQ(error, "cannot write " + path + ": No such file or directory");
}

TEST(Screenshot, ASaveThatCannotBeFinishedLeavesNoFileAndSaysWhy) {
    TempFolder folder;
    const char* old = std::getenv("XDG_PICTURES_DIR");
    const std::string kept = old ? old : "";
    setenv("XDG_PICTURES_DIR", folder.path.c_str(), 1);
    std::string error;
    fs::path saved;
    {
        FileSizeLimit limit(100);
        saved = save_screenshot(filled_frame(320, 4), error);
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(error.starts_with("cannot write " + folder.path.string() + "/gizzard_")) << error;
    EXPECT_TRUE(error.ends_with(".png: File too large")) << error;
    EXPECT_TRUE(folder.empty());
    // and without the limit the picture is saved there
    error.clear();
    saved = save_screenshot(filled_frame(320, 4), error);
    EXPECT_EQ(saved.parent_path(), folder.path) << error;
    EXPECT_TRUE(fs::is_regular_file(saved));
    if (old)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
}

}  // namespace
}  // namespace gz::test
