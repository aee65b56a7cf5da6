// Reading a typed line at the "? " prompt.
#include <gtest/gtest.h>

#include "tests/fake_host.hpp"

namespace gz::test {
namespace {

struct LineCase {
    std::string typed;  // keys, Enter is \r
    std::string result;
};

TEST(InputLine, BlanksQuotesAndTrailingSpaces) {
    // Blanks before the text are dropped, but after unquoted text only spaces are: a trailing tab
    // stays. Quotes keep the blanks inside them, and Enter closes an open one. Backspace on an
    // empty line does nothing, so \b\bab\b leaves a.
    const LineCase cases[] = {
        {"  cheese  \r", "cheese"},
        {"\"cheese\"\r", "cheese"},
        {"  \" a, b \"  \r", " a, b "},
        {"\"open quote\r", "open quote"},
        {"\tx y \r", "x y"},
        {"\r", ""},
        {"chee\bese\r", "cheese"},
        {"\b\bab\b\r", "a"},
        // Tab and line feed are typed characters: skipped only before the text
        {"\t\n\t cheese\r", "cheese"},
        {"chee\tse\r", "chee\tse"},
        {"chee\nse\r", "chee\nse"},
        {"cheese\t\r", "cheese\t"},
        {"\"a\tb\"\t\n\r", "a\tb"},
        {"x\t\b\r", "x"},
    };
    for (const LineCase& c : cases) {
        TestConsole t;
        t.type(c.typed);
        EXPECT_EQ(t.con.input_line(), c.result) << c.typed;
    }
}

TEST(InputLine, PromptEchoAndLineEnd) {
    TestConsole t;
    t.con.set_color(9);
    t.type("ab\bc\r");
    t.con.input_line();
    EXPECT_EQ(t.con.row_text(1).substr(0, 5), "? ac ");
    // The prompt fills columns 1 and 2, so the first typed character lands in column 3. cell()
    // takes row then column, while the cursor's Point is column first: column 1 of row 2.
    EXPECT_EQ(t.con.cell(1, 3), (Cell{'a', 9, 0}));
    EXPECT_EQ(t.con.cursor(), (Point{1, 2}));
}

TEST(InputLine, RefusedLinesAskAgain) {
    // A comma outside quotes, or text after the closing quote, refuses the whole line.
    for (std::string refused : {"chee,se\r", "\"a\" b\r"}) {
        TestConsole t;
        t.type(refused + "ok\r");
        EXPECT_EQ(t.con.input_line(), "ok");
        EXPECT_EQ(t.con.row_text(2).substr(0, 15), "Redo from start");
        EXPECT_EQ(t.con.row_text(3).substr(0, 4), "? ok");
        EXPECT_TRUE(t.host.tones.empty());
    }
}

TEST(InputLine, AtMost255CharactersAndTheBellForMore) {
    TestConsole t;
    std::string line(256, 'x');
    std::string result;
    // the queue holds 32 keys: feed it as it empties
    std::size_t fed = 0;
    const std::string keys = line + "\r";
    struct Feeder : FakeHost {
        const std::string* keys;
        std::size_t* fed;
        // Tops the queue up to 8 keys at each sync, well below its limit, so no key is lost there
        // and the one bell comes from the 256th character.
        void sync(Console& c) override {
            while (*fed < keys->size() && c.keys().size() < 8) c.keys().push(std::string(1, (*keys)[(*fed)++]));
            FakeHost::sync(c);
        }
    } host;
    host.keys = &keys;
    host.fed = &fed;
    Console con(host);
    result = con.input_line();
    EXPECT_EQ(result, std::string(255, 'x'));
    ASSERT_EQ(host.tones.size(), 2u);  // one bell: its tone and its gap
    EXPECT_EQ(host.tones[0].frequency, cost::bell_hz);
}

TEST(InputLine, SpecialKeysAndControlCharactersAreIgnored) {
    TestConsole t;
    // The explicit length keeps the leading zero byte, at which a plain C string would end.
    t.con.keys().push(std::string("\0H", 2));
    // The literal is split before b because a hex escape takes in every hex digit that follows it.
    t.type("a\x1b\x01\x0c\x1a" "b\r");  // Escape and Ctrl+A, L, Z
    EXPECT_EQ(t.con.input_line(), "ab");
    EXPECT_EQ(t.con.row_text(1).substr(0, 5), "? ab ");
}

TEST(InputLine, TabIsEchoedAsOneCellAndBackspaceTakesItBack) {
    TestConsole t;
    t.con.set_color(9);
    t.type("a\tb\r");
    EXPECT_EQ(t.con.input_line(), "a\tb");
    EXPECT_EQ(t.con.cell(1, 4), (Cell{'\t', 9, 0}));
    // The b sits right after the tab's cell: no jump to a tab stop.
    EXPECT_EQ(t.con.cell(1, 5), (Cell{'b', 9, 0}));
    t.type("a\t\bb\r");
    EXPECT_EQ(t.con.input_line(), "ab");
    EXPECT_EQ(t.con.row_text(2).substr(0, 6), "? ab  ");
}

}  // namespace
}  // namespace gz::test
