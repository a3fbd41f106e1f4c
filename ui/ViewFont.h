#pragma once

// Fonts of the view. Sizes are pixels: a cell height counts ascent plus descent, a character
// height the em square, as the original sizes were meant.

#include <QFont>
#include <QString>

namespace ViewFont {

// Substitute an installed Japanese face when the named one is missing (the Windows default
// "ＭＳ Ｐゴシック" never exists here); does nothing for installed faces.
void EnsureFace(const QString& face);

QFont ForCellHeight(const QString& face, int cellHeight);
QFont ForCharHeight(const QString& face, int charHeight);

}  // namespace ViewFont
