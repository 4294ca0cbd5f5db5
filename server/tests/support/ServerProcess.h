// orbfling-server as a process of its own, for the tests that kill it or watch its log.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server::test {

class ServerProcess {
  public:
    /// Starts the built binary with `args` (plus --listen 127.0.0.1:0) and waits for the line
    /// that names its port; `port()` is 0 when it did not come up.
    explicit ServerProcess(const std::vector<std::string>& args);
    /// Starts it with `args` ("verify", ...) and waits for its log to hold `ready`.
    ServerProcess(const std::vector<std::string>& args, std::string_view ready);
    /// SIGKILL if still running.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t port() const { return port_; }
    /// Whether the ready line came.
    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    /// Sends the signal and waits for the process to end; answers its wait status.
    int Stop(int signal);
    /// Waits up to `within` for the process to end by itself; its wait status, or -1.
    int WaitForExit(std::chrono::milliseconds within);
    /// What the process wrote on stderr so far (all of it once stopped).
    const std::string& log();

  private:
    void Start(std::vector<std::string> all, std::string_view ready);

    pid_t pid_ = -1;
    bool ready_ = false;
    int stderr_ = -1;
    uint16_t port_ = 0;
    std::string log_;
};

}  // namespace server::test
