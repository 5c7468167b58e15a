// Test entry for every suite that touches Qt: widgets run on the offscreen platform, drawn
// as a screen would show them (a test of what happens without a screen says so).
#include "vcl/qt/sight.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    zvu::vcl::qt::treatOffscreenAsScreen(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
