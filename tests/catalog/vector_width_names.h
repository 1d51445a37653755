#pragma once
// Names for the tests that run once for each vector width: "scalar", "sse", "avx2".

#include <gtest/gtest.h>

#include <string>

#include "catalog/vector_width.h"

namespace vorlen::testing {

inline std::string width_name(const ::testing::TestParamInfo<VectorWidth>& info) {
    switch (info.param) {
        case VectorWidth::scalar:
            return "scalar";
        case VectorWidth::sse:
            return "sse";
        case VectorWidth::avx2:
            return "avx2";
    }
    return "unknown";
}

inline const auto kEveryWidth =
    ::testing::Values(VectorWidth::scalar, VectorWidth::sse, VectorWidth::avx2);

}  // namespace vorlen::testing
