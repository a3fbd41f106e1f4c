#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The picture the view shows instead of its layers while the countdown runs: the number of
// seconds left, large and white on black over the client.
class CountdownPicture {
public:
    // Draws the number over client inside an image of the layers' size.
    void Paint(const QSize& layerSize, const QRect& client, const QString& face, int countdown);
    void Forget() { m_image = QImage(); }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
