// main() of every render test: a QGuiApplication on the offscreen platform (no display
// needed), a fixed accent colour, then GoogleTest.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/render/RenderTestSupport.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    spotlark::test::setAccent(spotlark::test::kAccent);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
