// The serving process's own verifiers: child processes running `orbfling-server verify` on the
// same database, started with the server, started again when one dies, stopped with it. The
// database URL reaches them through the environment, never their command line.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

struct VerifierPoolOptions {
    /// This program, and the arguments after it that make a verifier ("verify", ...).
    std::string program;
    std::vector<std::string> arguments;
    /// Given to each child as ORBFLING_SERVER_DB.
    std::string db;
    int count = 1;
    /// A child that died is started again no sooner than this after its last start, so one
    /// that cannot start does not spin.
    std::chrono::milliseconds restartAfter{1000};
};

class VerifierPool {
  public:
    explicit VerifierPool(VerifierPoolOptions options);
    /// Stops every child.
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    /// Starts the children and the thread that watches them.
    void Start();
    /// SIGTERM to every child, then SIGKILL to those still there after `grace`.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

    /// Children running now.
    int running() const { return running_.load(); }
    /// Children started since Start, the first ones included.
    int started() const { return started_.load(); }

  private:
    struct Child {
        pid_t pid = -1;
        std::chrono::steady_clock::time_point startedAt{};
    };
    pid_t Spawn();
    void Watch();

    VerifierPoolOptions options_;
    std::vector<Child> children_;
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<int> running_{0};
    std::atomic<int> started_{0};
};

}  // namespace server
