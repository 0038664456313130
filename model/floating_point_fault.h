#pragma once
// The one error the model can raise: an arithmetic result that is not a finite
// number. It is found where it arises and carries which fault it was.

#include <stdexcept>
#include <string_view>

namespace kelvane {

enum class FaultKind {
    Overflow,         // a finite computation exceeded the largest double
    DivisionByZero,   // a non-zero number divided by zero, or the logarithm of zero
    InvalidOperation  // no meaningful result: square root or logarithm of a negative number,
                      // 0/0, or an operand that was itself not a finite number
};

// Short, stable name of a fault ("overflow", "division by zero", "invalid operation"),
// used in data files and logs.
std::string_view FaultName(FaultKind kind);

// The sentence shown to a person in an error box.
std::string_view FaultMessage(FaultKind kind);

class FloatingPointFault : public std::runtime_error {
public:
    explicit FloatingPointFault(FaultKind kind);
    FaultKind kind() const noexcept { return kind_; }

private:
    FaultKind kind_;
};

}  // namespace kelvane
