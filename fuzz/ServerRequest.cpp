/*
 * Parses raw bytes as one HTTP request, passes complete ones to an Api on a scratch SQLite
 * database, and checks the status and the shape of refusals. The server is built on the first
 * input and kept, so rows written by one input are still there for later ones. Bytes that the
 * parser rejects or finds unfinished never reach the Api.
 */
#include "ServerRequest.h"

// Boost 1.74's asio uses std::exchange without including <utility> under C++20.
#include <unistd.h>

#include <boost/beast/http.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "api/Api.h"
#include "storage/OpenStorage.h"

namespace http = boost::beast::http;
namespace fs = std::filesystem;

namespace {

void Require(bool rule, const char* what) {
    if (rule) return;
    std::fprintf(stderr, "fuzz: broken rule: %s\n", what);
    std::abort();
}

// One database and one player for the process: inputs share them, as requests share a server.
struct Server {
    fs::path folder =
        fs::temp_directory_path() / ("orbfling-server-fuzz-" + std::to_string(getpid()));
    std::unique_ptr<server::Storage> storage;
    std::unique_ptr<server::Api> api;
    Server() {
        fs::create_directories(folder);
        auto opened = server::OpenStorage({(folder / "lb.db").string(), 1});
        Require(opened.ok(), "the scratch database opens");
        storage = std::move(*opened);
        server::ApiOptions options;
        // A log that drops its lines; with none set, the Api would print each storage failure to
        // stderr.
        options.log = [](const std::string&) {};
        // Limits would answer most inputs 429 and hide the routes behind them.
        options.addressRate = 0;
        options.tokenRate = 0;
        api = std::make_unique<server::Api>(*storage, options);
    }
    ~Server() {
        // The Api works on the storage, so it goes first; both are gone before the folder holding
        // the database is removed.
        api.reset();
        storage.reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Server& TheServer() {
    static Server instance;
    return instance;
}

}  // namespace

namespace FuzzTargets {

void ServerRequest(const uint8_t* data, size_t size) {
    Server& server = TheServer();
    http::request_parser<http::string_body> parser;
    parser.header_limit(8 * 1024);
    parser.body_limit(64 * 1024);
    // Without eager, put would stop after the header and leave the body unread.
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    // Says that no more bytes will come, so a truncated request becomes an error instead of
    // waiting for the rest.
    if (!ec && !parser.is_done()) parser.put_eof(ec);
    if (ec || !parser.is_done()) return;  // the HTTP layer answers these itself
    const auto& request = parser.get();
    auto authorization = request.find(http::field::authorization);
    // The views point into the parser's message, which outlives this call. A missing Authorization
    // header becomes an empty view, which the Api answers as a missing token.
    server::ApiResponse response = server.api->Handle(
        {std::string_view(request.method_string().data(), request.method_string().size()),
         std::string_view(request.target().data(), request.target().size()),
         authorization == request.end()
             ? std::string_view()
             : std::string_view(authorization->value().data(), authorization->value().size()),
         request.body(), "fuzz"});
    Require(response.status >= 200 && response.status < 600, "a status in 2xx to 5xx");
    Require(response.status != 500, "no request makes the server fail");
    if (response.status >= 400) {
        auto body = nlohmann::json::parse(response.body, nullptr, false);
        // The checks run in this order because a failed parse is not an object, and operator[]
        // would add a missing key and so change the size.
        Require(body.is_object() && body.size() == 2 && body["error"].is_string() &&
                    body["message"].is_string(),
                "a refusal is {\"error\": CODE, \"message\": TEXT}");
    }
}

}  // namespace FuzzTargets
