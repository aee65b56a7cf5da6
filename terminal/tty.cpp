// The terminal the program runs in, taken and given back.
#include "terminal/tty.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace gz {

namespace {

// Alternate screen, no line wrap, cursor hidden and a blinking underline when shown.
constexpr std::string_view take_sequence = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[3 q\x1b[0m\x1b[2J";
// First a CAN, which ends any sequence left half written.
constexpr std::string_view give_sequence = "\x18\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";

constexpr std::array<int, 3> end_signals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 6> crash_signals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};

// What the signal handlers share with the program: only what they may touch.
termios saved{};
termios raw{};
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t end_asked = 0;
volatile sig_atomic_t redraw_asked = 0;
volatile sig_atomic_t taken = 0;

void write_all(std::string_view s) {
    while (!s.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
        if (n > 0) {
            s.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // the terminal has gone
        }
    }
}

// Both are async-signal-safe: write and tcsetattr only.
void give_back() {
    if (!taken) return;
    taken = 0;
    const int saved_errno = errno;
    write_all(give_sequence);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    errno = saved_errno;
}

void take() {
    const int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    write_all(take_sequence);
    taken = 1;
    errno = saved_errno;
}

void wake() {
    const int saved_errno = errno;
    const char b = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &b, 1);
    errno = saved_errno;
}

void on_crash(int sig) {
    give_back();
    signal(sig, SIG_DFL);
    raise(sig);
}

void on_end(int sig) {
    if (end_asked) {  // asked twice: the program did not end in time
        on_crash(sig);
        return;
    }
    end_asked = 1;
    wake();
}

void on_resize(int) {
    redraw_asked = 1;
    wake();
}

void handle(int sig, void (*handler)(int), int flags = 0) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void on_continue(int);

// Gives the terminal back and stops. A program with no shell to continue it
// (an orphaned process group) is not stopped: it takes the terminal again.
void on_stop(int) {
    give_back();
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    if (!taken) on_continue(0);
}

// The terminal is taken again however the program was stopped: the shell
// may have changed its settings meanwhile.
void on_continue(int) {
    handle(SIGTSTP, on_stop);
    taken = 0;
    take();
    on_resize(0);
}

}  // namespace

bool Tty::present() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

Tty::Tty() {
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    tcgetattr(STDIN_FILENO, &saved);
    // Raw input, but output as the terminal had it.
    raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 0;  // reads never wait: poll does
    raw.c_cc[VTIME] = 0;
    for (int sig : crash_signals) handle(sig, on_crash, SA_RESETHAND | SA_NODEFER);
    for (int sig : end_signals) handle(sig, on_end);
    handle(SIGWINCH, on_resize);
    handle(SIGTSTP, on_stop);
    handle(SIGCONT, on_continue);
    take();
}

Tty::~Tty() {
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) signal(sig, SIG_DFL);
    give_back();
    for (int sig : crash_signals) signal(sig, SIG_DFL);
    for (int sig : end_signals) signal(sig, SIG_DFL);
    for (int& fd : wake_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void Tty::write(std::string_view bytes) { write_all(bytes); }

void Tty::wait(std::int64_t until_ns) {
    const bool forever = until_ns == std::numeric_limits<std::int64_t>::max();
    const std::int64_t left = std::max<std::int64_t>(until_ns - steady_now_ns(), 0);
    const timespec t{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    std::array<pollfd, 2> fds = {{{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}}};
    if (::ppoll(fds.data(), fds.size(), forever ? nullptr : &t, nullptr) > 0 &&
        (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))
        end_asked = 1;  // the terminal has gone
}

std::string Tty::read() {
    std::string in;
    char buf[4096];
    while (::read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            if (n == 0 || (errno != EINTR && errno != EAGAIN)) end_asked = 1;  // end of input: the terminal has gone
            break;
        }
        in.append(buf, static_cast<std::size_t>(n));
    }
    return in;
}

TtySignals Tty::signals() {
    TtySignals s;
    s.end = end_asked != 0;
    s.redraw = redraw_asked != 0;
    redraw_asked = 0;
    return s;
}

TtySize Tty::size() const {
    winsize w{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) != 0) return {80, 25, 0, 0};
    return {w.ws_col, w.ws_row, w.ws_xpixel, w.ws_ypixel};
}

void Tty::suspend() { raise(SIGTSTP); }

}  // namespace gz
