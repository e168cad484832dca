#include "bench/pty_session.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tarrowby {

namespace {

// In the child: the terminal's size and its type, then the program.
[[noreturn]] void run_program(const std::string& binary, const PtyOptions& options)
{
    struct winsize size {};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    ioctl(STDIN_FILENO, TIOCSWINSZ, &size);
    // The locale variables would override LANG.
    for (const char* name : {"LINES", "COLUMNS", "LC_ALL", "LC_CTYPE"})
        unsetenv(name);
    setenv("TERM", options.term.c_str(), 1);
    setenv("LANG", options.lang.c_str(), 1);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    std::perror(binary.c_str());
    _exit(127);
}

int poll_timeout_ms(Milliseconds timeout)
{
    return timeout.count() <= 0 ? 0 : static_cast<int>(std::ceil(timeout.count()));
}

}  // namespace

PtySession::PtySession(const std::string& binary, const PtyOptions& options)
{
    started_ = Clock::now();
    child_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (child_ < 0)
        throw std::runtime_error("forkpty failed");
    if (child_ == 0)
        run_program(binary, options);
}

PtySession::~PtySession() { stop(); }

Clock::time_point PtySession::type(const std::string& keys)
{
    writes_when_typed_ = writes();
    Clock::time_point before = Clock::now();
    std::size_t written = 0;
    while (written < keys.size()) {
        ssize_t n = write(master_, keys.data() + written, keys.size() - written);
        if (n < 0 && errno != EINTR)
            throw std::runtime_error("cannot write to the pseudo-terminal");
        if (n > 0)
            written += static_cast<std::size_t>(n);
    }
    return before;
}

std::vector<OutputChunk> PtySession::read_until_quiet(Milliseconds quiet, Milliseconds first_byte_within)
{
    // A pause this long after a chunk means its write() has returned: the count is taken then.
    const Milliseconds counted_after{5};
    std::vector<OutputChunk> chunks;
    if (!read_once(first_byte_within, chunks))
        return chunks;
    for (;;) {
        Milliseconds silent(Clock::now() - chunks.back().arrived);
        if (silent >= quiet)
            break;
        bool counted = chunks.back().writes_after >= 0;
        Milliseconds wait = counted ? quiet - silent : std::min(quiet - silent, counted_after);
        if (!read_once(wait, chunks) && !counted)
            chunks.back().writes_after = writes();
    }
    if (chunks.back().writes_after < 0)
        chunks.back().writes_after = writes();
    return chunks;
}

// The write() calls the program has made, from what Linux counts for it.
long PtySession::writes() const
{
    FILE* io = std::fopen(("/proc/" + std::to_string(child_) + "/io").c_str(), "r");
    if (io == nullptr)
        return 0;
    char line[128];
    long calls = 0;
    while (std::fgets(line, sizeof line, io) != nullptr)
        if (std::sscanf(line, "syscw: %ld", &calls) == 1)
            break;
    std::fclose(io);
    return calls;
}

// One read when output arrives within the timeout; false on silence or when
// the program has gone.
bool PtySession::read_once(Milliseconds timeout, std::vector<OutputChunk>& into)
{
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    for (;;) {
        struct pollfd watched {
            master_, POLLIN, 0
        };
        int ready = poll(&watched, 1, poll_timeout_ms(Milliseconds(deadline - Clock::now())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[65536];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;  // EIO: the slave side has closed
        into.push_back({Clock::now(), std::string(buffer, static_cast<std::size_t>(n))});
        return true;
    }
}

// Closing the master hangs the terminal up; tarrowby leaves on SIGHUP.
void PtySession::stop()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
    for (int tries = 0; tries < 100; ++tries) {
        if (waitpid(child_, nullptr, WNOHANG) == child_)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
}

}  // namespace tarrowby
