// "Historique…": the person's results against each computer level and each
// online friend, and the finished games, newest first.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "play/History.h"

namespace torvanel {

class TTitleBar;
class TTitleButton;

// What the window shows of a game's sides and end.
QString SideLabel(const THistoryEntry& e, int32_t side);
QString EndLabel(const THistoryEntry& e);
// "Ordinateur facile", or the friend's address.
QString OpponentLabel(const THistorySide& s);
// The levels' keys, weakest first: the order of the table's rows.
std::vector<std::string> LevelOrder();

class THistoryForm : public QDialog {
public:
    explicit THistoryForm(QWidget* parent);

    // Shows the history: the table, then the games newest first.
    void Fill(const THistory& h);
    // The game of the selected row, or nothing.
    const THistoryEntry* SelectedEntry() const;
    // A row activated (a double click, Enter): its game's record handed to
    // whoever shows it. Nothing when unset.
    std::function<void(const TGameRecord&)> ReviewRequested;

    QTableWidget* tResults;
    QTableWidget* tGames;
    QLabel* lNoResults;
    QLabel* lNoGames;
    QPushButton* btnReview;
    QPushButton* btnClose;
    TTitleBar* rCaption;
    TTitleButton* btClose;

protected:
    void paintEvent(QPaintEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    void FitWidth();
    // The games as filled, oldest first: a row's data is its index here.
    std::vector<THistoryEntry> Shown;
};

}  // namespace torvanel
