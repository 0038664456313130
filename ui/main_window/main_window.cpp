/*
 * Builds the main window, connects its buttons and edit boxes, and shows how runs go. The
 * constructor lays out the controls, creates the view that draws into them, and then prepares a
 * first network to show. Starting or resuming passes control to the session, which holds the
 * window and the same AppState; RunBeginning and RunEnded adjust title, Start button and panels
 * around the run. When the session's call returns, its report goes to reportRun, which shows a
 * problem and carries out a close that was put off during the run.
 */
#include "ui/main_window/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>

#include <chrono>
#include <functional>

#include "model/initialisation.h"
#include "run/run_ending.h"
#include "ui/artwork/artwork.h"
#include "ui/main_window/bevel_panel.h"
#include "ui/main_window/centred_picture.h"
#include "ui/main_window/fault_report.h"
#include "ui/main_window/timing_trace.h"
#include "ui/main_window/window_layout.h"
#include "ui/main_window/window_menu.h"
#include "ui/panels/accessibility_chart.h"
#include "ui/panels/design_fonts.h"
#include "ui/panels/panel_sizes.h"
#include "ui/panels/pattern_frames.h"
#include "ui/panels/weight_frame.h"

namespace kelvane {

namespace {

QFont PixelFont(const QString& family, int pixels, bool bold = false) {
    QFont font(family);
    // Pixels rather than points, so that text keeps its size against the pixel layout whatever the
    // screen's resolution.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void Place(QWidget* widget, const QRect& geometry) { widget->setGeometry(geometry); }

// Banners and captions are sized to their text, so they fit whichever face
// stands in for the one they name; only their top-left corner is fixed.
void PlaceSizedToText(QLabel* label, const QRect& laidOut) {
    // The hint depends on text, font and frame, so these have to be set before the call, as Banner
    // and Caption do.
    const QSize needed = label->sizeHint();
    label->setGeometry(QRect(laidOut.topLeft(), needed));
}

void SetColors(QWidget* widget, const QColor& text, const QColor& background) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Window, background);
    widget->setPalette(pal);
    // Without this a child widget does not paint its Window colour, and the background set above
    // would not show.
    widget->setAutoFillBackground(true);
}

QLabel* Banner(QWidget* parent, const QString& text, const QFont& font, const QColor& textColor,
               const QColor& background) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetColors(label, textColor, background);
    return label;
}

QLabel* Caption(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setFont(PixelFont(fonts::kGothicProportional, 13, true));
    label->setAlignment(Qt::AlignCenter);
    SetColors(label, layout::kNavy, layout::kYellow);
    return label;
}

QPushButton* GlyphButton(QWidget* parent, const QString& text, const QImage& glyph) {
    auto* button = new QPushButton(GlyphIcon(glyph), text, parent);
    button->setIconSize(QSize(18, 18));
    button->setFont(PixelFont(fonts::kGothicFixed, 13, true));
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(pal);
    // Enter clicks a focused button, as space does.
    button->setAutoDefault(true);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A focused button shows itself as the default; elsewhere End does.
void ShowDefaultButton(QPushButton& start, QPushButton& end, const QWidget* focus) {
    // A null focus, or focus in an edit box or the memo, compares unequal and makes End the
    // default.
    const bool startFocused = focus == &start;
    start.setDefault(startFocused);
    end.setDefault(!startFocused);
}

// What the window says of a run that a floating-point fault ended.
FaultReport FaultOf(const RunReport& report) {
    // The ending's fault and block are used here without a test; both callers first check that
    // ending.how is RunEnd::fault.
    return DescribeFault(report.ending.fault, report.ending.block, report.seed,
                         report.defaultExperiment);
}

}  // namespace

