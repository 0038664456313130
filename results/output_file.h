#pragma once
// The files a batch writes. Each is written under a temporary name in its own
// folder and renamed over its real name only when complete, so an interrupted
// or failed batch never leaves a half-written file, and an existing file is
// replaced only by a complete one.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

class Sha256;
// The temporary file being written (save_file.h).
class SaveFile;

class OutputFile {
public:
    OutputFile(std::string option, std::string path);
    ~OutputFile();  // discards the temporary file unless committed

    const std::string& option() const { return option_; }
    const std::string& path() const { return path_; }

    // Checks the name and opens the temporary file. Returns an empty string, or
    // one line naming the option and what is wrong.
    std::string open();
    // False once a write has failed; error() then says why.
    bool write(std::string_view bytes);
    // Puts the complete file in place. Returns an empty string or the error line.
    std::string commit();
    std::string error() const;
    // The SHA-256 of every byte written, for the manifest.
    std::string sha256() const;
    // The name by which two options naming the same file are recognised.
    std::string identity() const;

private:
    std::string option_;
    std::string path_;
    std::unique_ptr<SaveFile> file_;
    std::unique_ptr<Sha256> digest_;
    std::string writeError_;
};

// Opens every file; on the first problem returns its line, and the files
// opened so far are discarded when `files` goes. Two options may not name the
// same file.
std::string OpenOutputFiles(std::vector<std::unique_ptr<OutputFile>>& files);

}  // namespace kelvane
