#pragma once
// Catches the modal message box that an action shows, as a person would read
// and dismiss it, so that a headless test can check its words.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>

namespace kelvane::testing {

// Runs `action` and returns the text of the modal message box it shows, which is
// accepted so that the action can return; empty if no box appears.
inline QString MessageBoxText(const std::function<void()>& action) {
    QString text;
    // A timer of this call alone: when no box comes, it goes with the call,
    // rather than firing in a later call's box and writing to this `text`.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    timer.start(100);
    action();
    return text;
}

}  // namespace kelvane::testing
