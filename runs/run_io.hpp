// Run files on disk: reading one whole, and recording one as it is played.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "runs/run_file.hpp"

namespace gz {

// The keys of the run file at `path`; false with "PATH:LINE: reason" (or
// "PATH: reason" when it cannot be read) in `message`.
bool read_run_file(const std::string& path, std::vector<RunKey>& keys, std::string& message);

// A run file written as the run goes: each key's line is flushed at once, so
// a crash or a closed window keeps what was played.
class RunRecorder {
public:
    RunRecorder() = default;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;
    ~RunRecorder();

    // Creates or replaces the file at `path` and writes its header.
    bool open(const std::string& path, std::string& message);
    // False, once, with the reason in `message` when the file can take no more.
    bool add(const RunKey& key, std::string& message);
    bool is_open() const { return file_ != nullptr; }

private:
    bool put(const std::string& text, std::string& message);

    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace gz
