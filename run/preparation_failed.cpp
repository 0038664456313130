/*
 * Builds the exception's message from the threshold and the number of attempts, and keeps both
 * numbers for handlers to read.
 */
#include "run/preparation_failed.h"

#include <array>
#include <charconv>

namespace kelvane {

namespace {

std::string ShortestText(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

std::string Message(double threshold, int attempts) {
    return "No network met the preparation threshold: the target's score was not below " +
           ShortestText(threshold) + " in any of " + std::to_string(attempts) +
           (attempts == 1 ? " network drawn." : " networks drawn.");
}

}  // namespace

PreparationFailed::PreparationFailed(double threshold, int attempts)
    : std::runtime_error(Message(threshold, attempts)), threshold_(threshold), attempts_(attempts) {}

}  // namespace kelvane
