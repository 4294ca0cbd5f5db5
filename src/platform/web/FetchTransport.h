// The games client's requests in the browser, through emscripten's fetch (the browser's
// XMLHttpRequest). Nothing waits: the browser finishes a request between frames, and its handler
// runs on the main thread from the next Poll, never inside Send.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/services/HttpTransport.h"

struct emscripten_fetch_t;

class FetchTransport : public HttpTransport {
  public:
    explicit FetchTransport(HttpTransportDef def = {}) : def_(def) {}
    /// Requests still on their way are let go: their answers are dropped when they come.
    ~FetchTransport() override;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    void Send(HttpRequest request, Done done) override;
    void Poll() override;

    /// Requests sent whose handlers have yet to run.
    int outstanding() const { return static_cast<int>(inFlight_.size() + finished_.size()); }

  private:
    struct InFlight;

    static void OnFinished(emscripten_fetch_t* fetch);
    void Finish(InFlight* flight, HttpResponse response);

    HttpTransportDef def_;
    std::vector<std::unique_ptr<InFlight>> inFlight_;
    std::vector<std::pair<Done, HttpResponse>> finished_;
};
