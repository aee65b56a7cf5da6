// The screens of the program, one routine each.
#pragma once

namespace gz {

enum class Screen {
    Title,
    MainMenu,
    Trapezoid,
    GamesMenu,
    ClockKick,
    PianoAvoider,
    ProBaseball,
    Flossing,
    LostInTheDark,
    Farewell,
};

inline constexpr int screen_count = 10;

const char* screen_name(Screen s);

}  // namespace gz
