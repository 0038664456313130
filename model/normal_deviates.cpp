// Many normal deviates at once: one call per deviate through any uniform source, or the
// vector kernels reading a RandomSource's words in bulk.

#include "deviate_kernels.h"
#include "initialisation.h"
#include "kernel_paths.h"
#include "random_source.h"

namespace kelvane {

void UniformSource::FillNormalDeviates(std::span<double> out, double sd) {
    for (double& value : out)
        value = NormalDeviate(0.0, sd, *this);
}

void RandomSource::FillNormalDeviates(std::span<double> out, double sd) {
    switch (ActiveKernelPath()) {
    case KernelPath::Scalar: UniformSource::FillNormalDeviates(out, sd); return;
    case KernelPath::Sse2: deviate_kernels::FillSse2(engine_, out, sd); return;
#if defined(__x86_64__)
    case KernelPath::Avx2: deviate_kernels::FillAvx2(engine_, out, sd); return;
    case KernelPath::Avx512: deviate_kernels::FillAvx512(engine_, out, sd); return;
#else
    default: break;
#endif
    }
    UniformSource::FillNormalDeviates(out, sd);
}

}  // namespace kelvane
