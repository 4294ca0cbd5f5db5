#include "platform/core/BlockPool.h"

#include <algorithm>
#include <new>

// Under AddressSanitizer a block waiting in a free list is poisoned, so a stale pointer into a
// destroyed object is still caught until the block is handed out again.
#if defined(__SANITIZE_ADDRESS__)
#define ORBFLING_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBFLING_POOL_ASAN 1
#endif
#endif
#ifdef ORBFLING_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr std::align_val_t kHeapAlign{BlockPool::kAlign};
// Per thread: the server verifies runs in engines of their own on worker threads.
thread_local BlockPool* current = nullptr;
}  // namespace

BlockPool* BlockPool::Current() { return current; }

BlockPool::Scope::Scope(BlockPool& pool) : previous_(current) { current = &pool; }

BlockPool::Scope::~Scope() { current = previous_; }

BlockPool* BlockPool::Create() { return new BlockPool(); }

BlockPool::~BlockPool() {
    for (const Slab& slab : slabs_) {
        POOL_UNPOISON(slab.memory, slab.bytes);
        ::operator delete(slab.memory, kHeapAlign);
    }
}

void BlockPool::Retire() {
    retired_ = true;
    if (live_ == 0) delete this;
}

void* BlockPool::Allocate(size_t bytes) {
    const size_t sizeClass = (bytes + kAlign - 1) / kAlign;
    if (sizeClass == 0 || sizeClass > kClasses) {
        // Too big to keep: a header that names this pool would only make Free look for a class.
        return AllocateUnpooled(bytes);
    }
    const size_t slot = sizeClass - 1;
    if (!free_[slot]) Grow(sizeClass);
    FreeBlock* block = free_[slot];
    POOL_UNPOISON(block, sizeof(Header) + sizeClass * kAlign);
    free_[slot] = block->next;
    auto* header = reinterpret_cast<Header*>(block);
    header->pool = this;
    header->sizeClass = static_cast<uint32_t>(sizeClass);
    ++live_;
    return header + 1;
}

void BlockPool::Grow(size_t sizeClass) {
    const size_t stride = sizeof(Header) + sizeClass * kAlign;
    const size_t count = std::max<size_t>(8, kSlabBytes / stride);
    auto* slab = static_cast<std::byte*>(::operator new(stride* count, kHeapAlign));
    slabs_.push_back({slab, stride * count});
    reserved_ += stride * count;
    FreeBlock*& head = free_[sizeClass - 1];
    // Threaded back to front, so the blocks go out in address order.
    for (size_t i = count; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(slab + i * stride);
        block->next = head;
        head = block;
        POOL_POISON(block, stride);
    }
}

void* BlockPool::AllocateUnpooled(size_t bytes) {
    auto* header = static_cast<Header*>(::operator new(sizeof(Header) + bytes, kHeapAlign));
    header->pool = nullptr;
    header->sizeClass = 0;
    return header + 1;
}

void BlockPool::Free(void* block) noexcept {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    BlockPool* pool = header->pool;
    if (!pool) {
        ::operator delete(header, kHeapAlign);
        return;
    }
    const size_t sizeClass = header->sizeClass;
    auto* freed = reinterpret_cast<FreeBlock*>(header);
    FreeBlock*& head = pool->free_[sizeClass - 1];
    freed->next = head;
    head = freed;
    POOL_POISON(freed, sizeof(Header) + sizeClass * kAlign);
    if (--pool->live_ == 0 && pool->retired_) delete pool;
}
