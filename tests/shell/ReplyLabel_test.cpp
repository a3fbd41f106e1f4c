#include "app/shell/ReplyLabel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <memory>

namespace {

// The pane as the frame sets it up, the label itself or QLabel.
template <typename Label>
std::unique_ptr<QLabel> MakePane(const QString& text, const QFont& font) {
    auto label = std::make_unique<Label>(text, nullptr);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAutoFillBackground(true);
    label->setFont(font);
    label->setFixedSize(400, 22);
    return label;
}

QImage Picture(QLabel& label) {
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The label on the screen after a new text: what its contents repaint leaves over the old one.
template <typename Label>
QImage NewTextOverOld(const QString& text, const QFont& font) {
    const auto label = MakePane<Label>("Reply[0]", font);
    QImage screen = Picture(*label);
    label->setText(text);
    QPainter painter(&screen);
    const QRect contents = label->contentsRect();
    label->render(&painter, contents.topLeft(), QRegion(contents));
    return screen;
}

TEST(ReplyLabel, DrawsEveryTextAsQLabelDoes) {
    const QString texts[] = {
        "Reply[3], User[1], Capture[0], Time[14261452]",
        "Reply[3], User[2], Capture[17], Time[4294967295]",
        "Reply[1], OK",
        "返信情報",
        "メトロノーム: 120 bpm",
        "",
        " leading and trailing spaces ",
        "x",
        // Wider than the pane: cut off where QLabel cuts it off.
        "Reply[3], User[1], Capture[0], Time[14261452] Reply[3], User[1], Capture[0], Time[1]",
        // Through QLabel's own layout.
        "two\nlines",
        "tab\there",
        "عربي Reply[3]",
    };
    QFont small;
    small.setPixelSize(11);
    QFont large;
    large.setPixelSize(17);
    for (const QFont& font : {QFont(), small, large}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(font.pixelSize()));
            const auto ours = MakePane<ReplyLabel>(text, font);
            const auto theirs = MakePane<QLabel>(text, font);
            EXPECT_EQ(ours->text(), text);
            const QImage expected = Picture(*theirs);
            ASSERT_EQ(Picture(*ours), expected);
            // A new text is drawn as a label made with it.
            const auto changed = MakePane<ReplyLabel>("Reply[0]", font);
            changed->setText(text);
            ASSERT_EQ(Picture(*changed), expected);
            // Shown over an older text, a new one repaints the contents alone, as on QLabel.
            ASSERT_EQ(NewTextOverOld<ReplyLabel>(text, font), NewTextOverOld<QLabel>(text, font));
        }
    }
}

TEST(ReplyLabel, TakesTextAsPlainText) {
    ReplyLabel label("<b>Reply</b>", nullptr);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text().toStdString(), "<b>Reply</b>");
}

}  // namespace
