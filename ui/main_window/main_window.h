#pragma once
// The program's one window: four panels showing the network and the chart,
// Start and End, the trial-block box, the memo, two banners and a picture.

#include <QMainWindow>

#include <chrono>
#include <memory>

#include "network_file/saved_network.h"
#include "ui/main_window/app_state.h"
#include "ui/main_window/panel_widget.h"
#include "ui/main_window/window_run_view.h"
#include "ui/panels/panel_canvas.h"
#include "ui/session/run_session.h"
#include "ui/session/session_view.h"
#include "ui/session/window_run.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

class BevelPanel;
class WindowMenu;

// "Kelvane", or "Kelvane — NAME" for an experiment other than the default.
QString WindowCaption(const Experiment& experiment);

// The window keeps the widgets; its runs, the experiment in force and the
// network opened are its session's (RunSession), which it asks and whose view
// it is.
class TForm1 : public QMainWindow, private SessionView {
    Q_OBJECT

public:
    // Builds every control, then gives the network its first random start and
    // draws the four panels.
    explicit TForm1(AppState& app, QWidget* parent = nullptr);
    ~TForm1() override;

    // Reseeds from the clock, builds a new draw order for the weight squares
    // and initialises the network.
    void DefaultValues();
    // A fresh network and all four panels drawn from it.
    void PaintB1();
    // Start: one whole run. A floating-point fault ends it and is reported in
    // an error box; the window stays usable. A long run keeps the window
    // responsive, shows its progress in the caption and disables Start.
    void BitBtn1Click();
    // End: closes the window, which ends the program. During a long run it
    // stops the run at its next presentation and closes once the run is over.
    void BitBtn2Click();
    // Whether a run is being made.
    bool Running() const { return session_.Running(); }
    // Whether a long run is being made, one that can be stopped and continued.
    bool LongRunGoing() const { return session_.CanStop(); }
    // Stop run: a long run stops once its block in progress has ended and is
    // kept, not thrown away: the panels show the network after that block, the
    // caption and the memo say where it stopped, its record holds the scores
    // so far, and the network as it stands is that block's, ready to save or
    // to continue. Nothing happens when no long run is going.
    void StopRun() { session_.StopAtBlockEnd(); }
    // Whether the network as it stands is a run that has blocks left to run:
    // one stopped here or an opened file of an incomplete run.
    bool CanResume() const { return session_.CanResume(); }
    // Resume run: continues the network as it stands (CanResume) from its block,
    // with its own seed, random stream and experiment, to the end of its
    // blocks, as the run made in one piece would have gone on. The chart first
    // shows the blocks so far. The record of a run stopped here is completed
    // with its earlier blocks, as if it had never stopped.
    void ResumeRun();

    // The experiment every Start runs from now on; the panels are drawn for a
    // fresh network, as at start-up.
    void OpenExperiment(Experiment experiment);
    // Opens a saved network: the panels show it, and every Start from now on runs
    // the experiment's blocks from it instead of preparing a network, until
    // another experiment is opened. An experiment that does not fit the network
    // (its units, its target) gives way to the one the network was run under.
    // Returns "" or why the network cannot be opened, in one line.
    std::string OpenNetwork(SavedNetwork network, const QString& fileName);
    // The network opened with OpenNetwork; null when none is.
    std::shared_ptr<const SavedNetwork> openedNetwork() const { return session_.openedNetwork(); }
    // The network as it stands, to save: after a completed run (its network,
    // its random stream and its scores), or as opened; null for a network that
    // no run has accepted yet.
    std::shared_ptr<const SavedNetwork> networkAsItStands() const {
        return session_.networkAsItStands();
    }
    // A Start whose preparation uses `seed`; the Starts after it take the next
    // seeds, as with --seed.
    void StartWithSeed(std::uint32_t seed);
    // The chart panel's picture, as it is on the screen.
    const QImage& chartPicture() const { return chart_.image(); }
    // The last run, however it ended, and the last that completed its blocks;
    // null before there is one.
    std::shared_ptr<const WindowRun> lastRun() const { return session_.lastRun(); }
    std::shared_ptr<const WindowRun> lastCompletedRun() const {
        return session_.lastCompletedRun();
    }
    // The window's runs, for the menus' questions.
    const RunSession& session() const { return session_; }
    // The context menu and its shortcuts.
    WindowMenu* Menu;

    // The controls, named as the window's description names them.
    PanelWidget* TestPatternBox;
    PanelWidget* ActivationBox;
    PanelWidget* WeightBox;
    PanelWidget* AccessibilityBox;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    BevelPanel* Panel1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* Image1;

signals:
    // The network as it stands was replaced by an opened one or a fresh one.
    void networkChanged();
    // A Start or a Resume has begun.
    void runStarted();
    // A Start or a Resume has ended, completed or not.
    void runEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void buildControls(QWidget* surface);
    void connectKeyboard();
    void reportOuterSize();
    // What a Start or a Resume came to, told in a box when it went wrong;
    // then the window closes if End was asked during the run.
    void reportRun(const RunReport& report);
    // The caption: the experiment's, and the network the Starts begin from.
    QString caption() const;

    // What the session tells, shown in the widgets.
    RunEvents& RunDrawing() override { return *view_; }
    void CaptionChanged() override;
    void FreshNetwork() override { PaintB1(); }
    void ShowNetwork(const NetworkState& network) override;
    void NetworkChanged() override { Q_EMIT networkChanged(); }
    void RunBeginning(bool longRun, bool resuming) override;
    void RunEnded(const RunReport& report) override;

    AppState& app_;
    PanelCanvas testPattern_;
    PanelCanvas activation_;
    PanelCanvas weights_;
    PanelCanvas chart_;
    std::unique_ptr<WindowRunView> view_;
    RunSession session_;
    std::chrono::steady_clock::time_point runStartedAt_;
    QMetaObject::Connection focusWatch_;
    bool closeAfterRun_ = false;
};

}  // namespace kelvane
