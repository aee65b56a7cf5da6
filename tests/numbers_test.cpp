// The random generator, integer part and reading numbers from texts.
#include <gtest/gtest.h>

#include "console/key_queue.hpp"
#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

TEST(Numbers, RandomSequenceIsFixed) {
    TestConsole t;
    const float expected[] = {0.7055475f, 0.5334240f, 0.5795186f, 0.2895625f, 0.3019480f, 0.7747401f};
    for (float e : expected) EXPECT_NEAR(t.con.random_unit(), e, 5e-7);
    // A second console starts the sequence from its beginning, whatever the first one has drawn:
    // 0.7055 * 10 = 7.055, which rounds down to 7.
    TestConsole u;
    EXPECT_EQ(integer_part(u.con.random_unit() * 10), 7);
}

TEST(Numbers, IntegerPartRoundsDown) {
    // A plain cast to int would cut towards zero and give 0 here.
    EXPECT_EQ(integer_part(-0.5), -1);
    EXPECT_EQ(integer_part(3.99), 3);
    EXPECT_EQ(integer_part(-3), -3);
}

TEST(Numbers, NumericValueReadsTheLeadingNumber) {
    struct Case {
        std::string text;
        double value;
    };
    // Leading blanks, tabs and newlines are skipped, and reading stops at the first character that
    // no longer fits. An exponent without digits is dropped, so "1e" is 1, and a text with no
    // number gives 0.
    const Case cases[] = {
        {"7", 7},       {"0", 0},       {"x", 0},          {" ", 0},         {"", 0},
        {"  \t\n12", 12}, {"-3", -3},     {"+4", 4},         {"2.5x", 2.5},    {".5", 0.5},
        {"1e2", 100},   {"3q", 3},      {special_key(72), 0}, {"-", 0},       {"1e", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(numeric_value(c.text), c.value) << '"' << c.text << '"';
}

TEST(Keys, PollGivesOldestKeyOrNothingAndTheQueueIsBounded) {
    TestConsole t;
    EXPECT_EQ(t.con.poll_key(), "");
    t.type("ab");
    t.con.keys().push(special_key(72));
    EXPECT_EQ(t.con.poll_key(), "a");
    EXPECT_EQ(t.con.poll_key(), "b");
    // The length is given because the key begins with a zero character, at which a plain literal
    // would end. 72 is the code of H.
    EXPECT_EQ(t.con.poll_key(), std::string("\0H", 2));
    // A whole line of 255 characters and its Enter fit; what comes after does not.
    static_assert(KeyQueue::capacity >= 256);
    // The three polls have emptied the queue, so exactly the last 8 keys find no room.
    for (std::size_t i = 0; i < KeyQueue::capacity + 8; ++i) t.type("z");
    EXPECT_EQ(t.con.keys().size(), KeyQueue::capacity);
    EXPECT_EQ(t.con.keys().dropped(), 8u);
}

TEST(Clock, PausesAndPollsTakeOneUnitEach) {
    TestConsole t;
    t.con.pause(500);
    // 500 units in 100 ms make 0.2 ms a unit; the 200 polls below add 200 * 0.2 = 40 ms.
    EXPECT_EQ(t.con.clock().now_ns(), 100 * 1'000'000);  // 0.1 s
    for (int i = 0; i < 200; ++i) t.con.poll_key();
    EXPECT_EQ(t.con.clock().now_ns(), 140 * 1'000'000);  // + 40 ms
    t.con.set_color(3);
    t.con.locate(2, 2);
    EXPECT_EQ(t.con.clock().now_ns(), 140 * 1'000'000);  // free
}

TEST(Clock, DrawingCostsACallPlusItsPixels) {
    TestConsole t;
    t.con.set_mode(7);
    const auto before = t.con.clock().now_ns();
    t.con.fill_box(0, 0, 319, 199, 2);
    const auto full = t.con.clock().now_ns() - before;
    // Both corners belong to the box, so it covers 320 * 200 = 64,000 pixels.
    EXPECT_EQ(full, cost::draw_call_ns + 64000 * cost::pixel_ns);
    EXPECT_GT(full, 20'000'000);  // some tens of milliseconds
    EXPECT_LT(full, 100'000'000);
}

}  // namespace
}  // namespace gz::test
