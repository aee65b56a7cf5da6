// Vurez-Ezorezo through the whole program: the page, the moves, both endings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/flow_bench.hpp"
#include "tests/glyph_text.hpp"

namespace gz::test {
namespace {

// The background colour of the scene. A pixel that shows it again counts as erased in the tests
// below.
constexpr int field = 2;
// The player's colour. The texts "Good!" and "Press any key..." share it, so searches for the
// player keep to rows below the text.
constexpr int figure = 7;

// This text and the three after it are 40 characters long, a full row in mode 7, so printing one
// replaces the one before it completely.
const std::string good = "Good! You're moving away from the piano!";
const std::string ohno = "OHNO! You're moving closer to the piano!";
const std::string won = "YES!!!!!!!  YOU GOT AWAY FROM THE PIANO!";
const std::string lost = "NOOOOO!!  YOU'RE TOO CLOSE TO THE PIANO!";

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// The player's x: the one column of the body in row 163, between the arms and the legs.
int player_x(const Console& c) {
    // Stays -1 when no player is in the row. A second column in the player's colour gives -2, so a
    // leftover of an old position cannot pass for a valid x.
    int found = -1;
    for (int x = 0; x < 320; ++x)
        if (c.pixel(x, 163) == figure) {
            if (found >= 0) return -2;
            found = x;
        }
    return found;
}

// The piano below its lid: body, block and legs, all black while it stands.
bool piano_standing(const Console& c) {
    // The corners are inclusive.
    auto black = [&](int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (c.pixel(x, y) != 0) return false;
        return true;
    };
    // Rows 160 and 161 are left out because they belong to the lid, which the loss takes away and
    // shuts again.
    return black(10, 162, 50, 166) && black(50, 165, 55, 166) && black(15, 166, 17, 172) && black(43, 166, 45, 172);
}

// Starts the game and stops with the scene drawn and the move loop waiting.
void reach_scene(Bench& b) {
    // A failed ASSERT leaves just this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE, as they do with the other helpers that assert.
    ASSERT_TRUE(reach(b, Screen::PianoAvoider));
    b.type(" ");
    // The page is in text mode, so mode 7 marks the start of the scene. Waiting for keys alone
    // could stop too early, while the page still waits for its key.
    ASSERT_TRUE(b.run_until([&] { return b.con().mode() == 7; }));
    ASSERT_TRUE(b.run_until_waiting());
}

// Types the keys one per wait and stops at the next wait after them.
void play(Bench& b, const std::string& keys) {
    b.type(keys);
    ASSERT_TRUE(b.run_until_waiting());
}

// The start of the first tone added from now on (a tune hands over all its tones at once).
std::int64_t tone_start_of_next(Bench& b) {
    const std::size_t before = b.tones().size();
    // EXPECT instead of ASSERT, because ASSERT can be used only in functions that return void. A
    // run without a new tone gives -1.
    EXPECT_TRUE(b.run_until([&] { return b.tones().size() > before; }));
    return b.tones().size() > before ? b.tones()[before].start_ns : -1;
}

// A tune of quarter notes at the start settings: 0.45 s of each note, then 0.064 s of silence.
void expect_tune(const std::vector<Tone>& tones, const std::vector<double>& notes) {
    // This has to be fatal, since the loop indexes two tones for each note.
    ASSERT_EQ(tones.size(), 2 * notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Tone& note = tones[2 * i];
        const Tone& rest = tones[2 * i + 1];
        EXPECT_EQ(note.frequency, notes[i]) << "note " << i;
        EXPECT_NEAR(note.length_ns, 450 * ms, 10 * ms);
        EXPECT_EQ(rest.frequency, 0);
        EXPECT_NEAR(rest.length_ns, 64 * ms, 3 * ms);
        EXPECT_EQ(rest.start_ns, note.start_ns + note.length_ns);
        if (i > 0) {
            EXPECT_EQ(note.start_ns, tones[2 * i - 1].start_ns + tones[2 * i - 1].length_ns);
        }
    }
}

TEST(Piano, InstructionPageInItsColoursThenTenPollsSwallowTenKeys) {
    Bench b;
    ASSERT_TRUE(reach(b, Screen::GamesMenu));
    b.type_ahead(route_between(Screen::GamesMenu, Screen::PianoAvoider));
    // The last line is in row 7, so the cursor in row 8 means that the page is complete. Stopping
    // here puts the next keys in the queue before the ten polls run.
    ASSERT_TRUE(b.run_until([&] { return b.con().cursor().y == 8; }));  // the page is printed
    const Console& c = b.con();
    const struct {
        int row;
        int colour;
        std::string text;
    } rows[] = {
        {1, 14, "VUREZ-EZOREZO!!!!"},
        {3, 2, "In this game, ya gotta move away from the piano!"},
        {4, 2, "Use the NUMERICAL keypad with num lock on to move left and right."},
        {5, 2, "The special help feature will GUIDE you away from the piano."},
        {7, 4, "PRESS ANY FREAKIN' KEY YA WANT TO!!!"},
    };
    for (const auto& r : rows) {
        // Compared at the full width of 80, so stray characters after the text fail as well.
        EXPECT_EQ(c.row_text(r.row), r.text + std::string(80 - r.text.size(), ' '));
        EXPECT_EQ(c.cell(r.row, 1).fg, r.colour) << "row " << r.row;
    }
    for (int row : {2, 6, 8}) EXPECT_EQ(c.row_text(row), std::string(80, ' '));
    // ten keys swallowed, the eleventh starts the scene, the twelfth is a move
    b.type_ahead(repeat('a', 11) + "6");
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(c.mode(), 7);
    EXPECT_EQ(player_x(c), 105);
    EXPECT_EQ(glyph_text(c, 1, 1, 40, 7), good);
}

TEST(Piano, SceneFieldPianoFloorAndPlayerAtHundred) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_scene(b));
    const Console& c = b.con();
    EXPECT_EQ(c.columns(), 40);
    EXPECT_TRUE(piano_standing(c));
    for (int x = 10; x <= 50; ++x) EXPECT_EQ(c.pixel(x, 160), 0) << "lid at " << x;
    for (int x = 0; x < 320; ++x) EXPECT_EQ(c.pixel(x, 173), 8) << "floor at " << x;
    EXPECT_EQ(player_x(c), 100);
    // Offsets from x = 100: the feet 5 to either side in row 172, the arms at 4 in row 161, the
    // body at x itself, and the sides of the head 5 away in row 150.
    for (const Point& p : {Point{95, 172}, Point{105, 172}, Point{96, 161}, Point{104, 161}, Point{100, 155},
                           Point{105, 150}, Point{95, 150}})
        EXPECT_EQ(c.pixel(p.x, p.y), figure) << p.x << "," << p.y;
    // These points lie just beyond the shapes: right of the block that ends at x = 55, between the
    // piano's legs, under the floor line and above the head. They catch a shape drawn too large.
    for (const Point& p : {Point{0, 0}, Point{319, 199}, Point{56, 166}, Point{18, 170}, Point{42, 170},
                           Point{100, 174}, Point{100, 140}})
        EXPECT_EQ(c.pixel(p.x, p.y), field) << p.x << "," << p.y;
}

