// Opening the files of a batch together, the same with either file writer.

#include "results/output_file.h"

namespace kelvane {

std::string OpenOutputFiles(std::vector<std::unique_ptr<OutputFile>>& files) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (files[i]->identity() == files[j]->identity())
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
