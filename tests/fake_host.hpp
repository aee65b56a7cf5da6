// A host for testing the console on its own: records sound, and stops a
// test that waits for a key that will never come.
#pragma once

#include <stdexcept>
#include <vector>

#include "console/console.hpp"
#include "console/host.hpp"

namespace gz::test {

struct NoMoreKeys : std::runtime_error {
    NoMoreKeys() : std::runtime_error("waited for a key that was never typed") {}
};

class FakeHost : public Host {
public:
    void sync(Console& con) override {
        if (con.idle_polls() > 10000) throw NoMoreKeys{};
    }
    void sound(const Tone& t) override { tones.push_back(t); }
    void ended(Console&) override {}
    std::vector<Tone> tones;
};

// A console with its own fake host.
struct TestConsole {
    FakeHost host;
    Console con{host};
    void type(std::string_view keys) {
        for (char c : keys) con.keys().push(std::string(1, c));
    }
};

}  // namespace gz::test
