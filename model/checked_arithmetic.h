#pragma once
// Arithmetic that raises FloatingPointFault at the first operation whose result
// is not finite, classified as the hardware would flag it. Used where every
// operation must be checked (the accessibility test, and the slow replay that
// pins down where a fast kernel's fault arose); the fast kernels check their
// outputs instead.

#include <cmath>

#include "correctly_rounded_log.h"
#include "floating_point_fault.h"

namespace kelvane::checked {

[[noreturn]] void Raise(FaultKind kind);

inline bool IsFinite(double x) { return std::isfinite(x); }

// A non-finite result of two operands: a non-finite operand makes the operation
// invalid; otherwise an infinity is an overflow and a NaN an invalid operation.
inline double Checked(double result, double a, double b) {
    if (IsFinite(result)) [[likely]]
        return result;
    if (!IsFinite(a) || !IsFinite(b) || std::isnan(result))
        Raise(FaultKind::InvalidOperation);
    Raise(FaultKind::Overflow);
}

inline double Add(double a, double b) { return Checked(a + b, a, b); }
inline double Sub(double a, double b) { return Checked(a - b, a, b); }
inline double Mul(double a, double b) { return Checked(a * b, a, b); }

inline double Div(double a, double b) {
    if (b == 0.0 && IsFinite(a))
        Raise(a == 0.0 ? FaultKind::InvalidOperation : FaultKind::DivisionByZero);
    return Checked(a / b, a, b);
}

inline double Sqrt(double x) {
    if (!IsFinite(x) || x < 0.0)
        Raise(FaultKind::InvalidOperation);
    return std::sqrt(x);
}

inline double Log(double x) {
    if (!IsFinite(x) || x < 0.0)
        Raise(FaultKind::InvalidOperation);
    if (x == 0.0)
        Raise(FaultKind::DivisionByZero);
    return CorrectlyRoundedLog(x);
}

}  // namespace kelvane::checked

namespace kelvane {

// The operations as types, for a loop written once and run two ways: Plain for the
// fast loop, which checks its results afterwards, and Checked for its replay, which
// raises at the first faulting operation. Both round each result to double, so the
// two give the same bits wherever no fault arises.
struct PlainArithmetic {
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Mul(double a, double b) { return a * b; }
};

struct CheckedArithmetic {
    static double Add(double a, double b) { return checked::Add(a, b); }
    static double Sub(double a, double b) { return checked::Sub(a, b); }
    static double Mul(double a, double b) { return checked::Mul(a, b); }
};

}  // namespace kelvane
