#include "network_file/global_heap_check.h"

#include <cstdint>

namespace kelvane {

namespace {

constexpr std::string_view kCollectionSignature{"GCOL"};
constexpr unsigned char kCollectionVersion = 1;
// Objects of a collection start on multiples of this many bytes.
constexpr std::uint64_t kAlignment = 8;

// A little-endian whole number of `size` bytes at `at`; false when it does not
// fit in 64 bits or runs past the end.
bool ReadLength(std::string_view bytes, std::size_t at, std::size_t size, std::uint64_t& value) {
    if (at > bytes.size() || size > bytes.size() - at)
        return false;
    value = 0;
    for (std::size_t i = size; i-- > 0;) {
        const auto byte = static_cast<unsigned char>(bytes[at + i]);
        if (i >= sizeof(std::uint64_t)) {
            if (byte != 0)
                return false;
            continue;
        }
        value = (value << 8U) | byte;
    }
    return true;
}

// What is wrong with the collection whose signature is at `start`; "" when
// nothing, or when the library would refuse it anyway (another version).
std::string CheckCollection(std::string_view bytes, std::size_t start, std::size_t lengthSize) {
    // Signature, version, three reserved bytes, the collection's size.
    const std::size_t headerSize = kCollectionSignature.size() + 4 + lengthSize;
    // Object index (2 bytes), references (2), reserved (4), the object's size.
    const std::size_t objectHeaderSize = 8 + lengthSize;
    if (start + kCollectionSignature.size() >= bytes.size() ||
        static_cast<unsigned char>(bytes[start + kCollectionSignature.size()]) !=
            kCollectionVersion)
        return {};
    std::uint64_t size = 0;
    if (!ReadLength(bytes, start + 8, lengthSize, size) || size > bytes.size() - start)
        return "a global heap collection runs past the end of the file";
    const std::uint64_t end = start + size;
    std::uint64_t at = start + headerSize;
    while (at < end) {
        const std::uint64_t left = end - at;
        // The library takes a tail too short for an object header as free space.
        if (left < objectHeaderSize)
            break;
        const auto index = static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) |
                           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8U);
        std::uint64_t objectSize = 0;
        if (!ReadLength(bytes, at + 8, lengthSize, objectSize))
            return "a global heap object's size cannot be read";
        // Object 0 is the free space, whose size counts its header; the others
        // are followed by their data, padded to the alignment.
        std::uint64_t step = objectSize;
        if (index != 0) {
            if (objectSize > left)
                return "a global heap object is larger than its collection";
            step = objectHeaderSize + (objectSize + kAlignment - 1) / kAlignment * kAlignment;
        }
        if (step == 0 || step > left)
            return "a global heap object does not fit its collection";
        at += step;
    }
    return {};
}

}  // namespace

std::string DamagedGlobalHeap(std::string_view bytes, std::size_t lengthSize) {
    if (lengthSize == 0 || lengthSize > 32)
        return "the file's size of lengths is not one HDF5 knows";
    for (std::size_t at = bytes.find(kCollectionSignature); at != std::string_view::npos;
         at = bytes.find(kCollectionSignature, at + 1))
        if (std::string problem = CheckCollection(bytes, at, lengthSize); !problem.empty())
            return problem;
    return {};
}

}  // namespace kelvane
