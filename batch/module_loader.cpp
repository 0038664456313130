/*
 * Looks for a part module in two folders fixed relative to the running executable, loads the first
 * file found and looks up its entry symbol. Failures come back as text in LoadedModule, with entry
 * left null.
 */
#include "batch/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "build_features.h"

namespace kelvane {

namespace {

// The executable's folder, from /proc/self/exe, which names the file itself
// whatever argv[0] or the current folder say.
std::filesystem::path ExecutableFolder() {
    // With an error code the failed read does not throw; the empty path tells LoadPartModule that
    // the folder is unknown.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return self.parent_path();
}

}  // namespace

LoadedModule LoadPartModule(const std::string& fileName, const char* entry) {
    LoadedModule loaded;
    const std::filesystem::path folder = ExecutableFolder();
    if (folder.empty()) {
        loaded.problem = "cannot find the folder of kelvane-batch to load " + fileName;
        return loaded;
    }
    const std::vector<std::filesystem::path> candidates = {
        folder / fileName,
        (folder / kPartModuleFolderFromTool / fileName).lexically_normal(),
    };
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(candidate, error))
            continue;
        // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, not at a later
        // call. RTLD_LOCAL keeps the module's symbols from libraries loaded afterwards.
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A file that exists but does not load ends the search, so its own error is reported.
        if (handle == nullptr) {
            const char* why = dlerror();
            loaded.problem = why != nullptr ? why : candidate.string() + ": cannot be loaded";
            return loaded;
        }
        loaded.entry = dlsym(handle, entry);
        if (loaded.entry == nullptr)
            loaded.problem = candidate.string() + ": not a module of kelvane-batch";
        return loaded;
    }
    loaded.problem = fileName + " is neither in " + candidates[0].parent_path().string() +
                     " nor in " + candidates[1].parent_path().string();
    return loaded;
}

}  // namespace kelvane
