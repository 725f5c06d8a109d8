// A main window on the offscreen platform, laid out at a known size.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include "shell/MessageForm.h"
#include "shell/TorvanelMain.h"

namespace torvanel::test {

class TWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Main = std::make_unique<TTorvanelMain>();
        Main->resize(1280, 720);
        Main->show();
        QApplication::processEvents();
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

}  // namespace torvanel::test
