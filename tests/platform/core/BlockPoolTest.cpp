#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/BlockPool.h"

TEST(BlockPool, AFreedBlockIsHandedOutAgainForItsSizeOnlyAndBigOnesGoToTheHeap) {
    BlockPool* pool = BlockPool::Create();
    struct Case {
        size_t bytes;
        bool pooled;
    };
    for (const Case c : {Case{1, true},
                         {16, true},
                         {17, true},
                         {BlockPool::kLargest, true},
                         {BlockPool::kLargest + 1, false}}) {
        void* first = pool->Allocate(c.bytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % BlockPool::kAlign, 0u) << c.bytes;
        std::memset(first, 0xab, c.bytes);
        BlockPool::Free(first);
        // Another size class does not take it (the heap may, for a block it was given)...
        void* other = pool->Allocate(c.bytes + BlockPool::kAlign);
        if (c.pooled) {
            EXPECT_NE(other, first) << c.bytes;
        }
        // ...its own does, when the pool keeps that size.
        void* again = pool->Allocate(c.bytes);
        EXPECT_EQ(again == first, c.pooled) << c.bytes;
        BlockPool::Free(again);
        BlockPool::Free(other);
    }
    EXPECT_EQ(pool->liveBlocks(), 0u);
    const size_t reserved = pool->reservedBytes();
    for (int round = 0; round < 3; ++round) {
        void* blocks[100];
        for (void*& b : blocks) b = pool->Allocate(48);
        for (void* b : blocks) BlockPool::Free(b);
    }
    EXPECT_LE(pool->reservedBytes(), reserved + 64 * 1024) << "rounds after the first reuse";
    pool->Retire();
}

TEST(BlockPool, ABlockThatOutlivesItsOwnerStaysUsableUntilItIsFreed) {
    BlockPool* pool = BlockPool::Create();
    auto* kept = static_cast<int*>(pool->Allocate(sizeof(int)));
    pool->Retire();
    // The pool's memory is still there: AddressSanitizer would stop here otherwise.
    *kept = 7;
    EXPECT_EQ(*kept, 7);
    BlockPool::Free(kept);  // the last block back: the pool goes now
}
