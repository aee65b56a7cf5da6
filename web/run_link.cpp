// The run in the page's address, and the run the page can share.
#include "web/run_link.hpp"

#include "realtime/loop.hpp"
#include "runs/screen_check.hpp"
#include "web/page.hpp"

namespace gz {

// Hooks the loop's key callback, then hands a parsed run's times and keys to the loop, while
// replay_ keeps the expected screens. Replayed keys that come back are matched with replay_ by
// position, so the loop must deliver them in order.
RunLink::RunLink(RealtimeLoop& loop, const std::optional<std::string>& text) {
    // The callback holds this object's address: it must neither move nor die while the loop can
    // call it.
    loop.on_key = [this](const Console& con, const std::string& key, bool replayed) {
        this->key(con, key, replayed);
    };
    page::run_begin(run_header());
    if (!text) return;
    RunError error;
    if (!parse_run(*text, replay_, error)) {
        // With replay_ empty, key() compares nothing.
        replay_.clear();
        page::run_fault(error.line, error.reason, false);
        return;
    }
    std::vector<TimedKey> keys;
    keys.reserve(replay_.size());
    for (const RunKey& k : replay_) keys.push_back({k.at_ns, k.key});
    loop.replay(std::move(keys));
    page::run_playing(replay_.size());
}

void RunLink::key(const Console& con, const std::string& key, bool replayed) {
    const std::uint64_t screen = screen_check(con);
    if (replayed && checked_ < replay_.size()) {
        const RunKey& want = replay_[checked_++];
        // Only the first difference is told; later replayed keys still advance checked_.
        if (want.screen && *want.screen != screen && !differed_) {
            differed_ = true;
            page::run_fault(want.line, "the screen is not the one this run saw at its key (a run of another version?)",
                            true);
        }
    }
    page::run_key(run_line({con.clock().now_ns(), key, screen, 0}), replayed);
}

}  // namespace gz
