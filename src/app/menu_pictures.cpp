#include "app/menu_pictures.h"

#include <QBitmap>
#include <QPixmap>

namespace kest::app {

namespace {
#include "app/resources/analysis_rr.xpm"
#include "app/resources/open_rr.xpm"
}  // namespace

QImage OpenRRBitmap() { return QImage(open_rr_xpm); }

QImage AnalysisRRBitmap() { return QImage(analysis_rr_xpm); }

QIcon MenuIcon(const QImage& bitmap) {
    QPixmap pixmap = QPixmap::fromImage(bitmap);
    const QColor transparent = bitmap.pixelColor(0, bitmap.height() - 1);
    pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    return QIcon(pixmap);
}

}  // namespace kest::app