struct MoveCase {
    std::string keys;
    int px;  // where the game goes on, or 0 when it has ended
    // Null while the game goes on; otherwise it picks the texts to expect.
    const char* ending;
};

TEST(Piano, NetMovesOfFiveDecideTheEnding) {
    // The player starts at 100 and moves 5 a key. 42 steps right give 310 and the game goes on,
    // the 43rd gives 315 and wins; 7 steps left give 65, the 8th gives 60 and loses. Mixed keys
    // count by their sum: 100 + 3 * 5 - 11 * 5 = 60, and 65 + 50 * 5 = 315.
    const MoveCase cases[] = {
        {repeat('6', 42), 310, nullptr},
        {repeat('6', 43), 0, "won"},
        {repeat('4', 7), 65, nullptr},
        {repeat('4', 8), 0, "lost"},
        {"666" + repeat('4', 11), 0, "lost"},
        {repeat('4', 7) + repeat('6', 50), 0, "won"},
        {repeat('6', 42) + "4" + "6", 310, nullptr},
    };
    for (const MoveCase& m : cases) {
        SCOPED_TRACE(m.keys);
        Bench b;
        ASSERT_NO_FATAL_FAILURE(reach_scene(b));
        ASSERT_NO_FATAL_FAILURE(play(b, m.keys));
        const Console& c = b.con();
        ASSERT_EQ(b.screen(), Screen::PianoAvoider);
        if (m.ending == nullptr) {
            EXPECT_EQ(player_x(c), m.px);
        } else if (std::string(m.ending) == "won") {
            EXPECT_EQ(glyph_text(c, 1, 1, 40, 14), won);
            EXPECT_EQ(glyph_text(c, 12, 1, 16, 7), "Press any key...");
            // After the win the player is gone from the scene. The rows start at 144 because the
            // prompt in row 12, higher up, is printed in the same colour.
            for (int y = 144; y <= 172; ++y)
                for (int x = 0; x < 320; ++x) EXPECT_NE(c.pixel(x, y), figure) << x << "," << y;
        } else {
            EXPECT_EQ(glyph_text(c, 1, 1, 40, 4), lost);
            EXPECT_EQ(glyph_text(c, 12, 1, 27, 4), "You suck.  Press any key...");
        }
    }
}

