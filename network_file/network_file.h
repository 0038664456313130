#pragma once
// Network files: one network per HDF5 file, laid out so that h5py, MATLAB, R or
// Julia read it without Kelvane (docs/network-files.md):
//
//   /weights             float64 (N, N), row = receiving unit
//   /activations         float64 (N)
//   /patterns            float64 (P, N), the first the target
//   /pattern_names       text (P), fixed-length
//   /scores              float64 (block + 1, P), block 0 = the accepted network
//   /experiment          text, fixed-length: the whole experiment as TOML
//   /chart               float64 (2): the chart's previous and current score
//   /random_stream/state        uint32 (624): the Mersenne Twister's state
//   /random_stream/position     int32: outputs of the state's block already taken
//   /random_stream/drawn_ahead  uint32 (624 - position): outputs made, not yet taken
//   attributes of /: format_version, program_version, seed, attempts, block,
//   complete, generator
//
// The same network always gives the same bytes (no time stamps, a fixed
// layout), so a manifest can hash the file. A file is untrusted input: every
// size and value is checked before it is used. HDF5 itself still parses the
// file, so opening a stranger's file carries that library's own risks.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "network_file/saved_network.h"

namespace kelvane {

// The layout this program writes; it reads this one and every earlier one, and
// refuses a later one. Format 1 stored the texts as variable-length strings;
// format 2 stores them at a fixed length, padded with zero bytes.
inline constexpr int kNetworkFileFormat = 2;

// A file that cannot be read as a network: one line naming the file and what is wrong.
class NetworkFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the network's file.
std::string NetworkFileBytes(const SavedNetwork& network);

// Writes the network's file through the atomic writer: a failure leaves any
// file of that name as it was. Returns "" or the reason.
std::string SaveNetworkFile(const std::filesystem::path& path, const SavedNetwork& network);

// Reads a network from a file's bytes; `name` places the messages. Throws NetworkFileError.
SavedNetwork ParseNetworkFile(std::string_view bytes, const std::string& name);

// Reads a network file, refusing a missing file, a folder, or anything that is
// not a whole, consistent network file of a known format. Throws NetworkFileError.
SavedNetwork LoadNetworkFile(const std::filesystem::path& path);

}  // namespace kelvane
