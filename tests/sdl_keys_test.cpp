// The window's keyboard: SDL events in, console keys out.
#include <gtest/gtest.h>

#include <cstring>

#include "console/key_queue.hpp"
#include "realtime/cp437.hpp"
#include "realtime/key_table.hpp"
#include "sdl/key_map.hpp"

namespace gz::test {
namespace {

SDL_Event key_down(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event key_up(SDL_Scancode sc, SDL_Keycode sym) {
    SDL_Event e = key_down(sc, sym);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return e;
}

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

using Keys = std::vector<std::string>;

// Feeds the events in order, then finds the queue empty.
Keys keys_of(std::initializer_list<SDL_Event> events, bool* toggled = nullptr, KeyResult* window_keys = nullptr) {
    KeyMapper m;
    Keys out;
    bool toggle = false;
    for (const SDL_Event& e : events) {
        KeyResult r = m.feed(e);
        out.insert(out.end(), r.keys.begin(), r.keys.end());
        toggle = toggle || r.toggle_fullscreen;
        if (window_keys) window_keys->toggle_mute |= r.toggle_mute, window_keys->screenshot |= r.screenshot;
    }
    for (const std::string& k : m.flush().keys) out.push_back(k);
    if (toggled) *toggled = toggle;
    return out;
}

static_assert(scan_code(special_keys, SDL_SCANCODE_UP) == 72);
static_assert(scan_code(special_keys, SDL_SCANCODE_F12) == 134);
static_assert(!scan_code(special_keys, SDL_SCANCODE_A));

TEST(SdlKeys, SpecialKeysGiveCodeZeroAndTheirPcScanCode) {
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_UP, 72},     {SDL_SCANCODE_DOWN, 80},     {SDL_SCANCODE_LEFT, 75},   {SDL_SCANCODE_RIGHT, 77},
        {SDL_SCANCODE_HOME, 71},   {SDL_SCANCODE_END, 79},      {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_PAGEDOWN, 81},
        {SDL_SCANCODE_INSERT, 82}, {SDL_SCANCODE_DELETE, 83},   {SDL_SCANCODE_F1, 59},     {SDL_SCANCODE_F2, 60},
        {SDL_SCANCODE_F5, 63},     {SDL_SCANCODE_F9, 67},
    };
    for (auto [sc, scan] : cases) {
        // A text event for another key may follow: it must not be swallowed.
        EXPECT_EQ(keys_of({key_down(sc, SDL_GetKeyFromScancode(sc)), key_up(sc, 0), text("x")}),
                  (Keys{special_key(static_cast<unsigned char>(scan)), "x"}))
            << SDL_GetScancodeName(sc);
    }
    EXPECT_EQ(scan_code(special_keys, SDL_SCANCODE_F11), 133);
}

TEST(SdlKeys, TextComesFromTextEventsAsCodePage437) {
    // A letter's key-down types nothing itself: its text event does.
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_Q, SDLK_a), text("a"), key_up(SDL_SCANCODE_Q, SDLK_a)}), Keys{"a"});
    EXPECT_EQ(keys_of({text("Q")}), Keys{"Q"});
    EXPECT_EQ(keys_of({text("1")}), Keys{"1"});
    EXPECT_EQ(keys_of({text("\xC3\xA9")}), Keys{"\x82"});  // é is 130
    EXPECT_EQ(keys_of({text("\xC3\x87")}), Keys{"\x80"});  // Ç is 128
    EXPECT_EQ(keys_of({text("\xE2\x82\xAC")}), Keys{});    // € has no code page 437 form
    EXPECT_EQ(keys_of({text("a\xE2\x82\xAC" "b")}), (Keys{"a", "b"}));
    EXPECT_EQ(to_cp437("\xC2\xA3\xC3\xB1"), "\x9C\xA4");  // £ ñ
}

TEST(SdlKeys, ControlKeysGiveTheirCodes) {
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_RETURN, SDLK_RETURN)}), Keys{"\r"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}), Keys{"\r"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}), Keys{"\b"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_TAB, SDLK_TAB)}), Keys{"\t"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}), Keys{"\x1b"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL)}), Keys{"\x01"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL)}), Keys{"\x1a"});
    // The layout decides the letter: Ctrl and the key that types q.
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL)}), Keys{"\x11"});
    // Held keys repeat.
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE),
                       key_down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, true)}),
              (Keys{"\b", "\b"}));
}

