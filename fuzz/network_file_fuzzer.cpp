// libFuzzer entry point of the network file's reader: reads the input as every
// front end does and checks the property of network_file_property.h. A violation
// aborts with its description, so the fuzzer keeps the input that caused it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/network_file_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string violation = kelvane::fuzz::CheckNetworkFileProperty({data, size});
    if (!violation.empty()) {
        std::fprintf(stderr, "reader property violated: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
