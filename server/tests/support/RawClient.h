// A plain TCP client for the server's tests: sends exactly the bytes given, as slowly as a test
// wants, and reads what comes back until the server closes or a bounded wait runs out.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace server::test {

class RawClient {
  public:
    /// Connects to 127.0.0.1:port; `connected()` says whether it did.
    explicit RawClient(uint16_t port);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool Send(const std::string& bytes);
    /// Everything until the server closes the connection, or `limit` passes.
    std::string ReadToClose(std::chrono::milliseconds limit = std::chrono::seconds(10));
    /// One whole response (headers and a Content-Length body), or what came within `limit`.
    std::string ReadResponse(std::chrono::milliseconds limit = std::chrono::seconds(10));

  private:
    int fd_ = -1;
    std::string pending_;
};

/// One request on a connection of its own; the whole response, or empty when none came.
std::string Request(uint16_t port, const std::string& method, const std::string& target,
                    const std::string& body = "", const std::string& token = "");
/// The status of a response ("HTTP/1.1 200 OK" gives 200), 0 when there is none.
int StatusOf(const std::string& response);
/// The body of a response.
std::string BodyOf(const std::string& response);

}  // namespace server::test
