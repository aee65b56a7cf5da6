// Fuzz target: any bytes as a run file. The reader either names a line and a
// reason or gives keys that are each one key, in time order, on the lines
// they came from; and what it gives, written out again, reads back the same.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "runs/run_file.hpp"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "run_file: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<gz::RunKey> keys;
    gz::RunError error;
    if (!gz::parse_run(text, keys, error)) {
        check(error.line >= 1 && !error.reason.empty(), "a fault without its line or reason");
        return 0;
    }
    int line = 1;
    std::int64_t at = 0;
    for (const gz::RunKey& k : keys) {
        check(k.key.size() == 1 ? k.key[0] != '\0' : k.key.size() == 2 && k.key[0] == '\0', "not one key");
        check(k.at_ns >= at, "time going back");
        check(k.line > line, "lines out of order");
        at = k.at_ns;
        line = k.line;
    }
    std::vector<gz::RunKey> again;
    check(gz::parse_run(gz::write_run(keys), again, error), "what was written does not read back");
    check(again.size() == keys.size(), "a different number of keys read back");
    for (std::size_t i = 0; i < keys.size(); ++i)
        check(again[i].at_ns == keys[i].at_ns && again[i].key == keys[i].key && again[i].screen == keys[i].screen,
              "a different key read back");
    return 0;
}
