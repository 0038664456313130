#include "ui/panels/font_substitutes.h"

#include <gtest/gtest.h>
#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace kelvane {
namespace {

// The test program installs the substitutes at start, as the window does.
TEST(FontSubstitutes, TimesNewRomanHasAMetricCompatibleStandIn) {
    EXPECT_TRUE(QFont::substitutes(QStringLiteral("Times New Roman"))
                    .contains(QStringLiteral("Liberation Serif"), Qt::CaseInsensitive));
    const QString family = QFontInfo(QFont(QStringLiteral("Times New Roman"))).family();
    EXPECT_TRUE(family == QStringLiteral("Times New Roman") ||
                family == QStringLiteral("Liberation Serif"))
        << family.toStdString();
}

}  // namespace
}  // namespace kelvane
