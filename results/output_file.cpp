// The batch's files: the checks of a name, then a SaveFile of POSIX calls.

#include "results/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "results/save_file.h"
#include "results/sha256.h"

namespace kelvane {

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// The absolute name without "." and "..", and without a final separator.
fs::path Absolute(const std::string& path) {
    std::error_code ignored;
    fs::path absolute = fs::absolute(path, ignored).lexically_normal();
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return absolute;
}

// The real path where the file exists (QFileInfo's canonicalFilePath), else
// the absolute name.
fs::path Identity(const std::string& path) {
    std::error_code missing;
    const fs::path canonical = fs::canonical(path, missing);
    return missing ? Absolute(path) : canonical;
}

}  // namespace

OutputFile::OutputFile(std::string option, std::string path)
    : option_(std::move(option)),
      path_(std::move(path)),
      file_(std::make_unique<SaveFile>(path_)),
      digest_(std::make_unique<Sha256>()) {}

OutputFile::~OutputFile() = default;

std::string OutputFile::open() {
    const fs::path file = Absolute(path_);
    const fs::path folder = file.parent_path();
    std::error_code ignored;
    if (!fs::exists(folder, ignored))
        return option_ + ": the folder " + Quoted(folder) + " does not exist";
    if (!fs::is_directory(folder, ignored))
        return option_ + ": " + Quoted(folder) + " is not a folder";
    const bool exists = fs::exists(file, ignored);
    if (exists && !fs::is_regular_file(file, ignored))
        return option_ + ": " + Quoted(file) + " exists and is not a regular file";
    if (exists && ::access(file.c_str(), W_OK) != 0)
        return option_ + ": " + Quoted(file) + " exists and is not writable";
    // Creating the temporary file beside the real one is the true test of
    // whether the folder can be written, whoever runs the batch.
    if (std::string reason = file_->open(); !reason.empty())
        return option_ + ": the folder " + Quoted(folder) + " is not writable (" + reason + ")";
    return {};
}

bool OutputFile::write(std::string_view bytes) {
    if (!file_->write(bytes)) {
        writeError_ = std::strerror(errno);
        return false;
    }
    digest_->update(bytes);
    return true;
}

std::string OutputFile::commit() {
    if (!writeError_.empty()) {
        file_->discard();
        return error();
    }
    writeError_ = file_->commit();
    return writeError_.empty() ? std::string() : error();
}

std::string OutputFile::error() const {
    return option_ + ": writing " + Quoted(path_) + " failed (" + writeError_ + ")";
}

std::string OutputFile::sha256() const { return digest_->hex(); }

std::string OutputFile::identity() const { return Identity(path_).string(); }

}  // namespace kelvane
