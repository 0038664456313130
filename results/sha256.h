#pragma once
// SHA-256 digests of output files, by OpenSSL's libcrypto, so that a manifest
// can say which bytes a batch wrote and a later repeat or merge can check them.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace kelvane {

// A digest fed piece by piece, as a file is written.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest of everything fed so far, as 64 lowercase hexadecimal digits.
    // Feeding may go on afterwards.
    std::string hex() const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string Sha256Hex(std::string_view bytes);

// The digest of a file's bytes; throws std::runtime_error naming the file when
// it cannot be read.
std::string Sha256OfFile(const std::filesystem::path& file);

}  // namespace kelvane
