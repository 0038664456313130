#pragma once
// The kelvane-batch program: options, runs, files.

namespace kelvane {

// Returns the process's exit status: 0 done, 1 a file could not be written,
// 2 bad command line. An interrupted batch ends by its signal instead.
int RunBatchTool(int argc, char** argv);

}  // namespace kelvane