TEST(Piano, OtherKeysPrintNothingAndOnlyRedrawThePlayer) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_scene(b));
    ASSERT_NO_FATAL_FAILURE(play(b, "66"));
    const std::vector<std::uint8_t> before = b.con().pixels();
    // The special keys ending in 4 and 6 must not pass for the moves; a check of the last
    // character alone would let them.
    for (const std::string& key : {std::string("8"), std::string("5"), std::string("a"), special_key(75),
                                   special_key('4'), special_key('6')}) {
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " chars ending " + std::to_string(key.back()));
        bool erased = false;
        // The player stands at 100 + 2 * 5 = 110, so (110,163) is on the body. Seeing the field
        // colour there at some step proves that the figure was wiped, although the final picture
        // is the same.
        b.on_step = [&](Bench& bench) { erased |= bench.con().pixel(110, 163) == field; };
        b.press(key);
        ASSERT_TRUE(b.run_until_waiting());
        EXPECT_TRUE(erased);
        EXPECT_TRUE(b.con().pixels() == before);
    }
}

TEST(Piano, CommentsAlternateBetweenColourSevenAndThree) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_scene(b));
    const Console& c = b.con();
    // The colour goes with the direction, not with the turn: the last two steps both move left and
    // both print in colour 3.
    const struct {
        char key;
        int colour;
        const std::string& text;
    } steps[] = {{'6', 7, good}, {'4', 3, ohno}, {'6', 7, good}, {'4', 3, ohno}, {'4', 3, ohno}};
    for (const auto& s : steps) {
        ASSERT_NO_FATAL_FAILURE(play(b, std::string(1, s.key)));
        EXPECT_EQ(glyph_text(c, 1, 1, 40, s.colour), s.text) << s.key;
    }
}

TEST(Piano, EraseBoxNeverTouchesThePianoOnTheWayToTheLoss) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_scene(b));
    bool touched = false;
    bool loss_started = false;
    b.on_step = [&](Bench& bench) {
        const Console& c = bench.con();
        // the loss itself begins by taking the lid away
        loss_started |= c.pixel(30, 160) == field;
        if (loss_started) return;
        // Both rows of the lid must stay black after each console step, so a wipe that is repaired
        // a moment later is caught as well.
        for (int x = 10; x <= 50; ++x) touched |= c.pixel(x, 160) != 0 || c.pixel(x, 161) != 0;
        touched |= !piano_standing(c);
    };
    b.type(repeat('4', 8));
    // The callback has checked the steps up to here. The eighth step left ends at 60, which starts
    // the loss.
    ASSERT_TRUE(b.run_until([&] { return b.tones().size() > 0; }));  // the loss tune begins
    EXPECT_TRUE(loss_started);
    EXPECT_FALSE(touched);
}

TEST(Piano, WinTuneThenKeysTypedDuringItAreSwallowed) {
    Bench b;
    ASSERT_NO_FATAL_FAILURE(reach_scene(b));
    // Brings the player to 310, one step short of the win, so the next key can be sent alone and
    // its tune caught from the first tone.
    ASSERT_NO_FATAL_FAILURE(play(b, repeat('6', 42)));
    b.type("6");
    const std::int64_t start = tone_start_of_next(b);
    // Were one of these keys still queued after the tune, it would answer "Press any key..." and
    // the game would be left before the check below.
    b.type_ahead("abc6");  // typed while the tune plays
    ASSERT_TRUE(b.run_until_waiting());
    // The extra parentheses keep the commas inside the braces from splitting the macro's argument.
    ASSERT_NO_FATAL_FAILURE((expect_tune(b.tones_since(start), {1047, 1397, 1760, 1397, 1760, 1175})));
    EXPECT_EQ(b.screen(), Screen::PianoAvoider);
    EXPECT_EQ(glyph_text(b.con(), 12, 1, 16, 7), "Press any key...");
    b.type("z");
    ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
    EXPECT_EQ(b.con().mode(), 0);
    EXPECT_EQ(b.con().columns(), 80);
    EXPECT_EQ(b.visits(Screen::PianoAvoider), 1);
}

