/*
 * Turns a fuzzer's bytes into text, checks the messages that readers refuse with, and puts inputs
 * into files for readers that take a path. The first ScratchFolder call makes the folder, and
 * later calls hand out the same path. The views from InputText and SplitAtLine point into the
 * caller's bytes, which must outlive them.
 */
#include "fuzz/reader_fuzzing.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kelvane::fuzz {

std::string_view InputText(std::span<const std::uint8_t> data) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): bytes seen as chars
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

std::string RefusalProblem(const std::exception& refusal) {
    const std::string_view message = refusal.what();
    if (message.empty())
        return "a refusal without a message";
    if (message.find_first_of("\r\n") != std::string_view::npos)
        return "a refusal of more than one line: " + std::string(message);
    return {};
}

namespace {

// Removed with what it holds when the process ends.
class Scratch {
public:
    Scratch() {
        std::string name =
            (std::filesystem::temp_directory_path() / "kelvane-fuzz-XXXXXX").string();
        // mkdtemp overwrites the X's in the string's own buffer, so name is the real path only
        // after success.
        if (mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder in " + name);
        folder_ = name;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static const Scratch scratch;
    return scratch.folder();
}

void WriteScratchFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so a write that fails only now still shows in the state tested
    // below.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

SplitText SplitAtLine(std::string_view text, std::string_view marker) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // For "a\n--\nb" and the marker "--", start is 2 and end 4: before is "a\n", after is "b".
        if (text.substr(start, end - start) == marker)
            return {text.substr(0, start), text.substr(std::min(end + 1, text.size())), true};
        if (end == text.size())
            break;
        start = end + 1;
    }
    return {text, {}, false};
}

}  // namespace kelvane::fuzz
