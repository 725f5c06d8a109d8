// "Revoir": a game shown again, point by point, in a window of its own. The
// board is painted as the main window paints it, from an engine of the
// window's own loaded with each point's position, so the game in progress
// is never touched.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "play/Clock.h"
#include "play/Engine.h"
#include "play/Review.h"
#include "view/BoardPainter.h"

namespace torvanel {

// The board of the review: an engine that only ever loads positions, and
// its picture with the counters, the orange and red pellets and the yellow
// boxes where the main window has them. Takes no input.
class TReviewBoard : public QWidget, public IEngineHost {
public:
    explicit TReviewBoard(QWidget* parent);

    // Shows the position; false when the engine refuses it.
    bool Show(const TPosition& p);
    // Plays the action between two positions as the game shows it, forward
    // from `before`, or backward from `after` as "Annuler" takes it back,
    // with the engine's own flows on one clock; the board then stands in
    // the position reached exactly. False, and that position shown at once,
    // when the action cannot be played there.
    bool Animate(const TPosition& before, const TTurnAction& a, int32_t side, const TPosition& after, bool backward);
    // An animation under way ends at once, in the position it was going to.
    void Finish();
    bool Animating() const { return End.has_value(); }
    // Milliseconds between the parts of an action (a pellet's single turns).
    int PaceMs = 150;
    const TTorvanelEngine& Engine() const { return Eng; }

    // IEngineHost: nothing is asked of a person here.
    int ShowMsg(const std::string& msg, TMsgType type) override;
    TPointF PointerPosition() override { return {-1, -1}; }
    void Invalidate(const TRectF&) override { update(); }
    void InvalidateBoard() override;
    TWindowSize GetWindowSize() override;
    void SetWindowSize(int32_t, int32_t) override {}

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    void PaintCounters(QPainter& p);
    void PaintPellets(QPainter& p);
    void Tick();
    // The animation has come to rest: the position it went to is shown.
    void Arrive();

    TTorvanelEngine Eng;
    std::optional<TEngineClock> Clock;
    QTimer Ticker;
    QElapsedTimer Since;
    std::optional<TPosition> End;
    TBoardPainter Painter;
    bool LaidOut = false;
};

class TReviewForm : public QDialog {
public:
    explicit TReviewForm(QWidget* parent);

    // Shows the review from its start; the window comes forward.
    void Open(TReview review);

    // One action, one turn, the start, the end, a point.
    void StepBack();
    void StepForward();
    void TurnBack();
    void TurnForward();
    void ToStart();
    void ToEnd();
    void GoTo(size_t point);

    const TReview& Review() const { return *Shown; }
    size_t Point() const { return At; }
    const TReviewBoard& Board() const { return *BoardView; }
    // The step under way ends at once (a test's, or a key's before the next).
    void FinishStep() { BoardView->Finish(); }
    // Steps of one action are played as the game shows them.
    bool Animated = true;

    // "Jouer à partir d'ici": the main window goes on from the position of
    // the point shown; true when it did.
    std::function<bool(const TPosition&)> OnPlayFrom;
    // "Enregistrer…": the reviewed game written to a file the player chooses.
    std::function<void(const TGameRecord&)> OnSave;

    QListWidget* lTurns;
    QLabel* lWhere;
    QPushButton* btnStart;
    QPushButton* btnTurnBack;
    QPushButton* btnBack;
    QPushButton* btnForward;
    QPushButton* btnTurnForward;
    QPushButton* btnEnd;
    QPushButton* btnPlayFrom;
    QPushButton* btnSave;
    QPushButton* btnClose;

protected:
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* watched, QEvent* ev) override;

private:
    // Every step goes through here: the board goes from the point shown to
    // the other, and the list, the label and the buttons follow.
    void ShowPoint(size_t from, size_t to);
    void PlayFromHere();
    void Save();

    TReviewBoard* BoardView;
    std::optional<TReview> Shown;
    size_t At = 0;
};

// The position a point shows on the board: a won game's last point shows
// the winning move made, the winner's turn as it stood.
TPosition ShownPosition(const TReview& review, size_t point);

}  // namespace torvanel