// Plays to the loss and stops once its tune, begun at `start`, has ended.
void reach_lid(Bench& b, std::int64_t& start) {
    ASSERT_NO_FATAL_FAILURE(reach_scene(b));
    // Seven steps left reach 65; the single 4 that follows makes it 60 and loses.
    ASSERT_NO_FATAL_FAILURE(play(b, repeat('4', 7)));
    b.type("4");
    start = tone_start_of_next(b);
    // Four notes with their silences make 8 tones. The count covers the whole run, so this relies
    // on no tone having been recorded before the loss.
    ASSERT_TRUE(b.run_until([&] { return b.tones().size() == 8; }));
    const Tone& last = b.tones().back();
    // The tones are handed over ahead of time, so their number says nothing about the tune being
    // over; the clock has to pass the end of the last one.
    ASSERT_TRUE(b.run_until_time(last.start_ns + last.length_ns));
}

TEST(Piano, LossPutsThePlayerOnThePianoAndPlaysItsTune) {
    Bench b;
    std::int64_t start = 0;
    ASSERT_NO_FATAL_FAILURE(reach_lid(b, start));
    ASSERT_NO_FATAL_FAILURE((expect_tune(b.tones_since(start), {1175, 1397, 1175, 1397})));
    const Console& c = b.con();
    EXPECT_EQ(glyph_text(c, 1, 1, 40, 4), lost);
    // the open lid from the hinge up to (50, 140), the player at x = 45 over the piano's end
    for (const Point& p : {Point{10, 160}, Point{10, 161}, Point{50, 140}, Point{50, 141}, Point{30, 150}})
        EXPECT_EQ(c.pixel(p.x, p.y), 0) << p.x << "," << p.y;
    // The same figure as in the scene, now around x = 45: a foot at 40 in row 172, an arm at 41 in
    // row 161.
    for (const Point& p : {Point{45, 160}, Point{45, 163}, Point{40, 172}, Point{41, 161}})
        EXPECT_EQ(c.pixel(p.x, p.y), figure) << p.x << "," << p.y;
    EXPECT_EQ(c.pixel(20, 161), field);  // under the open lid
}

TEST(Piano, LidShutsInTwentyOneFramesOfFiveHundredPassesOverThePlayer) {
    Bench b;
    std::int64_t start = 0;
    ASSERT_NO_FATAL_FAILURE(reach_lid(b, start));
    std::vector<std::int64_t> frame_ends;
    std::vector<int> lid_ends;  // the y of the lid's free end seen black during each pause
    std::int64_t last = b.now();
    b.on_step = [&](Bench& bench) {
        const std::int64_t now = bench.now();
        // A pause shows as a single jump of the clock by exactly 500 ticks. Drawing steps between
        // the frames advance it by other amounts and are passed over.
        if (now - last == 500 * cost::tick_ns) {
            frame_ends.push_back(now);
            // Remains -1 if no lid is found. The lid is two pixels thick, so a row counts when it
            // and the next are black at x = 50 and the hinge at (10,160) is black too.
            int end = -1;
            for (int y = 140; y <= 160; ++y)
                if (bench.con().pixel(50, y) == 0 && bench.con().pixel(50, y + 1) == 0 &&
                    bench.con().pixel(10, 160) == 0)
                    end = y;
            lid_ends.push_back(end);
        }
        last = now;
    };
    ASSERT_TRUE(b.run_until_waiting());
    b.on_step = nullptr;
    ASSERT_EQ(frame_ends.size(), 21u);
    // The free end drops one row a frame, from 140 when open to 160 when shut, which makes 21
    // frames.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(lid_ends[static_cast<std::size_t>(i)], 140 + i) << "frame " << i;
    const Console& c = b.con();
    EXPECT_EQ(glyph_text(c, 12, 1, 27, 4), "You suck.  Press any key...");
    for (int x = 10; x <= 50; ++x) {
        // The shut lid is black along its whole length, also at x = 45, where the player's body
        // crosses these rows.
        EXPECT_EQ(c.pixel(x, 160), 0) << x;
        EXPECT_EQ(c.pixel(x, 161), 0) << x;
    }
    EXPECT_EQ(c.pixel(50, 140), field);  // the open lid is gone
    EXPECT_EQ(c.pixel(45, 150), field);  // the wipes went through the head's middle
}

