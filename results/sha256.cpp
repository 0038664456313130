/*
 * Computes SHA-256 through libcrypto's EVP interface, as lower-case hexadecimal text. Bytes go in
 * through update() in pieces of any size and hex() gives the digest of all so far; the two free
 * functions wrap that sequence for a string and for a file. A failing libcrypto call or an
 * unreadable file throws.
 */
#include "results/sha256.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include <openssl/evp.h>

namespace kelvane {

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // Freeing a null context does nothing, so this also holds when allocation failed.
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    if (!context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available from libcrypto");
}

// Defaulted here because destroying the owned Context needs its full definition.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    if (!bytes.empty() && EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("SHA-256: libcrypto failed to take more bytes");
}

std::string Sha256::hex() const {
    // Finishing a copy leaves this digest open for more bytes.
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    const bool done = copy && EVP_MD_CTX_copy_ex(copy, context_->md) == 1 &&
                      EVP_DigestFinal_ex(copy, digest.data(), &size) == 1;
    // Freed before the check so that the throw does not leak it.
    EVP_MD_CTX_free(copy);
    if (!done)
        throw std::runtime_error("SHA-256: libcrypto failed to finish the digest");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        // The high four bits come first: 0xAF gives 10 and 15, hence "af".
        text += kDigits[digest[i] >> 4];
        text += kDigits[digest[i] & 15];
    }
    return text;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.hex();
}

std::string Sha256OfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("'" + file.string() + "' cannot be read");
    Sha256 digest;
    std::array<char, 1 << 16> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last read usually falls short and fails the stream, yet its bytes count: 70000 bytes
        // arrive as 65536 and 4464.
        digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    }
    // Reaching the end also sets the fail state, so only bad() tells a real read error.
    if (in.bad())
        throw std::runtime_error("'" + file.string() + "' cannot be read");
    return digest.hex();
}

}  // namespace kelvane
