/*
 * Sends raw bytes to a server on the loopback address and gathers its replies under a deadline.
 * Bytes that have arrived but were not yet handed out wait in pending_, so two responses that come
 * in together are returned by two ReadResponse calls in turn. Request wraps the class for the
 * common case: connect, send one HTTP/1.1 message, return one response, which StatusOf and BodyOf
 * then take apart. Connection, send and receive failures show as false or as an empty or shortened
 * string.
 */
#include "support/RawClient.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace server::test {

RawClient::RawClient(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawClient::~RawClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawClient::Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns a closed peer into an error return; without it SIGPIPE would end the test process.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

namespace {

// Reads what is there within the time left: false when the peer closed or time ran out.
bool ReadSome(int fd, std::string& into, std::chrono::steady_clock::time_point until) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // poll reads a negative timeout as "wait for ever", so a deadline already passed has to be
    // caught before the call.
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[16384];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace

std::string RawClient::ReadToClose(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    std::string all = std::move(pending_);
    // A moved-from string has unspecified contents, so it is emptied explicitly before the next
    // read.
    pending_.clear();
    while (ReadSome(fd_, all, until)) {
    }
    return all;
}

std::string RawClient::ReadResponse(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    std::string& data = pending_;
    for (;;) {
        size_t end = data.find("\r\n\r\n");
        if (end != std::string::npos) {
            size_t length = 0;
            size_t at = data.find("Content-Length: ");
            // The match counts only before the blank line, so the same text inside a body is
            // ignored. 16 is the length of "Content-Length: "; without the header the response
            // ends at the blank line.
            if (at != std::string::npos && at < end) length = std::stoul(data.substr(at + 16));
            // With the blank line at 40 and a length of 5, the response is 40 + 4 + 5 = 49 bytes;
            // whatever follows stays in pending_ for the next call.
            size_t total = end + 4 + length;
            if (data.size() >= total) {
                std::string response = data.substr(0, total);
                data.erase(0, total);
                return response;
            }
        }
        if (!ReadSome(fd_, data, until)) {
            std::string partial = std::move(data);
            data.clear();
            return partial;
        }
    }
}

std::string Request(uint16_t port, const std::string& method, const std::string& target,
                    const std::string& body, const std::string& token) {
    RawClient client(port);
    if (!client.connected()) return {};
    std::string request = fmt::format("{} {} HTTP/1.1\r\nHost: localhost\r\n", method, target);
    if (!token.empty()) request += fmt::format("Authorization: Bearer {}\r\n", token);
    if (!body.empty() || method == "POST" || method == "PUT")
        request +=
            fmt::format("Content-Type: application/json\r\nContent-Length: {}\r\n", body.size());
    request += "\r\n" + body;
    if (!client.Send(request)) return {};
    return client.ReadResponse();
}

int StatusOf(const std::string& response) {
    // "HTTP/1.1 " takes 9 characters, so the code starts at index 9 and 12 characters are the
    // least that hold three digits.
    if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
    return std::atoi(response.c_str() + 9);
}

std::string BodyOf(const std::string& response) {
    size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

}  // namespace server::test
