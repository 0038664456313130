/*
 * Counts the cores in the process's affinity mask, or else takes the hardware's count, and at
 * least 1.
 */
#include "results/default_threads.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kelvane {

unsigned DefaultBatchThreads() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0)
        return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace kelvane
