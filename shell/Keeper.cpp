#include "shell/Keeper.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "play/Resume.h"
#include "shell/OnlinePlay.h"
#include "shell/RulesForm.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

QString RefusalMessage(TSaveFileStatus status) {
    return status == sfNewer
               ? QStringLiteral(
                     "La partie enregistrée vient d'une version plus récente du jeu\u00A0: elle est mise de côté.")
               : QStringLiteral("La partie enregistrée est illisible\u00A0: elle est mise de côté.");
}

TKeeper::TKeeper(TTorvanelMain& main, std::unique_ptr<TSettings> settings, TSavedGameFile file)
    : Main(main), Store(std::move(settings)), Game(std::move(file)) {}

void TKeeper::RestoreWindow() {
    const auto placement = Store->WindowPlacement();
    if (!placement) return;
    QList<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens()) screens.push_back(s->availableGeometry());
    const auto bounds = UsableBounds(placement->Bounds, screens);
    if (!bounds) return;
    Main.setGeometry(*bounds);
    if (placement->Maximized) {
        // Takes effect when the window shows.
        Main.setWindowState(Main.windowState() | Qt::WindowMaximized);
        Main.btnMaximize->SetGlyph(TTitleButton::gRestore);
    }
}

void TKeeper::KeepRulesPlace(TRulesForm& rules) {
    rules.SavedBounds = [this] { return Store->RulesBounds(); };
    rules.KeepBounds = [this](const QRect& r) {
        Store->SetRulesBounds(r);
        Store->Sync();
    };
}

void TKeeper::RestoreGame() {
    TTorvanelEngine& e = Main.Engine();
    e.SetAnimations(Store->Animations());
    Loaded = Game.Load();
    if (Loaded.Outcome != TSavedGameFile::loGame) return;
    if (!LoadPosition(e, *Loaded.Position)) {
        // A valid game loads into an engine at rest; should it not, the
        // file is set aside like a damaged one.
        Loaded.Outcome = TSavedGameFile::loRefused;
        Loaded.Status = sfDamaged;
        Loaded.Reason = QStringLiteral("the engine did not take the position");
        Game.MoveAside();
        return;
    }
    // The game's history goes on from the file; its replay was checked on
    // reading.
    if (Loaded.Record) e.Session.AdoptRecord(*Loaded.Record);
    // The number came checked against the record's first board.
    if (Loaded.Record && e.Session.Record() == *Loaded.Record) e.SetBoardNumber(Loaded.Board);
    Main.InvalidateBoard();
}

void TKeeper::ReportRefusal() {
    if (Loaded.Outcome != TSavedGameFile::loRefused) return;
    Loaded.Outcome = TSavedGameFile::loNone;
    qWarning("torvanel: the saved game was refused (%s); it is now %s", qUtf8Printable(Loaded.Reason),
             qUtf8Printable(Game.AsidePath()));
    Main.Run([&] { Main.ShowMsg(RefusalMessage(Loaded.Status).toStdString(), mtWarning); });
}

QString TKeeper::OnlinePath() const { return QFileInfo(Game.Path()).dir().filePath(QStringLiteral("online.txt")); }

QString TKeeper::HistoryPath() const { return QFileInfo(Game.Path()).dir().filePath(QStringLiteral("history.txt")); }

void TKeeper::KeepGame() {
    const TTorvanelEngine& e = Main.Engine();
    // A game against a friend over the network is theirs too: it never comes
    // back as a game at one screen.
    if (Main.Online() && Main.Online()->InGame()) {
        Game.Remove();
        return;
    }
    if (const auto game = GameInProgress(e)) {
        if (!Game.Save(*game, e.Session.Record(), e.BoardNumber()))
            qWarning("torvanel: the game could not be saved to %s", qUtf8Printable(Game.Path()));
    } else if (EngineAtRest(e) && !SidePlays(e.State.GameMode)) {
        // No board, or a new one: nothing to resume. In the middle of an
        // action the file of the last hand-over stands.
        Game.Remove();
    }
}

void TKeeper::Close() {
    Store->SetAnimations(Main.Engine().Controls.cbAnimationChecked);
    TWindowPlacement p;
    p.Maximized = Main.isMaximized();
    p.Bounds = p.Maximized ? Main.normalGeometry() : Main.geometry();
    if (p.Bounds.isValid()) Store->SetWindowPlacement(p);
    Store->Sync();
    // Closed from inside an engine call (a dialog's own loop): the engine is
    // between two steps of its flow, and the file of the last hand-over
    // stands.
    if (Main.RunDepth > 0) return;
    bool atRest = false;
    Main.Quiet = true;
    Main.Run([&] { atRest = BringToRest(Main.Engine()); });
    Main.Quiet = false;
    if (atRest) KeepGame();
}

}  // namespace torvanel
