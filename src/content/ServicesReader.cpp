/*
 * Fills `c.services`, where each field may be left out and then keeps its default. Fields are
 * checked one by one as they are read, and the three placement identifiers are compared with each
 * other only once all are known. The server address has its own check, which needs no content
 * entry and answers in words, with an empty string for an acceptable address.
 */
#include "content/ServicesReader.h"

#include <algorithm>
#include <cctype>

#include "content/Content.h"
#include "content/ContentEntry.h"

namespace {

// True for an empty string. The cast matters because `std::isalnum` is undefined for negative
// values, which a plain `char` can hold.
bool IdCharacters(const std::string& id) {
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

/// An identifier the services are sent: letters, digits, - and _, of `length` if not 0.
std::string Identifier(ContentEntry& e, std::string_view key, std::string fallback,
                       size_t length = 0) {
    // An absent key takes the fallback without the character and length checks below.
    if (!e.Has(key)) return e.Text(key, std::move(fallback));
    std::string id = e.Name(key);
    if (e.failed()) return id;
    if (!IdCharacters(id))
        e.Fail(key, "expected only letters, digits, '-' and '_'");
    else if (length != 0 && id.size() != length)
        e.Fail(key, "expected " + std::to_string(length) + " characters, got " +
                        std::to_string(id.size()));
    return id;
}

}  // namespace

std::string ServicesReader::ServerProblem(std::string_view address) {
    if (address.empty()) return {};
    std::string_view rest = address;
    for (std::string_view scheme : {"http://", "https://"})
        if (rest.substr(0, scheme.size()) == scheme) rest.remove_prefix(scheme.size());
    if (rest.size() == address.size())
        return "expected an address starting \"http://\" or \"https://\"";
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return "expected a host after the scheme";
    // The client adds the API's paths itself; anything else in the address would end up in them.
    for (char c : rest)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
              c == '[' || c == ']'))
            return "expected only a host and a port after the scheme, got '" + std::string(1, c) +
                   "'";
    return {};
}

void ServicesReader::Read(ContentFile& f, Content& c) {
    ServiceSettings& s = c.services;
    // A fresh copy, so the fallbacks do not depend on what `c.services` already holds.
    const ServiceSettings defaults;
    ContentEntry e(f, &f.root(), {});
    if (e.Has("gameID")) {
        s.gameID = e.Name("gameID");
        // `all_of` is true for an empty string, so it is the size test below that refuses one.
        const bool digits = std::all_of(s.gameID.begin(), s.gameID.end(),
                                        [](char ch) { return ch >= '0' && ch <= '9'; });
        if (!e.failed() && (s.gameID.size() != 7 || !digits))
            e.Fail("gameID", "expected seven decimal digits");
    }
    if (e.Has("testMode")) s.testMode = e.Bool("testMode");
    s.regularPlacementid = Identifier(e, "regularPlacementid", defaults.regularPlacementid);
    s.rewardedVideoPlacementid =
        Identifier(e, "rewardedVideoPlacementid", defaults.rewardedVideoPlacementid);
    s.BannerBeforeGame = Identifier(e, "BannerBeforeGame", defaults.BannerBeforeGame);
    s.leaderboard_highest_level =
        Identifier(e, "leaderboard_highest_level", defaults.leaderboard_highest_level, 18);
    s.adReadyDelay = e.Real("adReadyDelay", RealRange::Closed(0.0, 600.0), defaults.adReadyDelay);
    s.adShowSeconds =
        e.Real("adShowSeconds", RealRange::AboveUpTo(0.0, 120.0), defaults.adShowSeconds);
    // An empty string in the file is accepted as well and means the same as leaving the key out of
    // a default `ServiceSettings`.
    if (e.Has("server")) {
        s.server = e.Text("server");
        if (!e.failed())
            if (std::string problem = ServerProblem(s.server); !problem.empty())
                e.Fail("server", problem);
    }
    // Defaults take part: setting `regularPlacementid` to "banner" while `BannerBeforeGame` is
    // left out is a clash.
    if (!e.failed()) {
        const std::string* ids[] = {&s.regularPlacementid, &s.rewardedVideoPlacementid,
                                    &s.BannerBeforeGame};
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                if (*ids[i] == *ids[j]) {
                    // Reported once even if all three are equal, as setting both indices to 3 ends
                    // both loops.
                    e.FailEntry("the three placements need three different identifiers");
                    i = j = 3;
                }
    }
    e.Done();
}
