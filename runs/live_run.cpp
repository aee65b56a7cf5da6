// Recording and replaying in a real-time host.
#include "runs/live_run.hpp"

#include <cstdio>

#include "console/console.hpp"
#include "realtime/loop.hpp"
#include "runs/screen_check.hpp"

namespace gz {

// Ties a run to a real-time loop: the recorded keys are handed to the loop with their times, and
// its on_key callback brings keys back here to be compared with the recorded screen and passed to
// the recorder. The callback captures `this`, so the loop must not call it once this object is
// gone.
LiveRun::LiveRun(RealtimeLoop& loop, RunRecorder& recorder, std::vector<RunKey> replay, std::string replay_path)
    : recorder_(recorder), replay_(std::move(replay)), replay_path_(std::move(replay_path)) {
    loop.on_key = [this](const Console& con, const std::string& key, bool replayed) { this->key(con, key, replayed); };
    std::vector<TimedKey> keys;
    keys.reserve(replay_.size());
    for (const RunKey& k : replay_) keys.push_back({k.at_ns, k.key});
    loop.replay(std::move(keys));
}

void LiveRun::key(const Console& con, const std::string& key, bool replayed) {
    const bool checking = replayed && checked_ < replay_.size() && replay_[checked_].screen;
    // The screen is only worked out when a comparison or the record needs it.
    if (!checking && !recorder_.is_open()) return;
    const std::uint64_t screen = screen_check(con);
    if (checking && *replay_[checked_].screen != screen && !differed_) {
        differed_ = true;
        std::fprintf(stderr,
                     "gizzard: %s:%d: the screen is not the one recorded with this key (a run of another "
                     "version?); the replay goes on\n",
                     replay_path_.c_str(), replay_[checked_].line);
    }
    // Replayed keys without a recorded screen count too, which keeps checked_ in step with
    // replay_.
    if (replayed) ++checked_;
    std::string message;
    if (recorder_.is_open() && !recorder_.add({con.clock().now_ns(), key, screen, 0}, message))
        std::fprintf(stderr, "gizzard: %s; the program goes on without recording\n", message.c_str());
}

}  // namespace gz
