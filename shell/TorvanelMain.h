// The main window: the board, the counters, the buttons and the title strip.
// It turns Qt events into engine calls and mirrors the engine onto its widgets.
#pragma once

#include <QCheckBox>
#include <QMenu>
#include <QLabel>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "play/Clock.h"
#include "play/Engine.h"
#include "play/Invariants.h"
#include "shell/ScaledLayout.h"
#include "shell/Sounds.h"
#include "shell/Widgets.h"
#include "view/BoardPainter.h"

namespace torvanel {

class TMessageForm;
class TAboutForm;
class TKeeper;
class TRulesForm;
class TBoardNumberLabel;
class TBoardNumberDialog;
class TComputerPlayer;
class TReviewForm;
class IOnlinePlay;
class THistoryKeeper;
class THistoryForm;
struct TOpponentChoice;

class TTorvanelMain : public QWidget, public IEngineHost {
public:
    explicit TTorvanelMain(QWidget* parent = nullptr);
    ~TTorvanelMain() override;

    // IEngineHost
    int ShowMsg(const std::string& msg, TMsgType type) override;
    TPointF PointerPosition() override;
    void Invalidate(const TRectF& r) override;
    void InvalidateBoard() override;
    TWindowSize GetWindowSize() override;
    void SetWindowSize(int32_t outerWidth, int32_t outerHeight) override;
    void TurnHandedOver() override;
    void GameEnded() override;
    void ActionDone(const TTurnAction& a) override;
    void ActionTakenBack(const TTurnAction& a) override;
    void GameFinished(const TGameRecord& r, TGameEnd end, int32_t side) override;

    // Keeps the settings and the game in progress across runs: in the given
    // files, or by default in the user's own folders. Called before the
    // first show; without it the window keeps nothing (tests).
    void KeepAcrossRuns(const QString& settingsFile = {}, const QString& gameFile = {});

    // Runs an engine call, then shows its outcome.
    template <class F>
    void Run(F&& f) {
        // A dialog's own event loop runs timers inside another call; the
        // engine is checked once the outermost call is over.
        ++RunDepth;
        f();
        --RunDepth;
        Sync();
        if (RunDepth == 0) {
            CheckEngine();
            AfterEvent();
        }
    }
    // An engine call or a modal dialog is under way.
    bool InEvent() const;
    // Mirrors the engine's control state, timers and animations.
    void Sync();
    // Debug and test builds check the engine's invariants after every event
    // and report a broken one on the error output.
    void CheckEngine();
    // Invariant violations reported so far.
    int Violations = 0;

    TTorvanelEngine& Engine() { return Eng; }
    TBoardPainter& Painter() { return BoardPainter; }
    // The dialogs are made when first needed: most runs never show them.
    TMessageForm& MessageForm();
    TComputerPlayer& Computer() { return *ComputerPlayer; }
    // The game against a friend over the network: nothing until the player
    // first opens "En ligne…", which loads it. Tests give their own.
    IOnlinePlay* Online() { return OnlinePlayer.get(); }
    void UseOnline(std::unique_ptr<IOnlinePlay> online);
    // Loads online play if it is not yet; nothing, after saying why, when
    // its module cannot be loaded.
    IOnlinePlay* LoadOnline();
    // The online game or the connection changed: the label and the
    // opponent's button follow.
    void OnlineChanged();
    // The opponent chosen: a person, or the computer with its level, side
    // and whether it begins; kept in the settings.
    void SetOpponent(const TOpponentChoice& c);
    // The computer's thinking began or ended.
    void ThinkingChanged();
    // Shows the action the computer advises the person.
    void ShowHint(const TTurnAction& a);
    // The sounds' player: the module's by default, made at the first cue
    // heard. Tests give their own.
    void UseSoundPlayer(TSoundOutput::TMaker make);
    const TSoundOutput& SoundOutput() const { return Sounds; }
    TAboutForm& AboutForm();
    // The rules window, made when first asked for.
    TRulesForm& RulesForm();
    // The games finished on this screen (shell/HistoryForm.cpp), and
    // "Historique…", which shows them.
    THistoryKeeper& History();
    THistoryForm& HistoryForm();
    void ShowHistory();
    // Keeps a finished game, once per board: the engine's game on the board
    // numbered board (GameNumber), or the online game that board showed.
    void KeepFinished(THistoryEntry e, uint64_t board);

