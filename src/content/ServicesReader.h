// services.json: the service identifiers and the local advertising client's timings, each
// optional, each checked when present.
#pragma once

#include <string>
#include <string_view>

class ContentFile;
struct Content;

class ServicesReader {
  public:
    static constexpr std::string_view kFile = "services.json";

    /// Reads the file's top object into `content.services`; the first problem goes to `file`.
    static void Read(ContentFile& file, Content& content);
    /// Why `address` is no games server's address ("http://" or "https://", a host, no path,
    /// no spaces), or empty when it is one. An empty address is fine: no server.
    static std::string ServerProblem(std::string_view address);
};
