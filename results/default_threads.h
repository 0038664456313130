#pragma once
// How many threads a batch uses when none is asked for.

namespace kelvane {

// One per core this process may run on, which a container or taskset can make
// fewer than the machine has.
unsigned DefaultBatchThreads();

}  // namespace kelvane
