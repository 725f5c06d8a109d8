/*
 * Replays a recorded game as a list of points, with a dialog that keeps the review and the index
 * of the point shown, and a board widget with an engine of its own. The step and turn commands,
 * the list and the keys come down to a target index, which GoTo clamps and ShowPoint displays. The
 * board either loads a position outright or has the engine play one action while a timer advances
 * the engine's clock. End holds the destination during such an animation, and Arrive loads it when
 * the action comes to rest or is cut short, so the board finishes on the recorded position and not
 * on what the animation computed.
 */
#include "shell/ReviewForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "play/Scene.h"
#include "play/PositionIo.h"
#include "shell/Fonts.h"

namespace torvanel {

namespace {

// The main window's design size, and where its counters stand in it.
constexpr qreal DesignWidth = 700, DesignHeight = 480;
struct TCounter {
    QRectF Design;
    QColor Colour;
};
// Indexed by side, 1 and 2, so entry 0 is only there to fill the place.
constexpr TCounter Counters[3] = {
    {},
    {QRectF(80, 344, 20, 38), QColor(0x64, 0x95, 0xED)},
    {QRectF(608, 344, 20, 38), QColor(0x3C, 0xB3, 0x71)},
};
constexpr qreal CounterDesignPx = 24;

QString FromUtf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QRectF QtRect(const TRectF& r) { return QRectF(r.Left, r.Top, r.Width, r.Height); }

}  // namespace

TPosition ShownPosition(const TReview& review, size_t point) {
    const TReviewPoint& pt = review.Points()[point];
    // A copy: the review's own position keeps gmNoGame, by which ShowPoint and PlayFromHere
    // recognise a won game. The index is not checked here, so it must be within Points().
    TPosition p = pt.Position;
    // The engine holds games under way: the won board is shown as the
    // winning move left it, in the winner's turn.
    if (p.State.GameMode == gmNoGame && pt.Turn >= 0) {
        p.State.GameMode = review.Record().Turns[size_t(pt.Turn)].Side;
        p.Side = p.State.GameMode;
    }
    return p;
}

// --- the board ---

TReviewBoard::TReviewBoard(QWidget* parent) : QWidget(parent), Eng(*this), Painter(TArtwork::Shared()) {
    setObjectName(QStringLiteral("ReviewBoard"));
    // Qt no longer clears the widget before painting, so paintEvent must cover the whole of it,
    // which its gradient does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The engine's smallest layout, at the main window's proportions.
    setMinimumSize(420, 288);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The interval sets only how often the picture is renewed. The time played comes from Since,
    // so late ticks do not slow an action down.
    Ticker.setInterval(16);
    Ticker.setTimerType(Qt::PreciseTimer);
    connect(&Ticker, &QTimer::timeout, this, &TReviewBoard::Tick);
}

// Ends an animation under way first, so that its later ticks cannot change the position loaded
// here. A refused position returns before any repaint is asked for.
bool TReviewBoard::Show(const TPosition& p) {
    Finish();
    if (!LoadPosition(Eng, p)) return false;
    InvalidateBoard();
    return true;
}

bool TReviewBoard::Animate(const TPosition& before, const TTurnAction& a, int32_t side, const TPosition& after,
                           bool backward) {
    Finish();
    bool started = false;
    if (backward) {
        if (Show(after)) {
            Eng.SetSeats(0, TSeat::Person, false);
            // No result is read from the undo. If it leaves nothing to run, the Tick at the end of
            // Animate goes straight to `before`.
            Eng.btnUndoClick();
            started = true;
        }
    } else if (Show(before)) {
        Eng.SetSeats(side, TSeat::Computer, true);
        Eng.SetOpponentPace(PaceMs);
        started = Eng.PlayOpponentAction(a);
    }
    // Set only after Show has run: Show calls Finish, which would take a filled End for an
    // animation under way and load it at once.
    End = backward ? before : after;
    if (!started) {
        Arrive();
        return false;
    }
    Clock.emplace(Eng, TEngineClock::TOptions{16, false});
    Clock->Sync();
    // Must come before the first Tick, which reads the time elapsed through restart().
    Since.start();
    Ticker.start();
    // Starts the action without waiting for the timer. An action with nothing left to run arrives
    // here already, so Animating() can be false although Animate returns true.
    Tick();
    return true;
}

void TReviewBoard::Tick() {
    if (!Clock) return;
    // restart() gives the milliseconds since the last call and begins again from zero: ticks at 16
    // and 50 ms advance the clock by 16, then 34.
    Clock->Advance(uint64_t(Since.restart()));
    update();
    // All three must be at rest: between two parts of an action no pellet may be in use while a
    // further step is still due on the clock.
    if (!Eng.OpponentActionUnderway() && !Eng.PelletInUse() && !Clock->NextStep()) Arrive();
}

void TReviewBoard::Finish() {
    if (!End) return;
    // Runs the remaining steps without waiting for real time. The limit of 10000 keeps a flow that
    // does not end from blocking the window; Arrive then loads End wherever the steps stopped.
    if (Clock)
        for (int guard = 0; guard < 10000 && Clock->Step(); ++guard) {
        }
    Arrive();
}

void TReviewBoard::Arrive() {
    Ticker.stop();
    Clock.reset();
    Eng.DropOpponentAction();
    Eng.SetSeats(0, TSeat::Person, false);
    // End must be empty before Show, whose Finish would otherwise call Arrive again without end.
    // Moving from an optional leaves it holding a value, hence the reset as well.
    const std::optional<TPosition> end = std::move(End);
    End.reset();
    if (end) Show(*end);
}

// Answers at once, so that an engine flow is not held up by a dialog.
int TReviewBoard::ShowMsg(const std::string&, TMsgType) { return mrOk; }

void TReviewBoard::InvalidateBoard() {
    Painter.Invalidate();
    update();
}

TWindowSize TReviewBoard::GetWindowSize() { return {width(), height(), float(width()), float(height()), 0}; }

void TReviewBoard::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    // The first resize starts the engine's form with the widget's size known; later ones only have
    // it laid out again.
    if (!LaidOut) {
        LaidOut = true;
        Eng.FormShow(1);
    } else {
        Eng.tResizeTimer();
    }
}

void TReviewBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(QPointF(0, 0), QPointF(width(), 0));
    g.setColorAt(0.15555556, QColor(0xE2, 0xEE, 0xFE));
    g.setColorAt(0.97283953, QColor(0xE6, 0xFE, 0xE6));
    p.fillRect(rect(), g);
    // Without a laid-out geometry there is nothing to place, and the background alone is painted.
    if (Eng.Geometry.SideSize == 0) return;
    const qreal dpr = devicePixelRatioF();
    Painter.Paint(p, SceneOf(Eng), dpr);
    PaintPellets(p);
    for (const int side : {1, 2}) {
        const TRectF& box = (side == sdBlue ? Eng.Controls.pbYPelletB : Eng.Controls.pbYPelletG).Bounds;
        if (box.Width <= 0 || box.Height <= 0) continue;
        p.save();
        // The box is painted from its own origin, so the painter is moved there and put back by
        // restore().
        p.translate(box.Left, box.Top);
        p.setRenderHint(QPainter::Antialiasing);
        Painter.PaintYPelletBox(p, Eng.Geometry, Eng.State.Players[side].NbYPellets, dpr);
        p.restore();
    }
    PaintCounters(p);
}

void TReviewBoard::PaintPellets(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Pellets count from 1: 1 to 4 lie in pbPelletB, 5 to 8 in pbPelletG. Their bounds are
    // relative to that box, hence the translation by its corner.
    for (int k = 1; k <= 8; ++k) {
        if (!Eng.State.ORPellets[k]) continue;
        const TRectF& box = k <= 4 ? Eng.Controls.pbPelletB : Eng.Controls.pbPelletG;
        const QRectF r = QtRect(Eng.Controls.ORPellets[k].Bounds).translated(box.Left, box.Top);
        const int image = Eng.Controls.ORPellets[k].Tag == ptOrange ? imgPelletO : imgPelletR;
        p.drawPixmap(r.topLeft(), TArtwork::Shared().Image(image, r.size(), devicePixelRatioF()));
    }
    p.restore();
}

