#include "results/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kelvane {

namespace {

namespace fs = std::filesystem;

std::string Reason(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// An unnamed file can be named only through /proc/self/fd, which a container
// may lack.
bool CanNameUnnamedFiles() { return ::access("/proc/self/fd", X_OK) == 0; }

// The permissions the process gives a new file, 0666 less its umask.
mode_t NewFileMode() {
    // Reading the umask means setting it; no other thread makes files while
    // the outputs are opened, before the first run.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

SaveFile::SaveFile(std::string target, Temporary temporary)
    : target_(std::move(target)), temporary_(temporary) {}

SaveFile::~SaveFile() { discard(); }

std::string SaveFile::open() {
    std::error_code error;
    if (fs::is_symlink(target_, error)) {
        const fs::path linked = fs::canonical(target_, error);
        if (!error)
            target_ = linked.string();
    }
    struct stat existing {};
    const bool replaces = ::stat(target_.c_str(), &existing) == 0;
    if (temporary_ == Temporary::UnnamedWherePossible && CanNameUnnamedFiles())
        descriptor_ = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        // The file system has no unnamed files: a private file with a unique name.
        std::string name = target_ + ".XXXXXX";
        descriptor_ = ::mkostemp(name.data(), O_CLOEXEC);
        if (descriptor_ < 0)
            return Reason(errno);
        temporaryName_ = std::move(name);
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    if (::fchmod(descriptor_, replaces ? existing.st_mode & 07777 : NewFileMode()) != 0) {
        const int failure = errno;
        discard();
        return Reason(failure);
    }
    return {};
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes the file it owns
bool SaveFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string SaveFile::giveName() {
    const std::string descriptor = "/proc/self/fd/" + std::to_string(descriptor_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            target_ + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
        if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            temporaryName_ = std::move(name);
            return {};
        }
        if (errno != EEXIST)
            return Reason(errno);
    }
    return Reason(EEXIST);
}

std::string SaveFile::commit() {
    // On the disk before it takes the real name, so that a crash of the
    // system leaves the old file or the new one, never an empty one.
    // Committed once: a second commit has no file left to give.
    if (descriptor_ < 0)
        return Reason(EBADF);
    std::string problem = ::fsync(descriptor_) == 0 ? std::string() : Reason(errno);
    if (problem.empty() && temporaryName_.empty())
        problem = giveName();
    // Some file systems report a failed write only when the file is closed.
    if (::close(descriptor_) != 0 && problem.empty())
        problem = Reason(errno);
    descriptor_ = -1;
    if (problem.empty() && ::rename(temporaryName_.c_str(), target_.c_str()) != 0)
        problem = Reason(errno);
    if (problem.empty())
        temporaryName_.clear();
    discard();
    return problem;
}

void SaveFile::discard() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryName_.empty())
        ::unlink(temporaryName_.c_str());
    temporaryName_.clear();
}

std::string SaveWholeFile(const std::string& path, std::string_view bytes) {
    SaveFile file(path);
    if (std::string problem = file.open(); !problem.empty())
        return problem;
    if (!file.write(bytes))
        return Reason(errno);
    return file.commit();
}

}  // namespace kelvane
