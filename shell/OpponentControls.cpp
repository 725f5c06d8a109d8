// The main window's side of the computer opponent: the control that
// chooses it, the hint, the word shown while it thinks, and its settings.
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <array>

#include "shell/ComputerPlayer.h"
#include "shell/Fonts.h"
#include "shell/OnlinePlay.h"
#include "shell/Settings.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

namespace {

// The French name of a level, or "humain".
QString OpponentName(TOpponent o) {
    // Humain is answered before LevelOf is called, so the level table is read only for the
    // computer's opponents.
    if (o == TOpponent::Humain) return QStringLiteral("humain");
    // A string_view need not end in a zero byte, so its length goes to fromUtf8 with the pointer.
    const std::string_view name = LevelRow(LevelOf(o)).FrenchName;
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The menu's line: "Humain", "Ordinateur facile" ...
QString OpponentText(TOpponent o) {
    return o == TOpponent::Humain ? QStringLiteral("Humain") : QStringLiteral("Ordinateur ") + OpponentName(o);
}

// The button's text; the triangle tells it opens a menu.
QString ButtonText(TOpponent o) {
    // The ampersand makes D the button's Alt shortcut, and the no-break space keeps the colon on
    // the line of its word.
    return QStringLiteral("A&dversaire\u00A0: ") + OpponentName(o) + QStringLiteral(" ▾");
}

// The opponent is stored as a key and goes through OpponentFromKey here, OpponentKey in
// SaveChoice; the two functions must cover the same three fields, or a choice is lost between
// runs.
TOpponentChoice LoadChoice() {
    const TSettings s;
    TOpponentChoice c;
    c.Opponent = OpponentFromKey(s.Opponent());
    c.ComputerSide = s.ComputerSide();
    c.ComputerBegins = s.ComputerBegins();
    return c;
}

// Written only when it changed: the choice read at start-up is mirrored
// through the same path, and a settings file written at every start cost
// the first frame a millisecond or more.
void SaveChoice(const TOpponentChoice& c) {
    if (c == LoadChoice()) return;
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

    lOnline = new QLabel(this);
    lOnline->setObjectName(QStringLiteral("lOnline"));
    lOnline->setTextFormat(Qt::PlainText);
    lOnline->setStyleSheet(QStringLiteral("color: #2D407C; background: transparent;"));
    lOnline->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Below the left pellets, clear of the board's rim at every size: the
    // state of the game, and the last notice, in a few lines.
    lOnline->setWordWrap(true);
    lOnline->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    slResize.Add(lOnline, QRectF(20, 418, 186, 60), 10, TextFont());
    lOnline->hide();

    // The menu is made on the button's first press: many games never open it.
    connect(btnOpponent, &QPushButton::pressed, this, &TTorvanelMain::BuildOpponentMenu, Qt::SingleShotConnection);

    ComputerPlayer->SetChoice(LoadChoice());
    SetOpponent(ComputerPlayer->Choice());
}

void TTorvanelMain::BuildOpponentMenu() {
    auto* menu = new QMenu(btnOpponent);
    auto* levels = new QActionGroup(menu);
    std::array<QAction*, OpponentCount> levelActions{};
    for (size_t i = 0; i < OpponentCount; ++i) {
        levelActions[i] = menu->addAction(OpponentText(TOpponent(i)));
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
    menu->addSeparator();
    QAction* online = menu->addAction(QStringLiteral("En &ligne…"));
    online->setObjectName(QStringLiteral("OnlineAction"));
    connect(online, &QAction::triggered, this, [this] {
        if (IOnlinePlay* o = LoadOnline()) o->ShowDialog();
    });
    begins->setCheckable(true);
    connect(begins, &QAction::toggled, this, [this](bool on) {
        TOpponentChoice c = ComputerPlayer->Choice();
        c.ComputerBegins = on;
        SetOpponent(c);
    });
    // The menu shows the choice in force each time it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, levelActions, sideActions, begins] {
        // The menu's text is the button's, at the window's scale.
        menu->setFont(btnOpponent->font());
        // An online game keeps its opponent until it is over.
        const bool free = !OnlinePlayer || !OnlinePlayer->InGame();
        for (QAction* a : levelActions) a->setEnabled(free);
        for (int side = 1; side <= 2; ++side) sideActions[side]->setEnabled(free);
        begins->setEnabled(free);
        const TOpponentChoice& c = ComputerPlayer->Choice();
        levelActions[size_t(c.Opponent)]->setChecked(true);
        sideActions[c.ComputerSide]->setChecked(true);
        const QSignalBlocker block(begins);
        begins->setChecked(c.ComputerBegins);
    });
    btnOpponent->setMenu(menu);
    // The press that made it opens it, as the button does from now on.
    btnOpponent->showMenu();
}

// Every change of opponent made in the menu comes through here, so the player, the settings and
// the display stay in step.
void TTorvanelMain::SetOpponent(const TOpponentChoice& c) {
    ComputerPlayer->SetChoice(c);
    SaveChoice(c);
    OnlineChanged();
    // The body is empty: the call is made for what Run does around it.
    Run([] {});
}

void TTorvanelMain::OnlineChanged() {
    if (!btnOpponent) return;
    const bool online = OnlinePlayer && OnlinePlayer->InGame();
    const TOpponent o = ComputerPlayer->Choice().Opponent;
    btnOpponent->setText(online ? QStringLiteral("A&dversaire\u00A0: en ligne ▾") : ButtonText(o));
    btnHint->setVisible(!online && o != TOpponent::Humain);
    QString line;
    if (online)
        line = OnlinePlayer->StatusLine();
    else if (OnlinePlayer)
        line = OnlinePlayer->LastLine();
    lOnline->setText(line);
    lOnline->setVisible(!line.isEmpty());
    ThinkingChanged();
}

// An open modal box counts as an event too, even when no Run is under way.
bool TTorvanelMain::InEvent() const { return RunDepth > 0 || QApplication::activeModalWidget() != nullptr; }

void TTorvanelMain::AfterEvent() {
    // The computer looks at the game once the event is over, never inside
    // it: a new board stops its thinking at once.
    if (!ComputerPlayer) return;
    ComputerPlayer->Poll();
    if (OnlinePlayer) {
        OnlinePlayer->Poll();
        // Refreshed after the poll, which may have changed the game's state or its notice.
        OnlineChanged();
    }
    ThinkingChanged();
}

void TTorvanelMain::ThinkingChanged() {
    // The controls are tested because an event can end before they are built; ComputerPlayer is
    // not, so it must outlive them.
    if (lThinking) lThinking->setVisible(ComputerPlayer->ShowsThinking());
    if (btnHint) btnHint->setEnabled(ComputerPlayer->HintAvailable());
}

// The advice is shown on the board only, never in a box that stops the game.
void TTorvanelMain::ShowHint(const TTurnAction& a) {
    Run([&] { Eng.ShowHint(a, OtherSide(Eng.OpponentSide())); });
}

}  // namespace torvanel
