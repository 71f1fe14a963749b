#include "app/fonts.h"

#include <QStringList>

namespace kest::app {

namespace {

QFont FontOf(const QStringList& families, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    // Whatever of the list is missing, fontconfig falls back to a sans-serif, never to a serif.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QFont CalibriFont(int pixelSize) {
    return FontOf({QStringLiteral("Carlito"), QStringLiteral("Calibri"), QStringLiteral("DejaVu Sans")},
                  pixelSize);
}

QFont DialogFont(int pixelSize) {
    return FontOf({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}, pixelSize);
}

}  // namespace kest::app
