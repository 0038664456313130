/*
 * Loads a whole file into memory and returns it only once it has passed the check for text; each
 * failure along the way becomes an ExperimentError.
 */
#include "experiment/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "experiment/experiment_error.h"
#include "experiment/text_encoding.h"

namespace kelvane {

std::string ReadTextFile(const std::filesystem::path& file) {
    std::error_code status;
    // The error_code overload does not throw, so a missing path goes on to the open below, which
    // reports the reason.
    if (std::filesystem::is_directory(file, status))
        throw ExperimentError("is a directory, not a file");
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // The stream keeps no reason of its own; the C library's is in errno.
        const int error = errno;
        throw ExperimentError(error != 0 ? std::string("cannot be read: ") + std::strerror(error)
                                         : std::string("cannot be read"));
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw ExperimentError("cannot be read: a read error");
    if (auto problem = NotTextProblem(bytes))
        throw ExperimentError(*problem);
    return bytes;
}

}  // namespace kelvane
