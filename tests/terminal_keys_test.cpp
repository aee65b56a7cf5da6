// Keys from a terminal's bytes: control codes, UTF-8, escape sequences, a
// lone Escape by its timeout, and the answers to the start-up questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_queue.hpp"
#include "terminal/key_reader.hpp"
#include "terminal/replies.hpp"

namespace gz::test {
namespace {

// Feeds raw terminal bytes to the key reader and to the code that picks out the terminal's
// answers, and compares what comes back with fixed expectations. The key tests go through a reader
// that holds unfinished sequences between feeds, so time is passed in by hand and expiry is asked
// for explicitly. The answer tests first strip complete answers from a string, then play timed
// reads against a watch that holds pieces which may still become an answer. No real clock is used,
// so the edges of each wait can be hit to the nanosecond or millisecond.
constexpr std::int64_t ms = 1'000'000;

// The console keys the bytes give, each as it would be queued; "^C" and "^Z"
// for the end and stop events.
std::vector<std::string> read_keys(KeyReader& r, std::string_view bytes, std::int64_t at = 0) {
    // The reader belongs to the caller and keeps its unfinished bytes, so a sequence can be handed
    // over in several calls; the event list is new each time and shows what this feed alone
    // completed.
    std::vector<TermEvent> events;
    r.feed(bytes, at, events);
    std::vector<std::string> keys;
    for (const TermEvent& e : events) {
        if (e.kind == TermEvent::Kind::interrupt) keys.push_back("^C");
        if (e.kind == TermEvent::Kind::suspend) keys.push_back("^Z");
        for (const std::string& k : e.keys.keys) {
            EXPECT_FALSE(e.keys.repeat) << "every terminal key is a real press";
            keys.push_back(k);
        }
    }
    return keys;
}

// A new reader for each call, so nothing pending leaks in from earlier bytes; whatever is still
// unfinished at the end is dropped with it and does not show in the result.
std::vector<std::string> read_keys(std::string_view bytes) {
    KeyReader r;
    return read_keys(r, bytes);
}

std::string sk(unsigned char scan) { return special_key(scan); }

TEST(TerminalKeys, SequencesAndControlCodes) {
    struct Case {
        std::string bytes;
        std::vector<std::string> keys;
    };
    // A modifier after the semicolon does not change the key: ESC [ 1;5A gives scan 72 just as ESC
    // [ A does. An empty string marks a sequence that must give no key.
    const std::vector<Case> cases = {
        {"a1Q ", {"a", "1", "Q", " "}},
        {"\r", {"\r"}},
        {"\x7f", {"\b"}},
        {"\x08", {"\b"}},
        {"\t", {"\t"}},
        {"\x01\x1a\x03", {"\x01", "^Z", "^C"}},
        {"\x1b[A\x1b[B\x1b[D\x1b[C", {sk(72), sk(80), sk(75), sk(77)}},
        {"\x1bOA\x1bOB\x1bOD\x1bOC", {sk(72), sk(80), sk(75), sk(77)}},
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {sk(71), sk(79), sk(71), sk(79), sk(71), sk(79)}},
        {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {sk(73), sk(81), sk(82), sk(83)}},
        {"\x1bOP\x1bOQ\x1bOR\x1bOS", {sk(59), sk(60), sk(61), sk(62)}},
        {"\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {sk(59), sk(63), sk(64), {}, {}, {}}},
        {"\x1b[[A\x1b[[E", {sk(59), sk(63)}},
        {"\x1b[1;5A\x1b[3;2~", {sk(72), sk(83)}},
        {"\x1bOp\x1bOy\x1bOn\x1bOM", {"0", "9", ".", "\r"}},
        // Code page 437 from UTF-8; what it lacks is dropped.
        {"\xc3\xa9\xe2\x96\x91\xe2\x82\xac", {"\x82", "\xb0"}},
        // Answers and mouse reports are no keys.
        {"\x1b[?64;4c\x1b[<0;1;1Mx", {"x"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> want;
        // The empty marks are taken out before comparing, so the row with 11~ to 24~ expects three
        // keys from its six sequences.
        for (const std::string& k : c.keys)
            if (!k.empty()) want.push_back(k);  // F10 and F12 are the host's own keys
        EXPECT_EQ(read_keys(c.bytes), want) << testing::PrintToString(c.bytes);
    }
}

TEST(TerminalKeys, F10TogglesTheSoundAndIsNoKey) {
    KeyReader r;
    // The events are read directly because the mute toggle is a flag on the event, which read_keys
    // does not report.
    std::vector<TermEvent> events;
    r.feed("\x1b[21~", 0, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].keys.toggle_mute);
    EXPECT_TRUE(events[0].keys.keys.empty());
}

TEST(TerminalKeys, LoneEscapeOnlyAfterItsWait) {
    KeyReader r;
    EXPECT_TRUE(read_keys(r, "\x1b", 0).empty());
    // An Escape may be the first byte of a sequence, so it is held and a deadline set, counted
    // from the time of the feed, here 0.
    ASSERT_TRUE(r.deadline());
    EXPECT_EQ(*r.deadline(), KeyReader::escape_wait_ns);
    std::vector<TermEvent> events;
    // One nanosecond early gives nothing; the deadline itself already counts as expired.
    r.expire(KeyReader::escape_wait_ns - 1, events);
    EXPECT_TRUE(events.empty());
    r.expire(KeyReader::escape_wait_ns, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].keys.keys, std::vector<std::string>{"\x1b"});
    EXPECT_FALSE(r.deadline());
}

TEST(TerminalKeys, SequenceSplitAcrossReadsIsOneKey) {
    KeyReader r;
    EXPECT_TRUE(read_keys(r, "\x1b", 0).empty());
    // Each piece comes well inside the wait, and expire is not called between them, so the Escape
    // is never given up as a key of its own.
    EXPECT_TRUE(read_keys(r, "[", 10 * ms).empty());
    EXPECT_EQ(read_keys(r, "5~", 20 * ms), std::vector<std::string>{sk(73)});
    // A UTF-8 character split in two.
    EXPECT_TRUE(read_keys(r, "\xc3", 30 * ms).empty());
    EXPECT_EQ(read_keys(r, "\xa9", 31 * ms), std::vector<std::string>{"\x82"});
}

TEST(TerminalKeys, EscapeThenKeyAndEscapeThenUnfinishedSequence) {
    EXPECT_EQ(read_keys("\x1bq"), (std::vector<std::string>{"\x1b", "q"}));
    // The second Escape cannot continue the first, so the first becomes a key at once, without a
    // timeout, and the second begins the arrow's sequence.
    EXPECT_EQ(read_keys("\x1b\x1b[A"), (std::vector<std::string>{"\x1b", sk(72)}));
    KeyReader r;
    EXPECT_TRUE(read_keys(r, "\x1b[", 0).empty());
    std::vector<TermEvent> events;
    r.expire(KeyReader::escape_wait_ns, events);
    // On expiry the held bytes come out as if typed, one event for each: the Escape, then the
    // bracket.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].keys.keys, std::vector<std::string>{"\x1b"});
    EXPECT_EQ(events[1].keys.keys, std::vector<std::string>{"["});
}

TEST(TerminalKeys, HeldKeyRepeatsAreAllRealPresses) {
    // A held arrow and a fast double letter look the same to a terminal: each counts.
    EXPECT_EQ(read_keys("\x1b[A\x1b[A\x1b[A").size(), 3u);
    EXPECT_EQ(read_keys("ss"), (std::vector<std::string>{"s", "s"}));
}

TEST(TerminalReplies, AttributesSizeAndTypedKeysApart) {
    struct Case {
        std::string bytes;
        bool attributes, sixel;
        int width, height;
        std::string left;
    };
    // The size answer names height before width, so 4;400;640 gives width 640 and height 400. An
    // unfinished answer stays in the bytes untouched.
    const std::vector<Case> cases = {
        {"\x1b[?63;1;2;4;6;9c", true, true, 0, 0, ""},
        {"\x1b[?1;2c", true, false, 0, 0, ""},
        {"\x1b[?4;1c", true, false, 0, 0, ""},  // the class is no feature
        {"a\x1b[4;400;640t\x1b[?62;4c\x1b[Ab", true, true, 640, 400, "a\x1b[Ab"},
        {"\x1b[4;400;6", false, false, 0, 0, "\x1b[4;400;6"},
    };
    for (const Case& c : cases) {
        // take_replies cuts the answers out of the string it is given, so it works on a copy and
        // the case keeps its bytes for the failure message.
        std::string bytes = c.bytes;
        Replies r;
        take_replies(bytes, r);
        EXPECT_EQ(r.attributes, c.attributes) << testing::PrintToString(c.bytes);
        EXPECT_EQ(r.sixel, c.sixel) << testing::PrintToString(c.bytes);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(bytes, c.left);
    }
}

// Reads at given times (ms) and what each gives as typed; the answers at the end.
TEST(TerminalReplies, LateAndBrokenAnswersAreNeverTyped) {
    struct Read {
        std::string bytes;
        std::int64_t at_ms;
        std::string typed;
    };
    struct Case {
        const char* name;
        std::vector<Read> reads;
        bool answered, sixel;
        int width, height;
    };
    // The division rounds down, so the case that expects the Escape at exactly wait_ms needs a
    // piece wait of whole milliseconds; otherwise that read would come too early.
    const std::int64_t wait_ms = ReplyWatch::piece_wait_ns / ms, watch_ms = ReplyWatch::watch_ns / ms;
    // A read with no bytes stands for time passing, which lets a held piece run out its wait.
    const std::vector<Case> cases = {
        {"whole, keys around it", {{"a\x1b[?62;4cb", 0, "ab"}}, true, true, 0, 0},
        {"cut after its Escape, the rest long after a lone Escape's wait",
         {{"\x1b", 0, ""}, {"[?63;1;2;4c", 200, ""}},
         true, true, 0, 0},
        {"cut in its numbers", {{"q\x1b[?63;1", 0, "q"}, {";2", 100, ""}, {";4;6c", 400, ""}}, true, true, 0, 0},
        {"a second after keys", {{"x", 0, "x"}, {"\x1b[4;524;664t\x1b[?63;1c", 1000, ""}}, true, false, 664, 524},
        {"never: a held Escape is typed after its wait",
         {{"\x1b", 0, ""}, {"", wait_ms - 1, ""}, {"", wait_ms, "\x1b"}},
         false, false, 0, 0},
        {"never: a key's sequence passes when whole", {{"\x1b[1", 0, ""}, {"5~", 10, "\x1b[15~"}}, false, false, 0, 0},
        {"after the answer nothing is held", {{"\x1b[?1;2c", 0, ""}, {"\x1b", 10, "\x1b"}}, true, false, 0, 0},
        {"never, and no more awaited: nothing held, nothing taken",
         {{"\x1b", watch_ms, "\x1b"}, {"\x1b[?1;4c", watch_ms + 10, "\x1b[?1;4c"}},
         false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The watch starts at time 0, so the times of the reads count from its start; each case
        // needs its own, since one answer ends the holding.
        ReplyWatch w(0);
        for (const Read& r : c.reads) EXPECT_EQ(w.take(r.bytes, r.at_ms * ms), r.typed) << "at " << r.at_ms << " ms";
        EXPECT_EQ(w.answered(), c.answered);
        EXPECT_EQ(w.replies().sixel, c.sixel);
        EXPECT_EQ(w.replies().width, c.width);
        EXPECT_EQ(w.replies().height, c.height);
    }
}

TEST(TerminalReplies, AHeldPieceWakesTheProgramWhenItsWaitEnds) {
    ReplyWatch w(0);
    EXPECT_EQ(w.deadline(), std::nullopt);
    w.take("\x1b[?6", 100 * ms);
    EXPECT_EQ(w.deadline(), 100 * ms + ReplyWatch::piece_wait_ns);
    w.take("3", 300 * ms);  // the same piece, grown: its wait runs from its first byte
    EXPECT_EQ(w.deadline(), 100 * ms + ReplyWatch::piece_wait_ns);
    w.take("c\x1b", 400 * ms);
    // The c completes the answer begun at 100 ms. The Escape behind it is not held, as no answer
    // is awaited any more, and so no deadline is left.
    EXPECT_TRUE(w.answered());
    EXPECT_EQ(w.deadline(), std::nullopt);
}

}  // namespace
}  // namespace gz::test
