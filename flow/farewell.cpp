// The farewell: scolding, the product list, and the prompt that lets the user
// go only after the word cheese.
#include <array>
#include <string>
#include <string_view>

#include "flow/screens.hpp"

namespace gz {

namespace {

// Prints a table of coloured lines with beeps, then repeats a prompt until the typed line equals
// the required word, and ends the program after a short tune. Colour stays in force on the console
// from line to line, so the order of the table matters.
constexpr int keep = -1;  // print in the colour already in force

struct Line {
    int colour;  // set before the text, or keep
    std::string_view text;
    int beeps = 0;  // after the text
};

constexpr int scold_beeps = 6;

// The size must match the rows: a larger one would add empty lines in colour 0. An empty line can
// still set a colour, as the 15 does for the product heading.
constexpr std::array<Line, 26> scolding = {{
    {14, "YOU QUIT!!!!!", scold_beeps},
    {keep, ""},
    {4, "YOU DON'T GET ANY DIET COKE!!!!!!!!!!!", scold_beeps},
    {keep, ""},
    {2, "THERE ARE DEAD ROACHES IN YOUR YOGURT!!!!!!", scold_beeps},
    {keep, ""},
    {15, ""},
    {keep, ""},
    {keep, ""},
    {keep, ""},
    {keep, ""},
    {keep, ""},
    {keep, ""},
    {keep, ""},
    {keep, ""},
    {keep, ""},
    {keep, "Also available from =GoofyBytes="},
    {keep, ""},
    {13, "Sockpile"},
    {keep, "Gunk"},
    {keep, "Noodle"},
    {keep, "Blob"},
    {keep, ""},
    {2, "AND I MADE THEM ALL AND YOU DIDN'T HELP!"},
    {keep, ""},
    {14, "Type the word 'cheese' to leave."},
}};

constexpr std::string_view word = "cheese";
constexpr int prompt_colour = 9;
constexpr int wrong_beeps = 10;
constexpr int insult_colour = 4;
constexpr int reply_colour = 7;
constexpr int cheer_colour = 4;

void beep_times(Console& con, int n) {
    for (int i = 0; i < n; ++i) con.beep();
}

}  // namespace

Screen farewell(Program& p) {
    Console& con = p.con;
    con.clear_screen();
    for (const Line& line : scolding) {
        if (line.colour != keep) con.set_color(line.colour);
        con.print_line(line.text);
        beep_times(con, line.beeps);
    }
    for (;;) {
        con.set_color(prompt_colour);
        // Outer spaces and enclosing quotes are already removed here, but case counts: "Cheese" is
        // refused.
        const std::string typed_word = con.input_line();
        if (typed_word == word) break;
        beep_times(con, wrong_beeps);
        con.set_color(insult_colour);
        con.print_line("YOU SUCK!!!!");
        con.set_color(reply_colour);
        con.print_text("You typed ");
        con.print_text(typed_word);
        con.print_line(" when you were supposed to type cheese.  Try again.");
    }
    // Letters are upper-cased and blanks skipped, so this plays C and F at the note length in
    // force.
    con.play_tune("c f");
    con.set_color(cheer_colour);
    con.print_line("YAY!!!!!");
    // This call must not come back, as no Screen is returned after it.
    con.end_program();
}

}  // namespace gz
