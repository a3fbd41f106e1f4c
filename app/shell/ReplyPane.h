#pragma once

#include <QString>
#include <QWidget>

#include "app/shell/ReplyLabel.h"

// The status-bar pane that shows the device's replies. A measurement sets a new text every
// frame; a label straight in the status bar would make the whole bar lay itself out again for
// each one. Here the label sits in a holder that takes the label's size in the bar, and the
// label only follows the holder, so a new text repaints the label and nothing else.
class ReplyPane : public QWidget {
    Q_OBJECT

public:
    // The label carries the name (the pane's identifier) and the width.
    ReplyPane(const QString& name, const QString& text, int width, QWidget* parent);

    void SetText(const QString& text) { m_label->SetText(text); }
    QString Text() const { return m_label->text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ReplyLabel* m_label;
};
