#include "batch/output_files.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "batch/sha256.h"

namespace kelvane {

class SaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;
};

namespace {

QString Native(const std::string& path) { return QString::fromStdString(path); }

std::string Quoted(const QString& path) {
    std::string quoted = "'";
    quoted += QDir::toNativeSeparators(path).toStdString();
    quoted += '\'';
    return quoted;
}

// The name by which two options naming the same file are recognised.
QString Identity(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

OutputFile::OutputFile(std::string option, std::string path)
    : option_(std::move(option)),
      path_(std::move(path)),
      file_(std::make_unique<SaveFile>(Native(path_))),
      digest_(std::make_unique<Sha256>()) {}

OutputFile::~OutputFile() = default;

std::string OutputFile::open() {
    const QFileInfo info(Native(path_));
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists())
        return option_ + ": the folder " + Quoted(folder) + " does not exist";
    if (!folderInfo.isDir())
        return option_ + ": " + Quoted(folder) + " is not a folder";
    if (info.exists() && !info.isFile())
        return option_ + ": " + Quoted(info.absoluteFilePath()) +
               " exists and is not a regular file";
    if (info.exists() && !info.isWritable())
        return option_ + ": " + Quoted(info.absoluteFilePath()) + " exists and is not writable";
    // Opening creates the temporary file beside the real one: the true test of
    // whether the folder can be written, whoever runs the batch.
    // Unbuffered: every write reaches the system at once, so a full disk is
    // seen by the write that meets it and never hidden in a final flush.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return option_ + ": the folder " + Quoted(folder) + " is not writable (" +
               file_->errorString().toStdString() + ")";
    return {};
}

bool OutputFile::write(std::string_view bytes) {
    const auto size = static_cast<qint64>(bytes.size());
    errno = 0;
    if (file_->write(bytes.data(), size) == size) {
        digest_->update(bytes);
        return true;
    }
    // Qt does not always keep the system's reason for a failed write (a full
    // disk, a file size limit); errno still has it.
    if (errno != 0)
        writeError_ = std::strerror(errno);
    return false;
}

std::string OutputFile::commit() {
    // A short write leaves Qt's own error unset, and the file is incomplete all
    // the same.
    if (!writeError_.empty()) {
        file_->cancelWriting();
        return error();
    }
    errno = 0;
    if (file_->error() == QFileDevice::NoError && file_->commit())
        return {};
    if (errno != 0 && writeError_.empty())
        writeError_ = std::strerror(errno);
    return error();
}

std::string OutputFile::error() const {
    const std::string reason =
        writeError_.empty() ? file_->errorString().toStdString() : writeError_;
    return option_ + ": writing " + Quoted(Native(path_)) + " failed (" + reason + ")";
}

std::string OutputFile::sha256() const { return digest_->hex(); }

std::string OutputFile::identity() const { return Identity(Native(path_)).toStdString(); }

}  // namespace kelvane
