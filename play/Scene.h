// The picture of the board that the engine shows now.
#pragma once

#include "view/BoardScene.h"

namespace torvanel {

class TTorvanelEngine;

// The board as the window shows it now.
TBoardScene SceneOf(const TTorvanelEngine& e);

}  // namespace torvanel
