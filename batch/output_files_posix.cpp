// The batch's files where the tool is built without Qt: a temporary file made beside
// the real one by mkstemp, written straight to the system, and renamed over the real
// name when complete, as QSaveFile does in the Qt build.

#include "batch/output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kelvane {

namespace fs = std::filesystem;

class SaveFile {
public:
    explicit SaveFile(fs::path target) : target_(std::move(target)) {}
    ~SaveFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            ::unlink(temporary_.c_str());
        }
    }
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Creates the temporary file; the system's reason on failure.
    std::string open() {
        std::string name = target_.string() + ".XXXXXX";
        descriptor_ = ::mkstemp(name.data());
        if (descriptor_ < 0)
            return std::strerror(errno);
        temporary_ = name;
        // mkstemp makes the file private; a finished file gets the usual permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(descriptor_, 0666 & ~mask);
        return {};
    }

    bool write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    // Closes the temporary file and renames it over the real one.
    std::string commit() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0 || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            ::unlink(temporary_.c_str());
            return reason;
        }
        return {};
    }

private:
    fs::path target_;
    std::string temporary_;
    int descriptor_ = -1;
};

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path Absolute(const std::string& path) {
    std::error_code ignored;
    return fs::absolute(path, ignored).lexically_normal();
}

// The name by which two options naming the same file are recognised.
fs::path Identity(const std::string& path) {
    std::error_code ignored;
    const fs::path canonical = fs::weakly_canonical(path, ignored);
    return canonical.empty() ? Absolute(path) : canonical;
}

}  // namespace

OutputFile::OutputFile(std::string option, std::string path)
    : option_(std::move(option)),
      path_(std::move(path)),
      file_(std::make_unique<SaveFile>(Absolute(path_))) {}

OutputFile::~OutputFile() = default;

std::string OutputFile::open() {
    const fs::path file = Absolute(path_);
    const fs::path folder = file.parent_path();
    std::error_code ignored;
    if (!fs::exists(folder, ignored))
        return option_ + ": the folder " + Quoted(folder) + " does not exist";
    if (!fs::is_directory(folder, ignored))
        return option_ + ": " + Quoted(folder) + " is not a folder";
    if (fs::exists(file, ignored) && !fs::is_regular_file(file, ignored))
        return option_ + ": " + Quoted(file) + " exists and is not a regular file";
    if (fs::exists(file, ignored) && ::access(file.c_str(), W_OK) != 0)
        return option_ + ": " + Quoted(file) + " exists and is not writable";
    if (std::string reason = file_->open(); !reason.empty())
        return option_ + ": the folder " + Quoted(folder) + " is not writable (" + reason + ")";
    return {};
}

bool OutputFile::write(std::string_view bytes) {
    errno = 0;
    if (file_->write(bytes))
        return true;
    writeError_ = errno != 0 ? std::strerror(errno) : "nothing was written";
    return false;
}

std::string OutputFile::commit() {
    if (!writeError_.empty())
        return error();
    if (std::string reason = file_->commit(); !reason.empty()) {
        writeError_ = reason;
        return error();
    }
    return {};
}

std::string OutputFile::error() const {
    return option_ + ": writing " + Quoted(Absolute(path_)) + " failed (" + writeError_ + ")";
}

std::string OpenOutputFiles(std::vector<std::unique_ptr<OutputFile>>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (Identity(files[i]->path()) == Identity(files[j]->path()))
                return files[i]->option() + ": names the same file as " + files[j]->option();
        }
    }
    for (auto& file : files) {
        if (std::string problem = file->open(); !problem.empty())
            return problem;
    }
    return {};
}

}  // namespace kelvane
