/*
 * Runs the server binary as a child process whose stderr comes back through a non-blocking pipe.
 * Both constructors build an argument list and pass it to Start, which forks and then polls the
 * log until the ready text has come, the child has ended or time is up. A pid_ of -1 means there
 * is no child left to signal or wait for, and each path that reaps the child sets it.
 */
#include "support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace server::test {

namespace {
constexpr std::string_view kListening = "listening on 127.0.0.1:";
}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
    // Port 0 lets the kernel pick a free port; the real number is read back from the log line.
    std::vector<std::string> all = {ORBFLING_SERVER_BINARY, "--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    Start(std::move(all), kListening);
}

ServerProcess::ServerProcess(const std::vector<std::string>& args, std::string_view ready) {
    std::vector<std::string> all = {ORBFLING_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    Start(std::move(all), ready);
}

void ServerProcess::Start(std::vector<std::string> all, std::string_view ready) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    stderr_ = pipeFds[0];
    ::fcntl(stderr_, F_SETFL, O_NONBLOCK);
    // Up to 30 s for the sanitizer build to start; the line names the port.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        log();
        size_t at = log_.find(ready);
        if (at != std::string::npos && log_.find('\n', at) != std::string::npos) {
            ready_ = true;
            if (ready == kListening)
                port_ = static_cast<uint16_t>(std::atoi(log_.c_str() + at + ready.size()));
            return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped by now and its pid may be reused, so the destructor must not
            // signal it.
            pid_ = -1;
            return;
        }
        pollfd p{stderr_, POLLIN, 0};
        ::poll(&p, 1, 100);
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) Stop(SIGKILL);
    if (stderr_ >= 0) ::close(stderr_);
}

int ServerProcess::Stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // The pipe keeps what the child wrote before it ended, so one last drain completes the log.
    log();
    return status;
}

int ServerProcess::WaitForExit(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            log();
            return status;
        }
        // Draining during the wait keeps the pipe from filling up; a child blocked on writing to
        // stderr would not get to its exit.
        log();
        pollfd p{stderr_, POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return -1;
}

const std::string& ServerProcess::log() {
    if (stderr_ < 0) return log_;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(stderr_, buffer, sizeof buffer);
        // -1 means the pipe is empty for now, 0 that the write end is closed; both end the drain.
        if (n <= 0) break;
        log_.append(buffer, static_cast<size_t>(n));
    }
    return log_;
}

}  // namespace server::test