TForm1::TForm1(AppState& app, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      testPattern_(kPatternPanelSize, kPatternPanelSize),
      activation_(kPatternPanelSize, kPatternPanelSize),
      weights_(kPatternPanelSize, kPatternPanelSize),
      chart_(kChartWidth, kChartHeight),
      session_(app, *this) {
    // caption() asks session_ about an opened network, so it can be called only after the
    // initialiser list has constructed the session.
    setWindowTitle(caption());
    setWindowIcon(QIcon(QPixmap::fromImage(ApplicationIcon())));
    setFont(PixelFont(fonts::kGothicProportional, 12));

    // The controls keep their places; a window smaller than they need scrolls.
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    // The surface keeps its own fixed size instead of following the viewport, which is what makes
    // scroll bars appear in a small window.
    scroller->setWidgetResizable(false);
    auto* surface = new QWidget;
    surface->setAutoFillBackground(true);
    buildControls(surface);
    // A banner in a wider stand-in face may reach past the laid-out area.
    const QRect used = surface->childrenRect();
    // QRect::right() is the last pixel inside, so a control covering x 0 to 799 has right() 799
    // and needs a width of 800. expandedTo takes the larger value in each direction, so the
    // surface is never smaller than kContentSize.
    surface->setFixedSize(
        layout::kContentSize.expandedTo(QSize(used.right() + 1, used.bottom() + 1)));
    // The scroll area takes ownership of the surface here, which was created without a parent.
    scroller->setWidget(surface);
    setCentralWidget(scroller);

    // The view dereferences the controls, so it comes after buildControls; FormCreate at the end
    // draws through it, so it must exist by then.
    view_ = std::make_unique<WindowRunView>(
        WindowPanels{testPattern_, *TestPatternBox, activation_, *ActivationBox, weights_,
                     *WeightBox, chart_, *AccessibilityBox},
        app_.drawOrder, app_.experiment.parameters.model, app_.experiment.parameters.schedule,
        *Edit2, *Memo1);
    connectKeyboard();
    Menu = new WindowMenu(*this);

    resize(layout::kClientSize);
    move(layout::kWindowPosition);
    FormCreate();
}

void TForm1::buildControls(QWidget* surface) {
    const QPalette system = QApplication::palette();

    StaticText1 = Banner(
        surface, QStringLiteral("Autoassociator Model Ver.1"),
        [] {
            // PixelFont's setBold call sets the weight too, so Black has to be applied to the
            // finished font.
            QFont f = PixelFont(fonts::kHeavySans, 19);
            f.setWeight(QFont::Black);
            return f;
        }(),
        layout::kNavy, system.color(QPalette::ToolTipBase));
    PlaceSizedToText(StaticText1, layout::kStaticText1);

    StaticText2 = Banner(surface, QStringLiteral("Torvaine \uFF06 Quellsby (1998)"),
                         PixelFont(fonts::kPopStyle, 16), system.color(QPalette::WindowText),
                         system.color(QPalette::HighlightedText));
    PlaceSizedToText(StaticText2, layout::kStaticText2);

    // The four panel widgets get canvases that are members of the window; the constructor later
    // hands the view each canvas paired with its widget.
    TestPatternBox = new PanelWidget(testPattern_, surface);
    Place(TestPatternBox, layout::kTestPatternBox);
    ActivationBox = new PanelWidget(activation_, surface);
    Place(ActivationBox, layout::kActivationBox);
    WeightBox = new PanelWidget(weights_, surface);
    Place(WeightBox, layout::kWeightBox);
    AccessibilityBox = new PanelWidget(chart_, surface);
    Place(AccessibilityBox, layout::kAccessibilityBox);

    Memo1 = new QPlainTextEdit(surface);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control; only Enter is the memo's own.
    Memo1->setTabChangesFocus(true);
    Place(Memo1, layout::kMemo1);

    Label2 = Caption(surface, QStringLiteral("Trial Block"));
    PlaceSizedToText(Label2, layout::kLabel2);
    Edit2 = new QLineEdit(surface);
    Place(Edit2, layout::kEdit2);
    Label3 = Caption(surface, QStringLiteral("Iteration"));
    PlaceSizedToText(Label3, layout::kLabel3);
    Edit1 = new QLineEdit(surface);
    Place(Edit1, layout::kEdit1);

    Image1 = new CentredPicture(surface);
    Image1->setPixmap(QPixmap::fromImage(DecorativePicture()));
    Image1->setScaledContents(false);
    Place(Image1, layout::kImage1);

    Panel1 = new BevelPanel(surface);
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, layout::kScrollBarFace);
    Panel1->setPalette(panelPalette);
    Place(Panel1, layout::kPanel1);

    // The buttons lie over the panel. They are its siblings on the surface, not its
    // children, raised above it so that they are drawn over it and take the clicks.
    BitBtn1 = GlyphButton(surface, QStringLiteral("Start"), StartGlyph());
    Place(BitBtn1, layout::kBitBtn1);
    BitBtn2 = GlyphButton(surface, QStringLiteral("End"), EndGlyph());
    Place(BitBtn2, layout::kBitBtn2);
    BitBtn1->raise();
    BitBtn2->raise();

    for (QWidget* w :
         {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2),
          static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Memo1)})
        w->setFocusPolicy(Qt::StrongFocus);
    // Each call puts its second control directly after its first, so the chain is built from the
    // front: Start, End, Edit1, Edit2, memo.
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Memo1);
}

