#include "catalog/vector_width.h"

namespace vorlen {

// __builtin_cpu_supports reads what the processor said when the program started: a load and a
// bit test, cheap enough to ask once for every file.
bool processor_has(VectorWidth width) {
    switch (width) {
        case VectorWidth::scalar:
            return true;
#if defined(__x86_64__) || defined(__i386__)
        case VectorWidth::sse:
            return __builtin_cpu_supports("ssse3");
        case VectorWidth::avx2:
            return __builtin_cpu_supports("avx2");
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
