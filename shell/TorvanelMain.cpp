/*
 * Runs the game's main window: user input becomes engine calls, and the engine's resulting state
 * is copied onto Qt widgets, timers and animations. The constructor builds the controls on a 700 x
 * 480 design grid and connects them to handlers that mainly go through Run, whose Sync mirrors the
 * outcome. Time comes back the same way: the engine sets timer states, SyncAnimations starts the
 * Qt timers, and their timeouts call the engine's tick functions. As the engine's host, the window
 * also shows messages, reports pointer and size, and schedules repaints. Generation numbers and
 * last-shown values let a repeated Sync leave running timers alone and limit repainting. Starting
 * the engine and restoring a kept game wait for the first show.
 */
#include "shell/TorvanelMain.h"

#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "play/Messages.h"
#include "play/PositionIo.h"
#include "shell/AboutForm.h"
#include "shell/ComputerPlayer.h"
#include "shell/Fonts.h"
#include "shell/HistoryForm.h"
#include "shell/HistoryKeeper.h"
#include "shell/Keeper.h"
#include "shell/KeyInput.h"
#include "shell/MessageForm.h"
#include "shell/OnlinePlay.h"
#include "shell/ReviewForm.h"
#include "shell/RulesForm.h"
#include "shell/Tooltips.h"

// The pictures and the style live in a static library: register them.
static void InitResources() { Q_INIT_RESOURCE(resources); }

