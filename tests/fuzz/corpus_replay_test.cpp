// Replays every input of the checked-in fuzz corpus through the fault
// property, so that each build, with or without sanitizers, checks what the
// fuzzer once found or was seeded with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "fuzz/fault_property.h"
#include "tests/fuzz/corpus_files.h"

namespace kelvane::fuzz {
namespace {

TEST(FuzzCorpus, EveryInputKeepsTheFaultProperty) {
    const std::filesystem::path corpus(KELVANE_FUZZ_CORPUS);
    const std::vector<std::filesystem::path> inputs = CorpusInputs(corpus);
    // An empty or misplaced corpus would make this test pass without checking anything.
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << corpus;

    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        EXPECT_EQ(CheckFaultProperty(ReadBytes(input)), "");
    }
}

}  // namespace
}  // namespace kelvane::fuzz
