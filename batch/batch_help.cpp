/*
 * Builds the two texts that stand around the option list in the help of kelvane-batch, both from
 * the schedule of one experiment. BatchHelpFor takes the schedule out of the experiment;
 * Description turns it into an opening paragraph through ScheduleText and Wrapped, while Footer
 * sets block numbers and column names into fixed prose. The opening is wrapped by code because its
 * length varies with the schedule; the footer's lines are broken by hand. Nothing is kept between
 * calls, so the help can be built for the default experiment and again for the one given on the
 * command line.
 */
#include "batch/batch_help.h"

#include "experiment/parameter_table.h"
#include "results/runs_file_format.h"
#include "results/summary_file_format.h"

namespace kelvane {

namespace {

// The help's lines are at most this wide, as the option list that CLI11 draws
// between them.
constexpr std::size_t kHelpWidth = 88;

// `text` broken at spaces into lines of at most kHelpWidth characters (a word
// longer than that stands alone on its line).
std::string Wrapped(const std::string& text) {
    // `lines` holds the whole result and `lineStart` is where its last line begins, so the
    // difference between size and `lineStart` is the length of the line being filled.
    std::string lines;
    std::size_t lineStart = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(' ', begin);
        // The last word has no space after it and runs to the end of the text; `begin` then
        // becomes size + 1, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        // An empty line takes its next word whatever its length, without a space before it.
        // Without this case an overlong word would leave a blank line above itself.
        const bool first = lines.size() == lineStart;
        // The 1 is the space before the word. On a line of 80 characters a word of 7 gives 80 + 1
        // + 7 = 88 and stays; a word of 8 gives 89 and starts a new line.
        if (!first && lines.size() - lineStart + 1 + (end - begin) > kHelpWidth) {
            // The line break takes the place of the space, so no line ends in a blank from the
            // break, and `lineStart` moves past it so that it does not count towards the new
            // line's width.
            lines += '\n';
            lineStart = lines.size();
        } else if (!first) {
            lines += ' ';
        }
        lines.append(text, begin, end - begin);
        // Steps over one space only: a second space in a row makes an empty word.
        begin = end + 1;
    }
    // No line break at the end; the caller adds its own.
    return lines;
}

// The singular is for exactly 1, so a count of 0 reads "0 phases".
std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// "blocks 26-30 and 56-57", "block 12", or "no block" for a schedule without the
// target.
std::string TargetBlocksText(const std::vector<BlockRange>& ranges) {
    // Returned early, since the code below would leave the word "blocks" with no number after it.
    if (ranges.empty())
        return "no block";
    // The singular needs one range that holds one block: 12-12 gives "block", while 26-30 or two
    // single blocks give "blocks".
    std::string text = ranges.size() == 1 && ranges[0].first == ranges[0].last ? "block" : "blocks";
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // The first range is tested before the last, since a lone range is both and would
        // otherwise begin with " and ". Blocks 1, 3 and 5 as three ranges give "blocks 1, 3 and
        // 5".
        text += i == 0 ? " " : i + 1 == ranges.size() ? " and " : ", ";
        text += std::to_string(ranges[i].first);
        // A range of one block is written as one number, "12" and not "12-12".
        if (ranges[i].last != ranges[i].first)
            text += '-' + std::to_string(ranges[i].last);
    }
    return text;
}

// "blocks 1-57", or "block 1" for a schedule of one block.
std::string BlocksAfterPreparation(int blocks) {
    // Counting starts at 1 because block 0 is the preparation's row.
    return blocks == 1 ? std::string("block 1") : "blocks 1-" + std::to_string(blocks);
}

// How the blocks show the target: in its blocks, or by phases.
std::string ScheduleText(const ScheduleParameters& schedule) {
    // Phases take precedence: when there are any, the presentations and target blocks are not
    // mentioned.
    if (!schedule.phases.empty())
        return Counted(schedule.blocks, "trial block", "trial blocks") + " in " +
               Counted(static_cast<int>(schedule.phases.size()), "phase", "phases");
    // Ten blocks of one presentation with the target range 4-4 read "10 trial blocks of 1
    // presentation, the target shown in block 4".
    return Counted(schedule.blocks, "trial block", "trial blocks") + " of " +
           Counted(schedule.presentations, "presentation", "presentations") +
           ", the target shown in " + TargetBlocksText(schedule.targetBlocks);
}

// Only the first paragraph goes through Wrapped. The closing sentence is joined on after it,
// because Wrapped knows no line breaks and would count one as part of a word.
std::string Description(const ScheduleParameters& schedule, bool experimentGiven) {
    return Wrapped("Runs the Kelvane schedule (a prepared network, " + ScheduleText(schedule) +
                   (experimentGiven ? ", as --experiment and --set give them"
                                    : ", or the schedule of an experiment file") +
                   ") for many seeded networks on every core, without a window, and writes "
                   "the scores, their summary per block and a chart.") +
           "\nWithout --out, --summary and --chart the summary is printed to standard output.";
}

