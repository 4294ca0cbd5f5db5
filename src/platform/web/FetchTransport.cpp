#include "platform/web/FetchTransport.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace {

/// The seconds of a Retry-After among the response's headers ("name: value" lines, names in
/// lower case as the browser gives them), or 0. A date is not waited for: a day is the most.
long RetryAfter(std::string_view headers) {
    constexpr std::string_view kName = "retry-after:";
    for (size_t at = headers.find(kName); at != std::string_view::npos;
         at = headers.find(kName, at + 1)) {
        if (at > 0 && headers[at - 1] != '\n') continue;
        size_t i = at + kName.size();
        while (i < headers.size() && headers[i] == ' ') ++i;
        long seconds = 0;
        for (; i < headers.size() && std::isdigit(static_cast<unsigned char>(headers[i])) &&
               seconds < 86400;
             ++i)
            seconds = seconds * 10 + (headers[i] - '0');
        return std::min(seconds, 86400L);
    }
    return 0;
}

}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::Make(const HttpTransportDef& def) {
    return std::make_unique<FetchTransport>(def);
}

struct FetchTransport::InFlight {
    /// Null once the transport is gone: the answer is then only cleaned up.
    FetchTransport* owner = nullptr;
    HttpRequest request;
    /// The headers as fetch takes them: name, value, ..., null.
    std::vector<const char*> headers;
    Done done;
    double startedMs = 0.0;
    unsigned timeoutMs = 0;
};

FetchTransport::~FetchTransport() {
    // Closing a fetch still on its way would free the memory its request writes the answer into
    // when it comes, so each is left to finish and clean up after itself.
    for (std::unique_ptr<InFlight>& flight : inFlight_) {
        flight->owner = nullptr;
        static_cast<void>(flight.release());
    }
}

void FetchTransport::Send(HttpRequest request, Done done) {
    auto flight = std::make_unique<InFlight>();
    flight->owner = this;
    flight->request = std::move(request);
    flight->done = std::move(done);
    // The browser has no connect timeout of its own: the whole request gets the larger limit.
    flight->timeoutMs =
        static_cast<unsigned>(std::max(def_.timeoutSeconds, def_.connectSeconds)) * 1000u;
    InFlight* raw = flight.get();
    inFlight_.push_back(std::move(flight));

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    const std::string& method = raw->request.method;
    if (method.empty() || method.size() >= sizeof(attr.requestMethod))
        return Finish(raw, HttpResponse{.error = fmt::format("no such method: '{}'", method)});
    std::memcpy(attr.requestMethod, method.c_str(), method.size() + 1);
    for (const auto& [name, value] : raw->request.headers) {
        raw->headers.push_back(name.c_str());
        raw->headers.push_back(value.c_str());
    }
    raw->headers.push_back(nullptr);
    attr.requestHeaders = raw->headers.data();
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    if (!raw->request.body.empty()) {
        attr.requestData = raw->request.body.data();
        attr.requestDataSize = raw->request.body.size();
    }
    attr.timeoutMSecs = raw->timeoutMs;
    attr.userData = raw;
    attr.onsuccess = &OnFinished;
    attr.onerror = &OnFinished;
    raw->startedMs = emscripten_get_now();
    // A refusal may come at once (through OnFinished) or as a null fetch with no call at all.
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, raw->request.url.c_str());
    const bool waiting = std::any_of(inFlight_.begin(), inFlight_.end(),
                                     [raw](const auto& f) { return f.get() == raw; });
    if (!fetch && waiting)
        Finish(raw, HttpResponse{.error = "the browser refused to send the request"});
}

void FetchTransport::OnFinished(emscripten_fetch_t* fetch) {
    auto* flight = static_cast<InFlight*>(fetch->userData);
    HttpResponse response;
    response.status = fetch->status;
    if (fetch->data && fetch->numBytes > 0)
        response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    if (response.status == 429 || response.status == 503) {
        // Both counts take in the string's closing null.
        std::string headers(emscripten_fetch_get_response_headers_length(fetch), '\0');
        const size_t got =
            emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
        headers.resize(got > 0 ? got - 1 : 0);
        response.retryAfter = RetryAfter(headers);
    }
    if (response.status == 0) {
        // The browser does not say why (a network error, a timeout and a refused cross-origin
        // request look the same from here): the time taken tells a timeout from the rest.
        const double took = emscripten_get_now() - flight->startedMs;
        response.error = took + 50.0 >= flight->timeoutMs
                             ? std::string("the server did not answer in time")
                             : std::string("cannot reach the server");
    }
    emscripten_fetch_close(fetch);
    if (!flight->owner) {
        delete flight;
        return;
    }
    flight->owner->Finish(flight, std::move(response));
}

void FetchTransport::Finish(InFlight* flight, HttpResponse response) {
    auto it = std::find_if(inFlight_.begin(), inFlight_.end(),
                           [flight](const auto& f) { return f.get() == flight; });
    if (it == inFlight_.end()) return;
    finished_.emplace_back(std::move(flight->done), std::move(response));
    inFlight_.erase(it);
}

void FetchTransport::Poll() {
    if (finished_.empty()) return;
    // A handler may send the next request: it finishes in a later Poll.
    std::vector<std::pair<Done, HttpResponse>> ready;
    ready.swap(finished_);
    for (auto& [done, response] : ready)
        if (done) done(response);
}
