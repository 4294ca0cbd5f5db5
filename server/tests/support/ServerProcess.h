// orbfling-server as a process of its own, for the tests that kill it or watch its log.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace server::test {

class ServerProcess {
  public:
    /// Starts the built binary with `args` (plus --listen 127.0.0.1:0) and waits for the line
    /// that names its port; `port()` is 0 when it did not come up.
    explicit ServerProcess(const std::vector<std::string>& args);
    /// SIGKILL if still running.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t port() const { return port_; }
    /// Sends the signal and waits for the process to end.
    void Stop(int signal);
    /// What the process wrote on stderr so far (all of it once stopped).
    const std::string& log();

  private:
    pid_t pid_ = -1;
    int stderr_ = -1;
    uint16_t port_ = 0;
    std::string log_;
};

}  // namespace server::test