    // "Revoir": the game shown again in the review window, which leaves the
    // game in progress untouched; a record that does not replay is refused
    // in one line.
    void OpenReview(const TGameRecord& r);
    // "Ouvrir une partie…" and "torvanel FILE": the record file opened for
    // review; a bad file is refused in one line, and nothing else changes.
    bool OpenRecordFile(const QString& path);
    // "Enregistrer la partie…": the record of the game in progress, or of
    // the last finished game while the new board is untouched, written to
    // the file.
    bool SaveRecordFile(const QString& path);
    // The same for any record (the review's "Enregistrer…").
    bool SaveRecordFile(const QString& path, const TGameRecord& r);
    // "Jouer à partir d'ici": a new game from the position, after "Abandonner
    // la partie ?" when a game is under way; true when it began.
    bool PlayFrom(const TPosition& p);
    // The review window while one was opened.
    TReviewForm* ReviewWindow() { return Review.get(); }
    // The last game won or given up for a new board, kept for "Revoir".
    const std::optional<TGameRecord>& LastGame() const { return FinishedGame; }
    // "Plateau numéro…": asks for a number, then plays its board as "Jouer"
    // does.
    void AskBoardNumber();
    TBoardNumberDialog& BoardNumberDialog();
    void PlayBoardNumber(TBoardNumber number);
    // The command line's board, played once the window shows.
    void StartWithBoard(TBoardNumber number);

    // Initial bounds on a screen of the given bounds and free area (without
    // the desktop's panels).
    static QRect InitialBounds(const QRect& screen, const QRect& available);
    // The window's smallest text is legible at that outer height.
    static bool LegibleAtHeight(int height);

    // Controls, named as the game names them.
    TBoardWidget* pbBoard;
    TBoardView* BoardView;
    QLabel* lNbActionsB;
    QLabel* lNbActionsG;
    TTitleBar* rTitleBar;
    TTitleButton* btnAbout;
    TTitleButton* btnMinimize;
    TTitleButton* btnMaximize;
    TTitleButton* btnClose;
    QLabel* lShadow;
    QLabel* lCaption;
    QPushButton* btnPlay;
    QPushButton* btnUndo;
    QCheckBox* cbAnimation;
    QCheckBox* cbSounds = nullptr;
    QPushButton* btnOpponent = nullptr;
    // The "Partie" menu's button.
    QPushButton* btnGame = nullptr;
    QPushButton* btnHint = nullptr;
    QLabel* lThinking = nullptr;
    // The friend of an online game and their state.
    QLabel* lOnline = nullptr;
    // What to do while it is news, or a key's answer.
    QLabel* lPrompt = nullptr;
    // The number of the board on show.
    TBoardNumberLabel* lBoardNumber = nullptr;
    TYPelletBoxWidget* pbYPelletB;
    TYPelletBoxWidget* pbYPelletG;
    QWidget* pbPelletB;
    QWidget* pbPelletG;
    TPelletWidget* ORPellets[9] = {};

    // The window's timer of each row of EngineTimers, and each by its name.
    std::array<QTimer, EngineTimers.size()> Timers;
    QTimer& tResize = Timers[TimerRow(&TEngineTimers::tResize)];
    QTimer& tMove = Timers[TimerRow(&TEngineTimers::tMove)];
    QTimer& tRotate = Timers[TimerRow(&TEngineTimers::tRotate)];
    QTimer& tRepeat = Timers[TimerRow(&TEngineTimers::tRepeat)];
    QTimer& tAnswer = Timers[TimerRow(&TEngineTimers::tAnswer)];
    QTimer& tHintStep = Timers[TimerRow(&TEngineTimers::tHintStep)];
    QTimer& tComputerWait = Timers[TimerRow(&TEngineTimers::tComputerWait)];
    QTimer& tOpponentStep = Timers[TimerRow(&TEngineTimers::tOpponentStep)];
    // Milliseconds between the parts of an action of the computer or the
    // friend (the selection, a pellet's single turns).
    void SetOpponentPace(int ms);
    QVariantAnimation aRotate;

