// libFuzzer entry point of the manifest reader: reads the input as
// kelvane-batch does and checks the property of manifest_property.h. A violation
// aborts with its description, so the fuzzer keeps the input that caused it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/manifest_property.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string violation = kelvane::fuzz::CheckManifestProperty({data, size});
    if (!violation.empty()) {
        std::fprintf(stderr, "reader property violated: %s\n", violation.c_str());
        std::abort();
    }
    return 0;
}
