// Runs the panel tests inside an application object, which fonts and widgets
// need, on the off-screen platform unless another one is asked for.

#include <gtest/gtest.h>
#include <QApplication>

#include "ui/panels/font_substitutes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kelvane::InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
