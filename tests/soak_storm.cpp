// The key storm: per-screen key weights, per-visit plans for the games, and
// what each game shows at its endings.
#include "tests/soak_storm.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "tests/glyph_text.hpp"

namespace gz::test {

namespace {

// The keys that no screen gives a meaning to (the menus ignore them, the
// games treat them as "any other key").
constexpr std::string_view quiet_keys = "0abcdefgijlnoprtuvwxzABCDEFGIJLNOPRTUVWXZ!#%&()*+-./:;<=>@[]^_`{|}~\\'\"\t\x1b\b";
constexpr unsigned char scan_codes[] = {72, 80, 75, 77, 71, 79, 73, 81, 82, 83, 59, 60, 68, 133};

// Console time a key may take before the storm types the next one anyway
// (flossing never waits: its sweep polls once a cycle).
constexpr std::int64_t key_limit = 10 * seconds;
constexpr std::int64_t flossing_limit = 1 * seconds;

bool is_game(Screen s) {
    return s == Screen::ClockKick || s == Screen::PianoAvoider || s == Screen::ProBaseball ||
           s == Screen::Flossing || s == Screen::LostInTheDark;
}

// A key drawn from weighted choices.
struct Choice {
    int weight;
    std::string_view keys;  // one of these characters, evenly
};

}  // namespace

const char* ending_name(Ending e) {
    constexpr const char* names[] = {"ClockKickOver", "PianoWon", "PianoLost",  "BaseballQuit",
                                     "FlossingQuit",  "DarkQuit", "DarkDied"};
    return names[static_cast<int>(e)];
}

bool shows(const Console& con, int row, int column, std::string_view text) {
    if (!con.graphics()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!cell_holds(con, row, column + static_cast<int>(i), static_cast<unsigned char>(text[i]), any_ink))
            return false;
    return true;
}

Storm::Storm(Bench& bench, unsigned seed) : b_(bench), rng_(seed) { b_.record_tones(false); }

std::string Storm::noise() {
    if (chance(0.1)) return special_key(scan_codes[below(sizeof scan_codes)]);
    return std::string(1, quiet_keys[below(static_cast<int>(quiet_keys.size()))]);
}

std::string Storm::any_key() {
    if (chance(0.2)) return noise();
    return std::string(1, static_cast<char>(32 + below(95)));
}

std::string Storm::pick(bool finishing) {
    auto from = [this](std::initializer_list<Choice> choices) {
        int total = 0;
        for (const Choice& c : choices) total += c.weight;
        int r = below(total);
        for (const Choice& c : choices) {
            if (r < c.weight) return c.keys.empty() ? noise() : std::string(1, c.keys[below(int(c.keys.size()))]);
            r -= c.weight;
        }
        return noise();
    };
    const bool long_way = plan_ == Plan::Long && !finishing;
    switch (b_.screen()) {
    case Screen::Title:
    case Screen::Trapezoid:
        return any_key();
    case Screen::MainMenu:
        if (finishing) return from({{1, "3456789"}});
        return from({{6, "1"}, {4, "2"}, {2, ""}});
    case Screen::GamesMenu:
        if (finishing) return from({{4, "6"}, {1, ""}});
        return from({{3, "1"}, {3, "2"}, {2, "3"}, {3, "4"}, {4, "5"}, {3, "6"}, {1, ""}});
    case Screen::ClockKick:
        return from({{6, "kK"}, {1, "yYn"}, {1, "q"}, {2, ""}});
    case Screen::PianoAvoider:
        if (long_way) return from({{8, "6"}, {1, "4"}, {1, "85"}, {1, ""}});
        return from({{8, "4"}, {1, "6"}, {1, "85"}, {1, ""}});
    case Screen::ProBaseball:
        return from({{1, "qQ"}, {4, ""}});
    case Screen::Flossing:
        return from({{4, " "}, {2, "4"}, {2, "6"}, {1, "qQ"}, {2, ""}});
    case Screen::LostInTheDark:
        if (long_way) return from({{12, "123456789"}, {1, "sShHmM"}, {2, " "}, {1, ""}});
        return from({{12, "123456789"}, {1, "sShHmM"}, {2, " "}, {1, ""}, {1, "qQ"}});
    case Screen::Farewell:
        return noise();
    }
    return noise();
}

void Storm::run() {
    b_.run_until_waiting(b_.screen() == Screen::Flossing ? flossing_limit : key_limit);
    observe();
}

void Storm::send(std::string key) {
    b_.press_ahead(std::move(key));
    ++keys_;
}

void Storm::step(bool finishing) {
    if (!b_.con().keys().empty()) {  // still busy with keys typed before
        run();
        return;
    }
    if (!finishing && (is_game(b_.screen()) || b_.screen() == Screen::GamesMenu) && chance(0.03)) {
        // A burst typed ahead at once. After a "6" (which may lead from the
        // games menu to the main menu) no key that quits from the main menu.
        bool six = false;
        for (int n = 2 + below(5); n > 0; --n) {
            std::string k = pick(false);
            if (six && k.size() == 1 && k[0] >= '3' && k[0] <= '9') k = "0";
            six = six || k == "6";
            send(std::move(k));
        }
    } else {
        send(pick(finishing));
    }
    run();
}

void Storm::observe() {
    const Screen s = b_.screen();
    if (s != visit_screen_ || b_.visits(s) != visit_number_) {
        commit_visit();
        visit_screen_ = s;
        visit_number_ = b_.visits(s);
        plan_ = chance(0.5) ? Plan::Long : Plan::Short;
        std::fill(std::begin(shown_), std::end(shown_), false);
    }
    if (!is_game(s)) return;
    if (!b_.waiting()) return;
    const Console& c = b_.con();
    auto mark = [this](Ending e) { shown_[static_cast<int>(e)] = true; };
    switch (s) {
    case Screen::ClockKick:
        if (shows(c, 12, 15, "GAME OVER!")) mark(Ending::ClockKickOver);
        break;
    case Screen::PianoAvoider:
        if (shows(c, 12, 1, "Press any key...")) mark(Ending::PianoWon);
        if (shows(c, 12, 1, "You suck.  Press any key...")) mark(Ending::PianoLost);
        break;
    case Screen::ProBaseball:
        if (shows(c, 1, 1, "Press Q to quit.")) mark(Ending::BaseballQuit);
        break;
    case Screen::Flossing:
        if (shows(c, 1, 3, "4-left 6-right [SPACE]-floss! Q-quit")) mark(Ending::FlossingQuit);
        break;
    case Screen::LostInTheDark:
        if (shows(c, 20, 16, "OOPS!! You died!")) mark(Ending::DarkDied);
        if (shows(c, 20, 16, "YOU QUITTER!!!!!")) mark(Ending::DarkQuit);
        break;
    default:
        break;
    }
}

// A game visit that has ended counts each ending it showed; the baseball
// field and the flossing mouth end only through their quit key.
void Storm::commit_visit() {
    for (int e = 0; e < ending_count; ++e)
        if (shown_[e]) ++endings_[static_cast<std::size_t>(e)];
}

void Storm::wander(long total) {
    while (keys_ < total && !b_.ended()) step(false);
    ended_early_ = ended_early_ || b_.ended();
}

void Storm::type_wrong_line(long room) {
    // No "c" anywhere, so no line can come out as the word.
    constexpr std::string_view letters = "abdfgijklnoprtuvwxyzABDEFGH ,\"0123456789\b\t";
    const long length = chance(0.02) && room > 262 ? 260 : below(static_cast<int>(std::min(room, 20L)) + 1);
    for (long i = 0; i < length; ++i) {
        if (chance(0.05))
            send(special_key(scan_codes[below(sizeof scan_codes)]));
        else
            send(std::string(1, letters[below(static_cast<int>(letters.size()))]));
        run();
    }
    send("\r");
    run();
}

void Storm::finish(long total) {
    constexpr std::string_view word = "cheese\r";
    const long last = total - static_cast<long>(word.size());
    while (b_.screen() != Screen::Farewell && keys_ < last && !b_.ended()) step(true);
    // Wrong lines, ending exactly where the word must begin.
    while (b_.screen() == Screen::Farewell && keys_ < last && !b_.ended()) type_wrong_line(last - keys_ - 1);
    for (char ch : word) {
        ended_early_ = ended_early_ || b_.ended();
        send(std::string(1, ch));
        run();
    }
    b_.run_until_ended();
}

}  // namespace gz::test