TEST(SdlKeys, KeypadDigitWhenItsTextFollowsElseThePrintedSpecialKey) {
    // NUM LOCK on: the digit's text follows the key-down.
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_KP_4, SDLK_KP_4), text("4"), key_up(SDL_SCANCODE_KP_4, SDLK_KP_4)}),
              Keys{"4"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), text(".")}), Keys{"."});
    // NUM LOCK off: no text, whatever the modifier flags say.
    const std::pair<SDL_Scancode, int> off[] = {
        {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_4, 75},
        {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
        {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
    };
    for (auto [sc, scan] : off) {
        const Keys want{special_key(static_cast<unsigned char>(scan))};
        EXPECT_EQ(keys_of({key_down(sc, 0, KMOD_NUM), key_up(sc, 0)}), want) << SDL_GetScancodeName(sc);
        EXPECT_EQ(keys_of({key_down(sc, 0)}), want) << "queue empty after " << SDL_GetScancodeName(sc);
    }
    // Two keypad keys in a row, NUM LOCK off, then a typed letter.
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_KP_8, 0), key_down(SDL_SCANCODE_KP_2, 0), text("z")}),
              (Keys{special_key(72), special_key(80), "z"}));
    // The keypad's operators type their character either way; 5 with NUM LOCK off types nothing.
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), text("+")}), Keys{"+"});
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_KP_5, SDLK_KP_5)}), Keys{});
}

TEST(SdlKeys, FullscreenKeysToggleOnceAndTypeNothing) {
    bool toggled = false;
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_F11, SDLK_F11)}, &toggled), Keys{});
    EXPECT_TRUE(toggled);
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)}, &toggled), Keys{});
    EXPECT_TRUE(toggled);
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, true)}, &toggled), Keys{});
    EXPECT_FALSE(toggled);
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_RETURN, SDLK_RETURN)}, &toggled), Keys{"\r"});
    EXPECT_FALSE(toggled);
}

TEST(SdlKeys, MuteAndScreenshotKeysActOnceAndTypeNothing) {
    KeyResult f10, f12, held;
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_F10, SDLK_F10)}, nullptr, &f10), Keys{});
    EXPECT_TRUE(f10.toggle_mute && !f10.screenshot);
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_F12, SDLK_F12)}, nullptr, &f12), Keys{});
    EXPECT_TRUE(f12.screenshot && !f12.toggle_mute);
    EXPECT_EQ(keys_of({key_down(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, true)}, nullptr, &held), Keys{});
    EXPECT_FALSE(held.screenshot);
}

TEST(SdlKeys, AutoRepeatFlagGoesWithTheTextAndTheHeldBackKeypadKey) {
    KeyMapper m;
    // A letter held down: the repeat's key-down, then its text, which has no flag of its own.
    m.feed(key_down(SDL_SCANCODE_A, SDLK_a));
    m.feed(text("a"));
    EXPECT_FALSE(m.feed(key_down(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true)).repeat);
    KeyResult r = m.feed(text("a"));
    EXPECT_EQ(r.keys, Keys{"a"});
    EXPECT_TRUE(r.repeat);
    r = m.feed(key_down(SDL_SCANCODE_A, SDLK_a));
    r = m.feed(text("a"));
    EXPECT_EQ(r.keys, Keys{"a"});
    EXPECT_FALSE(r.repeat);
    // Text with no key press before it (an input method) is typed for real.
    EXPECT_FALSE(m.feed(key_up(SDL_SCANCODE_A, SDLK_a)).repeat);
    EXPECT_FALSE(m.feed(text("b")).repeat);
    // Keypad 8 held, NUM LOCK on and off; special keys and Enter held.
    m.feed(key_down(SDL_SCANCODE_KP_8, SDLK_KP_8));
    m.feed(text("8"));
    m.feed(key_down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, true));
    r = m.feed(text("8"));
    EXPECT_EQ(r.keys, Keys{"8"});
    EXPECT_TRUE(r.repeat);
    m.feed(key_down(SDL_SCANCODE_KP_8, 0, KMOD_NONE, true));
    r = m.feed(key_up(SDL_SCANCODE_KP_8, 0));
    EXPECT_EQ(r.keys, Keys{special_key(72)});
    EXPECT_TRUE(r.repeat);
    m.feed(key_down(SDL_SCANCODE_UP, SDLK_UP));
    r = m.feed(key_down(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, true));
    EXPECT_TRUE(r.repeat);
    // Only the key pressed last repeats: a "repeat" of another one is a real press.
    r = m.feed(key_down(SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, true));
    EXPECT_EQ(r.keys, Keys{special_key(80)});
    EXPECT_FALSE(r.repeat);
    r = m.feed(key_down(SDL_SCANCODE_RETURN, SDLK_RETURN));
    EXPECT_FALSE(r.repeat);
    // A held-back repeat and a real press in one result: the real one must not be let go.
    m.feed(key_down(SDL_SCANCODE_KP_8, 0));
    m.feed(key_down(SDL_SCANCODE_KP_8, 0, KMOD_NONE, true));
    r = m.feed(key_down(SDL_SCANCODE_RETURN, SDLK_RETURN));
    EXPECT_EQ(r.keys, (Keys{special_key(72), "\r"}));
    EXPECT_FALSE(r.repeat);
}

}  // namespace
}  // namespace gz::test
