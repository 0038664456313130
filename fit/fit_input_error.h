#pragma once
// The one kind of error a fit's input raises (its data file, a --free range, a
// method's name): its message is a whole line for a person, naming where and
// what is wrong, so that a fit is refused before any run.

#include <stdexcept>

namespace kelvane {

class FitInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kelvane
