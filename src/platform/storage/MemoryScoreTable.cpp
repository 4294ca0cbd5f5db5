/*
 * Rows of all leaderboards share one vector; a report appends its row, then swaps that board's
 * rows for the sorted best that Top picks.
 */
#include "platform/storage/MemoryScoreTable.h"

#include <algorithm>

namespace {
bool Better(const ScoreRow& a, const ScoreRow& b) {
    return a.score != b.score ? a.score > b.score : a.reachedAt < b.reachedAt;
}
}  // namespace

Status MemoryScoreTable::Report(std::string_view leaderboard, const ScoreRow& row) {
    entries_.push_back({std::string(leaderboard), row});
    // Top returns copies, so erasing the board's entries next loses none of them.
    std::vector<ScoreRow> kept = Top(leaderboard, kKept);
    std::erase_if(entries_, [&](const Entry& e) { return e.leaderboard == leaderboard; });
    for (ScoreRow& r : kept) entries_.push_back({std::string(leaderboard), std::move(r)});
    return {};
}

std::vector<ScoreRow> MemoryScoreTable::Top(std::string_view leaderboard, int count) const {
    std::vector<ScoreRow> rows;
    for (const Entry& e : entries_)
        if (e.leaderboard == leaderboard) rows.push_back(e.row);
    std::stable_sort(rows.begin(), rows.end(), Better);
    // A negative count returns every row, as a negative LIMIT does in SQLite.
    if (count >= 0 && rows.size() > static_cast<size_t>(count))
        rows.resize(static_cast<size_t>(count));
    return rows;
}
