#pragma once
// The property the network file's fuzzer checks, shared by its entry point and
// the test that replays its checked-in corpus.
//
// An input is the bytes of a network file, read as every front end reads one
// (ParseNetworkFile: HDF5 parses it, then the reader checks every size and
// value). It may be refused, with a NetworkFileError of one line. A network it
// accepts has sizes that agree with each other and finite values, and is
// written back (NetworkFileBytes) to bytes that read as the same network and
// are written again to the same bytes, as a manifest's hash of a file relies on.

#include <cstdint>
#include <span>
#include <string>

namespace kelvane::fuzz {

// "" when the property holds, else what broke it.
std::string CheckNetworkFileProperty(std::span<const std::uint8_t> data);

}  // namespace kelvane::fuzz
