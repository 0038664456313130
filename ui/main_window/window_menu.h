#pragma once
// Everything the window does besides its face: a context menu (right click
// anywhere, or the menu key) whose every entry also has a shortcut, and files
// dropped on the window. Nothing of it is seen until asked for.

#include <QObject>
#include <QPointer>

#include <filesystem>

class QAction;
class QMenu;

namespace kelvane {

class InspectorWindow;
class TForm1;

class WindowMenu : public QObject {
    Q_OBJECT

public:
    // Adds the entries and their shortcuts to the window, which owns the menu.
    explicit WindowMenu(TForm1& window);
    ~WindowMenu() override;

    // The entries, in the menu's order.
    QAction* openExperiment;
    QAction* saveChart;
    QAction* saveRunData;
    QAction* openNetwork;
    QAction* saveNetwork;
    QAction* copySeed;
    QAction* runSeed;
    QAction* stopRun;
    QAction* resumeRun;
    QAction* inspectRun;

    // Loads an experiment file into the window; a bad file is reported in an
    // error box and the window keeps its experiment.
    void loadExperiment(const std::filesystem::path& file);
    // Opens a network file in the window; a bad file is reported in an error
    // box, in the one line kelvane-batch gives, and the window keeps its network.
    void loadNetwork(const std::filesystem::path& file);
    // Saves the network as it stands; a failure is reported in an error box
    // and leaves any file of that name as it was.
    void storeNetwork(const std::filesystem::path& file);
    // Saves the network of block `block` of the run the inspector shows (the
    // last completed one), as storeNetwork does.
    void storeBlockNetwork(int block, const std::filesystem::path& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Entries that need a run are offered only after one.
    void updateEntries();
    // Stop run only while a long run goes, Resume run only for a run that has
    // blocks left and none going.
    void updateRunEntries();
    void chooseExperiment();
    void chooseChartFile();
    void chooseRunDataFile();
    void chooseNetworkToOpen();
    void chooseNetworkFile();
    void copyRunSeed();
    void askSeed();
    void openInspector();

    TForm1& window_;
    QMenu* menu_;
    QPointer<InspectorWindow> inspector_;
};

}  // namespace kelvane
