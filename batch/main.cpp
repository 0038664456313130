// kelvane-batch: many seeded runs of the Kelvane schedule, without a window.

#include <exception>
#include <iostream>

#include "batch/batch_tool.h"

int main(int argc, char** argv) {
    try {
        return kelvane::RunBatchTool(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "kelvane-batch: " << error.what() << '\n';
        return 1;
    }
}
