#pragma once
// The program's one window: four panels showing the network and the chart,
// Start and End, the trial-block box, the memo, two banners and a picture.

#include <QMainWindow>

#include <memory>

#include "network_file/saved_network.h"
#include "ui/main_window/app_state.h"
#include "ui/main_window/panel_widget.h"
#include "ui/main_window/window_run.h"
#include "ui/main_window/window_run_view.h"
#include "ui/panels/panel_canvas.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kelvane {

class BevelPanel;
class WindowMenu;

// "Kelvane", or "Kelvane — NAME" for an experiment other than the default.
QString WindowCaption(const Experiment& experiment);

class TForm1 : public QMainWindow {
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
    bool Running() const { return running_; }
    // Whether a long run is being made, one that can be stopped and continued.
    bool LongRunGoing() const { return running_ && longRun_; }
    // Stop run: a long run stops once its block in progress has ended and is
    // kept, not thrown away: the panels show the network after that block, the
    // caption and the memo say where it stopped, its record holds the scores
    // so far, and the network as it stands is that block's, ready to save or
    // to continue. Nothing happens when no long run is going.
    void StopRun();
    // Whether the network as it stands is a run that has blocks left to run:
    // one stopped here or an opened file of an incomplete run.
    bool CanResume() const;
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
    std::shared_ptr<const SavedNetwork> openedNetwork() const { return openedNetwork_; }
    // The network as it stands, to save: after a completed run (its network,
    // its random stream and its scores), or as opened; null for a network that
    // no run has accepted yet.
    std::shared_ptr<const SavedNetwork> networkAsItStands() const { return asItStands_; }
    // A Start whose preparation uses `seed`; the Starts after it take the next
    // seeds, as with --seed.
    void StartWithSeed(std::uint32_t seed);
    // The chart panel's picture, as it is on the screen.
    const QImage& chartPicture() const { return chart_.image(); }
    // The last run, however it ended, and the last that completed its blocks;
    // null before there is one.
    std::shared_ptr<const WindowRun> lastRun() const { return lastRun_; }
    std::shared_ptr<const WindowRun> lastCompletedRun() const { return lastCompletedRun_; }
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
    // Keeps a run that has ended for the menu and the inspector.
    void keepRun(std::shared_ptr<const WindowRun> run);
    // A Start (a new run) or a Resume (the network as it stands continued).
    void makeRun(bool resume);
    // The network a Resume continues, from the file's experiment when the
    // window's is not the one it was run under; false (with a box) when it
    // cannot be.
    bool prepareResume();
    // The caption: the experiment's, and the network the Starts begin from.
    QString caption() const;

    AppState& app_;
    PanelCanvas testPattern_;
    PanelCanvas activation_;
    PanelCanvas weights_;
    PanelCanvas chart_;
    std::unique_ptr<WindowRunView> view_;
    std::shared_ptr<const WindowRun> lastRun_;
    std::shared_ptr<const WindowRun> lastCompletedRun_;
    std::shared_ptr<const SavedNetwork> openedNetwork_;
    QString openedNetworkName_;
    std::shared_ptr<const SavedNetwork> asItStands_;
    // The run stopped in this window whose network asItStands_ is; null when
    // asItStands_ is anything else.
    std::shared_ptr<const WindowRun> stoppedRun_;
    QMetaObject::Connection focusWatch_;
    bool running_ = false;
    bool longRun_ = false;
    bool closeAfterRun_ = false;
};

}  // namespace kelvane
