/*
 * Turns a fault kind into its short name and its sentence; the exception keeps the kind and takes
 * the sentence as its what() text.
 */
#include "floating_point_fault.h"

#include <string>

namespace kelvane {

std::string_view FaultName(FaultKind kind) {
    switch (kind) {
    case FaultKind::Overflow: return "overflow";
    case FaultKind::DivisionByZero: return "division by zero";
    case FaultKind::InvalidOperation: return "invalid operation";
    }
    // Reached only by a value outside the enumerators, which then counts as an invalid operation.
    return "invalid operation";
}

std::string_view FaultMessage(FaultKind kind) {
    switch (kind) {
    case FaultKind::Overflow: return "Floating point overflow";
    case FaultKind::DivisionByZero: return "Floating point division by zero";
    case FaultKind::InvalidOperation: return "Invalid floating point operation";
    }
    return "Invalid floating point operation";
}

FloatingPointFault::FloatingPointFault(FaultKind kind)
    : std::runtime_error(std::string(FaultMessage(kind))), kind_(kind) {}

}  // namespace kelvane
