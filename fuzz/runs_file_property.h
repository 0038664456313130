#pragma once
// The property the runs file's fuzzer checks, shared by its entry point and the
// test that replays its checked-in corpus.
//
// An input is a runs file, read as `kelvane-batch merge` reads a shard's
// (RunsFileReader, run after run to the end). Its header is the one the merge
// expects when its first line ends in the columns of every runs file: the
// fields before them are then the swept keys. The reading either refuses, with
// a RunsFileError of one line, or gives runs that the writer (run_rows.h, the
// swept values as CSV fields) writes as text that reads back to the same runs
// and is written again to the same text.

#include <cstdint>
#include <span>
#include <string>

namespace kelvane::fuzz {

// "" when the property holds, else what broke it.
std::string CheckRunsFileProperty(std::span<const std::uint8_t> data);

}  // namespace kelvane::fuzz
