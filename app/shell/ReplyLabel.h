#pragma once

#include <QLabel>
#include <QString>

#include "ui/SingleLineText.h"

class QPaintEvent;

// The reply pane's label: a plain-text QLabel that draws its one line of text from glyphs shaped
// once (SingleLineText). QLabel lays every new text out as a paragraph (line breaks, character
// classes), and a measurement gives the pane a new text with each edge; the pixels are the
// label's own.
class ReplyLabel : public QLabel {
    Q_OBJECT

public:
    ReplyLabel(const QString& text, QWidget* parent);

    // As setText, but a new reply repaints only the columns where it differs from the last
    // (the reply number, the time's last digits) rather than the whole line.
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr Qt::Alignment kAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    // Texts QLabel lays out otherwise than one line from the left (line breaks, right to left).
    bool NeedsLabelLayout() const;
    // Where the one line stands: the contents after QLabel's indent.
    QRect TextArea() const;

    SingleLineText m_line;
};
