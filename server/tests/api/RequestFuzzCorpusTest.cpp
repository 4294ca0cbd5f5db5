// The request fuzz target's committed corpus, replayed: each input keeps the target's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ServerRequest.h"

namespace {

// Each file in the corpus's request directory goes to FuzzTargets::ServerRequest as raw bytes,
// with its name in the trace so a failure tells which input caused it. An empty directory fails
// through the final count instead of passing unnoticed.
TEST(RequestFuzzCorpus, EveryInputIsAnsweredByTheRules) {
    int replayed = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ORBFLING_FUZZ_CORPUS) + "/request")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        FuzzTargets::ServerRequest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
