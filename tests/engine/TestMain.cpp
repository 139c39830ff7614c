#include <gtest/gtest.h>

#include <string_view>

#include "EngineFixture.h"

// `--parking` runs every test with the sampler parking while the pointer rests; the suite is
// registered once in each mode.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--parking") {
            spotlark::testing::EngineFixture::setDefaultSampling(
                spotlark::testing::Sampling::parksWhenResting);
        }
    }
    return RUN_ALL_TESTS();
}