TEST(Piano, KeysTypedDuringTheLidAreSwallowedAndTheLegsKickInTwoHundredPollSteps) {
    Bench b;
    std::int64_t start = 0;
    ASSERT_NO_FATAL_FAILURE(reach_lid(b, start));
    // Typed before the lid starts to move. A key that survived would end the kicking at once, and
    // the game would no longer be on screen at the checks below.
    b.type_ahead("abcd4");
    struct Change {
        bool flat;
        std::uint64_t polls;
        bool body_black;  // the piano body under the flat legs
    };
    std::vector<Change> changes;
    b.on_step = [&](Bench& bench) {
        const Console& c = bench.con();
        // The feet are 5 to either side of x = 45, in row 172 when the legs are down and in row
        // 165 when they are flat.
        const bool down = c.pixel(40, 172) == figure && c.pixel(50, 172) == figure;
        const bool flat = c.pixel(40, 165) == figure && c.pixel(50, 165) == figure && c.pixel(40, 172) == field;
        // While the legs are being wiped and redrawn neither picture is whole, and such steps are
        // skipped.
        if (!down && !flat) return;
        // Adds an entry when the position differs from the last one, with the poll count at that
        // moment, so the difference between two entries is the time a position was held.
        if (changes.empty() || changes.back().flat != flat) changes.push_back({flat, c.polls(), c.pixel(40, 165) == 0 && c.pixel(48, 165) == 0});
    };
    ASSERT_TRUE(b.run_until_waiting());
    EXPECT_EQ(b.screen(), Screen::PianoAvoider);
    // At 200 polls a position, this is long enough for the five changes required below.
    ASSERT_TRUE(b.run_until_polls(1000));
    b.on_step = nullptr;
    EXPECT_EQ(b.screen(), Screen::PianoAvoider);
    ASSERT_GE(changes.size(), 5u);
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_NE(changes[i].flat, changes[i - 1].flat);
        // The first entry is made when the legs are first seen, which may be before the kicking
        // starts, so the gap after it is not checked.
        if (i > 1) {
            EXPECT_EQ(changes[i].polls - changes[i - 1].polls, 200u) << i;
        }
        // the flat legs are wiped in black, on the piano body
        if (!changes[i].flat) {
            // On the change back to legs down, (40,165) and (48,165) must be black. A wipe in the
            // field colour would leave holes in the piano.
            EXPECT_TRUE(changes[i].body_black) << i;
        }
    }
}

TEST(Piano, AnyKeyLeavesTheKickingInEitherLegPosition) {
    for (const bool flat : {false, true}) {
        for (const std::string& key : {std::string("q"), std::string("4"), special_key(72)}) {
            SCOPED_TRACE(std::string(flat ? "flat" : "down") + " key of " + std::to_string(key.size()));
            Bench b;
            std::int64_t start = 0;
            ASSERT_NO_FATAL_FAILURE(reach_lid(b, start));
            ASSERT_TRUE(b.run_until_waiting());
            // Runs on until the legs are in the wanted position, so the key arrives in that half
            // of the kicking.
            ASSERT_TRUE(b.run_until([&] {
                const Console& c = b.con();
                const bool is_flat = c.pixel(40, 165) == figure && c.pixel(40, 172) == field;
                const bool is_down = c.pixel(40, 172) == figure;
                return flat ? is_flat : is_down;
            }));
            b.press_ahead(key);
            // Counted right after the key is queued: the very next poll must take it, without
            // waiting for the 200 polls of the current position to run out.
            const std::uint64_t polls = b.con().polls();
            ASSERT_TRUE(b.run_until_screen(Screen::GamesMenu));
            EXPECT_LE(b.con().polls() - polls, 1u);
            EXPECT_EQ(b.visits(Screen::PianoAvoider), 1);
            ASSERT_TRUE(b.run_until_waiting());
            // The menu has to come back in 80-column text mode, not in the game's mode 7 with its
            // 40 columns.
            EXPECT_EQ(b.con().mode(), 0);
            EXPECT_EQ(b.con().columns(), 80);
            EXPECT_EQ(b.con().row_text(8).substr(30, 18), "GIZZARD Games Menu");
        }
    }
}

}  // namespace
}  // namespace gz::test
