/*
 * Accepts TCP connections on an io_context and runs each as a Session that loops through reading
 * the headers, reading the body, calling the Api and writing the answer. Each step starts the next
 * from its completion handler, and the handlers hold a shared_ptr to the Session, which keeps it
 * alive while one is pending. A connection has its own strand, so its handlers do not overlap
 * though several threads run the io_context. Read errors go through Failed, which answers or
 * closes. Listen must succeed before Run, and Stop ends Run.
 */
#include "http/HttpServer.h"

// Boost 1.74's asio uses std::exchange without including <utility> under C++20.
#include <fmt/format.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <charconv>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "api/Api.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// The acceptor and the timer are built from io, so io is declared before them and destroyed after
// them. Sessions keep a plain reference to this struct.
struct HttpServer::Impl {
    Api& api;
    HttpOptions options;
    net::io_context io;
    tcp::acceptor acceptor{io};
    net::steady_timer acceptRetry{io};

    Impl(Api& a, HttpOptions o) : api(a), options(o) {}
    void Accept();
};

namespace {

// [SECTION] One connection

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, HttpServer::Impl& server)
        : stream_(std::move(socket)), server_(server), deadline_(stream_.get_executor()) {}

    void Start() {
        beast::error_code ec;
        auto peer = stream_.socket().remote_endpoint(ec);
        // Without an address peer_ stays empty and peerIsLocal_ false, so no forwarded address is
        // taken either.
        if (!ec) {
            peer_ = peer.address().to_string();
            peerIsLocal_ = peer.address().is_loopback();
        }
        ReadHeader();
    }

  private:
    // Reads run against a timer of their own rather than the stream's expiry, which would
    // close the socket before the client could be told why (408).
    void ArmDeadline(std::chrono::milliseconds after) {
        // A new expiry cancels the wait before it, whose handler then gets an error and returns:
        // the body's deadline replaces the headers' one.
        deadline_.expires_after(after);
        deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            // Tells Failed why the read ended: the cancel below arrives there as
            // operation_aborted, which by itself means closing without an answer.
            self->timedOut_ = true;
            beast::error_code ignored;
            self->stream_.socket().cancel(ignored);
        });
    }

    void ReadHeader() {
        // A parser reads a single message, so each request gets a new one. buffer_ is kept, since
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.options.headerLimit));
        // The larger limit until the headers say which route this is.
        bodyLimit_ = std::max(server_.options.bodyLimit, server_.options.replayBodyLimit);
        parser_->body_limit(bodyLimit_);
        // Drops the expiry Send set for writing the last answer, which would otherwise run on into
        // this read.
        stream_.expires_never();
        ArmDeadline(server_.options.headerTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    // A run's score comes with its replay: that one route takes a larger body.
    std::size_t RouteBodyLimit() const {
        const auto& header = parser_->get();
        return Api::TakesReplay(
                   std::string_view(header.method_string().data(), header.method_string().size()),
                   std::string_view(header.target().data(), header.target().size()))
                   ? server_.options.replayBodyLimit
                   : server_.options.bodyLimit;
    }

    // Narrows the body limit to the route's own. With the default options a declared length of 100
    // KiB passes the header read, where 1 MiB is allowed, but is refused here unless the route
    // takes a replay, as other routes stop at 64 KiB.
    void OnHeader(beast::error_code ec) {
        if (ec) {
            // A declared length over even the larger limit stops the headers: name the route's.
            if (ec == http::error::body_limit) bodyLimit_ = RouteBodyLimit();
            return Failed(ec, true);
        }
        bodyLimit_ = RouteBodyLimit();
        // A declared length is checked against the limit with the headers; the route's own
        // limit is known only now.
        if (auto length = parser_->content_length(); length && *length > bodyLimit_)
            return Failed(http::error::body_limit, false);
        // Needed for a chunked body too, which declares no length and can only be stopped while it
        // is being read.
        parser_->body_limit(bodyLimit_);
        if (parser_->is_done()) {
            deadline_.cancel();
            return Handle();
        }
        ArmDeadline(server_.options.bodyTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec2, std::size_t) {
                             if (ec2) return self->Failed(ec2, false);
                             self->deadline_.cancel();
                             self->Handle();
                         });
    }

    // A request that could not be read whole: answered when it makes sense, then dropped.
    void Failed(beast::error_code ec, bool inHeader) {
        deadline_.cancel();
        if (timedOut_) {
            // Nothing of a next request arrived on a kept connection: just close it.
            if (inHeader && buffer_.size() == 0 && !parser_->got_some()) return Close();
            return Send(server_.api.Refuse({408, "request_timeout",
                                            inHeader ? "the request's headers came too slowly"
                                                     : "the request's body came too slowly"}),
                        false);
        }
        if (ec == http::error::end_of_stream || ec == net::error::eof ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted)
            return Close();
        // OnHeader has set bodyLimit_ to the route's limit before either of its calls that can
        // bring this error, so the message names the right number.
        if (ec == http::error::body_limit)
            return Send(server_.api.Refuse(
                            {413, "body_too_large",
                             fmt::format("this request's body is at most {} bytes", bodyLimit_)}),
                        false);
        if (ec == http::error::header_limit)
            return Send(server_.api.Refuse({431, "headers_too_large",
                                            fmt::format("request headers are at most {} bytes",
                                                        server_.options.headerLimit)}),
                        false);
        // Compares categories, not codes: any other error of the HTTP parser is answered with 400,
        // while a socket error falls through to Close.
        if (ec.category() == http::make_error_code(http::error::bad_target).category())
            return Send(
                server_.api.Refuse({400, "bad_request", "the request is not valid HTTP/1.1"}),
                false);
        Close();
    }

    std::string Client(const http::request<http::string_body>& request) const {
        // A client that connects directly can write anything in the header, so it counts only when
        // the peer is on this machine.
        if (!server_.options.trustForwardedFor || !peerIsLocal_) return peer_;
        auto forwarded = request.find("X-Forwarded-For");
        if (forwarded == request.end()) return peer_;
        // The proxy appends the address it saw: the last entry is the one to trust.
        std::string_view list(forwarded->value().data(), forwarded->value().size());
        // For "a, b" this takes " b", which the loops below trim to "b"; without a comma it takes
        // the whole value. An empty last entry falls back to peer_.
        std::string_view last =
            list.substr(list.rfind(',') == std::string_view::npos ? 0 : list.rfind(',') + 1);
        while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
        while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
        return last.empty() ? peer_ : std::string(last);
    }

    // apiRequest holds views into the parser's request, so it must not be used after ReadHeader
    // has replaced the parser. The Api is called in place, which keeps this thread busy until it
    // returns.
    void Handle() {
        const auto& request = parser_->get();
        const auto started = std::chrono::steady_clock::now();
        auto authorization = request.find(http::field::authorization);
        ApiRequest apiRequest{
            std::string_view(request.method_string().data(), request.method_string().size()),
            std::string_view(request.target().data(), request.target().size()),
            authorization == request.end()
                ? std::string_view()
                : std::string_view(authorization->value().data(), authorization->value().size()),
            request.body(), Client(request)};
        ApiResponse response = server_.api.Handle(apiRequest);
        if (server_.options.accessLog) {
            std::string_view target = apiRequest.target;
            fmt::print(stderr, "{} {} {} {:.2f} ms\n", apiRequest.method,
                       target.substr(0, target.find('?')), response.status,
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                 started)
                           .count());
        }
        Send(std::move(response), request.keep_alive());
    }

    // Both an Api answer and a refusal end here. response_ is a member because the write goes on
    // after this returns. Refusals pass keepAlive false: the rest of an unread request could
    // otherwise be taken for the next one.
    void Send(ApiResponse answer, bool keepAlive) {
        timedOut_ = false;
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(answer.status));
        response_.set(http::field::server, "orbfling-server");
        response_.set(http::field::content_type, answer.contentType);
        response_.set(http::field::cache_control, "no-store");
        if (answer.retryAfter > 0)
            response_.set(http::field::retry_after, std::to_string(answer.retryAfter));
        response_.body() = std::move(answer.body);
        response_.keep_alive(keepAlive);
        // Sets Content-Length from the body, so the body must be in place by now.
        response_.prepare_payload();
        // Writing uses the stream's own expiry: if the client does not take the answer in time the
        // socket is closed and the handler gets an error.
        stream_.expires_after(server_.options.bodyTimeout);
        http::async_write(
            stream_, response_,
            [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                if (ec) return self->Close();
                if (keepAlive) return self->ReadHeader();
                self->Close();
            });
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    HttpServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    // Built from the executor of stream_, which must therefore be declared first. Sharing the
    // strand keeps its handler from running beside a read's.
    net::steady_timer deadline_;
    bool timedOut_ = false;
    std::size_t bodyLimit_ = 0;
    std::string peer_;
    bool peerIsLocal_ = false;
};

}  // namespace

