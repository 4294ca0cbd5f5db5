// How the games client's requests travel: a transport takes a request and hands its response
// back on the main thread. Natively libcurl on a worker thread; in the browser, fetch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
    std::string method;
    /// The whole address: scheme, host, port, path and query.
    std::string url;
    /// Name and value of each header to send.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

/// An HTTP status (0 when none came) with the body, or why the request failed in words.
struct HttpResponse {
    long status = 0;
    std::string body;
    std::string error;
    /// Seconds the server asked to wait before asking again (Retry-After in seconds), or 0.
    long retryAfter = 0;
};

/// Limits every request keeps, in seconds.
struct HttpTransportDef {
    long timeoutSeconds = 10;
    long connectSeconds = 5;
};

class HttpTransport {
  public:
    using Done = std::function<void(const HttpResponse&)>;

    virtual ~HttpTransport() = default;
    /// Starts `request`; `done` runs once, from a later Poll, never inside this call. Requests
    /// still on their way when the transport is destroyed are dropped with their handlers.
    virtual void Send(HttpRequest request, Done done) = 0;
    /// Main thread, once a frame: runs the handlers of the requests finished since the last call.
    virtual void Poll() = 0;

    /// The platform's own transport.
    static std::unique_ptr<HttpTransport> Make(const HttpTransportDef& def);
};
