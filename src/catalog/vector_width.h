#pragma once
// How many bytes the byte-scanning loops (the UTF-8 check, the desktop-file line starts) look at
// at a time, and which of those widths the processor running the program offers.

namespace vorlen {

enum class VectorWidth {
    scalar,  // one byte or one word at a time, on every processor
    sse,     // sixteen bytes, with SSSE3
    avx2,    // thirty-two bytes, with AVX2
};

#if defined(__x86_64__) || defined(__i386__)
// Instruction sets that the vector loops use.
enum class CpuFeature {
    ssse3,
    avx2,
    bmi,  // the bit instructions tzcnt, blsr (BMI1), BMI2 and popcnt
};

// Whether the processor has them and the system lets programs use them. Cheap: what the C
// library's loader found at start, a load and a bit test.
[[nodiscard]] bool processor_has_feature(CpuFeature feature);
#endif

// Whether the processor can run loops of that width. The scalar width is always there.
[[nodiscard]] bool processor_has(VectorWidth width);

// The widest width the processor has: what the checks use unless told otherwise.
[[nodiscard]] VectorWidth widest_vector_width();

}  // namespace vorlen
