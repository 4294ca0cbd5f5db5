// One frame's save work on the SQLite store: ten keys set and committed as one transaction
// (rollback journal, synchronous FULL: every commit waits for the disk), and a frame that
// wrote nothing. The database lives in a fresh folder under $TMPDIR (or /tmp).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/storage/SqliteStore.h"
#include "support/TempDir.h"

namespace {

void BM_Set10KeysAndCommit(benchmark::State& state) {
    TempDir dir;
    SqliteStore store(dir / "save.db");
    std::vector<std::string> keys;
    for (int i = 0; i < 10; ++i) keys.push_back("Key" + std::to_string(i));
    int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        // Values change each frame: rewriting an unchanged value would commit nothing.
        for (int i = 0; i < 5; ++i) store.SetInt(keys[static_cast<size_t>(i)], frame + i);
        for (int i = 5; i < 10; ++i)
            store.SetFloat(keys[static_cast<size_t>(i)], static_cast<float>(frame) * 0.01f);
        store.Commit();
    }
    if (store.writesFailing()) state.SkipWithError("the save could not be written");
    state.SetLabel("journal_mode=DELETE synchronous=FULL");
}
BENCHMARK(BM_Set10KeysAndCommit)->Unit(benchmark::kMicrosecond);

void BM_CommitWithNothingChanged(benchmark::State& state) {
    TempDir dir;
    SqliteStore store(dir / "save.db");
    store.SetInt("Level", 1);
    store.Commit();
    for (auto _ : state) store.Commit();
}
BENCHMARK(BM_CommitWithNothingChanged);

}  // namespace

BENCHMARK_MAIN();
