// The top's cache: fresh after this process's own writes, at most `ttl` behind another's.
#include <gtest/gtest.h>

#include "storage/CachedStorage.h"
#include "support/TestDatabases.h"

namespace server::test {
namespace {

using namespace std::chrono_literals;

TEST(CachedStorage, OwnWritesShowAtOnceAndOthersWithinTheTtl) {
    TestDatabase database(Backend::Sqlite);
    auto direct = database.Open();
    auto wrapped = database.Open();
    ASSERT_TRUE(direct.ok() && wrapped.ok());
    CachedStorage::Clock::time_point now{};
    CachedStorage cached(std::move(*wrapped), 1000ms, [&] { return now; });
    int64_t a = cached.CreatePlayer("a", 0).value(), b = cached.CreatePlayer("b", 0).value();

    ASSERT_TRUE(cached.SubmitScore({"alltime", a, 3, false, 0, {}}).ok());
    ASSERT_EQ(cached.Top("alltime", 10).value().size(), 1u);
    // Through this process: seen at once, name included.
    ASSERT_TRUE(cached.SubmitScore({"alltime", b, 5, false, 0, {}}).ok());
    ASSERT_TRUE(cached.SetName(b, "Bee").ok());
    auto top = cached.Top("alltime", 10).value();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "Bee");
    EXPECT_EQ(cached.Top("alltime", 1).value().size(), 1u);

    // Through another process on the same database: the copy stands until the ttl is up.
    ASSERT_TRUE((*direct)->SubmitScore({"alltime", a, 9, false, 0, {}}).ok());
    now += 999ms;
    EXPECT_EQ(cached.Top("alltime", 10).value()[0].playerId, b);
    now += 1ms;
    EXPECT_EQ(cached.Top("alltime", 10).value()[0].playerId, a);
}

}  // namespace
}  // namespace server::test
