/*
 * Shows finished games and results in a dialog, and holds the main window's path by which a game
 * gets there. GameFinished turns a record and its end into a history entry, and KeepFinished
 * filters it, stamps it, stores it and refreshes the dialog if it is on screen. Fill copies the
 * entries into Shown and writes into the rows of tGames their index there, which SelectedEntry
 * reads back. A chosen row leaves through ReviewRequested, which the window connects to
 * OpenReview. Fill has to run before the dialog is shown, because its width is fitted to the
 * filled columns.
 */
#include "shell/HistoryForm.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ai/Levels.h"
#include "shell/ComputerPlayer.h"
#include "shell/HistoryKeeper.h"
#include "shell/OnlinePlay.h"
#include "shell/TorvanelMain.h"
#include "shell/Widgets.h"

namespace torvanel {

namespace {

// Any value other than 1 reads as green, so a side of 0 has to be handled before the call, as
// EndLabel does for an abandoned game.
QString SideColour(int32_t side) { return side == 1 ? QStringLiteral("bleus") : QStringLiteral("verts"); }

// True as soon as one seat is not a person. SideLabel relies on it: with two persons at one board,
// neither can be called "Vous".
bool AgainstSomeone(const THistoryEntry& e) {
    return e.Blue.Kind != TSeatKind::Person || e.Green.Kind != TSeatKind::Person;
}

QTableWidget* MakeTable(QWidget* parent, const char* name, const QStringList& headers) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(QLatin1String(name));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->setShowGrid(false);
    t->setWordWrap(false);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

// The item has no parent: the table it is given to with setItem owns it, and deletes it when
// another item takes its cell.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    return item;
}

QLabel* Placeholder(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: #5A6B88;"));
    return l;
}

}  // namespace

QString OpponentLabel(const THistorySide& s) {
    if (s.Kind == TSeatKind::Online) return QString::fromStdString(s.Address);
    if (s.Kind == TSeatKind::Computer) {
        // A key absent from AiLevels still gets a label, showing the key itself: "xyz" gives
        // "Ordinateur (xyz)".
        for (const TAiLevelRow& row : AiLevels)
            if (row.Key == s.Level)
                return QStringLiteral("Ordinateur %1")
                    .arg(QString::fromUtf8(row.FrenchName.data(), row.FrenchName.size()));
        return QStringLiteral("Ordinateur (%1)").arg(QString::fromStdString(s.Level));
    }
    return QStringLiteral("Joueur");
}

// With a person as blue and the computer as green, side 1 gives "Vous" and side 2 the computer's
// label; with two persons both sides give "Joueur".
QString SideLabel(const THistoryEntry& e, int32_t side) {
    const THistorySide& s = e.SideOf(side);
    if (s.Kind == TSeatKind::Person) return AgainstSomeone(e) ? QStringLiteral("Vous") : QStringLiteral("Joueur");
    return OpponentLabel(s);
}

QString EndLabel(const THistoryEntry& e) {
    switch (e.End) {
    case TGameEnd::Won:
        return QStringLiteral("Victoire des %1").arg(SideColour(e.Side));
    case TGameEnd::Abandoned:
        // Side 0 means that nobody in particular gave up, as when two persons leave a game for
        // another position.
        return e.Side == 0 ? QStringLiteral("Abandonnée") : QStringLiteral("Abandon des %1").arg(SideColour(e.Side));
    case TGameEnd::Stopped:
        return QStringLiteral("Arrêtée");
    }
    return {};
}

std::vector<std::string> LevelOrder() {
    std::vector<std::string> keys;
    for (const TAiLevelRow& row : AiLevels) keys.emplace_back(row.Key);
    return keys;
}

