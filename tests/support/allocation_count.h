#pragma once
// Counts every allocation made through operator new on the calling thread while a
// count is open. The program's operator new and delete are replaced here, also for
// the libraries it loads, so this header belongs in exactly one source file of a
// test program.

#include <cstdlib>
#include <new>

namespace kelvane::testing {

namespace allocation_detail {
inline thread_local bool counting = false;
inline thread_local long allocations = 0;

inline void* Allocate(std::size_t size) {
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (counting)
        ++allocations;
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
}  // namespace allocation_detail

// Counts the allocations made on this thread while it lives.
class AllocationCount {
public:
    AllocationCount() : before_(allocation_detail::allocations) {
        allocation_detail::counting = true;
    }
    ~AllocationCount() { allocation_detail::counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    long made() const { return allocation_detail::allocations - before_; }

private:
    long before_;
};

}  // namespace kelvane::testing

// The nothrow forms are left to the library, which routes them through these.
void* operator new(std::size_t size) { return kelvane::testing::allocation_detail::Allocate(size); }
void* operator new[](std::size_t size) {
    return kelvane::testing::allocation_detail::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return kelvane::testing::allocation_detail::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return kelvane::testing::allocation_detail::AllocateAligned(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
