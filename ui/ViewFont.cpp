#include "ui/ViewFont.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace ViewFont {

namespace {

const QStringList& JapaneseFallbacks() {
    static const QStringList faces = {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "VL PGothic",
                                      "TakaoPGothic"};
    return faces;
}

QFont BaseFont(const QString& face) {
    EnsureFace(face);
    QFont font(face);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

// The substitution, once made, answers without asking the font database again, which costs a
// font-configuration lookup each time (the view asks for every font it makes).
void EnsureFace(const QString& face) {
    if (face.isEmpty() || !QFont::substitutes(face).isEmpty() || QFontDatabase::hasFamily(face)) {
        return;
    }
    for (const QString& candidate : JapaneseFallbacks()) {
        if (QFontDatabase::hasFamily(candidate)) {
            QFont::insertSubstitution(face, candidate);
            return;
        }
    }
}

QFont ForCharHeight(const QString& face, int charHeight) {
    QFont font = BaseFont(face);
    font.setPixelSize(std::max(1, charHeight));
    return font;
}

QFont ForCellHeight(const QString& face, int cellHeight) {
    // Scale from a large reference size so that rounding of the metrics does not matter.
    constexpr int kReference = 100;
    QFont font = BaseFont(face);
    font.setPixelSize(kReference);
    const int referenceCell = std::max(1, QFontMetrics(font).height());
    const double size = static_cast<double>(cellHeight) * kReference / referenceCell;
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

}  // namespace ViewFont
