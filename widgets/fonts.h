#pragma once

#include <QFont>

namespace vtl {

// A sans-serif face of normal weight at the given size.
inline QFont sansFont(qreal pointSize)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace vtl
