#pragma once
// A shard: one of N equal slices of a batch's runs, performed apart (on another
// machine of a cluster) and joined again by a merge.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane {

// The index-th (1-based) of `count` equal slices of the runs of every condition.
struct ShardSlice {
    std::uint64_t index = 1;
    std::uint64_t count = 1;
    friend bool operator==(const ShardSlice&, const ShardSlice&) = default;
};

// "2/3".
std::string ShardText(const ShardSlice& shard);

// "K/N" in plain digits with 1 <= K <= N; nothing for any other text.
std::optional<ShardSlice> ParseShard(std::string_view text);

// The runs of a shard: `count` runs from run `first` on, the slices of all the
// shards of `runs` runs following one another without a gap.
struct ShardRuns {
    std::uint64_t first = 1;
    std::uint64_t count = 0;
};
ShardRuns RunsOfShard(const ShardSlice& shard, std::uint64_t runs);

}  // namespace kelvane
