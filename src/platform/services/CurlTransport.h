// HTTP through libcurl: requests run one at a time on a worker thread, their handlers on the
// main thread from Poll, so a frame never waits for the network.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/services/HttpTransport.h"

class CurlTransport : public HttpTransport {
  public:
    explicit CurlTransport(HttpTransportDef def = {});
    /// Ends a transfer on its way at once (a server that never answers holds nobody up).
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Send(HttpRequest request, Done done) override;
    void Poll() override;

  private:
    void Work();
    HttpResponse Perform(const HttpRequest& request);

    HttpTransportDef def_;
    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<HttpRequest, Done>> pending_;
    std::vector<std::pair<Done, HttpResponse>> finished_;
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};
