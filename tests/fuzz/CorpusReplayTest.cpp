// The fuzz targets' committed corpora, replayed as ordinary tests: each input holds to the
// rules its target checks (see fuzz/FuzzTargets.h) under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

// Only the entries directly under the corpus directory are visited, in no fixed order, and each
// gets one call of the target.
void Replay(const std::string& corpus, void (*target)(const uint8_t*, size_t)) {
    const fs::path dir = fs::path(ORBFLING_FUZZ_CORPUS) / corpus;
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // A failure inside the target is reported with the path of the input that caused it.
        SCOPED_TRACE(entry.path().string());
        // Binary mode keeps the bytes exact where text mode would translate line ends.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
        // GoogleTest allows one stderr capture at a time, so each is closed before the next input
        // opens another.
        testing::internal::CaptureStderr();
        target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        testing::internal::GetCapturedStderr();
        ++inputs;
    }
    // An empty directory would otherwise pass with nothing replayed.
    EXPECT_GT(inputs, 0) << "no corpus at " << dir;
}

}  // namespace

TEST(FuzzCorpus, SaveFiles) { Replay("save", &FuzzTargets::SaveFile); }
TEST(FuzzCorpus, ContentFiles) { Replay("content", &FuzzTargets::ContentFile); }
TEST(FuzzCorpus, InputScripts) { Replay("input", &FuzzTargets::InputScript); }
TEST(FuzzCorpus, ReplayFiles) { Replay("replay", &FuzzTargets::ReplayFile); }
