#pragma once
// How kelvane-batch speaks to its user: one line per message on standard
// error, each under the tool's name, so that a message is told from the
// summary printed to standard output.

#include <string>

namespace kelvane {

// "kelvane-batch: LINE" on standard error.
void Say(const std::string& line);

}  // namespace kelvane
