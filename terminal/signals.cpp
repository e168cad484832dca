#include "terminal/signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace tarrowby {

void write_to_stdout_descriptor(const char* bytes, std::size_t length)
{
    while (length > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

namespace {

struct termios g_saved_modes;
std::string g_restore_sequence;  // set before the handlers may use it, only read afterwards
volatile sig_atomic_t g_in_program_mode = 0;
// Signals the main loop handles: the handler only writes the signal's number here.
int g_signal_pipe[2] = {-1, -1};
volatile sig_atomic_t g_continues = 0;  // SIGCONTs received

// A terminal that has stopped reading must not hold up a handler: what does
// not go at once is dropped. Safe in a signal handler.
void write_without_blocking(const char* bytes, std::size_t length)
{
    int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags < 0)
        return;
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    write_to_stdout_descriptor(bytes, length);
    // The descriptor is shared with the shell, which expects it blocking.
    fcntl(STDOUT_FILENO, F_SETFL, flags);
}

// Only async-signal-safe calls here.
void restore_terminal_from_handler()
{
    if (g_in_program_mode)
        write_without_blocking(g_restore_sequence.data(), g_restore_sequence.size());
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
}

void on_hangup(int)
{
    restore_terminal_from_handler();
    _exit(0);
}

void on_fatal_signal(int signal_number)
{
    restore_terminal_from_handler();
    // SA_RESETHAND has put the default action back: let it end the process.
    raise(signal_number);
}

void on_event_signal(int signal_number)
{
    int saved_errno = errno;
    if (signal_number == SIGCONT)
        g_continues = g_continues + 1;
    auto byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] ssize_t written = write(g_signal_pipe[1], &byte, 1);
    errno = saved_errno;
}

bool ignored_at_start(int signal_number)
{
    struct sigaction before {};
    sigaction(signal_number, nullptr, &before);
    return before.sa_handler == SIG_IGN;
}

void catch_signal(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action {};
    sigfillset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

// Every signal whose default action ends the process, besides SIGHUP.
std::vector<int> ending_signals()
{
    std::vector<int> signals = {SIGTERM, SIGINT,  SIGQUIT, SIGSEGV, SIGABRT, SIGBUS,    SIGFPE,
                                SIGILL,  SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,   SIGPWR,    SIGSTKFLT};
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        signals.push_back(signal_number);
    return signals;
}

}  // namespace

bool install_signal_handlers()
{
    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (!ignored_at_start(SIGHUP))
        catch_signal(SIGHUP, on_hangup, 0);
    for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH})
        if (!ignored_at_start(signal_number))
            catch_signal(signal_number, on_event_signal, SA_RESTART);
    for (int signal_number : ending_signals())
        if (!ignored_at_start(signal_number))
            catch_signal(signal_number, on_fatal_signal, SA_RESETHAND);
    return true;
}

void set_terminal_restore(const struct termios& saved, std::string restore_sequence)
{
    g_saved_modes = saved;
    g_restore_sequence = std::move(restore_sequence);
}

void set_in_program_mode(bool in_program_mode) { g_in_program_mode = in_program_mode ? 1 : 0; }

int signal_events_descriptor() { return g_signal_pipe[0]; }

SignalEvents take_signal_events()
{
    SignalEvents events;
    unsigned char signals[64];
    ssize_t got;
    while ((got = read(g_signal_pipe[0], signals, sizeof signals)) > 0) {
        for (ssize_t i = 0; i < got; ++i) {
            events.resized = events.resized || signals[i] == SIGWINCH;
            events.continued = events.continued || signals[i] == SIGCONT;
            // A continue after the stop request has overtaken it: the user wants the program running.
            if (signals[i] == SIGTSTP || signals[i] == SIGCONT)
                events.stop = signals[i] == SIGTSTP;
        }
    }
    return events;
}

int continues_so_far() { return g_continues; }

void stop_until_continued(int continues_at_request)
{
    if (g_continues != continues_at_request)
        return;
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    catch_signal(SIGTSTP, on_event_signal, SA_RESTART);
}

}  // namespace tarrowby
