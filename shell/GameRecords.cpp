// The main window's side of whole games: the record of the last finished
// game, the review window, record files and "Jouer à partir d'ici".
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include "play/Messages.h"
#include "play/PositionIo.h"
#include "shell/OnlinePlay.h"
#include "shell/RecordFile.h"
#include "shell/ReviewForm.h"
#include "shell/TorvanelMain.h"

namespace torvanel {

void TTorvanelMain::OpenReview(const TGameRecord& r) {
    std::optional<TReview> review = TReview::Of(r);
    if (!review) {
        ShowMsg("Cette partie ne se rejoue pas selon les règles.", mtError);
        return;
    }
    if (!Review) {
        Review = std::make_unique<TReviewForm>(this);
        Review->OnPlayFrom = [this](const TPosition& p) { return PlayFrom(p); };
        Review->OnSave = [this](const TGameRecord& game) { SaveRecordChosen(game, Review.get()); };
    }
    Review->Open(std::move(*review));
}

bool TTorvanelMain::OpenRecordFile(const QString& path) {
    QString error;
    const std::optional<TGameRecord> r = ReadRecordFile(path, &error);
    if (!r) {
        ShowMsg(error.toStdString(), mtError);
        return false;
    }
    OpenReview(*r);
    return true;
}

TGameRecord TTorvanelMain::RecordToSave() const {
    const TGameRecord& now = Eng.Session.Record();
    if (now.Turns.empty() && FinishedGame) return *FinishedGame;
    return now;
}

bool TTorvanelMain::SaveRecordFile(const QString& path) { return SaveRecordFile(path, RecordToSave()); }

bool TTorvanelMain::SaveRecordFile(const QString& path, const TGameRecord& r) {
    QString error;
    if (WriteRecordFile(path, r, &error)) return true;
    ShowMsg(error.toStdString(), mtError);
    return false;
}

void TTorvanelMain::OpenRecordChosen() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Ouvrir une partie"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        RecordFileFilter());
    if (!path.isEmpty()) OpenRecordFile(path);
}

void TTorvanelMain::SaveRecordChosen(const TGameRecord& r, QWidget* over) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(over ? over : this, QStringLiteral("Enregistrer la partie"),
                                                folder + QStringLiteral("/partie.") + QLatin1String(RecordSuffix),
                                                RecordFileFilter());
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += u'.' + QLatin1String(RecordSuffix);
    SaveRecordFile(path, r);
}

bool TTorvanelMain::PlayFrom(const TPosition& p) {
    // As "Jouer" asks: a game under way, or an online game, is given up.
    const bool online = OnlinePlayer && OnlinePlayer->InGame();
    if ((SidePlays(Eng.State.GameMode) || online) && ShowMsg(msg::AbandonGame, mtQuestion) != mrYes) return false;
    const TGameRecord before = Eng.Session.Record();
    const bool underway = SidePlays(Eng.State.GameMode);
    bool loaded = false;
    Run([&] { loaded = LoadPosition(Eng, p); });
    if (!loaded) return false;
    // A game under way here is given up, as for a new board.
    if (underway && !online) GameFinished(before, TGameEnd::Abandoned, 0);
    // The game on the board was replaced, as by a new board.
    GameEnded();
    raise();
    activateWindow();
    return true;
}

}  // namespace torvanel
