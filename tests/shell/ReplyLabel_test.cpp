#include "app/shell/ReplyLabel.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <memory>

#include "tests/support/PaintedRegions.h"
#include "tests/support/PumpUntil.h"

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

// Shown, the pane gets a reply with each edge: it repaints the columns that changed, and the
// window shows what QLabel shows for the text, also after texts QLabel lays out itself.
TEST(ReplyLabel, ANewReplyRepaintsTheChangedColumnsAloneYetShowsTheWholeText) {
    const char* replies[] = {
        "Reply[3], User[0], Capture[1], Time[25300586]",
        "Reply[3], User[1], Capture[1], Time[25497113]",
        "Reply[3], User[0], Capture[1], Time[25962871]",
        "Reply[3], User[1], Capture[1], Time[26158004]",
        "返信情報",
        "Reply[3], User[0], Capture[1], Time[26630552]",
        "two\nlines",
        "Reply[1], OK",
        "Reply[3], User[1], Capture[1], Time[9]",
    };
    QFont font;
    font.setPixelSize(13);
    const auto pane = MakePane<ReplyLabel>("Reply[0]", font);
    auto& label = static_cast<ReplyLabel&>(*pane);
    PaintedRegions painted;
    label.installEventFilter(&painted);
    label.show();
    ASSERT_TRUE(PumpUntil([&] { return !painted.regions.empty(); }));
    QString previous = label.text();
    for (const char* reply : replies) {
        const QString text = QString::fromUtf8(reply);
        SCOPED_TRACE(reply);
        painted.regions.clear();
        label.SetText(text);
        ASSERT_TRUE(PumpUntil([&] { return !painted.regions.empty(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(label.text(), text);
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(label.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown, Picture(*MakePane<QLabel>(text, font)));
        // A reply after one of its kind: the digits that changed, not the line.
        if (previous.startsWith("Reply[3], User") && text.startsWith("Reply[3], User") &&
            previous.size() == text.size()) {
            const QRect contents = label.contentsRect();
            EXPECT_LT(painted.Area(), contents.width() * contents.height() / 3);
        }
        previous = text;
    }
    // The same text again paints nothing.
    painted.regions.clear();
    label.SetText(label.text());
    QCoreApplication::processEvents();
    EXPECT_TRUE(painted.regions.empty());
}

}  // namespace
