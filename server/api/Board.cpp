/*
 * Converts between board names and the span of time in which a board takes scores. Parse checks a
 * name and works out its UTC day's start and end; DailyAt goes from a time to a name and hands
 * that to Parse, so both routes build a daily board in the same way.
 */
#include "api/Board.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>

namespace server {

namespace {

constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;

// The digit check comes first because from_chars alone would take a minus sign or stop quietly at
// the first non-digit.
bool Number(std::string_view digits, int& into) {
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return std::from_chars(digits.data(), digits.data() + digits.size(), into).ec == std::errc();
}

}  // namespace

std::optional<Board> Board::Parse(std::string_view name) {
    Board board;
    if (name == "alltime") {
        board.name_ = "alltime";
        return board;
    }
    constexpr std::string_view kDaily = "daily-";
    // daily-YYYY-MM-DD, exactly: one spelling per day, so one board per day.
    if (name.size() != kDaily.size() + 10 || name.substr(0, kDaily.size()) != kDaily) return {};
    std::string_view date = name.substr(kDaily.size());
    int y = 0, m = 0, d = 0;
    // The length check above guarantees ten characters, so these fixed positions are in bounds.
    if (date[4] != '-' || date[7] != '-' || !Number(date.substr(0, 4), y) ||
        !Number(date.substr(5, 2), m) || !Number(date.substr(8, 2), d))
        return {};
    std::chrono::year_month_day day{std::chrono::year(y),
                                    std::chrono::month(static_cast<unsigned>(m)),
                                    std::chrono::day(static_cast<unsigned>(d))};
    // ok() refuses dates the calendar lacks, such as 2023-02-29 or month 13.
    if (!day.ok() || y < 2000) return {};
    board.name_ = std::string(name);
    board.daily_ = true;
    board.startMs_ =
        static_cast<int64_t>(std::chrono::sys_days(day).time_since_epoch().count()) * kDayMs;
    // The end is exclusive: it is the next day's first millisecond.
    board.endMs_ = board.startMs_ + kDayMs;
    return board;
}

Board Board::DailyAt(int64_t atMs) {
    int64_t days = atMs >= 0 ? atMs / kDayMs : (atMs - kDayMs + 1) / kDayMs;
    std::chrono::year_month_day day{std::chrono::sys_days(std::chrono::days(days))};
    // Zero padding matters, since Parse wants March as "03".
    return *Parse(fmt::format("daily-{:04}-{:02}-{:02}", static_cast<int>(day.year()),
                              static_cast<unsigned>(day.month()),
                              static_cast<unsigned>(day.day())));
}

}  // namespace server
