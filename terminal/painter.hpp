// What the terminal shows of the console: text modes as text cells, the
// graphics modes as a sixel picture or as half blocks, the cursor as the
// terminal's own; each time only what changed.
#pragma once

#include <string>

#include "console/console.hpp"
#include "console/frame.hpp"
#include "terminal/cells.hpp"
#include "terminal/sixel.hpp"
#include "terminal/tty.hpp"

namespace gz {

class Painter {
public:
    static constexpr int least_cols = 80;
    static constexpr int least_rows = 25;

    Painter(bool sixel, bool truecolor) : sixel_on_(sixel), cells_(truecolor) {}

    // The terminal has this size now; the next paint is whole.
    void resize(const TtySize& size);
    // Whether graphics are shown as sixel pictures; true when that changed,
    // and the next paint is then whole.
    bool use_sixel(bool on);
    // The console fits the terminal.
    bool fits() const { return size_.cols >= least_cols && size_.rows >= least_rows; }
    // What to write for the console's screen (`frame_changed` false: at most the cursor moved).
    void paint(const Console& con, const Frame& frame, bool frame_changed, std::string& out);
    // What to write to say that the terminal is too small.
    std::string too_small();

private:
    enum class Kind { none, text, blocks, sixel };
    Kind kind_of(const Console& con) const;
    void paint_text(const Console& con, std::string& out);
    void paint_cursor(const Console& con, bool moved, std::string& out);

    bool sixel_on_;
    TtySize size_{};
    Kind shown_ = Kind::none;
    CellWriter cells_;
    SixelWriter sixel_;
    Grid grid_;
    int left_ = 0;
    int top_ = 0;
    bool cursor_on_ = false;
    int cursor_col_ = -1;
    int cursor_row_ = -1;
};

}  // namespace gz
