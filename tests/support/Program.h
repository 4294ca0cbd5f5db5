// The built game program run as a player or a script would run it, its output kept in files
// of a temporary folder (for tests that check the program from outside).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

class Program {
  public:
    /// `fileSizeLimit` (bytes, 0 for none) makes every file the program writes stop there, as
    /// on a full disk: the write fails instead of raising SIGXFSZ.
    Program(const TempDir& dir, std::vector<std::string> args, std::vector<std::string> env = {},
            rlim_t fileSizeLimit = 0)
        : out_(dir / "stdout.txt"), err_(dir / "stderr.txt") {
        std::vector<char*> argv{binary_.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);  // earlier entries win
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // The child inherits the limit and an ignored signal; this process gets its own back.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        struct sigaction quiet {
        }, old{};
        if (fileSizeLimit > 0) {
            const rlimit limit{fileSizeLimit, before.rlim_max};
            setrlimit(RLIMIT_FSIZE, &limit);
            quiet.sa_handler = SIG_IGN;
            sigaction(SIGXFSZ, &quiet, &old);
        }
        if (posix_spawn(&pid_, ORBFLING_BINARY, &files, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        if (fileSizeLimit > 0) {
            setrlimit(RLIMIT_FSIZE, &before);
            sigaction(SIGXFSZ, &old, nullptr);
        }
        posix_spawn_file_actions_destroy(&files);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    /// The exit code, or -1 when it did not exit normally within the time.
    int Wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    void Signal(int signal) { kill(pid_, signal); }
    std::string out() const { return TempDir::Read(out_); }
    std::string err() const { return TempDir::Read(err_); }

  private:
    std::string binary_ = ORBFLING_BINARY;
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool exited_ = false;
};
