/*
 * Replaces global scalar new and delete to keep an atomic count of bytes held and its high-water
 * mark; TakeHeapPeak reads that mark and restarts it from the current count.
 */
#include "bench/HeapWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front, kept at the alignment new promises.
constexpr std::size_t Header = alignof(std::max_align_t);

}  // namespace

namespace bench {

// The peak restarts from the bytes held now, not from zero, so blocks still alive count towards
// the next peak.
std::size_t TakeHeapPeak() { return peak.exchange(held.load()); }

}  // namespace bench

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = held.fetch_add(size) + size;
    // Raises the peak only when this count exceeds it; a failed exchange reloads seen, and the
    // loop retries while now is still larger.
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return block + Header;
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    auto* block = static_cast<unsigned char*>(pointer) - Header;
    held.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