    void btnMaximizeClick();
    void btnAboutClick();
    // Alt+F4, for a window manager that does not take it.
    void CloseWindow();
    // F1, and the link of the about box: the rules window.
    void ShowRules();
    // The window edges under a point of the window, where a press resizes
    // the frameless window; none while maximised.
    Qt::Edges ResizeEdgesAt(QPoint p) const;
    // Pointer events on the board area: edges resize, the rest is the game's.
    bool BoardPress(QPoint p);
    void BoardHover(QPoint p);
    bool faFadingRunning() const { return faFading.state() == QAbstractAnimation::Running; }

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void BuildControls();
    void BuildOpponentControls();
    void BuildOpponentMenu();
    void BuildGameControls();
    void FillGameMenu(QMenu& menu);
    void OpenRecordChosen();
    // The file chosen in a dialog over the window (this one by default),
    // then written with the record.
    void SaveRecordChosen(const TGameRecord& r, QWidget* over = nullptr);
    // The game on the board, or the last one when the new board is untouched.
    TGameRecord RecordToSave() const;
    void BuildBoardNumberControls();
    void AddBoardNumberEntries(QMenu& menu);
    void SyncBoardNumber();
    void PlayStartBoard();
    void BuildPromptLine();
    void SyncPromptLine();
    void BuildShortcuts();
    void BuildSoundControls();
    void SyncSounds();
    void KeepSounds();
    void AfterEvent();
    void ConnectEvents();
    void SyncTimer(const TTimerState& s, QTimer& t, unsigned& seen);
    void SyncAnimations();
    void SyncFloating();
    void StartFading(int pellet);
    void StopFading();
    void TitleDrag();

    TTorvanelEngine Eng;
    TInvariantChecker Checker;
    // Nesting of Run: a dialog's event loop runs events inside another.
    int RunDepth = 0;
    TBoardPainter BoardPainter;
    TScaledLayout slResize;
    std::unique_ptr<TMessageForm> Message;
    std::unique_ptr<TAboutForm> About;
    std::unique_ptr<TRulesForm> Rules;
    std::unique_ptr<TReviewForm> Review;
    std::optional<TGameRecord> FinishedGame;
    TBoardNumberDialog* BoardDialog = nullptr;
    TBoardNumber StartBoard = NoBoardNumber;
    // Declared after the engine: it stops its thinking before the engine goes.
    std::unique_ptr<TComputerPlayer> ComputerPlayer;
    std::unique_ptr<IOnlinePlay> OnlinePlayer;
    TSoundOutput Sounds;
    QSequentialAnimationGroup faFading;
    QVariantAnimation* FadeIn = nullptr;
    QVariantAnimation* FadeOut = nullptr;
    int FadingPellet = 0;
    std::array<unsigned, EngineTimers.size()> SeenTimers{};
    unsigned SeenARotate = 0, SeenFading = 0;
    bool Shown = false;
    Qt::Edges HoverEdges;
    float CachedSide = -1;
    // One row of the backdrop's gradient, at the window's width.
    QPixmap BackdropRow;
    int ShownYPellets[3] = {-1, -1, -1};  // [1..2], as last painted
    // Last mirrored state of the pictures that float over the board.
    TPictureRect LastIndicator, LastPawnMove;

    friend class TKeeper;
    std::unique_ptr<TKeeper> Keeper;
    // Once the window shows: reads the history, one line when it was damaged.
    void ReportHistory();
    std::unique_ptr<THistoryKeeper> Histories;
    std::unique_ptr<THistoryForm> HistoryDialog;
    // The board whose game was kept last.
    std::optional<uint64_t> FinishedBoard;
    // Messages are answered OK unseen while the window closes.
    bool Quiet = false;
    TPictureRect LastKeyMark;  // the keyboard focus's mark
    THintMark LastHintMark;
    // The red pellets' marks as last shown, and where.
    bool ShownPelletMarks[9] = {};
    QRect LastMarkArea[9];
};

}  // namespace torvanel
