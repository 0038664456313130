/*
 * Puts the tool's name before each message and flushes it.
 */
#include "batch/tool_messages.h"

#include <iostream>

namespace kelvane {

void Say(const std::string& line) { std::cerr << "kelvane-batch: " << line << '\n' << std::flush; }

}  // namespace kelvane
