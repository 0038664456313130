/*
 * Turns the text form of the target blocks into ranges and back, and checks ranges against the
 * number of blocks. Parsing cuts the text at commas, reads a number or a pair around a dash from
 * each piece, and throws at the first bad piece, quoting the whole text. The upper bound is a
 * separate step that returns its message instead of throwing, so that text can be parsed before
 * the number of blocks is final.
 */
#include "experiment/block_ranges.h"

#include <optional>

#include "experiment/experiment_error.h"
#include "experiment/number_reading.h"
#include "experiment/value_text.h"

namespace kelvane {

namespace {

constexpr std::string_view kKey = "schedule.target_blocks";

[[noreturn]] void Refuse(std::string_view text, const std::string& why) {
    throw ExperimentError(std::string(kKey) +
                          " must be block numbers and ranges like \"26-30, 56-57\" (or \"\" for "
                          "none); found " +
                          TomlQuoted(text) + " (" + why + ")");
}

// `whole` serves only the message, so that a refusal quotes the full list. Just the lower bound is
// checked here; the upper one belongs to BlocksBeyondProblem.
int BlockNumber(std::string_view whole, std::string_view item) {
    const std::string_view digits = WithoutBlanks(item);
    const std::optional<int> value = ReadNumber<int>(digits);
    if (!value)
        Refuse(whole, TomlQuoted(digits) + " is not a block number");
    if (*value < 1)
        Refuse(whole, "blocks are numbered from 1");
    return *value;
}

}  // namespace

std::string FormatBlockRanges(const std::vector<BlockRange>& ranges) {
    std::string text;
    for (const BlockRange& range : ranges) {
        if (!text.empty())
            text += ", ";
        text += IntegerText(range.first);
        if (range.last != range.first) {
            text += '-';
            text += IntegerText(range.last);
        }
    }
    return text;
}

std::vector<BlockRange> ParseBlockRangesUnbounded(std::string_view text) {
    std::vector<BlockRange> ranges;
    if (WithoutBlanks(text).empty())
        return ranges;
    std::string_view rest = text;
    while (true) {
        // Without a further comma, substr takes all that is left. A trailing comma, as in "5,",
        // leaves an empty rest for one more round, which is refused.
        const auto comma = rest.find(',');
        const std::string_view item = WithoutBlanks(rest.substr(0, comma));
        if (item.empty())
            Refuse(text, "an empty place between commas");
        const auto dash = item.find('-');
        BlockRange range;
        range.first = BlockNumber(text, item.substr(0, dash));
        range.last =
            dash == std::string_view::npos ? range.first : BlockNumber(text, item.substr(dash + 1));
        if (range.last < range.first)
            Refuse(text, std::string(item) + " runs backward");
        ranges.push_back(range);
        if (comma == std::string_view::npos)
            return ranges;
        rest.remove_prefix(comma + 1);
    }
}

std::optional<std::string> BlocksBeyondProblem(const std::vector<BlockRange>& ranges, int blocks) {
    for (const BlockRange& range : ranges) {
        if (range.last <= blocks)
            continue;
        // With 30 blocks, the range 26-35 first goes beyond at 31, but 40-45 at 40. The first
        // offending range in written order decides, even if a later one goes beyond at a lower
        // block.
        const int beyond = range.first > blocks ? range.first : blocks + 1;
        return std::string(kKey) + " must lie within 1..schedule.blocks (" + IntegerText(blocks) +
               "); found " + TomlQuoted(FormatBlockRanges(ranges)) + " (block " +
               IntegerText(beyond) + " is beyond " + IntegerText(blocks) + ")";
    }
    return std::nullopt;
}

std::vector<BlockRange> ParseBlockRanges(std::string_view text, int blocks) {
    std::vector<BlockRange> ranges = ParseBlockRangesUnbounded(text);
    if (auto problem = BlocksBeyondProblem(ranges, blocks))
        throw ExperimentError(*problem);
    return ranges;
}

}  // namespace kelvane
