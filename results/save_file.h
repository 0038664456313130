#pragma once
// A file written under a temporary name in its own folder and put in place of
// its real name only when complete and on the disk, with POSIX calls: the one
// atomic writer of every result file (a batch's, a manifest, the window's saved
// run data). Where the file system allows, the
// temporary file has no name until it is complete, so that even a killed
// process leaves nothing behind.

#include <string>
#include <string_view>

namespace kelvane {

class SaveFile {
public:
    enum class Temporary { UnnamedWherePossible, Named };

    explicit SaveFile(std::string target, Temporary temporary = Temporary::UnnamedWherePossible);
    ~SaveFile();  // an uncommitted temporary file is removed
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // Creates the temporary file. Returns "" or the system's reason.
    std::string open();
    // False, with errno saying why, when not every byte could be written.
    bool write(std::string_view bytes);
    // The temporary file's name, for a writer that takes a path rather than
    // bytes; what it writes there is committed like the bytes of write(). Only a
    // Named temporary file has one while it is written ("" otherwise): a library
    // that resolves its path cannot follow an unnamed file's descriptor entry.
    const std::string& temporaryPath() const { return temporaryName_; }
    // Puts the complete file on the disk and in place of the real name (a link
    // is written through, and stays). Returns "" or the system's reason; the
    // temporary file is gone either way.
    std::string commit();
    // Removes the temporary file; the real one stays as it was.
    void discard();

private:
    // Names the unnamed temporary file beside the real one.
    std::string giveName();

    std::string target_;
    Temporary temporary_;
    std::string temporaryName_;  // "" while the temporary file has no name
    int descriptor_ = -1;
};

// Writes `bytes` as the whole of `path` through a SaveFile: the file is
// replaced only by a complete one that is on the disk, keeping its
// permissions, and a link is written through. Returns "" or the system's reason.
std::string SaveWholeFile(const std::string& path, std::string_view bytes);

}  // namespace kelvane
