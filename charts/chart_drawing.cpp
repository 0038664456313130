// Charts drawn with Qt on its offscreen platform: no display is needed.

#include "charts/chart_drawing.h"

#include <iostream>

#include <QFont>
#include <QGuiApplication>

namespace kelvane::charts {

namespace {

// Qt's notes about its platform (no runtime folder and the like) mean nothing
// to the user of a command-line tool; only its errors are passed on.
void QtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "kelvane-batch: " << message.toStdString() << '\n';
}

class QtChartDrawing : public ChartDrawing {
public:
    explicit QtChartDrawing(char* program) : argv_{program, nullptr} {
        qInstallMessageHandler(QtErrorsOnly);
        // The chart needs no display, whatever the environment says.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
        // The window's chart font, where the system lacks it.
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
    }

private:
    // QGuiApplication keeps references to both for its whole life.
    int argc_ = 1;
    char* argv_[2];
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace

std::unique_ptr<ChartDrawing> StartChartDrawing(char* program) {
    return std::make_unique<QtChartDrawing>(program);
}

}  // namespace kelvane::charts
