#pragma once
// The property the manifest's fuzzer checks, shared by its entry point and the
// test that replays its checked-in corpus.
//
// An input is a manifest file, read as `kelvane-batch --repeat` and `merge`
// read one (ReadManifest), then turned into the batch it describes: the
// conditions of its sweep and, for a shard, its slice of the runs. Either step
// may refuse, with a ManifestError or ExperimentError of one line. A manifest
// both accept is written back (ManifestToToml) to text that reads as the same
// manifest and is written again to the same text, so that a repeat's manifest
// is the one it repeats. It has at least one condition, its runs are a number
// a batch may have and its shard one of at most that many: the bounds every
// tool relies on.

#include <cstdint>
#include <span>
#include <string>

namespace kelvane::fuzz {

// "" when the property holds, else what broke it.
std::string CheckManifestProperty(std::span<const std::uint8_t> data);

}  // namespace kelvane::fuzz
