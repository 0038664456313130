// Prints the kernel path that Settle and correct_weights use on this processor, so a
// test can run the program on an emulated processor and check the choice.

#include <cstdio>

#include "model/kernel_paths.h"

int main() {
    const auto name = kelvane::KernelPathName(kelvane::FastestKernelPath());
    std::printf("kernel path: %.*s\n", static_cast<int>(name.size()), name.data());
    return 0;
}