// The copy to std::string is needed because a string_view cannot be joined to a literal with +.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The commands beside a batch, each with its own --help (and manual section).
constexpr const char* kCommands =
    "Commands, each with a --help of its own:\n"
    "  kelvane-batch fit     Fit real-valued keys of an experiment to observed values, every\n"
    "                        candidate run on the same seeded networks (docs/fitting.md)\n"
    "  kelvane-batch merge   Join the shards of a batch (--shard K/N) into the files of the\n"
    "                        whole batch, byte for byte\n";

// The column lists come from the files' own definitions, so that they name
// every column there is.
std::string Footer(const ScheduleParameters& schedule) {
    // The summary has a row for the preparation too, so its blocks run from 0 to this number.
    const std::string lastBlock = std::to_string(schedule.blocks);
    // Starting from a std::string makes each + below a string join; two bare literals cannot be
    // added. The text does not pass through Wrapped, so a longer column list makes its line
    // longer, and the breaks around it must be moved by hand.
    return std::string(kCommands) + "\n" +
           "Run k (k = 1 ... N) reseeds its preparation with (S + k - 1) mod 2^32, so run 1 of\n"
           "--seed S repeats a run of the window whose preparation drew seed S. Results are the\n"
           "same, bit for bit and row for row, for every number of threads.\n"
           "\n"
           "--out: one row per run and block, " +
           Quoted(RunsFileColumnList()) +
           ". Block 0 is\n"
           "the preparation's accepted score, " +
           BlocksAfterPreparation(schedule.blocks) +
           " the score after each block. A run stopped\n"
           "by a floating-point fault has, for the block where it stopped, an empty score and the\n"
           "fault as status ('overflow', 'division by zero', 'invalid operation'), and no later "
           "rows.\n"
           "A run whose preparation drew max_attempts networks and accepted none has one row for\n"
           "block 0 with status 'preparation failed'.\n"
           "\n"
           "--summary: one row per block 0-" +
           lastBlock + ", " + Quoted(SummaryFileColumnList()) +
           ",\n"
           "over the n runs that completed the block. sd divides by n - 1, sem = sd / sqrt(n), "
           "and\n"
           "the 95% interval is mean -/+ t * sem with t the 0.975 quantile of Student's t\n"
           "distribution with n - 1 degrees of freedom. Fields that need two runs are empty for\n"
           "n = 1. Failed runs and their seeds are reported on standard error; when more than a\n"
           "tenth of the runs (of any condition of a sweep) stopped on a floating-point fault, a\n"
           "last line says so and points to docs/model.md#runs-that-stop.\n"
           "\n"
           "--chart: the mean score per block with its 95% interval, as PNG or SVG by the name.\n"
           "\n"
           "--sweep KEY=V1,V2,...: runs every combination of the swept values (the first --sweep\n"
           "varying slowest) over the experiment and its --set values; run k of every condition\n"
           "has the seed S + k - 1. Each swept key becomes a column, named by the key, before " +
           Quoted(RunsFileColumns().front().name) + "\nin --out and before " +
           Quoted(SummaryFileColumns().front().name) +
           " in --summary (one row per condition and block); the chart\n"
           "draws a line per condition (up to 8 in one plot, more as a grid of small plots).\n"
           "\n"
           "Every batch that writes a file writes a manifest beside it (--manifest, by default\n"
           "RUNS.manifest.toml beside the first output): the version, the whole experiment, every\n"
           "--set and --sweep, the first seed, the runs and the SHA-256 of each output.\n"
           "--repeat MANIFEST [--out-dir DIR] performs that batch again, writes its files into "
           "DIR\n"
           "(default: the current folder, never over the recorded files) and says whether every\n"
           "byte is the same as recorded.\n"
           "\n"
           "--shard K/N performs the K-th of N equal slices of the runs of every condition; once\n"
           "all shards are done, 'kelvane-batch merge MANIFEST... [--out F] [--summary F] "
           "[--chart F]'\n"
           "writes the files of the whole batch, byte for byte (kelvane-batch merge --help).\n"
           "\n"
           "Numbers are written with 17 significant digits, so each reads back to the same "
           "double.\n"
           "Every file appears only when complete; an interrupted batch leaves the old file as it\n"
           "was. Exit status: 0 done (runs stopped by a fault included), 1 a file could not be\n"
           "written, 2 bad command line (or a manifest that cannot be repeated or merged), 3 a\n"
           "repeat whose bytes differ from the recorded ones.\n";
}

}  // namespace

// Called with a default experiment before the command line is parsed, and again for --help once
// --experiment and --set are known. `experimentGiven` changes only the wording of the description.
BatchHelpText BatchHelpFor(const Experiment& experiment, bool experimentGiven) {
    const ScheduleParameters& schedule = experiment.parameters.schedule;
    // The order follows the members of BatchHelpText, description and then footer. Only the
    // schedule depends on the experiment; the help on keys and tables is the same for each one.
    return {Description(schedule, experimentGiven),
            Footer(schedule) + "\n" + ParameterHelp() + "\n" + TableHelp()};
}

}  // namespace kelvane
