// HTTP/1.1 on Boost.Beast: accepts connections, reads each request within its deadlines and
// size limits, hands it to the Api and writes the answer, keeping the connection for the next.
// A client that sends too slowly or too much is answered (408, 413, 431) and dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Status.h"

namespace server {

class Api;

struct HttpOptions {
    /// From the connection's start (or the last answer) to the end of a request's headers.
    std::chrono::milliseconds headerTimeout{10000};
    /// For the whole body, and for writing an answer.
    std::chrono::milliseconds bodyTimeout{10000};
    std::size_t bodyLimit = 64 * 1024;
    /// For a score with its run's replay (Api::TakesReplay).
    std::size_t replayBodyLimit = 1024 * 1024;
    std::size_t headerLimit = 8 * 1024;
    /// Take the client's address from X-Forwarded-For when the peer is this machine (a proxy
    /// in front, such as HAProxy); otherwise the header is ignored.
    bool trustForwardedFor = false;
    /// One line per request on stderr: method, path without its query, status, milliseconds.
    bool accessLog = false;
};

class HttpServer {
  public:
    HttpServer(Api& api, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds "HOST:PORT" ("127.0.0.1:8080", "[::1]:8080"; port 0 takes a free one).
    Status Listen(const std::string& address);
    /// The bound port, after Listen.
    uint16_t port() const;
    /// Serves on `threads` threads until Stop (or SIGINT/SIGTERM when `stopOnSignals`).
    void Run(int threads, bool stopOnSignals);
    /// Safe from any thread; Run returns soon after.
    void Stop();

    /// The serving state, shared with the connections (defined in the .cpp).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
