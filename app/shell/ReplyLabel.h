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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Texts QLabel lays out otherwise than one line from the left (line breaks, right to left).
    bool NeedsLabelLayout() const;

    SingleLineText m_line;
};
