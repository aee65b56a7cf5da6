// The keys that lead from the title to each screen, one key per wait, and a
// helper that types them and stops at the screen's first wait.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string_view>

#include "headless/bench.hpp"

namespace gz::test {

struct Route {
    Screen screen;
    std::string_view keys;
};

// Each ends at the screen's first wait: a game's instruction or title page,
// the farewell's prompt. The key that leaves the title is no menu choice.
inline constexpr std::array<Route, screen_count> routes = {{
    {Screen::Title, ""},
    {Screen::MainMenu, "x"},
    {Screen::Trapezoid, "x2"},
    {Screen::GamesMenu, "x1"},
    {Screen::ClockKick, "x11"},
    {Screen::PianoAvoider, "x12"},
    {Screen::ProBaseball, "x13"},
    {Screen::Flossing, "x14"},
    {Screen::LostInTheDark, "x15"},
    {Screen::Farewell, "x3"},
}};

constexpr std::string_view route_to(Screen s) {
    for (const Route& r : routes)
        if (r.screen == s) return r.keys;
    return {};
}

// The keys from `from` on to `to`, where the way to `to` passes `from`.
constexpr std::string_view route_between(Screen from, Screen to) {
    const std::string_view start = route_to(from), whole = route_to(to);
    if (!whole.starts_with(start)) throw std::logic_error("no route between these screens");
    return whole.substr(start.size());
}

// Types the keys from `from` (where the program waits) to `s` and runs until
// the program waits on `s`.
inline ::testing::AssertionResult reach(Bench& b, Screen s, Screen from = Screen::Title) {
    b.type(route_between(from, s));
    if (!b.run_until_screen(s)) return ::testing::AssertionFailure() << "never entered " << screen_name(s);
    if (!b.run_until_waiting())
        return ::testing::AssertionFailure() << screen_name(s) << " never waited for a key";
    if (b.screen() != s)
        return ::testing::AssertionFailure() << "waiting on " << screen_name(b.screen()) << ", not on "
                                             << screen_name(s);
    return ::testing::AssertionSuccess();
}

}  // namespace gz::test
