/*
 * Keeps a set number of verifier processes running. Start spawns them and hands them to a watcher
 * thread, which reaps those that ended and starts replacements; Stop ends that thread first and
 * the children after it. mutex_ guards children_ while the watcher lives, and once it is joined
 * Stop works on them without the lock. running_ holds the count from the watcher's latest pass,
 * while started_ counts each successful fork, replacements included.
 */
#include "verify/VerifierPool.h"

#include <fmt/format.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace server {

VerifierPool::VerifierPool(VerifierPoolOptions options) : options_(std::move(options)) {}

VerifierPool::~VerifierPool() { Stop(); }

pid_t VerifierPool::Spawn() {
    // Everything the child needs is made before the fork: between fork and exec only
    // async-signal-safe calls are allowed.
    std::vector<std::string> argStrings{options_.program};
    argStrings.insert(argStrings.end(), options_.arguments.begin(), options_.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    // The inherited entry is left out so that the pool's own value, added below, is the only one.
    // 19 is the length of "ORBFLING_SERVER_DB=".
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ORBFLING_SERVER_DB=", 19) != 0) envStrings.emplace_back(*e);
    envStrings.push_back("ORBFLING_SERVER_DB=" + options_.db);
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        // A server killed outright takes its verifiers with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The server may die between fork and prctl, and then the death signal would not come; a
        // changed parent pid reveals that case.
        if (getppid() != parent) _exit(1);
        // A signal mask survives exec. If SIGTERM stayed blocked, the verifier would ignore Stop's
        // request until the grace ran out.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the server, and the watcher logs the 127.
        _exit(127);
    }
    if (pid < 0) {
        fmt::print(stderr, "orbfling-server: cannot start a verifier: {}\n", std::strerror(errno));
        return -1;
    }
    started_.fetch_add(1);
    return pid;
}

void VerifierPool::Start() {
    std::lock_guard lock(mutex_);
    children_.assign(static_cast<size_t>(options_.count), Child{});
    for (Child& child : children_) {
        child.pid = Spawn();
        child.startedAt = std::chrono::steady_clock::now();
    }
    watcher_ = std::thread([this] { Watch(); });
}

void VerifierPool::Watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        int alive = 0;
        for (Child& child : children_) {
            if (child.pid > 0) {
                int status = 0;
                if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
                    fmt::print(stderr, "orbfling-server: verifier {} {} {}; starting another\n",
                               child.pid,
                               WIFSIGNALED(status) ? "was killed by signal" : "exited with",
                               WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
                    child.pid = -1;
                }
            }
            // The delay runs from the last start, not from the exit. With a restartAfter of 1 s, a
            // child that ran 10 s is replaced in this same pass, while one that died after 0.2 s
            // waits another 0.8 s. A failed fork is retried at the same pace.
            if (child.pid <= 0 &&
                std::chrono::steady_clock::now() - child.startedAt >= options_.restartAfter) {
                child.pid = Spawn();
                child.startedAt = std::chrono::steady_clock::now();
            }
            if (child.pid > 0) ++alive;
        }
        running_.store(alive);
        // The wait releases the mutex, which lets Stop set stopping_; otherwise the children are
        // checked about every 100 ms.
        wake_.wait_for(lock, std::chrono::milliseconds(100));
    }
}

void VerifierPool::Stop(std::chrono::milliseconds grace) {
    {
        std::lock_guard lock(mutex_);
        // A repeated call, such as the destructor's after an explicit Stop, ends here.
        if (stopping_ && !watcher_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_all();
    // The watcher must be gone before the signals go out, or it would replace the children as they
    // end.
    if (watcher_.joinable()) watcher_.join();
    for (Child& child : children_)
        if (child.pid > 0) kill(child.pid, SIGTERM);
    // One deadline covers all children: with a grace of 5 s, four stubborn ones take about 5 s
    // together, not 20.
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (Child& child : children_) {
        if (child.pid <= 0) continue;
        while (waitpid(child.pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(child.pid, SIGKILL);
                // SIGKILL cannot be caught, so this blocking wait is short, and it reaps the child
                // so that no zombie remains.
                waitpid(child.pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        child.pid = -1;
    }
    running_.store(0);
}

}  // namespace server
