#pragma once
// Variable-length texts (those of files of format 1) live in HDF5's global heap
// collections. HDF5 1.10 walks a collection's objects without checking that
// each step moves forward: an object whose stored size makes the step zero (or
// wraps it round) makes the library loop for ever on that collection. This
// walks every collection of a file's bytes as the library would, with bounds,
// before the library is asked to read any of them.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane {

// "" when every global heap collection in `bytes` can be walked to its end;
// else what is wrong with the first that cannot. `lengthSize` is the file's
// size of lengths in bytes (its superblock's, as HDF5 reports it).
std::string DamagedGlobalHeap(std::string_view bytes, std::size_t lengthSize);

}  // namespace kelvane
