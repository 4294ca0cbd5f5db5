#include "support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace server::test {

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    std::vector<std::string> all = {ORBFLING_SERVER_BINARY, "--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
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
        size_t at = log_.find("listening on 127.0.0.1:");
        if (at != std::string::npos && log_.find('\n', at) != std::string::npos) {
            port_ = static_cast<uint16_t>(std::atoi(log_.c_str() + at + 23));
            return;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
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

void ServerProcess::Stop(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    log();
}

const std::string& ServerProcess::log() {
    if (stderr_ < 0) return log_;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(stderr_, buffer, sizeof buffer);
        if (n <= 0) break;
        log_.append(buffer, static_cast<size_t>(n));
    }
    return log_;
}

}  // namespace server::test
