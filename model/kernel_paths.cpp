#include "kernel_paths.h"

#include <stdexcept>
#include <string>

#include "learning.h"
#include "learning_rules.h"
#include "settling.h"
#include "vector_kernels.h"

namespace kelvane {

namespace {

struct Kernels {
    void (*settle)(NetworkState&, std::span<const double>, const ModelParameters&);
    void (*learn)(NetworkState&, const ModelParameters&);
};

// Indexed by KernelPath. A path this build does not compile has no kernels.
constexpr Kernels kKernels[] = {
    {SettleScalar, CorrectWeightsScalar},
    {vector_kernels::SettleSse2, vector_kernels::CorrectWeightsSse2},
#if defined(__x86_64__)
    {vector_kernels::SettleAvx2, vector_kernels::CorrectWeightsAvx2},
    {vector_kernels::SettleAvx512, vector_kernels::CorrectWeightsAvx512},
#else
    {nullptr, nullptr},
    {nullptr, nullptr},
#endif
};
static_assert(std::size(kKernels) == kAllKernelPaths.size());

int Index(KernelPath path) { return static_cast<int>(path); }

bool ProcessorRuns(KernelPath path) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    switch (path) {
    case KernelPath::Scalar:
    case KernelPath::Sse2: return true;
    case KernelPath::Avx2: return __builtin_cpu_supports("avx2");
    case KernelPath::Avx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
#else
    return path == KernelPath::Scalar || path == KernelPath::Sse2;
#endif
}

// Found once: the processor does not change while the program runs.
struct Availability {
    std::array<bool, kAllKernelPaths.size()> available{};
    KernelPath fastest = KernelPath::Scalar;

    Availability() {
        for (KernelPath path : kAllKernelPaths) {
            available[Index(path)] = kKernels[Index(path)].settle != nullptr && ProcessorRuns(path);
            if (available[Index(path)])
                fastest = path;  // the list runs from slowest to fastest
        }
    }
};

const Availability& Found() {
    static const Availability found;
    return found;
}

// The path chosen by the innermost ScopedKernelPath of this thread, or -1 for none.
thread_local int chosenPath = -1;

const Kernels& KernelsFor(KernelPath path) {
    if (!KernelPathAvailable(path))
        throw std::invalid_argument("kernel path '" + std::string(KernelPathName(path)) +
                                    "' is not available on this processor");
    return kKernels[Index(path)];
}

}  // namespace

std::string_view KernelPathName(KernelPath path) {
    switch (path) {
    case KernelPath::Scalar: return "scalar";
    case KernelPath::Sse2: return "sse2";
    case KernelPath::Avx2: return "avx2";
    case KernelPath::Avx512: return "avx512";
    }
    return "unknown";
}

bool KernelPathAvailable(KernelPath path) {
    const int index = Index(path);
    return index >= 0 && index < static_cast<int>(kAllKernelPaths.size()) &&
           Found().available[index];
}

KernelPath FastestKernelPath() { return Found().fastest; }

KernelPath ActiveKernelPath() {
    return chosenPath < 0 ? FastestKernelPath() : static_cast<KernelPath>(chosenPath);
}

void SettleWith(KernelPath path, NetworkState& net, std::span<const double> input,
                const ModelParameters& params) {
    KernelsFor(path).settle(net, input, params);
}

void CorrectWeightsWith(KernelPath path, NetworkState& net, const ModelParameters& params) {
    const Kernels& kernels = KernelsFor(path);
    // The vector code is the classic delta rule's; any other rule, and any decay,
    // learns one sum after the other.
    if (!LearningRuleOf(params.learningRule).vectorKernels || params.weightDecay > 0.0)
        [[unlikely]] {
        CorrectWeightsScalar(net, params);
        return;
    }
    kernels.learn(net, params);
}

ScopedKernelPath::ScopedKernelPath(KernelPath path) : previous_(chosenPath) {
    KernelsFor(path);  // refuses a path this processor cannot run
    chosenPath = Index(path);
}

ScopedKernelPath::~ScopedKernelPath() { chosenPath = previous_; }

}  // namespace kelvane
