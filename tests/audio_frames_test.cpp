// The device buffer size: each driver's standard, the one GIZZARD_AUDIO_FRAMES chooses, and what a bad one says.
#include <gtest/gtest.h>

#include <string>

#include "sdl/audio_out.hpp"

namespace gz::test {
namespace {

// Pins down audio_frames, which gets the setting's text (null when unset), the driver's name and a
// string for its complaint, and returns the buffer size. The tests go from no setting through good
// and bad ones to a string used again.
TEST(AudioFrames, UnsetGivesTheDriversStandardBufferWithoutAWord) {
    // PulseAudio's stream holds one buffer in all: twice the frames there.
    const struct {
        const char* driver;
        int frames;
    } cases[] = {{"pulseaudio", 4096}, {"PulseAudio", 4096}, {"alsa", 2048}, {"disk", 2048}, {"pipewire", 2048},
                 {"pulse", 2048}, {"", 2048}};
    // The name must match whole, in either case: "PulseAudio" gets 4096, "pulse" 2048.
    for (const auto& c : cases) {
        // Filled beforehand, to show that the call empties it.
        std::string complaint = "left over";
        EXPECT_EQ(audio_frames(nullptr, c.driver, complaint), c.frames) << c.driver;
        EXPECT_EQ(complaint, "") << c.driver;
    }
}

TEST(AudioFrames, EveryPowerOfTwoFrom256To16384IsTaken) {
    for (const char* value : {"256", "512", "1024", "2048", "4096", "8192", "16384"}) {
        std::string complaint;
        // With this driver's standard at 4096, the other sizes show that the setting wins.
        EXPECT_EQ(audio_frames(value, "pulseaudio", complaint), std::stoi(value)) << value;
        EXPECT_EQ(complaint, "") << value;
    }
}

TEST(AudioFrames, AnythingElseGivesTheStandardBufferAndSaysWhatWasWrong) {
    // 128 and 32768 are the powers just out of range; "512x", " 512" and "+512" show that only
    // bare digits pass.
    for (const char* value : {"0", "-1", "999999999", "abc", "", "128", "32768", "1000", "2047", "512x", " 512", "+512",
                              "0x800", "99999999999999999999999999"}) {
        std::string complaint;
        EXPECT_EQ(audio_frames(value, "alsa", complaint), 2048) << value;
        EXPECT_EQ(complaint,
                  "GIZZARD_AUDIO_FRAMES=" + std::string(value) + " is not a power of two from 256 to 16384; using 2048")
            << value;
        EXPECT_EQ(audio_frames(value, "pulseaudio", complaint), 4096) << value;
        EXPECT_EQ(complaint,
                  "GIZZARD_AUDIO_FRAMES=" + std::string(value) + " is not a power of two from 256 to 16384; using 4096")
            << value;
    }
}

TEST(AudioFrames, AGoodValueAfterABadOneSaysNothing) {
    std::string complaint;
    audio_frames("abc", "alsa", complaint);
    // Without a first complaint, the empty string at the end would prove nothing.
    ASSERT_NE(complaint, "");
    EXPECT_EQ(audio_frames("4096", "alsa", complaint), 4096);
    EXPECT_EQ(complaint, "");
}

}  // namespace
}  // namespace gz::test