void TForm1::connectKeyboard() {
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // End is the default button: Enter in either edit box clicks it. The memo
    // keeps Enter for its line breaks.
    for (QLineEdit* edit : {Edit1, Edit2})
        connect(edit, &QLineEdit::returnPressed, BitBtn2, &QPushButton::click);
    // The sender is the application, which outlives the window. The connection is kept so that the
    // destructor can cut it by hand.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        ShowDefaultButton(*BitBtn1, *BitBtn2, now);
    });
    // No focus change has been reported yet, so the first state is set directly, with End as
    // default. Start then asks for the focus, and the watch updates the buttons when it arrives.
    ShowDefaultButton(*BitBtn1, *BitBtn2, nullptr);
    BitBtn1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() {
    // Destroying a shown window closes it, which moves the focus; by then this
    // is no longer a TForm1, so the watch must not be called any more.
    disconnect(focusWatch_);
}

QString WindowCaption(const Experiment& experiment) {
    if (experiment.name == kDefaultExperimentName)
        return QStringLiteral("Kelvane");
    return QStringLiteral("Kelvane \u2014 ") + QString::fromStdString(experiment.name);
}

void TForm1::FormCreate() { PaintB1(); }

void TForm1::DefaultValues() {
    const ModelParameters& model = app_.experiment.parameters.model;
    // The shuffle and the initialisation draw in turn from this one stream, so changing their
    // order would give both different numbers. app_.firstSeed is not read here, which leaves it
    // for the first Start.
    app_.random.reseed(ClockSeed());
    ShuffleWeightOrder(app_.drawOrder, app_.random, model.units);
    // The network must have the experiment's number of units before InitialiseNetwork fills it;
    // the experiment may have changed since the last call.
    if (app_.run.network.Units() != model.units)
        app_.run.network.Resize(model.units);
    InitialiseNetwork(app_.run.network, model, app_.random);
}

void TForm1::PaintB1() {
    DefaultValues();
    const int units = app_.experiment.parameters.model.units;
    // Only when the panel has fewer cells per side than there are units does one pixel stand for
    // several weights and need explaining.
    WeightBox->setToolTip(
        WeightCellsPerSide(units) < units
            ? QStringLiteral(
                  "%1 units: each pixel shows the mean of the block of weights it covers")
                  .arg(units)
            : QString());
    view_->AccessibilityFrame();
    view_->ActivationFrame(app_.run.network);
    view_->TestPatternFrame(app_.run.network);
    view_->WeightFrame(app_.run.network);
}

// The session's call returns once the run is over, so the report is shown after the run has left
// the stack. Resume and StartWithSeed work the same way.
void TForm1::BitBtn1Click() { reportRun(session_.Start()); }

void TForm1::ResumeRun() { reportRun(session_.Resume()); }

void TForm1::StartWithSeed(std::uint32_t seed) { reportRun(session_.StartWithSeed(seed)); }

void TForm1::RunBeginning(bool longRun, bool resuming) {
    runStartedAt_ = std::chrono::steady_clock::now();
    // A long run turns the event loop now and then, so the window keeps
    // painting and End can stop it; a quick run holds the loop as it always did.
    std::function<void(int)> progress;
    if (longRun) {
        // The caption and block count are captured by value, so each call builds the title from
        // the caption at the start and not from the previous progress title. Block 12 of 57 in the
        // default experiment reads "Kelvane", a dash, "block 12 of 57". For a quick run the
        // function stays empty.
        progress = [this, caption = caption(), blocks = app_.experiment.parameters.schedule.blocks,
                    resuming](int block) {
            setWindowTitle((resuming ? QStringLiteral("%1 \u2014 resuming, block %2 of %3")
                                     : QStringLiteral("%1 \u2014 block %2 of %3"))
                               .arg(caption)
                               .arg(block)
                               .arg(blocks));
        };
    }
    view_->BeginRun(longRun, std::move(progress));
    // A long run turns the event loop, so a click on Start could otherwise begin a second run
    // inside the first. A quick run lets no click through until it is done.
    BitBtn1->setEnabled(!longRun);
    Q_EMIT runStarted();
}

