// Prints t(0.975, df) for every df a batch can have, one "df bits" line each (the
// double in hexadecimal), so that scripts/check_portability.sh can compare a native
// run with one on emulated 64-bit Arm: each summary's interval depends on no other
// number that differs between processors.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "results/batch_limits.h"
#include "results/block_summary.h"

int main() {
    std::string out;
    char text[64];
    for (std::uint64_t df = 1; df < kelvane::kMaxRuns; ++df) {
        char* end = std::to_chars(text, text + sizeof text, df).ptr;
        *end++ = ' ';
        end =
            std::to_chars(end, text + sizeof text, kelvane::StudentT975(df), std::chars_format::hex)
                .ptr;
        *end++ = '\n';
        out.append(text, end);
    }
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}
