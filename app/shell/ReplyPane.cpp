#include "app/shell/ReplyPane.h"

#include <QResizeEvent>

#include "app/shell/ReplyLabel.h"

ReplyPane::ReplyPane(const QString& name, const QString& text, int width, QWidget* parent)
    : QWidget(parent), m_label(new ReplyLabel(text, this)) {
    m_label->setObjectName(name);
    m_label->setFrameShape(QFrame::Panel);
    m_label->setFrameShadow(QFrame::Sunken);
    // Painting its own background spares the status bar beneath a repaint of its own.
    m_label->setAutoFillBackground(true);
    m_label->setFixedWidth(width);
    setFixedWidth(width);
}

QSize ReplyPane::sizeHint() const {
    return m_label->sizeHint();
}

QSize ReplyPane::minimumSizeHint() const {
    return m_label->minimumSizeHint();
}

void ReplyPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A label of fixed size does not ask its holder for a layout at each new text.
    m_label->setFixedSize(size());
    m_label->move(0, 0);
}
