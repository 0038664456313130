/*
 * Converts between the text K/N and a slice, and divides runs among slices by rounding cumulative
 * bounds down.
 */
#include "results/shard.h"

#include "experiment/number_reading.h"

namespace kelvane {

std::optional<ShardSlice> ParseShard(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto index = ReadNumber<std::uint64_t>(text.substr(0, slash));
    const auto count = ReadNumber<std::uint64_t>(text.substr(slash + 1));
    // Together these bounds force a count of at least 1, so RunsOfShard cannot divide by zero for
    // a parsed shard.
    if (!index || !count || *index < 1 || *index > *count)
        return std::nullopt;
    return ShardSlice{*index, *count};
}

std::string ShardText(const ShardSlice& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

ShardRuns RunsOfShard(const ShardSlice& shard, std::uint64_t runs) {
    // Runs and shards are at most a million, so the products fit.
    const std::uint64_t begin = (shard.index - 1) * runs / shard.count;
    // For 10 runs in 3 shards the bounds are 0, 3, 6 and 10: the shards begin at runs 1, 4 and 7
    // and hold 3, 3 and 4.
    const std::uint64_t end = shard.index * runs / shard.count;
    return {begin + 1, end - begin};
}

}  // namespace kelvane