void TReviewBoard::PaintCounters(QPainter& p) {
    // Width and height scale apart. At 1050 by 720 both factors are 1.5: the first counter starts
    // at x = 120, is 60 wide with the doubling that leaves room for longer text, and its font is
    // 36 pixels, following the height alone.
    const qreal sx = width() / DesignWidth, sy = height() / DesignHeight;
    QFont f = TextFont(true);
    f.setPixelSize(std::max(1, int(std::nearbyint(CounterDesignPx * sy))));
    p.setFont(f);
    for (const int side : {1, 2}) {
        const TCounter& c = Counters[side];
        const QRectF r(c.Design.left() * sx, c.Design.top() * sy, c.Design.width() * sx * 2, c.Design.height() * sy);
        p.setPen(c.Colour);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   FromUtf8(side == sdBlue ? Eng.Controls.lNbActionsB : Eng.Controls.lNbActionsG));
    }
}

// --- the window ---

TReviewForm::TReviewForm(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("ReviewForm"));
    setWindowTitle(QStringLiteral("Torvanel — Revoir la partie"));
    setFocusPolicy(Qt::StrongFocus);
    BoardView = new TReviewBoard(this);

    lTurns = new QListWidget(this);
    lTurns->setObjectName(QStringLiteral("lTurns"));
    // The list and the buttons take no focus, so the arrow, Home and End keys reach the form's
    // keyPressEvent.
    lTurns->setFocusPolicy(Qt::NoFocus);
    lTurns->setToolTip(QStringLiteral("Cliquez sur un tour pour aller à sa fin"));
    lTurns->setMinimumWidth(260);
    lTurns->setWordWrap(true);
    lTurns->setFont(TextFont());
    // Row 0 is the start and row r the end of turn r - 1, so row 3 asks for TurnEnd(2). Only
    // clicks are listened to: ShowPoint also changes the current row, and that must not navigate
    // again.
    connect(lTurns, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = lTurns->row(item);
        if (Shown) GoTo(row == 0 ? 0 : Shown->TurnEnd(row - 1));
    });

    lWhere = new QLabel(this);
    lWhere->setObjectName(QStringLiteral("lWhere"));
    lWhere->setFont(TextFont());

    struct TButton {
        // A reference to the form's own member, so the loop below fills btnStart and the others
        // through the table.
        QPushButton*& Button;
        const char* Name;
        QString Text;
        QString Tip;
        void (TReviewForm::*Slot)();
    };
    const TButton buttons[] = {
        {btnStart, "btnStart", QStringLiteral("|◀"), QStringLiteral("Au début de la partie (Début)"),
         &TReviewForm::ToStart},
        {btnTurnBack, "btnTurnBack", QStringLiteral("◀◀"), QStringLiteral("Tour précédent (Ctrl+←)"),
         &TReviewForm::TurnBack},
        {btnBack, "btnBack", QStringLiteral("◀"), QStringLiteral("Action précédente (←)"), &TReviewForm::StepBack},
        {btnForward, "btnForward", QStringLiteral("▶"), QStringLiteral("Action suivante (→)"),
         &TReviewForm::StepForward},
        {btnTurnForward, "btnTurnForward", QStringLiteral("▶▶"), QStringLiteral("Tour suivant (Ctrl+→)"),
         &TReviewForm::TurnForward},
        {btnEnd, "btnEnd", QStringLiteral("▶|"), QStringLiteral("À la fin de la partie (Fin)"), &TReviewForm::ToEnd},
        {btnPlayFrom, "btnPlayFrom", QStringLiteral("&Jouer à partir d'ici"),
         QStringLiteral("Continuer cette partie dans la fenêtre du jeu, à partir de la position montrée"),
         &TReviewForm::PlayFromHere},
        {btnSave, "btnSave", QStringLiteral("&Enregistrer…"),
         QStringLiteral("Enregistrer cette partie dans un fichier, pour la revoir ou la partager"), &TReviewForm::Save},
        {btnClose, "btnClose", QStringLiteral("&Fermer"), QStringLiteral("Fermer la revue (Échap)"),
         &TReviewForm::reject},
    };
    auto* steps = new QHBoxLayout;
    for (const TButton& b : buttons) {
        b.Button = new QPushButton(b.Text, this);
        b.Button->setObjectName(QString::fromLatin1(b.Name));
        b.Button->setToolTip(b.Tip);
        b.Button->setFocusPolicy(Qt::NoFocus);
        // Enter is no key of the review.
        b.Button->setAutoDefault(false);
        // The slot is copied into the lambda, as the table is gone once the constructor returns.
        connect(b.Button, &QPushButton::clicked, this, [this, slot = b.Slot] { (this->*slot)(); });
        // Pushes this button and those after it to the right, away from the navigation buttons.
        if (b.Button == btnPlayFrom) steps->addStretch();
        steps->addWidget(b.Button);
    }

    auto* side = new QVBoxLayout;
    side->addWidget(lTurns, 1);
    side->addWidget(lWhere);
    auto* top = new QHBoxLayout;
    top->addWidget(BoardView, 1);
    top->addLayout(side);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(steps);
    resize(1000, 560);
    if (parent) parent->installEventFilter(this);
}

