#pragma once
// What the fuzzers of the readers of outside files (experiment files with --set
// values, manifests, runs files) share. Each reader may refuse any input, with
// a message of one line; it may never crash, hang, read out of bounds or accept
// an input that its own writer cannot give back.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace kelvane::fuzz {

// The fuzzer's input as text.
std::string_view InputText(std::span<const std::uint8_t> data);

// What is wrong with a refusal's message ("" when nothing): every refusal is
// one non-empty line, since the tools print it as one.
std::string RefusalProblem(const std::exception& refusal);

// A folder of this process's own for the files an input is written to, made on
// first use and removed when the process ends; each input overwrites the same names.
const std::filesystem::path& ScratchFolder();

// Writes `text` to `file`, replacing it. Throws std::runtime_error when it cannot.
void WriteScratchFile(const std::filesystem::path& file, std::string_view text);

// The text up to the first line that is exactly `marker` (without its line
// break) and the text after that line; all of it and nothing when no line is.
struct SplitText {
    std::string_view before;
    std::string_view after;
    bool found = false;
};
SplitText SplitAtLine(std::string_view text, std::string_view marker);

}  // namespace kelvane::fuzz
