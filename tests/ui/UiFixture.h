// A main window on the offscreen platform, laid out at a known size.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "shell/MessageForm.h"
#include "shell/TorvanelMain.h"

namespace torvanel::test {

class TWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test's pointer comes from off the window: a move to where the
        // test before left it would make no event at all.
        QCursor::setPos(-100, -100);
        Main = std::make_unique<TTorvanelMain>();
        Main->resize(1280, 720);
        Main->show();
        QApplication::processEvents();
        // A test before may have closed its window on a key pressed with a
        // modifier: the modifier's release reached no window, and the
        // application would think it still held.
        const std::pair<Qt::KeyboardModifier, Qt::Key> modifiers[] = {{Qt::AltModifier, Qt::Key_Alt},
                                                                      {Qt::ControlModifier, Qt::Key_Control},
                                                                      {Qt::ShiftModifier, Qt::Key_Shift},
                                                                      {Qt::MetaModifier, Qt::Key_Meta}};
        for (const auto& [modifier, key] : modifiers)
            if (QGuiApplication::keyboardModifiers() & modifier) QTest::keyRelease(Main->windowHandle(), key);
        Layout();
    }

    // Runs the layout now instead of waiting for the resize countdown.
    void Layout() {
        Main->Run([&] { E().tResizeTimer(); });
    }

    TTorvanelEngine& E() { return Main->Engine(); }

    QImage Board() { return Main->BoardView->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Answers every message dialog with the given result.
    void AnswerMessages(int result);

    std::unique_ptr<TTorvanelMain> Main;
    QPointer<QTimer> Answering;
    QStringList Shown;  // texts of the answered messages
};

// The pixels in which two pictures of one size differ; -1 for two sizes.
inline int DifferentPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

}  // namespace torvanel::test
