// libFuzzer entry point: decodes the input into a network state and checks the
// fault property of the model's calls on it. A violation aborts with its
// description, so the fuzzer keeps the input that caused it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fault_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string violation = kelvane::fuzz::CheckFaultProperty({data, size});
    if (!violation.empty()) {
        std::fprintf(stderr, "fault property violated: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
