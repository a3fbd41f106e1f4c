/*
 * Renders the countdown number into a cached image, which is reallocated only when the layer size
 * changes and dropped by Forget.
 */
#include "ui/CountdownPicture.h"

#include <QPainter>

#include "ui/ViewFont.h"
#include "ui/ViewLayout.h"

void CountdownPicture::Paint(const QSize& layerSize, const QRect& client, const QString& face,
                             int countdown) {
    if (m_image.size() != layerSize) {
        m_image = QImage(layerSize, QImage::Format_RGB32);
    }
    QPainter painter(&m_image);
    painter.setClipRect(client);
    // The fill and the text are both clipped to client, and the font height comes from the
    // client's height.
    painter.fillRect(m_image.rect(), Qt::black);
    painter.setFont(
        ViewFont::ForCharHeight(face, ViewLayout::CountdownCharHeight(client.height())));
    painter.setPen(Qt::white);
    painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, QString::number(countdown));
}
