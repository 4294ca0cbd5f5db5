/*
 * Carries HTTP requests through libcurl on one worker thread and hands the answers to whichever
 * thread polls. Send puts a request on pending_, Work takes it off and blocks in Perform without
 * holding the mutex, and the answer waits in finished_ until Poll runs its handler. Both queues
 * are touched under mutex_, while stopping_ is atomic as well because a transfer in progress reads
 * it without the lock. Destroying the transport drops requests not yet started and answers not yet
 * polled; their handlers do not run.
 */
#include "platform/services/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

namespace {

// libcurl may deliver a body in many pieces, so each is appended. Returning any other count than
// the one given would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

size_t Header(char* data, size_t size, size_t count, void* response) {
    const std::string_view line(data, size * count);
    constexpr std::string_view kName = "retry-after:";
    if (line.size() > kName.size()) {
        bool named = true;
        for (size_t i = 0; i < kName.size() && named; ++i)
            named = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
        if (named) {
            // Only the delay in seconds: a date would need the server's clock to agree, and a
            // day is as long as anyone waits.
            long seconds = 0;
            size_t i = kName.size();
            while (i < line.size() && line[i] == ' ') ++i;
            // The cap is tested before each digit, so the number cannot overflow: 999999 stops at
            // 99999 and is cut to 86400. A date starts with no digit and gives 0.
            for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) &&
                   seconds < 86400;
                 ++i)
                seconds = seconds * 10 + (line[i] - '0');
            static_cast<HttpResponse*>(response)->retryAfter = std::min(seconds, 86400L);
        }
    }
    return size * count;
}

// A transfer stuck on a server that never answers would hold the game's exit until its
// timeout: the worker's stop flag ends it at once.
int Progress(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes libcurl abort the transfer.
    return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

std::string TransferError(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "the server did not answer in time";
        case CURLE_COULDNT_CONNECT:
            return "cannot reach the server";
        case CURLE_COULDNT_RESOLVE_HOST:
            return "the server's name is unknown (no network?)";
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return "the server went away mid-answer";
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            return "the server's secure connection failed";
        default:
            return std::string("network error: ") + curl_easy_strerror(code);
    }
}

}  // namespace

std::unique_ptr<HttpTransport> HttpTransport::Make(const HttpTransportDef& def) {
    return std::make_unique<CurlTransport>(def);
}

CurlTransport::CurlTransport(HttpTransportDef def) : def_(def) {
    static std::once_flag curlReady;
    // Global set-up is done once per process, before the first worker can use the library.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::thread([this] { Work(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void CurlTransport::Send(HttpRequest request, Done done) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.emplace_back(std::move(request), std::move(done));
    wake_.notify_all();
}

void CurlTransport::Poll() {
    std::vector<std::pair<Done, HttpResponse>> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_.empty()) return;
        due.swap(finished_);
    }
    // Run without the lock: a handler may call Send, which takes the same mutex.
    for (auto& [done, response] : due)
        if (done) done(response);
}

void CurlTransport::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) return;
        // Moved out of the queue so the lock can be released for the whole transfer; Send and Poll
        // do not wait for the network.
        auto [request, done] = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        HttpResponse response = Perform(request);
        lock.lock();
        finished_.emplace_back(std::move(done), std::move(response));
    }
}

HttpResponse CurlTransport::Perform(const HttpRequest& request) {
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the network library could not start";
        return response;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method != "GET") {
        // libcurl keeps this pointer rather than a copy, so the request must outlive the transfer;
        // Work holds it until Perform returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, def_.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, def_.connectSeconds);
    // Keeps libcurl from using signals for its timeouts, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Only the server's own protocols: a redirect elsewhere would carry the token with it.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stopping_);
    // The progress callback is off by default; without this line the stop flag would go unread
    // during a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    // CURLE_OK means an answer arrived, whatever its status: a 404 or 500 comes this way too. A
    // failed transfer gives an error text and no half-received body.
    if (code == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        response.error = TransferError(code);
        response.body.clear();
    }
    // The list is used by the handle, not copied, so it is freed after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}
