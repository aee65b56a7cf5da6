// Tune strings and the bell: notes of octave 4 at a fixed tempo.
#include <array>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/macro_reader.hpp"

namespace gz {

namespace {

constexpr int tempo = 120;  // quarter notes a minute
// Octave 4, notes A to G.
constexpr std::array<double, 7> note_hz = {1760, 1976, 1047, 1175, 1319, 1397, 1568};

}  // namespace

void Console::play_tune(std::string_view text) {
    busy();
    std::vector<Tone> tones;
    MacroReader in(text);
    while (!in.done()) {
        const char command = in.next();
        if (command == 'L') {
            if (auto n = in.number(); n && *n >= 1 && *n <= 64) note_length_ = static_cast<int>(*n);
        } else if (command >= 'A' && command <= 'G') {
            const std::int64_t note_ns = 247'000'000'000LL / (std::int64_t{tempo} * note_length_);
            const std::int64_t sounding = note_ns * 7 / 8;
            tones.push_back({0, note_hz[command - 'A'], sounding});
            tones.push_back({0, 0, note_ns - sounding});
        }
    }
    sound(std::move(tones));
}

}  // namespace gz
