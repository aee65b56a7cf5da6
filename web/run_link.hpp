// A run in the page's address: the run a link gives, replayed with its screen
// checks, and every key the program takes, written out for the next link.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runs/run_file.hpp"

namespace gz {

class Console;
class RealtimeLoop;

class RunLink {
public:
    // Replays the run file `text`, if any, on `loop`; a run that cannot be
    // read is told to the page, and the program plays from its title.
    RunLink(RealtimeLoop& loop, const std::optional<std::string>& text);

private:
    void key(const Console& con, const std::string& key, bool replayed);

    std::vector<RunKey> replay_;
    std::size_t checked_ = 0;
    bool differed_ = false;
};

}  // namespace gz
