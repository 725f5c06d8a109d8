// Small widgets of the main window: the board area, the pellet controls,
// pictures and the title strip.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

#include "view/BoardPainter.h"

namespace torvanel {

class TTorvanelMain;

// pbBoard: takes the pointer events of the window wherever no control is,
// and holds the pellet controls.
class TBoardWidget : public QWidget {
public:
    TBoardWidget(TTorvanelMain& main, QWidget* parent);

protected:
    // Tooltips of what lies on the board without taking the pointer.
    bool event(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    TTorvanelMain& Main;
};

// A control lying on the board that handles the pointer itself: its presses
// never reach the board, and entering it is the pointer leaving the board.
class TBoardControl : public QWidget {
public:
    TBoardControl(TTorvanelMain& main, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* ev) override;
    void enterEvent(QEnterEvent*) override;

    TTorvanelMain& Main;
};

// The board as painted, above the scaled controls (the layout keeps it clear
// of the title strip); the pointer passes through.
class TBoardView : public QWidget {
public:
    TBoardView(TTorvanelMain& main, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TTorvanelMain& Main;
};

// A yellow pellet box: the side's stock, clicked to spend one.
class TYPelletBoxWidget : public TBoardControl {
public:
    TYPelletBoxWidget(TTorvanelMain& main, int side, QWidget* parent);
    int Side() const { return SideIndex; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int SideIndex;
};

// An orange or red pellet; blinks while in use.
class TPelletWidget : public TBoardControl {
public:
    TPelletWidget(TTorvanelMain& main, int index, QWidget* parent);
    void SetOpacity(qreal o) {
        if (o != Opacity) {
            Opacity = o;
            update();
        }
    }
    qreal CurrentOpacity() const { return Opacity; }

protected:
    // The tooltip follows the pellet's colour.
    bool event(QEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int Index;
    qreal Opacity = 1;
};

// A check box whose box and spacing follow the size of its text, which the
// scaled layout sets, so the whole control grows with the window.
class TScaledCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
    int IndicatorSize() const { return IndicatorPx; }

protected:
    void changeEvent(QEvent*) override;

private:
    int IndicatorPx = 0;
};

// A picture stretched over the widget; lets the pointer through.
class TPictureWidget : public QWidget {
public:
    TPictureWidget(QString name, QWidget* parent, bool stretch = true, QSizeF ownSize = {});
    void SetName(const QString& name) {
        Name = name;
        update();
    }
    const QString& GetName() const { return Name; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString Name;
    bool Stretch;
    QSizeF OwnSize;
};

// The title strip: caption, drag and its buttons. A drag begins once the
// pointer moves with the left button held, so that a double click can do
// something else.
class TTitleBar : public QWidget {
public:
    explicit TTitleBar(QWidget* parent) : QWidget(parent) {}
    void SetColor(QColor c) {
        Color = c;
        update();
    }
    QColor GetColor() const { return Color; }
    std::function<void()> OnDrag;
    // A plain double click of the left button.
    std::function<void()> OnDoubleClick;
    // A press on the window's edge resizes it instead of dragging.
    std::function<bool(QPoint)> OnEdgePress;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QColor Color{0xB0, 0xC4, 0xDE};
    // Where a plain left press that may begin a drag was made.
    std::optional<QPoint> DragFrom;
};

// A title button drawing its own symbol.
class TTitleButton : public QAbstractButton {
public:
    enum TGlyph { gAbout, gMinimize, gMaximize, gRestore, gClose };
    TTitleButton(TGlyph glyph, QWidget* parent);
    // The tooltip names what the symbol does.
    void SetGlyph(TGlyph g);
    TGlyph GetGlyph() const { return Glyph; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    TGlyph Glyph;
};

// A frameless dialog's own caption strip, its title and a close box only:
// a drag on the strip moves the dialog, the close box rejects it. The
// caller places the three.
struct TCaptionStrip {
    TTitleBar* Bar;
    QLabel* Caption;
    TTitleButton* Close;
};
TCaptionStrip MakeCaptionStrip(QDialog& dialog);
// The same laid out for a dialog of the system's text size: the caption in
// bold at the left, the close box at the right.
TCaptionStrip MakeDialogCaptionStrip(QDialog& dialog);
// The dialog's layout: its caption strip along the top inside the thin
// frame, and below it the body, returned, with the usual margins.
QVBoxLayout* DialogBody(QDialog& dialog, QWidget* caption);

}  // namespace torvanel