bool TReviewForm::eventFilter(QObject* watched, QEvent* ev) {
    // Closes with the main window.
    if (watched == parent() && ev->type() == QEvent::Close) close();
    return QDialog::eventFilter(watched, ev);
}

void TReviewForm::Open(TReview review) {
    Shown = std::move(review);
    lTurns->clear();
    lTurns->addItem(QStringLiteral("Début de la partie"));
    const std::vector<std::string> texts = Shown->TurnTexts();
    // The text is inserted last, so a percent sign followed by a digit in it is not taken for a
    // place to fill.
    for (size_t t = 0; t < texts.size(); ++t)
        lTurns->addItem(QStringLiteral("%1. %2").arg(t + 1).arg(FromUtf8(texts[t])));
    // Showing the window gives the board its first resize, and so starts the engine, before
    // ShowPoint loads a position into it.
    show();
    raise();
    activateWindow();
    setFocus();
    ShowPoint(At, 0);
}

// At is unsigned: 0 - 1 would wrap to a huge index, which GoTo would clamp to the last point.
void TReviewForm::StepBack() { GoTo(At > 0 ? At - 1 : 0); }
// May ask for one past the end: with Last() at 40, 41 is clamped back to 40 and nothing happens.
void TReviewForm::StepForward() { GoTo(At + 1); }
void TReviewForm::TurnBack() { GoTo(Shown ? Shown->PrevTurnEnd(At) : 0); }
void TReviewForm::TurnForward() { GoTo(Shown ? Shown->NextTurnEnd(At) : 0); }
void TReviewForm::ToStart() { GoTo(0); }
void TReviewForm::ToEnd() { GoTo(Shown ? Shown->Last() : 0); }

void TReviewForm::GoTo(size_t point) {
    if (!Shown) return;
    const size_t to = std::min(point, Shown->Last());
    // Asking for the point already shown does nothing, so an action being played towards it is not
    // cut short.
    if (to != At) ShowPoint(At, to);
}

