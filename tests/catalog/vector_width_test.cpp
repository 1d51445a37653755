#include "catalog/vector_width.h"

#include <gtest/gtest.h>

namespace vorlen {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// The features are read from what the C library's loader found; the compiler's own reading of
// the processor is the independent answer they must agree with.
TEST(ProcessorFeatures, AgreeWithTheCompilersReadingOfTheProcessor) {
    __builtin_cpu_init();
    EXPECT_EQ(processor_has_feature(CpuFeature::ssse3), __builtin_cpu_supports("ssse3") != 0);
    EXPECT_EQ(processor_has_feature(CpuFeature::avx2), __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(processor_has_feature(CpuFeature::bmi),
              __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                  __builtin_cpu_supports("popcnt"));
    EXPECT_EQ(processor_has(VectorWidth::sse), __builtin_cpu_supports("ssse3") != 0);
    EXPECT_EQ(processor_has(VectorWidth::avx2), __builtin_cpu_supports("avx2") != 0);
}
#endif

TEST(ProcessorFeatures, TheWidestWidthIsOneTheProcessorHas) {
    const VectorWidth widest = widest_vector_width();
    EXPECT_TRUE(processor_has(widest));
    EXPECT_TRUE(processor_has(VectorWidth::scalar));
    if (processor_has(VectorWidth::avx2)) EXPECT_EQ(widest, VectorWidth::avx2);
}

}  // namespace
}  // namespace vorlen
