// The real tarrowby binary in a pseudo-terminal of its own: keys go in, and
// every read of its output is kept with the time it arrived.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarrowby {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

struct OutputChunk {
    Clock::time_point arrived;
    std::string bytes;       // what one read() on the master side returned
    long writes_after = -1;  // the program's write() calls so far, counted once it has paused after this
};

struct PtyOptions {
    int rows = 50;
    int columns = 80;
    std::string term = "xterm-256color";
    std::string lang = "C.UTF-8";
};

class PtySession {
public:
    PtySession(const std::string& binary, const PtyOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    Clock::time_point started() const { return started_; }
    // Returns the time just before the keys were written.
    Clock::time_point type(const std::string& keys);
    // The program's write() calls when the keys were last typed.
    long writes_when_typed() const { return writes_when_typed_; }
    // Collects output until `quiet` passes without a byte. Gives up with what
    // it has when nothing at all arrives within `first_byte_within`.
    std::vector<OutputChunk> read_until_quiet(Milliseconds quiet, Milliseconds first_byte_within);

private:
    bool read_once(Milliseconds timeout, std::vector<OutputChunk>& into);
    long writes() const;
    void stop();

    int master_ = -1;
    pid_t child_ = -1;
    Clock::time_point started_;
    long writes_when_typed_ = 0;
};

}  // namespace tarrowby
