// How long a rank takes on a big board: fills one board with N players (levels with heavy ties,
// as the game's are) straight into the database, then times Rank (`/me`) and Around
// (`/around/me`, 5 each side) for random players through the storage interface, beside the
// plain count a rank would need without the aggregates. Prints p50, p99 and max per query.
//   ServerRankBench --db FILE|postgresql://... [--players N] [--queries N] [--fill-only]
#include <fmt/format.h>
#include <sqlite3.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <pqxx/pqxx>
#include <random>
#include <string>
#include <vector>

#include "storage/OpenStorage.h"

namespace {

// Levels 0 to 39, most players low: about a tenth of the board shares each of the common
// levels. Reached in player order, so seq is the player's id.
constexpr const char* kLevel = "(CASE WHEN n % 10 < 6 THEN n % 7 ELSE (n * 7919) % 40 END)";

std::string FillSql(bool postgres, int64_t players) {
    std::string numbers =
        postgres ? fmt::format("SELECT generate_series(1::bigint, {}) AS n", players)
                 : fmt::format(
                       "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g "
                       "WHERE n < {}) SELECT n FROM g",
                       players);
    std::string counter =
        postgres
            ? fmt::format("SELECT setval('score_seq', {});", players + 1)
            : fmt::format("UPDATE counters SET value = {} WHERE name = 'score_seq';", players + 1);
    return fmt::format(
        "INSERT INTO players (token_hash, name, created_at) SELECT 'bench-' || n, 'p' || n, 0 "
        "FROM ({0}) AS numbers;"
        "INSERT INTO scores (board, player_id, level, reached_at, verified, seq) "
        "SELECT 'alltime', n, {1}, n, {2}, n FROM ({0}) AS numbers;"
        "INSERT INTO level_counts SELECT board, level, COUNT(*) FROM scores GROUP BY board, level;"
        "INSERT INTO tie_buckets SELECT board, level, seq >> 10, COUNT(*) FROM scores "
        "GROUP BY board, level, seq >> 10;"
        "{3}",
        numbers, kLevel, postgres ? "false" : "0", counter);
}

// What a rank costs without the aggregates: every entry above the player, counted.
constexpr const char* kPlainRank =
    "SELECT 1 + COUNT(*) FROM scores WHERE board = 'alltime' AND (level > {0} OR (level = {0} "
    "AND seq < {1}))";

struct Figures {
    std::vector<double> ms;
    void Add(std::chrono::steady_clock::duration d) {
        ms.push_back(std::chrono::duration<double, std::milli>(d).count());
    }
    std::string Summary() {
        std::sort(ms.begin(), ms.end());
        auto at = [&](double q) {
            return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))];
        };
        return fmt::format("p50 {:.3f} ms, p99 {:.3f} ms, max {:.3f} ms ({} queries)", at(0.5),
                           at(0.99), ms.back(), ms.size());
    }
};

template <class F>
Figures Time(int queries, F&& query) {
    Figures figures;
    for (int i = 0; i < queries; ++i) {
        auto start = std::chrono::steady_clock::now();
        query(i);
        figures.Add(std::chrono::steady_clock::now() - start);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"ServerRankBench: rank queries on one big board"};
    std::string db;
    int64_t players = 1000000;
    int queries = 2000;
    bool fillOnly = false;
    app.add_option("--db", db, "A new SQLite file, or a PostgreSQL URL (its schema must be empty)")
        ->required();
    app.add_option("--players", players, "Players on the board")->capture_default_str();
    app.add_option("--queries", queries, "Timed queries of each kind")->capture_default_str();
    app.add_flag("--fill-only", fillOnly, "Fill the board and stop (for the load runs)");
    CLI11_PARSE(app, argc, argv);

    const bool postgres = server::IsPostgresUrl(db);
    auto opened = server::OpenStorage({db, 1});
    if (!opened) {
        fmt::print(stderr, "ServerRankBench: {}\n", opened.error());
        return 1;
    }
    std::unique_ptr<server::Storage> storage = std::move(*opened);

    auto fillStart = std::chrono::steady_clock::now();
    std::function<void(const std::string&)> exec;
    std::unique_ptr<pqxx::connection> pg;
    sqlite3* lite = nullptr;
    if (postgres) {
        pg = std::make_unique<pqxx::connection>(db);
        exec = [&](const std::string& sql) {
            pqxx::work work(*pg);
            work.exec(sql);
            work.commit();
        };
    } else {
        sqlite3_open(db.c_str(), &lite);
        exec = [&](const std::string& sql) {
            char* error = nullptr;
            if (sqlite3_exec(lite, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
                fmt::print(stderr, "ServerRankBench: {}\n", error ? error : "?");
                std::exit(1);
            }
        };
    }
    exec((postgres ? "BEGIN;" : "BEGIN;") + FillSql(postgres, players) + "COMMIT;");
    if (postgres) exec("ANALYZE");
    fmt::print("{}: {} players filled in {:.1f} s\n", postgres ? "PostgreSQL" : "SQLite", players,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - fillStart).count());
    if (fillOnly) return 0;

    std::mt19937_64 random(42);
    std::vector<int64_t> ids(static_cast<size_t>(queries));
    for (auto& id : ids) id = static_cast<int64_t>(random() % static_cast<uint64_t>(players)) + 1;

    Figures me = Time(queries, [&](int i) {
        if (!storage->Rank("alltime", ids[static_cast<size_t>(i)]).ok()) std::exit(1);
    });
    Figures around = Time(queries, [&](int i) {
        if (!storage->Around("alltime", ids[static_cast<size_t>(i)], 5).ok()) std::exit(1);
    });
    Figures top = Time(queries, [&](int) {
        if (!storage->Top("alltime", 10).ok()) std::exit(1);
    });
    fmt::print("me (rank):         {}\n", me.Summary());
    fmt::print("around/me (5):     {}\n", around.Summary());
    fmt::print("top?limit=10:      {}\n", top.Summary());

    // The same ranks by counting, for a tenth as many players (it is that slow).
    auto level = [&](int64_t id) {
        auto rank = storage->Rank("alltime", id);
        return rank.ok() && rank.value() ? rank.value()->level : 0;
    };
    Figures plain = Time(std::max(1, queries / 10), [&](int i) {
        int64_t id = ids[static_cast<size_t>(i)];
        exec(fmt::format(kPlainRank, level(id), id));
    });
    fmt::print("rank by counting:  {} (includes one Rank call each)\n", plain.Summary());
    if (lite) sqlite3_close(lite);
    return 0;
}
