/*
 * Gives the window its commands as a context menu with shortcuts, and opens an experiment file
 * dropped anywhere on the window. For experiments and networks, one method asks for a file name
 * and another does the loading or saving and shows what went wrong, so a drop can load an
 * experiment without a dialog. The runs and networks stay with the window's session: entries are
 * enabled from its answers, asked again when a run starts or ends or the network changes. The
 * inspector is made on first use, then kept and handed the last completed run at each full update.
 */
#include "ui/main_window/window_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

#include <memory>
#include <stdexcept>

#include "experiment/experiment_error.h"
#include "experiment/experiment_file.h"
#include "experiment/number_reading.h"
#include "network_file/network_file.h"
#include "network_file/saved_network.h"
#include "ui/main_window/block_network.h"
#include "ui/inspector/inspector_window.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/run_data_file.h"
#include "ui/panels/picture_files.h"

namespace kelvane {

namespace {

// Qt's own dialogs: the same on every desktop, and driven by the keyboard alone.
constexpr QFileDialog::Options kDialogOptions = QFileDialog::DontUseNativeDialog;

// The action goes into the window as well as the menu: a shortcut works only through a widget that
// is on show, and the menu is hidden most of the time. The window is the action's parent and
// deletes it.
QAction* Entry(TForm1& window, QMenu& menu, const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, &window);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    window.addAction(action);
    menu.addAction(action);
    return action;
}

// A seed is a whole number from 0 to 4294967295, as on the command line.
std::optional<std::uint32_t> ParseSeed(const QString& text) {
    // Blanks around the number, as a paste may bring, are dropped first. An empty result makes
    // askSeed ask again.
    return ReadNumber<std::uint32_t>(text.trimmed().toStdString());
}

// The inspector shows a run's course; it shares the ownership of the run.
std::shared_ptr<const RunCourse> CourseOf(const std::shared_ptr<const WindowRun>& run) {
    // The aliasing constructor points at the course inside the run but counts as a holder of the
    // whole run, so nothing is copied and the run lives as long as its course is held.
    return run ? std::shared_ptr<const RunCourse>(run, &run->course) : nullptr;
}

// The patterns of a run of several, which the inspector's test chooses from.
std::shared_ptr<const PatternStore> PatternsOf(const std::shared_ptr<const WindowRun>& run) {
    return run ? run->patterns : nullptr;
}

// Where a run from an opened network began, which the inspector replays its
// settling from; null for a prepared run.
std::shared_ptr<const StartPoint> StartOf(const std::shared_ptr<const WindowRun>& run) {
    if (!run || !run->startedFrom)
        return nullptr;
    // A new StartPoint is built at each call, so two calls for the same run return different
    // pointers.
    return std::make_shared<const StartPoint>(StartPointOf(*run->startedFrom));
}

// The first local file among dropped URLs.
std::optional<std::filesystem::path> DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    // The first local file wins and the rest are ignored: a web link followed by two files gives
    // the first of the two files.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return std::filesystem::path(url.toLocalFile().toStdString());
    return std::nullopt;
}

}  // namespace

