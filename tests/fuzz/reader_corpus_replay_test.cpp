// Replays the checked-in corpus of each reader's fuzzer through its property,
// so that each build, with or without sanitizers, checks what the fuzzers once
// found or were seeded with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/experiment_property.h"
#include "fuzz/manifest_property.h"
#include "fuzz/runs_file_property.h"
#include "tests/fuzz/corpus_files.h"

namespace kelvane::fuzz {
namespace {

struct ReaderCorpus {
    const char* folder;
    std::string (*property)(std::span<const std::uint8_t>);
};

class ReaderCorpusReplay : public testing::TestWithParam<ReaderCorpus> {};

TEST_P(ReaderCorpusReplay, EveryInputKeepsTheReadersProperty) {
    const std::filesystem::path corpus =
        std::filesystem::path(KELVANE_FUZZ_SOURCE) / GetParam().folder;
    const std::vector<std::filesystem::path> inputs = CorpusInputs(corpus);
    // An empty or misplaced corpus would make this test pass without checking anything.
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << corpus;

    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        EXPECT_EQ(GetParam().property(ReadBytes(input)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderCorpusReplay,
                         testing::Values(ReaderCorpus{"experiment_corpus", CheckExperimentProperty},
                                         ReaderCorpus{"manifest_corpus", CheckManifestProperty},
                                         ReaderCorpus{"runs_file_corpus", CheckRunsFileProperty}),
                         [](const testing::TestParamInfo<ReaderCorpus>& info) {
                             std::string name = info.param.folder;
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

}  // namespace
}  // namespace kelvane::fuzz