THistoryForm::THistoryForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("HistoryForm"));
    setWindowTitle(QStringLiteral("Historique des parties"));
    const TCaptionStrip strip = MakeDialogCaptionStrip(*this);
    rCaption = strip.Bar;
    btClose = strip.Close;

    auto* results = new QGroupBox(QStringLiteral("Vos résultats"), this);
    auto* resultsLayout = new QVBoxLayout(results);
    tResults = MakeTable(results, "tResults",
                         {QStringLiteral("Adversaire"), QStringLiteral("Gagnées"), QStringLiteral("Perdues"),
                          QStringLiteral("Inachevées")});
    // These rows lead nowhere, so they take neither selection nor focus, and the keyboard stays
    // with the list of games.
    tResults->setSelectionMode(QAbstractItemView::NoSelection);
    tResults->setFocusPolicy(Qt::NoFocus);
    tResults->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c) tResults->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    lNoResults = Placeholder(results, "lNoResults",
                             QStringLiteral("Aucune partie terminée contre l'ordinateur ou un ami en ligne."));
    resultsLayout->addWidget(tResults);
    resultsLayout->addWidget(lNoResults);

    auto* games = new QGroupBox(QStringLiteral("&Parties terminées, la plus récente en tête"), this);
    auto* gamesLayout = new QVBoxLayout(games);
    tGames = MakeTable(games, "tGames",
                       {QStringLiteral("Date"), QStringLiteral("Bleus"), QStringLiteral("Verts"),
                        QStringLiteral("Résultat"), QStringLiteral("Tours")});
    tGames->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last column fills the spare width, which hides its real size; FitWidth has to switch
    // this off while it measures.
    tGames->horizontalHeader()->setStretchLastSection(true);
    lNoGames = Placeholder(games, "lNoGames", QStringLiteral("Aucune partie terminée pour l'instant."));
    gamesLayout->addWidget(tGames, 1);
    gamesLayout->addWidget(lNoGames);

    btnReview = new QPushButton(QStringLiteral("&Revoir"), this);
    btnReview->setObjectName(QStringLiteral("btnReview"));
    btnReview->setToolTip(QStringLiteral("Revoir pas à pas la partie choisie (Entrée ou double clic sur sa ligne)"));
    btnReview->setMinimumWidth(90);
    btnReview->setMinimumHeight(fontMetrics().height() + 10);
    // Buttons in a QDialog are autoDefault unless told otherwise, and a table lets Enter go on to
    // the dialog after activating the row. Left on, one key press could ask for the same review
    // twice.
    btnReview->setAutoDefault(false);
    btnReview->setEnabled(false);
    connect(btnReview, &QPushButton::clicked, this, [this] {
        const THistoryEntry* e = SelectedEntry();
        // The callback may be unset, and calling an empty std::function throws.
        if (e && ReviewRequested) ReviewRequested(e->Record);
    });
    connect(tGames, &QTableWidget::itemSelectionChanged, this,
            [this] { btnReview->setEnabled(SelectedEntry() != nullptr); });

    btnClose = new QPushButton(QStringLiteral("Fermer"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setMinimumWidth(90);
    btnClose->setMinimumHeight(fontMetrics().height() + 10);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Enter on a row reviews it, never closes the dialog.
    btnClose->setAutoDefault(false);

    QVBoxLayout* layout = DialogBody(*this, rCaption);
    layout->addWidget(results);
    layout->addWidget(games, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnReview);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    // The activated item may be in any column, while the index is stored in column 0, so the
    // handler goes by the current row instead.
    connect(tGames, &QTableWidget::itemActivated, this, [this](QTableWidgetItem*) {
        const THistoryEntry* e = SelectedEntry();
        if (e && ReviewRequested) ReviewRequested(e->Record);
    });
    resize(620, 520);
}

void THistoryForm::paintEvent(QPaintEvent* ev) {
    QDialog::paintEvent(ev);
    // A thin frame in place of the system's.
    QPainter p(this);
    p.setPen(QColor(0x7A, 0x8C, 0xA8));
    // A one-pixel outline covers one pixel more than its rectangle's width and height. At 620 by
    // 520 the rectangle becomes 619 by 519, so the right and bottom lines fall on the last visible
    // pixels.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Replaces both tables and Shown together, since the row indices mean nothing against another
// list. After a refill the newest game is the current one, whatever was selected before.
void THistoryForm::Fill(const THistory& h) {
    Shown = h.Entries();
    const std::vector<TResultRow> rows = ResultTable(h, LevelOrder());
    tResults->setRowCount(int(rows.size()));
    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    for (int r = 0; r < int(rows.size()); ++r) {
        const TResultRow& row = rows[size_t(r)];
        tResults->setItem(r, 0, Cell(OpponentLabel(row.Opponent)));
        tResults->setItem(r, 1, Cell(QString::number(row.Wins), number));
        tResults->setItem(r, 2, Cell(QString::number(row.Losses), number));
        tResults->setItem(r, 3, Cell(QString::number(row.Unfinished), number));
    }
    // The table as high as its rows, up to six of them.
    const int shownRows = std::min<int>(int(rows.size()), 6);
    // Three rows give a table three rows high; nine give one six rows high, and the others are
    // reached by scrolling.
    tResults->setFixedHeight(tResults->horizontalHeader()->sizeHint().height() + 4 +
                             shownRows * tResults->verticalHeader()->defaultSectionSize());
    tResults->setVisible(!rows.empty());
    lNoResults->setVisible(rows.empty());

    tGames->setRowCount(int(Shown.size()));
    for (int r = 0; r < int(Shown.size()); ++r) {
        // Entries are stored oldest first and shown in reverse: with five of them, row 0 shows
        // index 4 and row 4 shows index 0.
        const size_t index = Shown.size() - 1 - size_t(r);
        const THistoryEntry& e = Shown[index];
        const QDateTime when = QDateTime::fromSecsSinceEpoch(e.When).toLocalTime();
        auto* date = Cell(when.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        date->setData(Qt::UserRole, qulonglong(index));
        tGames->setItem(r, 0, date);
        tGames->setItem(r, 1, Cell(SideLabel(e, 1)));
        tGames->setItem(r, 2, Cell(SideLabel(e, 2)));
        tGames->setItem(r, 3, Cell(EndLabel(e)));
        tGames->setItem(r, 4, Cell(QString::number(TurnCount(e.Record)), number));
    }
    tGames->setVisible(!Shown.empty());
    lNoGames->setVisible(Shown.empty());
    // Making the first row current also selects it, which enables btnReview through
    // itemSelectionChanged.
    if (!Shown.empty()) tGames->setCurrentCell(0, 0);
    // A hidden dialog is measured later, by showEvent, once it has its layout.
    if (isVisible()) FitWidth();
}

void THistoryForm::showEvent(QShowEvent* ev) {
    QDialog::showEvent(ev);
    FitWidth();
}

// Wide enough for every column of the list, as far as the screen goes.
void THistoryForm::FitWidth() {
    QHeaderView* header = tGames->horizontalHeader();
    // With the last section stretched, the header's length would include the spare width and not
    // just what the contents need.
    header->setStretchLastSection(false);
    header->resizeSections(QHeaderView::ResizeToContents);
    const int columns = header->length();
    header->setStretchLastSection(true);
    // The width less the viewport is what surrounds the columns. A dialog of 620 with a viewport
    // of 580 and columns of 650 needs 40 + 650 = 690; on a screen 640 wide it gets 640. A dialog
    // already wide enough is left alone.
    const int wanted = width() - tGames->viewport()->width() + columns;
    const QScreen* screen = this->screen();
    const int room = screen ? screen->availableGeometry().width() : wanted;
    if (width() < wanted) resize(std::min(wanted, room), height());
}

// The pointer goes into Shown, so the next Fill invalidates it: use it at once and don't store it.
// No current row, an empty row or an index out of range gives null.
const THistoryEntry* THistoryForm::SelectedEntry() const {
    const int row = tGames->currentRow();
    if (row < 0 || !tGames->item(row, 0)) return nullptr;
    const size_t index = size_t(tGames->item(row, 0)->data(Qt::UserRole).toULongLong());
    return index < Shown.size() ? &Shown[index] : nullptr;
}

// --- the window's part ---

THistoryKeeper& TTorvanelMain::History() {
    if (!Histories) Histories = std::make_unique<THistoryKeeper>();
    return *Histories;
}

// Only the computer's seat is filled in here; the other keeps the entry's defaults. If the
// computer is green and the game is abandoned with side 0, the side becomes blue's, and the list
// says "Abandon des bleus" rather than "Abandonnée".
void TTorvanelMain::GameFinished(const TGameRecord& r, TGameEnd end, int32_t side) {
    // An online game is kept by online play, from its own record.
    if (OnlinePlayer && OnlinePlayer->InGame()) return;
    THistoryEntry e;
    e.Record = r;
    e.End = end;
    e.Side = side;
    const int32_t computer = Eng.OpponentSide();
    const TOpponent o = ComputerPlayer ? ComputerPlayer->Choice().Opponent : TOpponent::Humain;
    // The test for a person must come before LevelOf, which subtracts one: Facile (1) gives row 0
    // of AiLevels, but Humain (0) would wrap round to an index far outside it.
    if (computer != 0 && o != TOpponent::Humain) {
        THistorySide& s = computer == 1 ? e.Blue : e.Green;
        s.Kind = TSeatKind::Computer;
        s.Level = std::string(AiLevels[size_t(LevelOf(o))].Key);
        // Against the computer, a new board is the person's giving up.
        if (end == TGameEnd::Abandoned && side == 0) e.Side = OtherSide(computer);
    }
    KeepFinished(std::move(e), Eng.GameNumber());
}

void TTorvanelMain::KeepFinished(THistoryEntry e, uint64_t board) {
    // A game is kept once: an online game stopped and then given up here is
    // the same board.
    if (FinishedBoard == board) return;
    // Noted before the checks below, so a game turned away as empty or invalid also counts as
    // dealt with for this board.
    FinishedBoard = board;
    // A game in which nothing was played is nothing to look back on.
    if (TurnCount(e.Record) == 0) return;
    e.When = QDateTime::currentSecsSinceEpoch();
    std::string why;
    // A refused entry leaves FinishedGame as it was, so the menu still offers the previous game.
    if (!CheckHistoryEntry(e, &why)) {
        qWarning("torvanel: a finished game was not kept (%s)", why.c_str());
        return;
    }
    // "Revoir la dernière partie" shows it.
    FinishedGame = e.Record;
    // The entry is moved away here, so its record has to be copied into FinishedGame first.
    History().Add(std::move(e));
    // A hidden dialog needs no refresh, because ShowHistory fills it each time it opens.
    if (HistoryDialog && HistoryDialog->isVisible()) HistoryDialog->Fill(History().Games());
}

// The dialog is built on first request and then reused, so its callback is connected once.
THistoryForm& TTorvanelMain::HistoryForm() {
    if (!HistoryDialog) {
        HistoryDialog = std::make_unique<THistoryForm>(this);
        HistoryDialog->ReviewRequested = [this](const TGameRecord& r) { OpenReview(r); };
    }
    return *HistoryDialog;
}

void TTorvanelMain::ShowHistory() {
    THistoryForm& form = HistoryForm();
    form.Fill(History().Games());
    form.show();
    form.raise();
    form.activateWindow();
    // With the focus on the list, the arrows and Enter work on the games straight away.
    form.tGames->setFocus();
}

// The report is taken after loading, and an empty one shows no message.
void TTorvanelMain::ReportHistory() {
    History().Load();
    const QString line = History().TakeReport();
    if (!line.isEmpty()) Run([&] { ShowMsg(line.toStdString(), mtWarning); });
}

}  // namespace torvanel
