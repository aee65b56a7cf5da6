// Run files: the format read and written, every fault in a file named with
// its line, and replays that put each key in at the step it went in live.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/key_queue.hpp"
#include "flow/program.hpp"
#include "headless/bench.hpp"
#include "headless/key_script.hpp"
#include "realtime/loop.hpp"
#include "runs/run_file.hpp"
#include "runs/screen_check.hpp"
#include "tests/fake_platform.hpp"

namespace gz::test {
namespace {

// Takes run texts through the parser and the writer, then plays a whole program from recorded
// keys. Texts that must be read go through one helper that prints the fault's line and reason,
// while the table of bad texts calls the parser directly. For replays, a live session on a fake
// platform records each key with the console's time and a check of the screen. That recording is
// then fed to the headless bench and to a second real-time loop, and the checks must agree key by
// key and at the end.
std::vector<RunKey> parsed(const std::string& text) {
    std::vector<RunKey> keys;
    RunError error;
    EXPECT_TRUE(parse_run(text, keys, error)) << text << ": line " << error.line << ": " << error.reason;
    return keys;
}

TEST(RunFile, WhatItWritesItReadsBackKeyForKey) {
    std::vector<RunKey> keys;
    // Both loops add to the same running time, so no key is earlier than the one before it, which
    // the parser would refuse. Equal times are allowed.
    std::int64_t at = 0;
    // Every code a key can have, and every named special key.
    for (int c = 1; c < 256; ++c)
        keys.push_back({at += 200'000, std::string(1, static_cast<char>(c)), std::nullopt, 0});
    for (unsigned char scan : {72, 80, 75, 77, 71, 79, 73, 81, 82, 83, 59, 68, 133, 134})
        keys.push_back({at += 500, special_key(scan), 0xfedcba9876543210ull, 0});
    // The check here is a present zero, which must come back as zero and not as an absent check.
    keys.push_back({at, "x", 0, 0});  // two keys at one step
    const std::string text = write_run(keys);
    std::vector<RunKey> back = parsed(text);
    // The sizes must match before going on, because the loop indexes both lists with the same
    // number.
    ASSERT_EQ(back.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(back[i].at_ns, keys[i].at_ns) << i;
        EXPECT_EQ(back[i].key, keys[i].key) << i;
        EXPECT_EQ(back[i].screen, keys[i].screen) << i;
        EXPECT_EQ(back[i].line, static_cast<int>(i) + 2);
    }
}

TEST(RunFile, LinesAreWrittenForPeopleToRead) {
    EXPECT_EQ(run_header(), "gizzard-run 1\n");
    // Nanoseconds become seconds with trailing zeros dropped, but three decimals are kept:
    // 1'872'400'000 gives 1.8724 and 2'000'000'000 gives 2.000.
    EXPECT_EQ(run_line({1'872'400'000, "x", 0x9a3c0f17e2b4d861ull, 0}), "1.8724 x 9a3c0f17e2b4d861\n");
    // A space separates the fields of a line, so the space key has to be written as an escape. The
    // brace below is escaped too, since it opens a named key such as {up}.
    EXPECT_EQ(run_line({2'000'000'000, " ", std::nullopt, 0}), "2.000 \\x20\n");
    EXPECT_EQ(run_line({12'345'678'901, "\r", std::nullopt, 0}), "12.345678901 \\r\n");
    EXPECT_EQ(run_line({0, special_key(72), std::nullopt, 0}), "0.000 {up}\n");
    EXPECT_EQ(run_line({0, "{", std::nullopt, 0}), "0.000 \\x7b\n");
    // No notation: nothing written.
    EXPECT_EQ(run_line({0, special_key(1), std::nullopt, 0}), "");
    EXPECT_EQ(run_line({0, "ab", std::nullopt, 0}), "");
}

TEST(RunFile, ReadsWhatAPersonMayWrite) {
    const std::vector<RunKey> keys = parsed(
        "gizzard-run 1\r\n"
        "# to the games menu, at the title's first wait\r\n"
        "\n"
        "   \n"
        "  # fromage \xc3\xa9\n"
        "3 x\n"
        "  3.5   1  \n"
        "3.5 {f12} 0123456789abcdef\n"
        "4.000000001 \\x82");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], (RunKey{3'000'000'000, "x", std::nullopt, 6}));
    EXPECT_EQ(keys[1], (RunKey{3'500'000'000, "1", std::nullopt, 7}));
    EXPECT_EQ(keys[2], (RunKey{3'500'000'000, special_key(134), 0x0123456789abcdefull, 8}));
    EXPECT_EQ(keys[3], (RunKey{4'000'000'001, "\x82", std::nullopt, 9}));
    EXPECT_TRUE(parsed("gizzard-run 1\n").empty());
    // A header without keys is a valid run of no keys, unlike an empty text, which is a fault.
    EXPECT_TRUE(parsed("gizzard-run 1").empty());
}

TEST(RunFile, EveryFaultIsNamedWithItsLine) {
    struct Case {
        std::string text;
        int line;
        std::string reason;
    };
    const std::string head = "gizzard-run 1\n";
    std::string huge = head;  // past a megabyte in short lines that are each fine
    while (huge.size() <= run_size_limit) huge += "# a comment line of forty characters..\n";
    const int huge_line = 1 + static_cast<int>(std::count(huge.begin(), huge.begin() + run_size_limit, '\n'));
    // Texts holding NUL bytes are given their length, since a plain literal would end at the first
    // NUL. "\x7f" stands apart from "ELF" because the E would otherwise be read as a hex digit of
    // the escape. The two bytes of \xc3\xa9 are valid UTF-8 but count as two keys, a key being one
    // byte.
    const Case cases[] = {
        {"", 1, "empty file"},
        {"hello\n1.0 x\n", 1, "not a run file: the first line must be \"gizzard-run 1\""},
        {"gizzard-run\n", 1, "not a run file"},
        {"gizzard-run 1 extra\n", 1, "not a run file"},
        {"gizzard-run 0\n", 1, "not a run file"},
        {"gizzard-run 2\n1.0 x\n", 1, "a run of version 2, newer than this program reads (1)"},
        {"# gizzard-run 1\n", 1, "not a run file"},
        {head + "2.0 x\n1.5 y\n", 3, "time 1.500 is earlier than the key before, at 2.000"},
        {head + "1.0 {foo}\n", 2, "unknown key \"{foo}\""},
        {head + "1.0 \\q\n", 2, "unknown key \"\\q\""},
        {head + "1.0 \\x00\n", 2, "unknown key"},
        {head + "1.0 ab\n", 2, "\"ab\" is 2 keys: one key a line"},
        {head + "1.0 \xc3\xa9\n", 2, "is 2 keys"},
        {head + "1.0\n", 2, "a key line is a time in seconds, a key"},
        {head + "1.0 x 0123456789abcdef z\n", 2, "a key line is"},
        {head + "1.0 x 0123\n", 2, "the screen check must be 16 hex digits, not \"0123\""},
        {head + "1.0 x 0123456789ABCDEF\n", 2, "the screen check must be 16 hex digits"},
        {head + "-1 x\n", 2, "\"-1\" is not a time in seconds"},
        {head + "1e3 x\n", 2, "is not a time"},
        {head + "1. x\n", 2, "is not a time"},
        {head + ".5 x\n", 2, "is not a time"},
        {head + "0.0000000001 x\n", 2, "is not a time"},
        {head + "1234567890 x\n", 2, "is not a time"},
        {head + "x 1.0\n", 2, "is not a time"},
        {head + "1.0 x\n" + std::string(1'000'000, 'x') + "\n", 3, "a line longer than 256 characters"},
        {head + "1.0 x\n" + std::string(257, ' ') + "\n", 3, "a line longer than 256"},
        {head + std::string("1.0 \0x\n", 7), 2, "a NUL byte: this is not a text file"},
        {std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), 1, "control character 127"},
        {head + "# \xff\xfe junk\n", 2, "bytes that are not UTF-8 text"},
        {head + "# \xc3\n", 2, "not UTF-8"},
        {head + "# \xed\xa0\x80 a surrogate\n", 2, "not UTF-8"},
        {head + "1.0\tx\n", 2, "control character 9"},
        {huge, huge_line, "the file goes on past 1048576 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<RunKey> keys;
        RunError error;
        // Some of these texts run to a million characters, so messages show the first 40.
        EXPECT_FALSE(parse_run(c.text, keys, error)) << c.text.substr(0, 40);
        EXPECT_EQ(error.line, c.line) << c.text.substr(0, 40) << ": " << error.reason;
        // The expected reason may be just a part of the full message.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

TEST(RunFile, KeyNotationReadsBackAsTheOneKey) {
    for (int c = 1; c < 256; ++c) {
        const std::string key(1, static_cast<char>(c));
        std::vector<std::string> keys;
        std::string bad;
        ASSERT_TRUE(parse_key_script(key_notation(key), keys, bad)) << c;
        EXPECT_EQ(keys, std::vector<std::string>{key}) << c;
        // A space inside the notation would split the key into two fields of a run line.
        EXPECT_EQ(key_notation(key).find(' '), std::string::npos) << c;
    }
    EXPECT_EQ(key_notation(special_key(83)), "{del}");
    EXPECT_EQ(key_notation(std::string(1, '\0')), "");
}

// --- replays ---

// The whole program on the real-time loop, with each key recorded as it
// goes into the queue: the console's time and the screen then.
struct Live {
    // The order of these members matters: each of the next three is built on the one before it,
    // and they are destroyed in reverse.
    FakePlatform p;
    RealtimeLoop loop{p};
    Console con{loop};
    Program program{con};
    std::vector<RunKey> keys;

    Live() {
        // The handler keeps the address of this object, so a Live must stay where it was built.
        loop.on_key = [this](const Console& c, const std::string& k, bool) {
            keys.push_back({c.clock().now_ns(), k, screen_check(c), 0});
        };
    }
    // ScriptDone counts as a normal end of the run, after which the console and the recorded keys
    // can still be read.
    void go() {
        try {
            run_program(program);
        } catch (const ScriptDone&) {
        }
    }
};

// A platform on which no key is typed: the run stops when real time passes its limit.
struct Idle : FakePlatform {
    void waiting(bool) override {}
};

using P = FakePlatform;
constexpr std::int64_t ms = P::ms;

// A tour of the screens with keys typed at waits, during drawing, during a
// tune and while the flossing runs on without waiting.
void tour(FakePlatform& p) {
    // Each then holds the keys for one wait. From the title, x and 2 lead to the trapezoid; the
    // later 1 and 4 lead through the games menu to the flossing.
    for (const char* k : {"x", "2", "k", "1", "4"}) p.then({P::press(0, k)});
    p.then({P::press(0, "x"), P::press(400 * ms, "6"), P::press(800 * ms, " "), P::press(2500 * ms, "4"),
            P::press(2510 * ms, "4"), P::press(4000 * ms, "q")});
    p.then({P::press(0, "2")});
    p.then({P::press(0, "x")});
    std::vector<FakePlatform::Key> left;  // typed ahead, to the piano and under its lid
    for (int i = 0; i < 8; ++i) left.push_back(P::press(i * ms, "4"));
    p.then(left);
    for (const char* k : {"k", "5", "k"}) p.then({P::press(0, k)});
    p.then({P::press(0, "9"), P::press(5 * ms, "9"), P::press(10 * ms, "s")});
    for (const char* k : {"Q", " ", "6", "3"}) p.then({P::press(0, k)});
    p.then_type("chez\r");
}

TEST(Replay, EveryKeyGoesInAtTheStepItWentInLiveAndFindsTheSameScreen) {
    Live live;
    tour(live.p);
    live.go();
    // The tour lists 36 keys; if far fewer had gone in, the comparisons below would prove little.
    ASSERT_GE(live.keys.size(), 30u);
    const std::uint64_t live_end = screen_check(live.con);

    // Headless, on the bench: each key at the first step at or past its time.
    Bench bench;
    for (const RunKey& k : live.keys) bench.press_at(k.at_ns, k.key);
    std::size_t at = 0;
    std::vector<std::uint64_t> seen;
    bench.on_step = [&](Bench& b) {
        // A loop and not a single test, because several keys can fall due at one step. The index
        // lives outside the handler, so each key is checked once.
        for (; at < live.keys.size() && live.keys[at].at_ns <= b.now(); ++at) seen.push_back(screen_check(b.con()));
    };
    ASSERT_TRUE(bench.run_until([&] { return bench.script_done(); }));
    // The last key being in is not enough: the program must finish reacting to it before its
    // screen can be compared with the live end.
    ASSERT_TRUE(bench.run_until_waiting());
    ASSERT_EQ(seen.size(), live.keys.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], *live.keys[i].screen) << "key " << i;
    EXPECT_EQ(screen_check(bench.con()), live_end);
    // The visits show that the tour really reached these screens, which equal checks alone would
    // not.
    EXPECT_EQ(bench.visits(Screen::Farewell), 1);
    EXPECT_EQ(bench.visits(Screen::Flossing), 1);
    EXPECT_EQ(bench.visits(Screen::LostInTheDark), 1);
    EXPECT_EQ(bench.visits(Screen::PianoAvoider), 1);

    // In the real-time loop again: the same keys at the same times on the same screens.
    Idle idle;
    RealtimeLoop loop{idle};
    Console con{loop};
    Program program{con};
    std::vector<RunKey> replayed;
    loop.on_key = [&](const Console& c, const std::string& k, bool from_replay) {
        EXPECT_TRUE(from_replay);
        replayed.push_back({c.clock().now_ns(), k, screen_check(c), 0});
    };
    std::vector<TimedKey> script;
    for (const RunKey& k : live.keys) script.push_back({k.at_ns, k.key});
    loop.replay(script);
    // Nobody types here, so this limit ends the run. The extra 60 seconds leave room for the
    // program to settle after the last key.
    idle.limit = live.p.now + 60'000 * ms;
    try {
        run_program(program);
    } catch (const ScriptDone&) {
    }
    // This compares times, keys and screen checks at once; the line is 0 on both sides.
    EXPECT_EQ(replayed, live.keys);
    EXPECT_EQ(screen_check(con), live_end);
}

TEST(Replay, AKeyTypedDuringTheReplayStopsItAndIsTaken) {
    FakePlatform p;
    RealtimeLoop loop{p};
    Console con{loop};
    Program program{con};
    std::vector<std::pair<std::string, bool>> went_in;
    loop.on_key = [&](const Console&, const std::string& k, bool replayed) { went_in.emplace_back(k, replayed); };
    // The replay leaves the title and would go on to the trapezoid much later.
    loop.replay({{0, "x"}, {100 * seconds, "2"}});
    p.then({P::press(0, "1")});  // the main menu: the user's 1 takes over
    p.then({});                  // the games menu: nobody types, time runs past the 2's
    // The limit lies well past the 2 due at 100 seconds, so a replay that had not stopped would
    // have put it in and failed the comparison below.
    p.limit = 200 * seconds;
    try {
        run_program(program);
    } catch (const ScriptDone&) {
    }
    const std::vector<std::pair<std::string, bool>> want = {{"x", true}, {"1", false}};
    EXPECT_EQ(went_in, want);
    bool games_menu = false;
    for (int row = 1; row <= Console::rows; ++row)
        games_menu = games_menu || con.row_text(row).find("1) Clock-kicking game") != std::string::npos;
    EXPECT_TRUE(games_menu);
}

}  // namespace
}  // namespace gz::test
