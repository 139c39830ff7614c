#pragma once

#include <cstdint>

namespace spotlark {

// Advanced to make every completion started under an older value do nothing.
struct GenerationToken {
    std::int64_t value = 0;

    void advance() { ++value; }
    friend bool operator==(const GenerationToken&, const GenerationToken&) = default;
};

}  // namespace spotlark
