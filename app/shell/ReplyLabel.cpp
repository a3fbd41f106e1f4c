#include "app/shell/ReplyLabel.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOption>

ReplyLabel::ReplyLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

bool ReplyLabel::NeedsLabelLayout() const {
    if (layoutDirection() != Qt::LeftToRight || alignment() != kAlignment || wordWrap() ||
        !isEnabled() || margin() != 0) {
        return true;
    }
    const QString shown = text();
    for (const QChar c : shown) {
        // Line breaks, tabs, right-to-left scripts and everything from Hebrew on (Japanese
        // included, drawn in a merged-in font) go through the layout; the replies are ASCII.
        if (c.unicode() < 0x20 || c.unicode() >= 0x0590) {
            return true;
        }
    }
    return false;
}

// As QLabel: the frame, then the text left-aligned after half an 'x' of indent (a framed label
// without an indent of its own), centred vertically on its line's ascent and descent.
void ReplyLabel::paintEvent(QPaintEvent* event) {
    if (NeedsLabelLayout()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A new text repaints the contents alone, or part of them; the frame around them stays as
    // it was.
    if (!contentsRect().contains(event->rect())) {
        drawFrame(&painter);
    }
    const QRect area = TextArea();
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    painter.setClipRect(area, Qt::IntersectClip);
    m_line.Draw(painter, area, kAlignment, text(), &event->region());
}

QRect ReplyLabel::TextArea() const {
    QRect area = contentsRect();
    int left = indent();
    if (left < 0 && frameWidth() > 0) {
        left = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    }
    if (left > 0) {
        area.setLeft(area.left() + left);
    }
    return area;
}

void ReplyLabel::SetText(const QString& text) {
    const QString before = this->text();
    if (text == before) {
        return;
    }
    if (!isVisible() || !updatesEnabled() || NeedsLabelLayout()) {
        setText(text);
        return;
    }
    // QLabel repaints its whole contents for a new text; held back here, for the changed
    // columns alone. No widget lies under the label, which fills its own background.
    setAttribute(Qt::WA_UpdatesDisabled, true);
    setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    if (NeedsLabelLayout()) {
        update(contentsRect());
    } else {
        const QRect area = TextArea();
        update(m_line.Changes(font(), area, kAlignment, layoutDirection(), before, text, area));
    }
}