void TForm1::RunEnded(const RunReport& report) {
    // Only the memo line is written here; the error box waits for reportRun, after the session has
    // returned.
    if (report.ending.how == RunEnd::fault)
        Memo1->appendPlainText(QString::fromStdString(FaultOf(report).line));
    TraceRunEnd(runStartedAt_);
    // Replaces a long run's settings, including the progress callback, with those of a quick run.
    view_->BeginRun(false, {});
    if (report.longRun) {
        setWindowTitle(caption());
        BitBtn1->setEnabled(true);
    }
    // Must follow the block above, because the title set here replaces the plain caption restored
    // there.
    if (report.stoppedAtBlockEnd) {
        // The panels show the network the run stopped with, after its last whole block.
        view_->ActivationFrame(app_.run.network);
        view_->WeightFrame(app_.run.network);
        // Dereferenced without a test: this relies on the session holding a network whenever
        // stoppedAtBlockEnd is set.
        Edit2->setText(QString::number(session_.networkAsItStands()->block));
        const QString where = QString::fromStdString(session_.StoppedText());
        setWindowTitle(QStringLiteral("%1 \u2014 %2").arg(caption(), where));
        Memo1->appendPlainText(QStringLiteral("Run %1").arg(where));
    }
    // Sent last, so that listeners find title, button and panels up to date. A run that was not
    // kept sends none, so runStarted may go without its runEnded.
    if (report.kept)
        Q_EMIT runEnded();
}

void TForm1::reportRun(const RunReport& report) {
    // A fault's box text takes precedence over the session's own problem text. If the chosen text
    // is empty, no box appears.
    const std::string problem = report.made && report.ending.how == RunEnd::fault
                                    ? FaultOf(report).boxText()
                                    : report.problem;
    if (!problem.empty())
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(problem));
    // Set by closeEvent when it refused to close during the run. The box above is modal, so the
    // user has read it before the window goes.
    if (report.made && closeAfterRun_)
        close();
}

void TForm1::OpenExperiment(Experiment experiment) {
    session_.OpenExperiment(std::move(experiment));
}

// Returns the session's problem text, empty when the network was opened; the caller has to show
// it.
std::string TForm1::OpenNetwork(SavedNetwork network, const QString& fileName) {
    return session_.OpenNetwork(std::move(network), fileName.toStdString());
}

void TForm1::CaptionChanged() { setWindowTitle(caption()); }

// Draws the network it is given, which need not be the one in app_.run.
void TForm1::ShowNetwork(const NetworkState& network) {
    view_->AccessibilityFrame();
    view_->ActivationFrame(network);
    view_->TestPatternFrame(network);
    view_->WeightFrame(network);
}

QString TForm1::caption() const {
    QString experiment = WindowCaption(app_.experiment);
    if (!session_.openedNetwork())
        return experiment;
    return QStringLiteral("%1 \u2014 from %2")
        .arg(experiment, QString::fromStdString(session_.openedNetworkName()));
}

// Goes through closeEvent, so End during a run stops it just as closing the window from its title
// bar does.
void TForm1::BitBtn2Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
    if (session_.Running()) {
        // The run is deeper on the stack: it stops at its next presentation and
        // Start's handler closes the window once the run has unwound.
        closeAfterRun_ = true;
        session_.StopAtOnce();
        // Refusing the close keeps the window and its panels in place while the run further down
        // the stack still draws on them.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::reportOuterSize() {
    // Clearing a panel reaches as far as the window's outer size.
    const QSize outer = frameGeometry().size();
    // frameGeometry() includes the title bar and borders, unlike size(), and all four canvases
    // must hold the same value.
    for (PanelCanvas* canvas : {&testPattern_, &activation_, &weights_, &chart_})
        canvas->setWindowOuterSize(outer);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    reportOuterSize();
}

// The frame's margins may become known only when the window system places the window, which need
// not change the inner size, so moves report the outer size too.
void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    reportOuterSize();
}

}  // namespace kelvane