namespace torvanel {

namespace {

constexpr QColor ActiveTitle(0xB0, 0xC4, 0xDE);    // light steel blue
constexpr QColor InactiveTitle(0xA9, 0xA9, 0xA9);  // dark gray

// The hand and the blank pointer have their own shapes here; any other engine cursor falls back to
// the arrow. Sync may still replace the result with a resize shape near the window's edges.
Qt::CursorShape ShapeOf(TCursor c) {
    switch (c) {
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crNone:
        return Qt::BlankCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Rounds the edges and takes the size from them, so two rectangles that share an edge still touch
// after rounding. Left 10.4 with width 5.3 gives edges 10 and 16, a width of 6, where rounding the
// width itself would give 5 and leave a gap.
QRect PixelRect(const TRectF& r) {
    const int l = int(std::nearbyint(r.Left)), t = int(std::nearbyint(r.Top));
    return QRect(l, t, int(std::nearbyint(r.Left + r.Width)) - l, int(std::nearbyint(r.Top + r.Height)) - t);
}

// The area to repaint for a picture: rounded outwards to whole pixels, then one pixel more on each
// side. A span from 10.4 to 15.7 becomes 10 to 16, then 9 to 17.
QRect Covering(const TRectF& r) {
    return QRectF(r.Left, r.Top, r.Width, r.Height).toAlignedRect().adjusted(-1, -1, 1, 1);
}

}  // namespace

// On a 1920 x 1080 screen that is wholly free, half the width gives 960 x 672, provided its text
// is legible. The left is then (1920 - 960) / 2 = 480, and the top is the smaller of 672 / 4 = 168
// and the centred 204, so 168.
QRect TTorvanelMain::InitialBounds(const QRect& screen, const QRect& available) {
    // The layout's minimum outer size. A window created at least that big
    // needs no enlarging while the window manager is still placing it.
    constexpr int MinWidth = 360, MinHeight = 250;
    // Half the screen's width, 0.7 times as high, when its text is legible
    // there and the screen holds it; otherwise the largest window of those
    // proportions that the screen's free area holds.
    int w = screen.width() / 2;
    int h = (7 * w) / 10;
    if (!LegibleAtHeight(h) || w > available.width() || h > available.height()) {
        // Both divisions round down, so the height taken back from the width cannot exceed the
        // free height. A free area of 1280 x 700 gives a width of min(1280, 1000) = 1000 and a
        // height of 700.
        w = std::min(available.width(), (10 * available.height()) / 7);
        h = (7 * w) / 10;
    }
    // The minimum comes last and wins over the free area: on a very small screen the window may be
    // larger than the space it is given.
    w = std::max(w, MinWidth);
    h = std::max(h, MinHeight);
    const int left = available.left() + (available.width() - w) / 2;
    // A quarter of the window's height is left above it, or less when centring leaves less. The
    // lower bound of 0 keeps the title strip from starting above the free area even when the
    // window is too high for it.
    const int top = available.top() + std::max(0, std::min(h / 4, (available.height() - h) / 2));
    return QRect(left, top, w, h);
}

bool TTorvanelMain::LegibleAtHeight(int height) {
    // The window's smallest text: 11 pixels of the 480-pixel-high design.
    constexpr double SmallestDesignPx = 11, DesignHeight = 480;
    // The design size is scaled, then rounded to a whole pixel before the comparison. At a height
    // of 350 it is 11 * 350 / 480 = 8.02, which counts as 8 pixels.
    return std::nearbyint(SmallestDesignPx * height / DesignHeight) >= MinReadablePx;
}

TTorvanelMain::TTorvanelMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      Eng(*this),
      BoardPainter(TArtwork::Shared()),
      slResize(QSizeF(700, 480)) {
    InitResources();
    setObjectName(QStringLiteral("TorvanelMain"));
    setWindowTitle(QStringLiteral("Torvanel"));
    setAttribute(Qt::WA_Hover);
    // The paint event covers the whole window: no fill of the palette first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The controls come first: SetTooltips and ConnectEvents use the pointers set here, which have
    // no value before this call.
    BuildControls();
    SetTooltips(*this);
    ConnectEvents();
    ComputerPlayer = std::make_unique<TComputerPlayer>(*this);
    // Before the opponent's controls, whose first choice is mirrored at once.
    BuildPromptLine();
    BuildOpponentControls();
    BuildGameControls();
    BuildSoundControls();
    BuildShortcuts();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect fallback(0, 0, 1280, 1024);
    setGeometry(InitialBounds(screen ? screen->geometry() : fallback, screen ? screen->availableGeometry() : fallback));
}

// Defined here and not in the header, where the types held by the unique_ptr members are merely
// declared: destroying them needs their full definitions.
TTorvanelMain::~TTorvanelMain() = default;

// Positions are in units of the 700 x 480 design, relative to each control's parent; slResize
// turns them into pixels in resizeEvent. Qt stacks siblings in the order they are created, so
// BoardView, created last here, lies above the controls made before it. The widgets belong to
// their Qt parents and are not deleted by hand.
void TTorvanelMain::BuildControls() {
    // The board lies under the scaled controls and takes the window's
    // pointer events wherever no control is.
    pbBoard = new TBoardWidget(*this, this);
    pbBoard->setObjectName(QStringLiteral("pbBoard"));

    lNbActionsB = new QLabel(this);
    lNbActionsB->setObjectName(QStringLiteral("lNbActionsB"));
    lNbActionsB->setStyleSheet(QStringLiteral("color: #6495ED; background: transparent;"));
    slResize.Add(lNbActionsB, QRectF(80, 344, 20, 38), 24, TextFont(true));
    lNbActionsG = new QLabel(this);
    lNbActionsG->setObjectName(QStringLiteral("lNbActionsG"));
    lNbActionsG->setStyleSheet(QStringLiteral("color: #3CB371; background: transparent;"));
    slResize.Add(lNbActionsG, QRectF(608, 344, 20, 38), 24, TextFont(true));
    for (QLabel* l : {lNbActionsB, lNbActionsG}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Presses and hovering over the digits go through to what lies beneath, so the counters do
        // not interrupt the board's handling of the pointer.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    rTitleBar = new TTitleBar(this);
    rTitleBar->setObjectName(QStringLiteral("rTitleBar"));
    slResize.Add(rTitleBar, QRectF(0, 0, 700, 20));
    btnAbout = new TTitleButton(TTitleButton::gAbout, rTitleBar);
    btnMinimize = new TTitleButton(TTitleButton::gMinimize, rTitleBar);
    btnMaximize = new TTitleButton(TTitleButton::gMaximize, rTitleBar);
    btnClose = new TTitleButton(TTitleButton::gClose, rTitleBar);
    btnClose->setFocusPolicy(Qt::StrongFocus);
    slResize.Add(btnAbout, QRectF(598, 1, 20, 18));
    slResize.Add(btnMinimize, QRectF(626, 1, 20, 18));
    slResize.Add(btnMaximize, QRectF(648, 1, 20, 18));
    slResize.Add(btnClose, QRectF(672, 1, 20, 18));
    const QFont title = TitleFont(true, true);
    // The shadow is created before the caption, so that it lies under it, and sits two design
    // units further right and one lower. Swapping the two would draw the dark text on top.
    lShadow = new QLabel(QStringLiteral("Torvanel"), rTitleBar);
    lShadow->setStyleSheet(QStringLiteral("color: #2D407C; background: transparent;"));
    slResize.Add(lShadow, QRectF(58, 1, 110, 20), 19, title);
    lCaption = new QLabel(QStringLiteral("Torvanel"), rTitleBar);
    lCaption->setStyleSheet(QStringLiteral("color: #4169E1; background: transparent;"));
    slResize.Add(lCaption, QRectF(56, 0, 110, 20), 19, title);
    for (QLabel* l : {lShadow, lCaption}) {
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    auto* rIcon = new TPictureWidget(QStringLiteral("TitleIcon"), rTitleBar, false, QSizeF(64, 58));
    slResize.Add(rIcon, QRectF(2, 1, 20, 18));

    btnPlay = new QPushButton(QStringLiteral("        &Jouer"), this);
    btnPlay->setObjectName(QStringLiteral("btnPlay"));
    // 11 design pixels: DejaVu Sans runs wider than the usual button face,
    // and "      Annuler" must keep clear of its picture and its border.
    slResize.Add(btnPlay, QRectF(20, 34, 72, 26), 11, TextFont());
    slResize.Add(new TPictureWidget(QStringLiteral("Die"), btnPlay), QRectF(4, 2, 21, 21));
    btnUndo = new QPushButton(QStringLiteral("      &Annuler"), this);
    btnUndo->setObjectName(QStringLiteral("btnUndo"));
    btnUndo->setEnabled(false);
    slResize.Add(btnUndo, QRectF(104, 34, 72, 26), 11, TextFont());
    slResize.Add(new TPictureWidget(QStringLiteral("Undo"), btnUndo), QRectF(2, 2, 22, 22));
    // Without a focus policy, a click or the Tab key leaves the keyboard focus where it is; the
    // Alt mnemonics of the buttons still work.
    for (QPushButton* b : {btnPlay, btnUndo}) b->setFocusPolicy(Qt::NoFocus);
    cbAnimation = new TScaledCheckBox(QStringLiteral("Avec a&nimations"), this);
    cbAnimation->setObjectName(QStringLiteral("cbAnimation"));
    cbAnimation->setChecked(true);
    cbAnimation->setFocusPolicy(Qt::NoFocus);
    slResize.Add(cbAnimation, QRectF(560, 68, 110, 19), 11, TextFont());

    pbYPelletB = new TYPelletBoxWidget(*this, 1, pbBoard);
    pbYPelletG = new TYPelletBoxWidget(*this, 2, pbBoard);
    pbPelletB = new TBoardControl(*this, pbBoard);
    pbPelletG = new TBoardControl(*this, pbBoard);
    // Pellets are numbered from 1, and ORPellets[0] stays null. Numbers 1 to 4 are children of the
    // first side's panel and 5 to 8 of the second's, so their bounds are relative to that panel.
    for (int k = 1; k <= 8; ++k) {
        ORPellets[k] = new TPelletWidget(*this, k, k <= 4 ? pbPelletB : pbPelletG);
        ORPellets[k]->hide();
    }
    pbYPelletB->hide();
    pbYPelletG->hide();
    BoardView = new TBoardView(*this, this);
    BoardView->setObjectName(QStringLiteral("BoardView"));

    // Intervals are copied once, here. SyncTimer later starts and stops the timers without reading
    // the interval again, so a change of pace must also be set on the Qt timer, as SetOpponentPace
    // does.
    for (size_t i = 0; i < EngineTimers.size(); ++i) {
        const TEngineTimer& row = EngineTimers[i];
        Timers[i].setInterval((Eng.Timers.*row.State).Interval);
        Timers[i].setSingleShot(row.Once);
        // The pictures of an action keep their pace.
        if (row.Kind == tkFrame) Timers[i].setTimerType(Qt::PreciseTimer);
    }
    aRotate.setDuration(Eng.Timers.aRotate.DurationMs);

    FadeIn = new QVariantAnimation(&faFading);
    FadeOut = new QVariantAnimation(&faFading);
    FadeIn->setStartValue(0.0);
    FadeIn->setEndValue(1.0);
    FadeOut->setStartValue(1.0);
    FadeOut->setEndValue(0.0);
    for (QVariantAnimation* a : {FadeIn, FadeOut}) {
        a->setDuration(Eng.Timers.faFading.DurationMs);
        faFading.addAnimation(a);
        connect(a, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            // FadingPellet is 0 while nothing fades, and index 0 holds no widget, so the test also
            // guards against a null pointer.
            if (FadingPellet) ORPellets[FadingPellet]->SetOpacity(v.toReal());
        });
    }
    // The group repeats until it is stopped. One round is the rise from 0 to 1 and then the fall
    // back to 0, twice DurationMs in all.
    faFading.setLoopCount(-1);
}

void TTorvanelMain::ConnectEvents() {
    // The tick function is copied into the lambda, because the loop index is gone by the time the
    // timer fires.
    for (size_t i = 0; i < EngineTimers.size(); ++i)
        connect(&Timers[i], &QTimer::timeout, this,
                [this, tick = EngineTimers[i].Tick] { Run([&] { (Eng.*tick)(); }); });
    connect(&aRotate, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // SyncAnimations gives the stopped animation new start and end values, which may change
        // its current value. Passing on values while it runs, and not otherwise, keeps such a
        // change from turning anything in the engine.
        if (aRotate.state() == QAbstractAnimation::Running) Run([&] { Eng.SetRotationAngle(v.toFloat()); });
    });
    // Qt emits this when the animation reaches its end. A stop() before then, as in
    // SyncAnimations, does not emit it, so an interrupted rotation is not reported as finished.
    connect(&aRotate, &QVariantAnimation::finished, this, [this] { Run([&] { Eng.aRotateFinish(); }); });
    // The question opens when an online game exists and neither side is playing yet. Any answer
    // but mrYes leaves the board as it is.
    connect(btnPlay, &QPushButton::clicked, this, [this] {
        // A new board gives an online game up, even one nobody has begun.
        if (OnlinePlayer && OnlinePlayer->InGame() && !SidePlays(Eng.State.GameMode) &&
            ShowMsg(msg::AbandonGame, mtQuestion) != mrYes)
            return;
        Run([&] { Eng.btnPlayClick(); });
    });
    connect(btnUndo, &QPushButton::clicked, this, [this] { Run([&] { Eng.btnUndoClick(); }); });
    connect(cbAnimation, &QCheckBox::toggled, this, [this](bool on) { Eng.SetAnimations(on); });
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);
    connect(btnMinimize, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(btnMaximize, &QAbstractButton::clicked, this, &TTorvanelMain::btnMaximizeClick);
    connect(btnAbout, &QAbstractButton::clicked, this, &TTorvanelMain::btnAboutClick);
    // F1 opens the rules wherever the focus lies in the window.
    auto* rules = new QShortcut(QKeySequence(Qt::Key_F1), this);
    rules->setContext(Qt::WindowShortcut);
    connect(rules, &QShortcut::activated, this, &TTorvanelMain::ShowRules);
    // Owned by the window, through its parent.
    new TKeyInput(*this);
    rTitleBar->OnDrag = [this] { TitleDrag(); };
    rTitleBar->OnDoubleClick = [this] { btnMaximizeClick(); };
    // The strip covers the window's top edge and would otherwise keep presses there from resizing.
    // BoardPress answers true when it has taken the press for a resize.
    rTitleBar->OnEdgePress = [this](QPoint p) { return BoardPress(p); };
}

// The button's picture shows what the next click will do. Double clicks on the strip and TitleDrag
// come through here too, so the picture follows them as well.
void TTorvanelMain::btnMaximizeClick() {
    if (isMaximized()) {
        showNormal();
        btnMaximize->SetGlyph(TTitleButton::gMaximize);
    } else {
        showMaximized();
        btnMaximize->SetGlyph(TTitleButton::gRestore);
    }
}

// A corner sets two flags. In a window 700 wide and 480 high, x from 0 to 4 is the left edge and x
// from 695 to 699 the right one, so the point (2, 3) gives left and top together.
Qt::Edges TTorvanelMain::ResizeEdgesAt(QPoint p) const {
    constexpr int Margin = 5;
    Qt::Edges e;
    if (isMaximized() || isFullScreen()) return e;
    if (p.x() < Margin) e |= Qt::LeftEdge;
    if (p.x() >= width() - Margin) e |= Qt::RightEdge;
    if (p.y() < Margin) e |= Qt::TopEdge;
    if (p.y() >= height() - Margin) e |= Qt::BottomEdge;
    return e;
}

// True means that the press lay on an edge and must not reach the game as well. The window system
// carries out the resize from there.
bool TTorvanelMain::BoardPress(QPoint p) {
    const Qt::Edges e = ResizeEdgesAt(p);
    if (!e) return false;
    if (QWindow* w = windowHandle()) w->startSystemResize(e);
    return true;
}

// Remembers the edges under the pointer; Sync, called at once, chooses the cursor from them.
void TTorvanelMain::BoardHover(QPoint p) {
    HoverEdges = ResizeEdgesAt(p);
    Sync();
}

TMessageForm& TTorvanelMain::MessageForm() {
    if (!Message) Message = std::make_unique<TMessageForm>(this);
    return *Message;
}

TAboutForm& TTorvanelMain::AboutForm() {
    if (!About) {
        About = std::make_unique<TAboutForm>(this);
        About->OnRules = [this] { ShowRules(); };
    }
    return *About;
}

void TTorvanelMain::btnAboutClick() { AboutForm().ShowModal(Eng.Geometry.ScaleFactor); }

TRulesForm& TTorvanelMain::RulesForm() {
    if (!Rules) {
        Rules = std::make_unique<TRulesForm>(this);
        // The rules window is tied to the keeper when it is made, so KeepAcrossRuns has to come
        // before the first call for its place to be kept.
        if (Keeper) Keeper->KeepRulesPlace(*Rules);
    }
    return *Rules;
}

void TTorvanelMain::ShowRules() { RulesForm().ShowOver(Eng.Geometry.ScaleFactor); }

void TTorvanelMain::TitleDrag() {
    // A maximised window is restored before the move starts, through the button's own handler, so
    // that its picture changes too.
    if (isMaximized()) btnMaximizeClick();
    if (QWindow* w = windowHandle()) w->startSystemMove();
}

void TTorvanelMain::showEvent(QShowEvent* ev) {
    QWidget::showEvent(ev);
    // Show events also come when a hidden window is shown again. Without this test, a later one
    // would start the engine anew over the game in progress.
    if (Shown) return;
    Shown = true;
    const auto seed = uint32_t(QDateTime::currentMSecsSinceEpoch() ^ QRandomGenerator::system()->generate());
    // The fresh start and the restored game share one Run, so the widgets are mirrored once, from
    // the final state. The engine must be started before the kept game is put into it.
    Run([&] {
        Eng.FormShow(seed);
        if (Keeper) Keeper->RestoreGame();
    });
    // The window shows before a refused game is reported.
    if (Keeper)
        QTimer::singleShot(0, this, [this] {
            Keeper->ReportRefusal();
            ReportHistory();
        });
    PlayStartBoard();
    // A game against a friend goes on where it stopped.
    if (Keeper && QFile::exists(Keeper->OnlinePath()))
        QTimer::singleShot(0, this, [this] {
            // LoadOnline returns null, after saying why, when the module cannot be loaded; the
            // window then goes on without the online game.
            if (IOnlinePlay* o = LoadOnline()) o->Resume();
        });
}

void TTorvanelMain::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    // The order matters: FormResize runs last because the engine can ask for GetWindowSize, which
    // reads the board's size and the strip's position. Calling it earlier would give the engine
    // the previous layout.
    pbBoard->setGeometry(rect());
    BoardView->setGeometry(rect());
    slResize.Apply(QSizeF(size()));
    Run([&] { Eng.FormResize(); });
}

void TTorvanelMain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The backdrop's gradient runs across only: one row of it, rendered once
    // per width, is copied down the window.
    const qreal dpr = devicePixelRatioF();
    if (BackdropRow.isNull() || BackdropRow.deviceIndependentSize().width() != width() ||
        BackdropRow.devicePixelRatio() != dpr) {
        // Rounded up to whole device pixels: 700 units at a ratio of 1.5 make 1050. At least 1,
        // because an image of zero width is null and cannot be painted on.
        const int w = std::max(1, int(std::ceil(width() * dpr)));
        QImage row(w, 1, QImage::Format_RGB32);
        QPainter rp(&row);
        QLinearGradient g(QPointF(0, 0), QPointF(w, 0));
        g.setColorAt(0.15555556, QColor(0xE2, 0xEE, 0xFE));
        g.setColorAt(0.97283953, QColor(0xE6, 0xFE, 0xE6));
        rp.fillRect(row.rect(), g);
        // The painter has to finish before the image is read to make the pixmap.
        rp.end();
        BackdropRow = QPixmap::fromImage(row);
        BackdropRow.setDevicePixelRatio(dpr);
    }
    p.drawTiledPixmap(rect(), BackdropRow);
    // A thin frame in place of the system's.
    p.setPen(QColor(0x7A, 0x8C, 0xA8));
    // A one-pixel outline is drawn one pixel beyond the rectangle's size on the right and at the
    // bottom; taking 1 off both keeps these two lines inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TTorvanelMain::changeEvent(QEvent* ev) {
    QWidget::changeEvent(ev);
    if (ev->type() != QEvent::ActivationChange) return;
    rTitleBar->SetColor(isActiveWindow() ? ActiveTitle : InactiveTitle);
    // A button held when the window lost the pointer can no longer be
    // released here.
    if (!isActiveWindow()) Run([&] { Eng.PointerReleased(); });
}

void TTorvanelMain::focusOutEvent(QFocusEvent* ev) {
    QWidget::focusOutEvent(ev);
    // As in changeEvent: once the focus has gone, the release of a held button may never arrive,
    // so the engine is told of it now.
    Run([&] { Eng.PointerReleased(); });
}

void TTorvanelMain::CheckEngine() {
#ifdef TORVANEL_CHECK_INVARIANTS
    const std::vector<std::string> broken = Checker.Check(Eng);
    if (broken.empty()) return;
    // Counts failed checks and not broken rules: a check that finds three broken rules logs three
    // lines and adds 1.
    ++Violations;
    for (const std::string& b : broken) qCritical("torvanel: invariant broken: %s", b.c_str());
    if (const auto pos = ReadPosition(Eng)) qCritical("torvanel: position %s", FormatPosition(*pos).c_str());
#endif
}

// --- the engine's host ---

int TTorvanelMain::ShowMsg(const std::string& msg, TMsgType type) {
    // The answer is mrOk and not mrYes, so a question that waits for mrYes counts as refused while
    // the window closes.
    if (Quiet) return mrOk;
    // The dialog can open in the middle of an engine call, before Run has mirrored anything, so
    // the widgets are brought up to date before it covers them.
    Sync();
    // "Conseil" too shows the game behind the message.
    if (ComputerPlayer) ThinkingChanged();
    const int result = MessageForm().ShowMsg(QString::fromStdString(msg), type, Eng.Geometry.ScaleFactor);
    // The button may have been released over the dialog.
    Eng.PointerReleased();
    return result;
}

TPointF TTorvanelMain::PointerPosition() {
    // The engine expects the pointer in the board's coordinates, and Qt reports it in the
    // screen's.
    const QPointF p = pbBoard->mapFromGlobal(QCursor::pos());
    return {float(p.x()), float(p.y())};
}

void TTorvanelMain::Invalidate(const TRectF& r) { BoardView->update(Covering(r)); }

void TTorvanelMain::InvalidateBoard() {
    // Pictures are rendered for the present layout; a new one drops them.
    if (Eng.Geometry.SideSize != CachedSide) {
        // CachedSide starts at -1, so the first call clears the pictures too. They are shared by
        // all users of TArtwork::Shared(), not owned by this window.
        CachedSide = Eng.Geometry.SideSize;
        TArtwork::Shared().Clear();
    }
    BoardPainter.Invalidate();
    BoardView->update();
}

// The frameless window's own size is its outer size. The frame Qt reports
// is not used: while the window manager is still placing a new window it
// can be anything (1 x 1 was seen under openbox).
TWindowSize TTorvanelMain::GetWindowSize() {
    // The strip and the board are both children of the window.
    const float strip = float(rTitleBar->geometry().bottom() + 1 - pbBoard->y());
    // QRect::bottom() is the last row inside the strip, hence the 1 added to it. A strip 20 high
    // at the top of the board ends at row 19 and gives 19 + 1 - 0 = 20.
    return {width(), height(), float(pbBoard->width()), float(pbBoard->height()), strip};
}

void TTorvanelMain::SetWindowSize(int32_t outerWidth, int32_t outerHeight) { resize(outerWidth, outerHeight); }

// --- mirroring ---

void TTorvanelMain::Sync() {
    const TControls& c = Eng.Controls;
    lNbActionsB->setText(QString::fromStdString(c.lNbActionsB));
    lNbActionsG->setText(QString::fromStdString(c.lNbActionsG));
    btnUndo->setEnabled(Eng.UndoOfferedToPerson());
    if (cbAnimation->isChecked() != c.cbAnimationChecked) {
        // Without the blocker, setChecked would emit toggled and send the engine's own value back
        // to the engine and into the settings.
        const QSignalBlocker block(cbAnimation);
        cbAnimation->setChecked(c.cbAnimationChecked);
    }
    Qt::CursorShape shape = ShapeOf(c.WindowCursor);
    // Corners are tested before sides, since a corner also contains a side's flag and would get
    // that side's shape. Near an edge the resize shape replaces the engine's cursor, even a blank
    // one.
    if (HoverEdges == (Qt::LeftEdge | Qt::TopEdge) || HoverEdges == (Qt::RightEdge | Qt::BottomEdge))
        shape = Qt::SizeFDiagCursor;
    else if (HoverEdges == (Qt::RightEdge | Qt::TopEdge) || HoverEdges == (Qt::LeftEdge | Qt::BottomEdge))
        shape = Qt::SizeBDiagCursor;
    else if (HoverEdges & (Qt::LeftEdge | Qt::RightEdge))
        shape = Qt::SizeHorCursor;
    else if (HoverEdges)
        shape = Qt::SizeVerCursor;
    if (pbBoard->cursor().shape() != shape) pbBoard->setCursor(shape);

    pbPelletB->setGeometry(PixelRect(c.pbPelletB));
    pbPelletG->setGeometry(PixelRect(c.pbPelletG));
    for (int k = 1; k <= 8; ++k) {
        const TPelletControl& pc = c.ORPellets[k];
        ORPellets[k]->setGeometry(PixelRect(pc.Bounds));
        // The hand needs both: the engine offers the pellet, and the computer does not bar that
        // side at the moment.
        const bool usable = pc.Cursor == crHandPoint && !Eng.ComputerBarsSide(SideOfPellet(k));
        ORPellets[k]->setCursor(usable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        ORPellets[k]->setVisible(Eng.State.ORPellets[k]);
        // The red pellets' ring is painted by the board, around the pellet.
        const bool marked = Eng.PelletMarkShown(k);
        const QRect area = marked ? Covering(Eng.PelletMarkArea(k)) : QRect();
        if (marked != ShownPelletMarks[k] || area != LastMarkArea[k]) {
            // An empty rectangle adds nothing to a union: a new mark repaints its own area, a
            // vanished one the old area, and a moved one both.
            BoardView->update(area.united(LastMarkArea[k]));
            ShownPelletMarks[k] = marked;
            LastMarkArea[k] = area;
        }
    }
    for (TYPelletBoxWidget* box : {pbYPelletB, pbYPelletG}) {
        const TBoxControl& bc = box->Side() == 1 ? c.pbYPelletB : c.pbYPelletG;
        const QRect r = PixelRect(bc.Bounds);
        if (box->geometry() != r) box->setGeometry(r);
        const bool usable = bc.Cursor == crHandPoint && !Eng.ComputerBarsSide(box->Side());
        box->setCursor(usable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // An area that rounds to nothing hides the box.
        box->setVisible(r.width() > 0 && r.height() > 0);
        // Repainted when its stock changes; a new size repaints it anyway.
        int& shown = ShownYPellets[box->Side()];
        // The remembered stocks start at -1, which no real stock equals, so the first Sync paints
        // both boxes.
        if (shown != Eng.State.Players[box->Side()].NbYPellets) {
            shown = Eng.State.Players[box->Side()].NbYPellets;
            box->update();
        }
    }
    SyncFloating();
    SyncAnimations();
    SyncPromptLine();
    SyncBoardNumber();
    SyncSounds();
}

// The pictures that float over the board are painted by the board itself:
// repaint where they were and where they are.
void TTorvanelMain::SyncFloating() {
    auto follow = [this](const TPictureRect& now, TPictureRect& last) {
        const bool moved = now.Visible != last.Visible || now.Tag != last.Tag || now.Bounds.Left != last.Bounds.Left ||
                           now.Bounds.Top != last.Bounds.Top || now.Bounds.Width != last.Bounds.Width ||
                           now.Bounds.Height != last.Bounds.Height;
        // Unchanged pictures stop here, which keeps the frequent calls of Sync from repainting the
        // board each time. A new Tag counts as a change even when the place is the same.
        if (!moved) return;
        if (last.Visible) BoardView->update(Covering(last.Bounds));
        if (now.Visible) BoardView->update(Covering(now.Bounds));
        last = now;
    };
    follow(Eng.Controls.rActionIndicator, LastIndicator);
    follow(Eng.Controls.rPawnMove, LastPawnMove);
    follow(Eng.KeyFocusMark(), LastKeyMark);
    const THintMark hint = Eng.HintMark();
    if (!(hint == LastHintMark)) {
        // If any part of the hint changed, the visible parts of both the old and the new one are
        // repainted. The cast gives both pointers the same const type, which the braced list
        // needs.
        for (const THintMark* m : {static_cast<const THintMark*>(&LastHintMark), &hint})
            for (const TPictureRect* r : {&m->PawnRing, &m->Indicator, &m->Badge, &m->PelletRing, &m->YellowBox})
                if (r->Visible) BoardView->update(Covering(r->Bounds));
        LastHintMark = hint;
    }
}

void TTorvanelMain::SyncTimer(const TTimerState& s, QTimer& t, unsigned& seen) {
    // The generation tells a new start from one already seen. With seen at 3, an enabled state of
    // generation 4 starts the timer; the next Sync finds 4 again and leaves it, so frequent calls
    // do not postpone the timeout or restart a single shot that has fired.
    if (s.Enabled && s.Generation != seen) {
        seen = s.Generation;
        t.start();
    } else if (!s.Enabled && t.isActive()) {
        t.stop();
    }
}

void TTorvanelMain::SyncAnimations() {
    for (size_t i = 0; i < EngineTimers.size(); ++i)
        SyncTimer(Eng.Timers.*EngineTimers[i].State, Timers[i], SeenTimers[i]);
    const TFloatAnimationState& a = Eng.Timers.aRotate;
    if (a.Running && a.Generation != SeenARotate) {
        SeenARotate = a.Generation;
        // Stopped first because start() does nothing on an animation that is already running: a
        // new rotation would not begin from its own start angle.
        aRotate.stop();
        aRotate.setStartValue(double(a.From()));
        aRotate.setEndValue(double(a.To()));
        aRotate.start();
    } else if (!a.Running && aRotate.state() == QAbstractAnimation::Running) {
        aRotate.stop();
    }
    if (Eng.Timers.faFading.Enabled && Eng.Timers.faFading.Generation != SeenFading) {
        SeenFading = Eng.Timers.faFading.Generation;
        StartFading(Eng.Timers.faFading.Parent);
    } else if (!Eng.Timers.faFading.Enabled && FadingPellet) {
        StopFading();
    }
}

void TTorvanelMain::StartFading(int pellet) {
    // Ends an earlier fade first, which gives that pellet back its full opacity. A number outside
    // 1 to 8 then leaves nothing fading.
    StopFading();
    if (pellet < 1 || pellet > 8) return;
    FadingPellet = pellet;
    ORPellets[pellet]->SetOpacity(0);
    faFading.start();
}

void TTorvanelMain::StopFading() {
    // The animation stops before the opacity is restored, so no later value can dim the pellet
    // again, and FadingPellet is cleared last because the line before still needs it.
    faFading.stop();
    // The pellet stays fully opaque once its use ends.
    if (FadingPellet) ORPellets[FadingPellet]->SetOpacity(1);
    FadingPellet = 0;
}

// --- keeping the settings and the game across runs ---

void TTorvanelMain::KeepAcrossRuns(const QString& settingsFile, const QString& gameFile) {
    // An empty path selects the default place. To be called once: a second call would connect the
    // check box again.
    auto settings = settingsFile.isEmpty() ? std::make_unique<TSettings>() : std::make_unique<TSettings>(settingsFile);
    Keeper = std::make_unique<TKeeper>(*this, std::move(settings),
                                       gameFile.isEmpty() ? TSavedGameFile() : TSavedGameFile(gameFile));
    Keeper->RestoreWindow();
    History().KeepIn(Keeper->HistoryPath());
    // Connected after RestoreWindow, so restoring the check box does not write the setting back
    // through this handler. Keeper exists from here on, which the lambda relies on.
    connect(cbAnimation, &QCheckBox::toggled, this, [this](bool on) { Keeper->Settings().SetAnimations(on); });
    KeepSounds();
}

void TTorvanelMain::SetOpponentPace(int ms) {
    // Both are needed: the engine keeps its own pace, while the Qt timer's interval was copied
    // from it when the controls were built and is not refreshed by Sync.
    Eng.SetOpponentPace(ms);
    tOpponentStep.setInterval(ms);
}

void TTorvanelMain::TurnHandedOver() {
    if (Keeper) Keeper->KeepGame();
}

void TTorvanelMain::GameEnded() {
    if (OnlinePlayer) OnlinePlayer->BoardReplaced();
    if (Keeper) Keeper->KeepGame();
}

void TTorvanelMain::ActionDone(const TTurnAction& a) {
    if (OnlinePlayer) OnlinePlayer->ActionDone(a);
}

void TTorvanelMain::ActionTakenBack(const TTurnAction& a) {
    if (OnlinePlayer) OnlinePlayer->ActionTakenBack(a);
}

void TTorvanelMain::closeEvent(QCloseEvent* ev) {
    // Runs before the base class handles the event; a window without a keeper closes with nothing
    // to store.
    if (Keeper) Keeper->Close();
    QWidget::closeEvent(ev);
}

}  // namespace torvanel
