// The game's pictures: vector artwork rendered once per requested size and
// device pixel ratio, and the board picture drawn to measure.
#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QSvgRenderer>
#include <memory>
#include <unordered_map>

namespace torvanel {

// Entries of the board's picture list, by index.
enum TImageIndex : int {
    imgTorvanel = 0,
    imgPionB = 1,
    imgPionV = 2,
    imgDoor = 3,
    imgTurnL = 4,
    imgTurnR = 5,
    imgMove = 6,
    imgWallLeft = 7,
    imgWallCenter = 8,
    imgWallRight = 9,
    imgPelletY = 10,
    imgPelletO = 11,
    imgPelletR = 12,
    // Not an entry of the original list: the move's ring drawn over a
    // yellow pellet, in a colour the pellet does not have.
    imgMoveOnPellet = 13,
};

// The cells' beige; the door patch has exactly this colour so that it hides
// the wall beneath it.
inline constexpr unsigned CellBeige = 0xFFC1B19Bu;

class TArtwork {
public:
    // Name of a picture of the board list ("PionB", "Door", ...).
    static QString ImageName(int index);

    // A picture of the resources at a size in device-independent pixels,
    // rendered for the given device pixel ratio; cached until Clear().
    QPixmap Picture(const QString& name, QSizeF size, qreal dpr = 1.0);
    QPixmap Image(int index, QSizeF size, qreal dpr = 1.0) { return Picture(ImageName(index), size, dpr); }

    // Drops every cached rendering (after a layout). The parsed drawings
    // stay: a layout renders them all again at their new sizes.
    void Clear() { Cache.clear(); }

    static TArtwork& Shared();

private:
    // The drawing of a picture, parsed once (null when the resource is
    // missing or unreadable).
    QSvgRenderer* Drawing(const QString& name);

    QHash<QString, QPixmap> Cache;
    std::unordered_map<QString, std::unique_ptr<QSvgRenderer>> Drawings;
};

// Draws the empty board (every edge a wall) into a picture of the given
// size: the rectangle the board picture fills, with its hexagons placed
// exactly where the layout puts the cells.
QImage RenderBoardPicture(QSizeF size, float sideSize, float scaleFactor, qreal dpr);

// The walls of the board picture, in side lengths: the width of a wall bar
// with its shading, and the radius of the ball on every vertex.
inline constexpr double WallShadeWidth = 0.21;
inline constexpr double BallRadius = 0.13;

// The patch that opens a door: the wall bar of one edge, between its two
// balls, in the cells' colour; turned by angle degrees (0 for a horizontal
// edge) and centred in the pixmap.
QPixmap RenderDoorPatch(float sideSize, double angle, qreal dpr);

}  // namespace torvanel
