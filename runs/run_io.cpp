// Run files on disk.
#include "runs/run_io.hpp"

#include <cerrno>
#include <cstring>

namespace gz {

// Loads a run file for parse_run, and writes a run to disk key by key. A RunRecorder has to be
// opened first: open empties or creates the file and writes the header, then add appends lines.
// Both write through put, which closes the file when a write fails, so later calls to add return
// false.
bool read_run_file(const std::string& path, std::vector<RunKey>& keys, std::string& message) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        message = path + ": " + std::strerror(errno);
        return false;
    }
    // One byte past the limit is enough to know the file is too large.
    std::string text(run_size_limit + 1, '\0');
    const std::size_t n = std::fread(text.data(), 1, text.size(), f);
    const bool failed = std::ferror(f) != 0;
    // Kept now, because fclose may change errno.
    const int e = errno;
    std::fclose(f);
    if (failed) {
        message = path + ": " + std::strerror(e);
        return false;
    }
    text.resize(n);
    RunError error;
    if (parse_run(text, keys, error)) return true;
    message = path + ":" + std::to_string(error.line) + ": " + error.reason;
    return false;
}

RunRecorder::~RunRecorder() {
    if (file_) std::fclose(file_);
}

bool RunRecorder::open(const std::string& path, std::string& message) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        message = "cannot record to " + path + ": " + std::strerror(errno);
        return false;
    }
    return put(run_header(), message);
}

bool RunRecorder::add(const RunKey& key, std::string& message) {
    const std::string line = run_line(key);
    // A key the notation cannot write is skipped and counts as success.
    return file_ && (line.empty() || put(line, message));
}

bool RunRecorder::put(const std::string& text, std::string& message) {
    // Flushing after each line hands it to the system, so it outlasts a crash of the program.
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0) return true;
    message = "cannot record to " + path_ + ": " + std::strerror(errno ? errno : EIO);
    std::fclose(file_);
    file_ = nullptr;
    return false;
}

}  // namespace gz
