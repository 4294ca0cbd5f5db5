// Recycled storage for what a scene makes and unmakes all the time: objects, components, their
// lists and routine frames. A burst of particles reuses the memory of the last one, so steady
// play does not reach the heap. Each block carries its pool in a small header, so it goes back
// to the right pool from anywhere, and a block made without a pool goes back to the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BlockPool {
  public:
    /// Every block is aligned to this; a type with a stricter alignment is not for the pool.
    static constexpr size_t kAlign = 16;
    /// Larger requests go to the heap (with the same header, so Free takes them too).
    static constexpr size_t kLargest = 1024;

    /// A fresh pool. It lives until Retire and the return of its last block, whichever is
    /// later, so a block that outlives its owner's scene is never left pointing at freed memory.
    static BlockPool* Create();
    /// The owner is done with the pool: its memory goes once every block is back.
    void Retire();
    /// Deletes through Retire (for a unique_ptr that owns a pool).
    struct Retirer {
        void operator()(BlockPool* pool) const { pool->Retire(); }
    };

    /// `bytes` of storage aligned to kAlign. Reaches the heap only when the pool grows.
    /// Throws std::bad_alloc as operator new does.
    void* Allocate(size_t bytes);
    /// Storage with no pool, freed by Free like any other block.
    static void* AllocateUnpooled(size_t bytes);
    /// Returns a block from Allocate or AllocateUnpooled; nullptr is ignored. Same thread as
    /// the pool's owner.
    static void Free(void* block) noexcept;

    /// The pool of the scene whose frame runs on this thread, or nullptr: where the storage
    /// goes that is made without a scene at hand (routine frames).
    static BlockPool* Current();
    /// Makes `pool` the current one until the scope ends.
    class Scope {
      public:
        explicit Scope(BlockPool& pool);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        BlockPool* previous_;
    };

    /// Blocks handed out and not yet returned (tests).
    size_t liveBlocks() const { return live_; }
    /// Bytes taken from the heap for pooled blocks so far (tests, benchmarks).
    size_t reservedBytes() const { return reserved_; }

  private:
    struct alignas(kAlign) Header {
        BlockPool* pool;
        uint32_t sizeClass;
    };
    static constexpr size_t kClasses = kLargest / kAlign;
    static constexpr size_t kSlabBytes = 32 * 1024;

    BlockPool() = default;
    ~BlockPool();
    void Grow(size_t sizeClass);

    struct FreeBlock {
        FreeBlock* next;
    };
    std::array<FreeBlock*, kClasses> free_{};
    struct Slab {
        void* memory;
        size_t bytes;
    };
    std::vector<Slab> slabs_;
    size_t live_ = 0;
    size_t reserved_ = 0;
    bool retired_ = false;
};

/// A standard allocator over a pool, for the lists of pooled things. Made without a pool, it
/// takes the current one when it allocates (the heap when there is none).
template <class T>
class PoolAllocator {
  public:
    using value_type = T;
    PoolAllocator() = default;
    explicit PoolAllocator(BlockPool* pool) : pool_(pool) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) : pool_(other.pool()) {}

    T* allocate(size_t n) {
        static_assert(alignof(T) <= BlockPool::kAlign);
        const size_t bytes = n * sizeof(T);
        BlockPool* pool = pool_ ? pool_ : BlockPool::Current();
        return static_cast<T*>(pool ? pool->Allocate(bytes) : BlockPool::AllocateUnpooled(bytes));
    }
    void deallocate(T* p, size_t) noexcept { BlockPool::Free(p); }

    BlockPool* pool() const { return pool_; }
    template <class U>
    bool operator==(const PoolAllocator<U>& other) const {
        return pool_ == other.pool();
    }

  private:
    BlockPool* pool_ = nullptr;
};
