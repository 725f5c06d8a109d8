// A window stand-in for engine tests: records messages and repaint requests,
// answers the modal dialog from a queue, and reports a settable pointer
// position and window size.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "play/Engine.h"

namespace torvanel {

class FakeHost : public IEngineHost {
public:
    struct TMessage {
        std::string Text;
        TMsgType Type;
    };

    std::vector<TMessage> Messages;
    // Modal results given to the next dialogs; OK once it runs dry.
    std::deque<int> Answers;
    TPointF Pointer{-1, -1};
    std::vector<TRectF> Invalidated;
    int BoardInvalidations = 0;
    // A 1280 x 720 board in a window with a 16 x 39 frame.
    TWindowSize Size{1296, 759, 1280, 720};
    std::vector<std::pair<int32_t, int32_t>> SetSizeCalls;
    int TurnsHandedOver = 0;
    int GamesEnded = 0;
    std::vector<TTurnAction> Done, TakenBack;
    // Called as each dialog opens, to look at what the window shows behind it.
    std::function<void()> OnShowMsg;
    struct TFinishedGame {
        TGameRecord Record;
        TGameEnd End;
        int32_t Side;
        size_t MessagesBefore;  // the messages shown before it was heard of
    };
    std::vector<TFinishedGame> Finished;
    // Called as each finished game is heard of, to look at the board then.
    std::function<void()> OnGameFinished;

    int ShowMsg(const std::string& msg, TMsgType type) override {
        Messages.push_back({msg, type});
        if (OnShowMsg) OnShowMsg();
        if (Answers.empty()) return mrOk;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    TPointF PointerPosition() override { return Pointer; }
    void Invalidate(const TRectF& r) override { Invalidated.push_back(r); }
    void InvalidateBoard() override { ++BoardInvalidations; }
    void TurnHandedOver() override { ++TurnsHandedOver; }
    void GameEnded() override { ++GamesEnded; }
    void GameFinished(const TGameRecord& r, TGameEnd end, int32_t side) override {
        Finished.push_back({r, end, side, Messages.size()});
        if (OnGameFinished) OnGameFinished();
    }
    void ActionDone(const TTurnAction& a) override { Done.push_back(a); }
    void ActionTakenBack(const TTurnAction& a) override { TakenBack.push_back(a); }
    TWindowSize GetWindowSize() override { return Size; }

    void SetWindowSize(int32_t outerWidth, int32_t outerHeight) override {
        SetSizeCalls.emplace_back(outerWidth, outerHeight);
        Resize(outerWidth, outerHeight);
    }

    // The window's outer size changes; the board keeps filling the client area.
    void Resize(int32_t outerWidth, int32_t outerHeight) {
        const int32_t frameW = Size.OuterWidth - static_cast<int32_t>(Size.BoardWidth);
        const int32_t frameH = Size.OuterHeight - static_cast<int32_t>(Size.BoardHeight);
        Size = {outerWidth, outerHeight, float(outerWidth - frameW), float(outerHeight - frameH)};
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : Messages) texts.push_back(m.Text);
        return texts;
    }
};

}  // namespace torvanel
