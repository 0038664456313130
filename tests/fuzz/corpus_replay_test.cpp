// Replays every input of the checked-in fuzz corpus through the fault
// property, so that each build, with or without sanitizers, checks what the
// fuzzer once found or was seeded with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fault_property.h"

namespace kelvane::fuzz {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, EveryInputKeepsTheFaultProperty) {
    const std::filesystem::path corpus(KELVANE_FUZZ_CORPUS);
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    // An empty or misplaced corpus would make this test pass without checking anything.
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << corpus;

    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        EXPECT_EQ(CheckFaultProperty(ReadBytes(input)), "");
    }
}

}  // namespace
}  // namespace kelvane::fuzz
