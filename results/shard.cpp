#include "results/shard.h"

#include <charconv>

namespace kelvane {

std::optional<ShardSlice> ParseShard(std::string_view text) {
    ShardSlice shard;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const char* end = text.data() + text.size();
    const auto [indexEnd, indexError] =
        std::from_chars(text.data(), text.data() + slash, shard.index);
    const auto [countEnd, countError] = std::from_chars(text.data() + slash + 1, end, shard.count);
    if (indexError != std::errc() || indexEnd != text.data() + slash || countError != std::errc() ||
        countEnd != end || shard.index < 1 || shard.index > shard.count)
        return std::nullopt;
    return shard;
}

std::string ShardText(const ShardSlice& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

ShardRuns RunsOfShard(const ShardSlice& shard, std::uint64_t runs) {
    // Runs and shards are at most a million, so the products fit.
    const std::uint64_t begin = (shard.index - 1) * runs / shard.count;
    const std::uint64_t end = shard.index * runs / shard.count;
    return {begin + 1, end - begin};
}

}  // namespace kelvane
