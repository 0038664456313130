#pragma once
// Compiles the functions between KELVANE_BEGIN_INSTRUCTION_SET("set") and
// KELVANE_END_INSTRUCTION_SET() for a wider instruction set than the rest of the
// program, so that one file can hold a kernel that runs only where the processor
// has that set (the caller checks before calling it).

#define KELVANE_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define KELVANE_BEGIN_INSTRUCTION_SET(set) \
    KELVANE_PRAGMA(clang attribute push(__attribute__((target(set))), apply_to = function))
#define KELVANE_END_INSTRUCTION_SET() KELVANE_PRAGMA(clang attribute pop)
#else
#define KELVANE_BEGIN_INSTRUCTION_SET(set) \
    KELVANE_PRAGMA(GCC push_options)       \
    KELVANE_PRAGMA(GCC target(set))
#define KELVANE_END_INSTRUCTION_SET() KELVANE_PRAGMA(GCC pop_options)
#endif
