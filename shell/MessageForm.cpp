#include "shell/MessageForm.h"

#include <QKeyEvent>
#include <cmath>

namespace torvanel {

QRect CenterOnMainBounds(QRect mainOuter, QSize frameExtra, QSizeF design, double scaleFactor) {
    const int w = frameExtra.width() + int(std::nearbyint(design.width() * scaleFactor));
    const int h = frameExtra.height() + int(std::nearbyint(design.height() * scaleFactor));
    const int l = mainOuter.left() + (mainOuter.width() - w) / 2;
    const int t = mainOuter.top() + (mainOuter.height() - h) / 2;
    return QRect(l, t, w, h);
}

void CenterOnMain(QWidget& dialog, TScaledLayout& layout, const QWidget& main, double scaleFactor) {
    const QRect frame = dialog.frameGeometry(), client = dialog.geometry();
    const QSize extra(frame.width() - client.width(), frame.height() - client.height());
    const QRect outer = CenterOnMainBounds(main.frameGeometry(), extra, layout.Design(), scaleFactor);
    dialog.setFixedSize(outer.size() - extra);
    dialog.move(outer.topLeft());
    layout.Apply(QSizeF(outer.size() - extra));
}

QString TMessageForm::IconName(TMsgType type) {
    switch (type) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtQuestion:
        return QStringLiteral("Question");
    default:
        return QStringLiteral("Flag");
    }
}

TMessageForm::TMessageForm(QWidget* main) : QDialog(main), Main(main) {
    // A fixed-size tool window: a caption with a close box, nothing to
    // resize, minimise or maximise.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Torvanel - Message"));
    setObjectName(QStringLiteral("MessageForm"));
    setModal(true);
    lMessage = new QLabel(this);
    lMessage->setObjectName(QStringLiteral("lMessage"));
    lMessage->setWordWrap(true);
    lMessage->setTextFormat(Qt::PlainText);
    lMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto makeButton = [this](const QString& text, int result) {
        auto* b = new QPushButton(text, this);
        b->setFocusPolicy(Qt::NoFocus);  // not in the tab order
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    btYes = makeButton(QStringLiteral("&Oui"), mrYes);
    btOK = makeButton(QStringLiteral("&OK"), mrOk);
    btNo = makeButton(QStringLiteral("&Non"), mrNo);
    rImage = new TPictureWidget(IconName(mtFlag), this);
    Layout.Add(rImage, QRectF(8, 14, 64, 64));
    Layout.Add(lMessage, QRectF(84, 2, 218, 98));
    Layout.Add(btYes, QRectF(90, 103, 75, 25), 12);
    Layout.Add(btOK, QRectF(134, 103, 75, 25), 12);
    Layout.Add(btNo, QRectF(182, 103, 75, 25), 12);
    setFixedSize(316, 136);
}

int TMessageForm::ShowMsg(const QString& msg, TMsgType type, double scaleFactor) {
    const bool question = type == mtQuestion;
    btYes->setVisible(question);
    btNo->setVisible(question);
    btOK->setVisible(!question);
    rImage->SetName(IconName(type));
    const bool flag = IconName(type) == QLatin1String("Flag");
    FontPx = flag ? 16 : 12;
    lMessage->setAlignment((flag ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    QString text = msg;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lMessage->setText(text);
    CenterOnMain(*this, Layout, *Main, scaleFactor > 0 ? scaleFactor : 1.0);
    FitText();
    return exec();
}

void TMessageForm::resizeEvent(QResizeEvent* ev) {
    QDialog::resizeEvent(ev);
    Layout.Apply(QSizeF(size()));
    FitText();
}

// The text wraps and is never cut short: its size follows the dialog's
// scale, shrinking only if a long text would not fit.
void TMessageForm::FitText() {
    const qreal sx = width() / 316.0, sy = height() / 136.0;
    QFont f = TScaledLayout::ScaleFont(font(), FontPx, sx, sy);
    lMessage->setFont(f);
    while (f.pixelSize() > 6 && lMessage->heightForWidth(lMessage->width()) > lMessage->height()) {
        f.setPixelSize(f.pixelSize() - 1);
        lMessage->setFont(f);
    }
}

void TMessageForm::keyPressEvent(QKeyEvent* ev) {
    if (ev->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return;
    switch (ev->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(btYes->isVisible() ? mrYes : mrOk);
        break;
    case Qt::Key_Backspace:
        done(mrNo);
        break;
    case Qt::Key_Escape:
        done(mrCancel);
        break;
    default:
        break;
    }
}

}  // namespace torvanel
