// A run recorded and replayed in a real-time host: replayed keys go into the
// console's queue at their times, every key taken goes to the record with a
// check of the screen, and a replay that no longer shows what was recorded
// is told once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runs/run_file.hpp"
#include "runs/run_io.hpp"

namespace gz {

class Console;
class RealtimeLoop;

class LiveRun {
public:
    // `recorder` may be closed (nothing recorded) and `replay` empty.
    LiveRun(RealtimeLoop& loop, RunRecorder& recorder, std::vector<RunKey> replay, std::string replay_path);
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

private:
    void key(const Console& con, const std::string& key, bool replayed);

    RunRecorder& recorder_;
    std::vector<RunKey> replay_;
    std::string replay_path_;
    std::size_t checked_ = 0;
    bool differed_ = false;
};

}  // namespace gz
