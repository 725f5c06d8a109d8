// The main window's side of the computer opponent: the control that
// chooses it, the hint, the word shown while it thinks, and its settings.
#include <QActionGroup>
#include <QApplication>
#include <QMenu>

#include "shell/ComputerPlayer.h"
#include "shell/Fonts.h"
#include "shell/MessageForm.h"
#include "shell/Settings.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

namespace {

const char* const OpponentTexts[] = {"Humain", "Ordinateur facile", "Ordinateur moyen", "Ordinateur fort"};
// The triangle tells the button opens a menu.
const char* const ButtonTexts[] = {"A&dversaire\u00A0: humain ▾", "A&dversaire\u00A0: facile ▾",
                                   "A&dversaire\u00A0: moyen ▾", "A&dversaire\u00A0: fort ▾"};

TOpponentChoice LoadChoice() {
    const TSettings s;
    TOpponentChoice c;
    c.Opponent = OpponentFromKey(s.Opponent());
    c.ComputerSide = s.ComputerSide();
    c.ComputerBegins = s.ComputerBegins();
    return c;
}

void SaveChoice(const TOpponentChoice& c) {
    TSettings s;
    s.SetOpponent(OpponentKey(c.Opponent));
    s.SetComputerSide(c.ComputerSide);
    s.SetComputerBegins(c.ComputerBegins);
}

}  // namespace

void TTorvanelMain::BuildOpponentControls() {
    btnOpponent = new QPushButton(this);
    btnOpponent->setObjectName(QStringLiteral("btnOpponent"));
    btnOpponent->setFocusPolicy(Qt::NoFocus);
    btnOpponent->setToolTip(QStringLiteral("Jouer contre une autre personne ou contre l'ordinateur"));
    slResize.Add(btnOpponent, QRectF(548, 34, 132, 26), 11, TextFont());

    btnHint = new QPushButton(QStringLiteral("&Conseil"), this);
    btnHint->setObjectName(QStringLiteral("btnHint"));
    btnHint->setFocusPolicy(Qt::NoFocus);
    btnHint->setToolTip(QStringLiteral("Montre l'action que l'ordinateur jouerait à votre place (H)"));
    slResize.Add(btnHint, QRectF(20, 68, 72, 24), 11, TextFont());
    connect(btnHint, &QPushButton::clicked, this, [this] { ComputerPlayer->AskHint(); });

    lThinking = new QLabel(QStringLiteral("L'ordinateur réfléchit…"), this);
    lThinking->setObjectName(QStringLiteral("lThinking"));
    lThinking->setStyleSheet(QStringLiteral("color: #2D407C; background: transparent;"));
    lThinking->setAttribute(Qt::WA_TransparentForMouseEvents);
    slResize.Add(lThinking, QRectF(20, 98, 150, 18), 11, TextFont());
    lThinking->hide();

    auto* menu = new QMenu(btnOpponent);
    auto* levels = new QActionGroup(menu);
    QAction* levelActions[4] = {};
    for (int i = 0; i < 4; ++i) {
        levelActions[i] = menu->addAction(QString::fromUtf8(OpponentTexts[i]));
        levelActions[i]->setCheckable(true);
        levels->addAction(levelActions[i]);
        connect(levelActions[i], &QAction::triggered, this, [this, i] {
            TOpponentChoice c = ComputerPlayer->Choice();
            c.Opponent = TOpponent(i);
            SetOpponent(c);
        });
    }
    menu->addSeparator();
    auto* sides = new QActionGroup(menu);
    QAction* sideActions[3] = {};
    for (int side = 1; side <= 2; ++side) {
        sideActions[side] = menu->addAction(side == 1 ? QStringLiteral("L'ordinateur joue bleu")
                                                      : QStringLiteral("L'ordinateur joue vert"));
        sideActions[side]->setCheckable(true);
        sides->addAction(sideActions[side]);
        connect(sideActions[side], &QAction::triggered, this, [this, side] {
            TOpponentChoice c = ComputerPlayer->Choice();
            c.ComputerSide = side;
            SetOpponent(c);
        });
    }
    menu->addSeparator();
    QAction* begins = menu->addAction(QStringLiteral("L'ordinateur commence"));
    begins->setCheckable(true);
    connect(begins, &QAction::toggled, this, [this](bool on) {
        TOpponentChoice c = ComputerPlayer->Choice();
        c.ComputerBegins = on;
        SetOpponent(c);
    });
    // The menu shows the choice in force each time it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, levelActions, sideActions, begins] {
        const TOpponentChoice& c = ComputerPlayer->Choice();
        levelActions[size_t(c.Opponent)]->setChecked(true);
        sideActions[c.ComputerSide]->setChecked(true);
        const QSignalBlocker block(begins);
        begins->setChecked(c.ComputerBegins);
    });
    btnOpponent->setMenu(menu);

    ComputerPlayer->SetChoice(LoadChoice());
    SetOpponent(ComputerPlayer->Choice());
}

void TTorvanelMain::SetOpponent(const TOpponentChoice& c) {
    ComputerPlayer->SetChoice(c);
    SaveChoice(c);
    btnOpponent->setText(QString::fromUtf8(ButtonTexts[size_t(c.Opponent)]));
    btnHint->setVisible(c.Opponent != TOpponent::Humain);
    Run([] {});
}

bool TTorvanelMain::InEvent() const { return RunDepth > 0 || QApplication::activeModalWidget() != nullptr; }

void TTorvanelMain::AfterEvent() {
    // The computer looks at the game once the event is over, never inside
    // it: a new board stops its thinking at once.
    if (!ComputerPlayer) return;
    ComputerPlayer->Poll();
    if (btnHint) btnHint->setEnabled(ComputerPlayer->HintAvailable());
}

void TTorvanelMain::ThinkingChanged() {
    if (lThinking) lThinking->setVisible(ComputerPlayer->Thinking() && Eng.ComputerToAct());
}

void TTorvanelMain::ShowHint(const TTurnAction& a) {
    TKeyTarget target;
    if (a.Kind != TTurnActionKind::Yellow && a.Pawn != Eng.State.CurPawn) {
        target = {ActionSelectPawn, {}, a.Pawn};
    } else {
        switch (a.Kind) {
        case TTurnActionKind::Move:
            target = {ActionMove, a.Cell, 0};
            break;
        case TTurnActionKind::TurnLeft:
            target = {ActionTurnLeft, a.Cell, 0};
            break;
        case TTurnActionKind::TurnRight:
            target = {ActionTurnRight, a.Cell, 0};
            break;
        case TTurnActionKind::Orange:
            target = {a.Steps > 0 ? ActionTurnRight : ActionTurnLeft, a.Cell, 0};
            break;
        default:
            break;
        }
    }
    bool shown = false;
    if (target.Action != ActionNone) Run([&] { shown = Eng.ShowHint(target); });
    if (shown && a.Kind != TTurnActionKind::Orange) return;
    // What the board cannot point at is said in words.
    const char* text = a.Kind == TTurnActionKind::Orange   ? "Conseil : une pastille orange sur la case indiquée"
                       : a.Kind == TTurnActionKind::Red    ? "Conseil : une pastille rouge sur la case de votre pion"
                       : a.Kind == TTurnActionKind::Yellow ? "Conseil : dépensez une pastille jaune"
                                                           : nullptr;
    if (text) Run([&] { ShowMsg(text, mtInformation); });
}

}  // namespace torvanel
