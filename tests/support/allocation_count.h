#pragma once
// Counts every allocation made through operator new on the calling thread while a
// count is open. A test program that counts links allocation_count.cpp, which
// replaces the program's operator new and delete, also for the libraries it loads.

namespace kelvane::testing {

namespace allocation_detail {
inline thread_local bool counting = false;
inline thread_local long allocations = 0;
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