// The one place a step is shown. One action either way is played as the
// game shows it, forward or as "Annuler" takes it back; a longer step shows
// the point at once.
void TReviewForm::ShowPoint(size_t from, size_t to) {
    // Set before the action is played, so a key pressed meanwhile steps on from the destination.
    At = to;
    // An action is stored with the point it leads to, so going from 6 to 7 and back from 7 to 6
    // both read point 7.
    const size_t later = std::max(from, to);
    const TReviewPoint& step = Shown->Points()[later];
    // Neighbouring points are not enough: a negative Entry or Turn means there is no recorded
    // action to play.
    const bool oneAction = (from + 1 == to || to + 1 == from) && step.Entry >= 0 && step.Turn >= 0;
    if (oneAction && Animated) {
        const TRecordTurn& turn = Shown->Record().Turns[size_t(step.Turn)];
        // The result can be ignored, since on failure Animate has already gone to the destination.
        BoardView->Animate(ShownPosition(*Shown, later - 1), turn.Entries[size_t(step.Entry)].Action, turn.Side,
                           ShownPosition(*Shown, later), to < from);
    } else {
        BoardView->Show(ShownPosition(*Shown, to));
    }
    const TReviewPoint& pt = Shown->Points()[to];
    // A point before any turn has Turn -1 and selects row 0.
    lTurns->setCurrentRow(pt.Turn + 1);
    lTurns->scrollToItem(lTurns->currentItem());
    // Read from the review and not from ShownPosition, which replaces gmNoGame with the winner's
    // side.
    const bool won = pt.Position.State.GameMode == gmNoGame;
    QString where =
        to == 0 ? QStringLiteral("Début de la partie") : QStringLiteral("Action %1 sur %2").arg(to).arg(Shown->Last());
    if (won)
        where += Shown->Record().Turns[size_t(pt.Turn)].Side == sdBlue ? QStringLiteral(" : bleu gagne")
                                                                       : QStringLiteral(" : vert gagne");
    lWhere->setText(where);
    for (QPushButton* b : {btnStart, btnTurnBack, btnBack}) b->setEnabled(to > 0);
    for (QPushButton* b : {btnForward, btnTurnForward, btnEnd}) b->setEnabled(to < Shown->Last());
    // A won game goes on nowhere.
    btnPlayFrom->setEnabled(!won);
}

void TReviewForm::PlayFromHere() {
    if (!Shown || !OnPlayFrom) return;
    // The recorded position of the destination point, even while the board is still moving towards
    // it.
    const TPosition p = Shown->Points()[At].Position;
    if (p.State.GameMode == gmNoGame) return;
    // The review stays open when the position is not taken up.
    if (OnPlayFrom(p)) close();
}

void TReviewForm::Save() {
    // Hands over the whole record, whichever point is shown.
    if (Shown && OnSave) OnSave(Shown->Record());
}

void TReviewForm::keyPressEvent(QKeyEvent* ev) {
    // Arrows can carry the keypad modifier, which would spoil the exact comparison below. Other
    // modifiers still count: Ctrl+Home matches no entry and goes on to QDialog, which also handles
    // Escape.
    const Qt::KeyboardModifiers mods = ev->modifiers() & ~Qt::KeypadModifier;
    struct TKey {
        int Key;
        Qt::KeyboardModifiers Mods;
        void (TReviewForm::*Slot)();
    };
    static const TKey keys[] = {
        {Qt::Key_Left, Qt::NoModifier, &TReviewForm::StepBack},
        {Qt::Key_Right, Qt::NoModifier, &TReviewForm::StepForward},
        {Qt::Key_Left, Qt::ControlModifier, &TReviewForm::TurnBack},
        {Qt::Key_Right, Qt::ControlModifier, &TReviewForm::TurnForward},
        {Qt::Key_Home, Qt::NoModifier, &TReviewForm::ToStart},
        {Qt::Key_End, Qt::NoModifier, &TReviewForm::ToEnd},
    };
    for (const TKey& k : keys)
        if (ev->key() == k.Key && mods == k.Mods) {
            (this->*k.Slot)();
            return;
        }
    QDialog::keyPressEvent(ev);
}

}  // namespace torvanel
