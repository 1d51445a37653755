#include "catalog/vector_width.h"

#if defined(__x86_64__) || defined(__i386__)
#if __has_include(<sys/platform/x86.h>)
// The C library's header is written for C: its functions return _Bool, which g++ takes as an
// extension and clang's C++ does not know. The two types are the same in the ABI.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#define VORLEN_GLIBC_CPU_FEATURES 1
#endif
#endif

namespace vorlen {

#if defined(__x86_64__) || defined(__i386__)
bool processor_has_feature(CpuFeature feature) {
#if defined(VORLEN_GLIBC_CPU_FEATURES)
    // The C library's loader asked the processor (and the system, for the wider registers) once
    // when the program started; these read its answers. __builtin_cpu_supports would link in a
    // constructor that asks the processor again at every start, and each cpuid instruction
    // costs microseconds in a virtual machine, where the hypervisor answers it.
    switch (feature) {
        case CpuFeature::ssse3:
            return CPU_FEATURE_ACTIVE(SSSE3);
        case CpuFeature::avx2:
            return CPU_FEATURE_ACTIVE(AVX2);
        case CpuFeature::bmi:
            return CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&
                   CPU_FEATURE_ACTIVE(POPCNT);
    }
#else
    switch (feature) {
        case CpuFeature::ssse3:
            return __builtin_cpu_supports("ssse3");
        case CpuFeature::avx2:
            return __builtin_cpu_supports("avx2");
        case CpuFeature::bmi:
            return __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                   __builtin_cpu_supports("popcnt");
    }
#endif
    return false;
}
#endif

bool processor_has(VectorWidth width) {
    switch (width) {
        case VectorWidth::scalar:
            return true;
#if defined(__x86_64__) || defined(__i386__)
        case VectorWidth::sse:
            return processor_has_feature(CpuFeature::ssse3);
        case VectorWidth::avx2:
            return processor_has_feature(CpuFeature::avx2);
#else
        case VectorWidth::sse:
        case VectorWidth::avx2:
            return false;
#endif
    }
    return false;
}

VectorWidth widest_vector_width() {
    if (processor_has(VectorWidth::avx2)) return VectorWidth::avx2;
    if (processor_has(VectorWidth::sse)) return VectorWidth::sse;
    return VectorWidth::scalar;
}

}  // namespace vorlen
