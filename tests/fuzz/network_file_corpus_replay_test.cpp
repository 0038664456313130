// Replays the checked-in corpus of the network file's fuzzer through its
// property, so that each build with network files, with or without
// sanitizers, checks what the fuzzer once found or was seeded with.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fuzz/network_file_property.h"
#include "tests/fuzz/corpus_files.h"

namespace kelvane::fuzz {
namespace {

TEST(NetworkFileCorpusReplay, EveryInputKeepsTheReadersProperty) {
    const std::filesystem::path corpus =
        std::filesystem::path(KELVANE_FUZZ_SOURCE) / "network_file_corpus";
    const std::vector<std::filesystem::path> inputs = CorpusInputs(corpus);
    // An empty or misplaced corpus would make this test pass without checking anything.
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << corpus;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        EXPECT_EQ(CheckNetworkFileProperty(ReadBytes(input)), "");
    }
}

}  // namespace
}  // namespace kelvane::fuzz
