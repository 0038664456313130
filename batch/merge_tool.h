#pragma once
// kelvane-batch merge: joins the shards of a batch, run on many machines, into
// the files the whole batch would have written on one, byte for byte.

namespace kelvane {

// `argv[0]` is "merge"; `program` is the tool's own name. Returns the exit
// status: 0 done, 1 a file could not be written, 2 a bad command line or a set
// of shards that cannot be merged.
int RunMergeTool(int argc, char** argv, char* program);

}  // namespace kelvane