// [SECTION] Listening

void HttpServer::Impl::Accept() {
    // One accept is pending at a time, and its handler starts the next. The new strand becomes the
    // socket's executor, and so that of the session's reads, writes and timer.
    acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        // Returning without another accept ends the loop once Stop has closed the acceptor.
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: give the open connections a moment to finish.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](beast::error_code) { Accept(); });
            return;
        }
        beast::error_code ignored;
        // Lets small answers go out at once instead of waiting for earlier data to be
        // acknowledged.
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<Session>(std::move(socket), *this)->Start();
        Accept();
    });
}

HttpServer::HttpServer(Api& api, HttpOptions options)
    : impl_(std::make_unique<Impl>(api, options)) {}

// Defined where Impl is complete, which unique_ptr needs in order to delete it.
HttpServer::~HttpServer() = default;

Status HttpServer::Listen(const std::string& address) {
    // The last colon splits the address, so "[::1]:8080" gives "[::1]" and "8080"; the brackets
    // come off before the host is parsed.
    size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon + 1 == address.size())
        return Failure{fmt::format("--listen {}: expected HOST:PORT", address)};
    std::string host = address.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    std::string_view digits(address.data() + colon + 1, address.size() - colon - 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // Refuses "80x", where parsing stops early, a number too large for unsigned, and 65536.
    if (ec != std::errc() || end != digits.data() + digits.size() || port > 65535)
        return Failure{fmt::format("--listen {}: the port must be a number up to 65535", address)};
    beast::error_code error;
    // Only parses: a name such as localhost is not looked up, and is refused.
    auto ip = net::ip::make_address(host, error);
    if (error) return Failure{fmt::format("--listen {}: '{}' is not an IP address", address, host)};
    tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), error);
    // Must come before bind, so that a restart can take the port while old connections linger in
    // TIME_WAIT. Each step runs only if those before it worked, so error keeps the first failure.
    if (!error) acceptor.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) return Failure{fmt::format("cannot listen on {}: {}", address, error.message())};
    return {};
}

uint16_t HttpServer::port() const {
    beast::error_code ec;
    // Asks the socket itself, so port 0 given to Listen comes back as the port chosen. On an error
    // the endpoint is empty and the result is 0.
    return impl_->acceptor.local_endpoint(ec).port();
}

void HttpServer::Run(int threads, bool stopOnSignals) {
    net::signal_set signals(impl_->io);
    if (stopOnSignals) {
        signals.add(SIGINT);
        signals.add(SIGTERM);
        signals.async_wait([this](beast::error_code ec, int) {
            if (!ec) Stop();
        });
    }
    // Queued before any thread runs the io_context, because run() returns at once when it has no
    // work.
    impl_->Accept();
    std::vector<std::thread> workers;
    // Starts at 1 because the calling thread serves as well: 4 threads are 3 workers and this one.
    for (int i = 1; i < threads; ++i) workers.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& worker : workers) worker.join();
}

// Only posts the work, so the caller does not wait. io.stop() makes run() return on all threads
// without finishing the connections still open.
void HttpServer::Stop() {
    net::post(impl_->io, [this] {
        beast::error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->io.stop();
    });
}

}  // namespace server