// The window must have built its session before it makes this menu, because the constructor
// already asks the session which entries to enable.
WindowMenu::WindowMenu(TForm1& window)
    : QObject(&window), window_(window), menu_(new QMenu(&window)) {
    openExperiment = Entry(window, *menu_, tr("&Open experiment\u2026"), QKeySequence::Open);
    saveChart = Entry(window, *menu_, tr("&Save chart\u2026"), QKeySequence::Save);
    saveRunData =
        Entry(window, *menu_, tr("Save run &data\u2026"), Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    openNetwork = Entry(window, *menu_, tr("Open &network\u2026"), Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    saveNetwork = Entry(window, *menu_, tr("Save net&work\u2026"), Qt::CTRL | Qt::SHIFT | Qt::Key_W);
    menu_->addSeparator();
    copySeed = Entry(window, *menu_, tr("&Copy seed"), Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    runSeed = Entry(window, *menu_, tr("&Run seed\u2026"), Qt::CTRL | Qt::Key_R);
    menu_->addSeparator();
    stopRun = Entry(window, *menu_, tr("S&top run"), Qt::Key_Escape);
    resumeRun = Entry(window, *menu_, tr("Res&ume run"), Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    menu_->addSeparator();
    inspectRun = Entry(window, *menu_, tr("&Inspect run\u2026"), Qt::CTRL | Qt::Key_I);

    connect(openExperiment, &QAction::triggered, this, &WindowMenu::chooseExperiment);
    connect(saveChart, &QAction::triggered, this, &WindowMenu::chooseChartFile);
    connect(saveRunData, &QAction::triggered, this, &WindowMenu::chooseRunDataFile);
    connect(openNetwork, &QAction::triggered, this, &WindowMenu::chooseNetworkToOpen);
    connect(saveNetwork, &QAction::triggered, this, &WindowMenu::chooseNetworkFile);
    connect(copySeed, &QAction::triggered, this, &WindowMenu::copyRunSeed);
    connect(runSeed, &QAction::triggered, this, &WindowMenu::askSeed);
    connect(inspectRun, &QAction::triggered, this, &WindowMenu::openInspector);
    connect(stopRun, &QAction::triggered, &window, &TForm1::StopRun);
    connect(resumeRun, &QAction::triggered, &window, &TForm1::ResumeRun);
    // Also for a network opened from the command line, before the menu is used.
    connect(&window, &TForm1::networkChanged, this, &WindowMenu::updateEntries);
    // At the start of a run only Stop and Resume are asked again; the entries for saving and
    // inspecting, and the inspector itself, follow when the run has ended.
    connect(&window, &TForm1::runStarted, this, &WindowMenu::updateRunEntries);
    connect(&window, &TForm1::runEnded, this, &WindowMenu::updateEntries);
    // Must come after all the entries are made, since it sets their state through the pointers
    // filled above.
    updateEntries();

    // Context menus of every control in the window (the edit boxes and the memo
    // have their own) and drops anywhere on it come here.
    window.setAcceptDrops(true);
    // The filter sits on the application because a control receives these events before the window
    // does. It therefore sees the events of every object in the program, and eventFilter has to
    // pick out its own.
    qApp->installEventFilter(this);
}

WindowMenu::~WindowMenu() {
    qApp->removeEventFilter(this);
    // The inspector is created without a parent, so no Qt parent deletes it. Its network saver
    // calls back into this object and must not outlive it.
    delete inspector_;
}

bool WindowMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs, the inspector and the open menu are top-level windows of their own, so their events
    // pass through untouched.
    if (widget == nullptr || widget->window() != &window_)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu: {
        // For a keyboard request on a panel of 220 by 220 pixels, the menu opens at the panel's
        // point 110, 110.
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // From the keyboard the menu opens at the focused control.
        const QPoint at =
            request->reason() == QContextMenuEvent::Keyboard
                ? widget->mapToGlobal(QPoint(widget->width() / 2, widget->height() / 2))
                : request->globalPos();
        // popup returns at once, where exec would wait inside the event filter until the menu
        // closes. Returning true then keeps the event from the control, so an edit box does not
        // open its own menu too.
        menu_->popup(at);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag-enter and drag-move events both derive from QDropEvent, so one cast serves
        // both.
        auto* drag = static_cast<QDropEvent*>(event);
        // Anything but a local file is left to the control under the pointer, so text can still be
        // dragged into an edit box.
        if (!DroppedFile(drag->mimeData()))
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<std::filesystem::path> file = DroppedFile(drop->mimeData());
        if (!file)
            return false;
        // Accepted before loading, because loadExperiment may wait in an error box until the user
        // closes it.
        drop->acceptProposedAction();
        loadExperiment(*file);
        return true;
    }
    default: return false;
    }
}

void WindowMenu::updateEntries() {
    const RunSession& session = window_.session();
    // Saving the data and copying the seed both work on the last run, however it ended, so one
    // answer serves both entries.
    saveRunData->setEnabled(session.CanSaveRunData());
    copySeed->setEnabled(session.CanSaveRunData());
    saveNetwork->setEnabled(session.CanSaveNetwork());
    inspectRun->setEnabled(session.CanInspect());
    updateRunEntries();
    // An inspector already made follows the window to the newest completed run; without such a run
    // all three helpers give null.
    if (inspector_)
        inspector_->showRun(CourseOf(window_.lastCompletedRun()),
                            PatternsOf(window_.lastCompletedRun()),
                            StartOf(window_.lastCompletedRun()));
}

void WindowMenu::updateRunEntries() {
    // Disabling an entry also turns off its shortcut, so Escape does nothing here unless a run can
    // be stopped.
    stopRun->setEnabled(window_.session().CanStop());
    resumeRun->setEnabled(window_.session().CanResume());
}

void WindowMenu::loadExperiment(const std::filesystem::path& file) {
    try {
        // The file is read completely before the window is touched: an ExperimentError thrown here
        // leaves the experiment in force as it was.
        Experiment experiment = LoadExperiment(file);
        window_.OpenExperiment(std::move(experiment));
        updateEntries();
    } catch (const ExperimentError& error) {
        QMessageBox::critical(&window_, window_.windowTitle(), QString::fromUtf8(error.what()));
    }
}

void WindowMenu::chooseExperiment() {
    const QString file = QFileDialog::getOpenFileName(&window_, tr("Open experiment"), QString(),
                                                      tr("Experiments (*.toml);;All files (*)"),
                                                      nullptr, kDialogOptions);
    if (!file.isEmpty())
        loadExperiment(file.toStdString());
}

void WindowMenu::chooseChartFile() {
    const QString file = QFileDialog::getSaveFileName(
        &window_, tr("Save chart"), QStringLiteral("chart.png"),
        tr("PNG picture (*.png);;SVG picture (*.svg)"), nullptr, kDialogOptions);
    if (file.isEmpty())
        return;
    try {
        // Only the picture and the file name are passed on; the filter picked in the dialog is
        // not.
        SavePicture(window_.chartPicture(), file);
    } catch (const std::runtime_error& error) {
        QMessageBox::critical(&window_, window_.windowTitle(), QString::fromUtf8(error.what()));
    }
}

void WindowMenu::chooseRunDataFile() {
    // The run is held from before the dialog opens, so the rows written belong to the seed in the
    // suggested name (run-42.csv for seed 42) even if another run ends meanwhile.
    const std::shared_ptr<const WindowRun> run = window_.lastRun();
    if (!run)
        return;
    const QString file = QFileDialog::getSaveFileName(
        &window_, tr("Save run data"), QStringLiteral("run-%1.csv").arg(run->course.outcome.seed),
        tr("Runs (*.csv)"), nullptr, kDialogOptions);
    if (file.isEmpty())
        return;
    try {
        SaveRunData(file.toStdString(), *run);
    } catch (const std::runtime_error& error) {
        QMessageBox::critical(&window_, window_.windowTitle(), QString::fromUtf8(error.what()));
    }
}

void WindowMenu::loadNetwork(const std::filesystem::path& file) {
    std::string problem;
    try {
        // A failure arrives either as a thrown NetworkFileError or as the line OpenNetwork
        // returns; both end in `problem` and share one box.
        problem = window_.OpenNetwork(LoadNetworkFile(file), QString::fromStdString(file.string()));
    } catch (const NetworkFileError& error) {
        problem = error.what();
    }
    updateEntries();
    if (!problem.empty())
        QMessageBox::critical(&window_, window_.windowTitle(), QString::fromStdString(problem));
}

void WindowMenu::chooseNetworkToOpen() {
    const QString file = QFileDialog::getOpenFileName(&window_, tr("Open network"), QString(),
                                                      tr("Networks (*.h5);;All files (*)"),
                                                      nullptr, kDialogOptions);
    if (!file.isEmpty())
        loadNetwork(file.toStdString());
}

void WindowMenu::storeNetwork(const std::filesystem::path& file) {
    const std::shared_ptr<const SavedNetwork> network = window_.networkAsItStands();
    if (!network)
        return;
    if (const std::string problem = SaveNetworkFile(file, *network); !problem.empty())
        QMessageBox::critical(&window_, window_.windowTitle(),
                              QString::fromStdString(file.string() + ": " + problem));
}

// Saves the network of one block of the last completed run, at the inspector's request.
void WindowMenu::storeBlockNetwork(int block, const std::filesystem::path& file) {
    const std::shared_ptr<const WindowRun> run = window_.lastCompletedRun();
    if (!run)
        return;
    std::string problem;
    try {
        problem = SaveNetworkFile(file, NetworkAtBlock(*run, block));
    } catch (const std::runtime_error& error) {
        problem = error.what();
    }
    // The box belongs to the inspector when there is one, since the request came from there. The
    // cast gives both branches a common pointer type.
    if (!problem.empty())
        QMessageBox::critical(inspector_ ? static_cast<QWidget*>(inspector_) : &window_,
                              window_.windowTitle(),
                              QString::fromStdString(file.string() + ": " + problem));
}

void WindowMenu::chooseNetworkFile() {
    const std::shared_ptr<const SavedNetwork> network = window_.networkAsItStands();
    if (!network)
        return;
    // The block is padded with zeros to three digits so that names sort in block order: seed 7 and
    // block 12 suggest run-7-block-012.h5.
    const QString file = QFileDialog::getSaveFileName(
        &window_, tr("Save network"),
        QStringLiteral("run-%1-block-%2.h5").arg(network->seed).arg(network->block, 3, 10, QLatin1Char('0')),
        tr("Networks (*.h5)"), nullptr, kDialogOptions);
    if (!file.isEmpty())
        storeNetwork(file.toStdString());
}

void WindowMenu::copyRunSeed() {
    // The clipboard gets plain decimal digits, a form that ParseSeed reads back; with no run yet
    // it keeps its content.
    if (const std::shared_ptr<const WindowRun> run = window_.lastRun())
        QApplication::clipboard()->setText(QString::number(run->course.outcome.seed));
}

void WindowMenu::askSeed() {
    QInputDialog dialog(&window_);
    dialog.setWindowTitle(tr("Run seed"));
    dialog.setLabelText(
        tr("Seed of the run (0-4294967295); the Starts after it take the next seeds:"));
    // Text rather than Qt's integer input, whose int ends at 2147483647, below the largest seed.
    dialog.setInputMode(QInputDialog::TextInput);
    if (const std::shared_ptr<const WindowRun> run = window_.lastRun())
        dialog.setTextValue(QString::number(run->course.outcome.seed));
    // The same dialog is shown again after a bad entry, so the text typed is still there to
    // correct; cancelling ends the loop without a run.
    while (dialog.exec() == QDialog::Accepted) {
        if (const std::optional<std::uint32_t> seed = ParseSeed(dialog.textValue())) {
            window_.StartWithSeed(*seed);
            return;
        }
        QMessageBox::warning(&window_, tr("Run seed"),
                             tr("A seed is a whole number from 0 to 4294967295."));
    }
}

void WindowMenu::openInspector() {
    const std::shared_ptr<const WindowRun> run = window_.lastCompletedRun();
    if (!run)
        return;
    if (!inspector_) {
        inspector_ = new InspectorWindow;
        // Closing the main window ends the program, inspector or not.
        inspector_->setAttribute(Qt::WA_QuitOnClose, false);
        inspector_->setNetworkSaver([this](int block) {
            // The run is looked up when the user saves, not captured when the inspector is made:
            // the inspector is reused for later runs, and a captured one would stay the first run
            // inspected.
            const std::shared_ptr<const WindowRun> shown = window_.lastCompletedRun();
            if (!shown)
                return;
            const QString file = QFileDialog::getSaveFileName(
                inspector_, tr("Save network"),
                QStringLiteral("run-%1-block-%2.h5")
                    .arg(shown->course.outcome.seed)
                    .arg(block, 3, 10, QLatin1Char('0')),
                tr("Networks (*.h5)"), nullptr, kDialogOptions);
            if (!file.isEmpty())
                storeBlockNetwork(block, file.toStdString());
        });
    }
    // Needed for a new inspector and a reused one alike, as updateEntries feeds only an inspector
    // that already exists.
    inspector_->showRun(CourseOf(run), PatternsOf(run), StartOf(run));
    inspector_->show();
    inspector_->raise();
    inspector_->activateWindow();
}

}  // namespace kelvane
