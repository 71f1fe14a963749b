#include "app/menu_pictures.h"

#include <QBitmap>
#include <QPixmap>

namespace kest::app {

namespace {
#include "app/resources/analysis_rr.xpm"
#include "app/resources/indices.xpm"
#include "app/resources/open_file.xpm"
#include "app/resources/open_rr.xpm"
#include "app/resources/print.xpm"
#include "app/resources/save_report.xpm"
#include "app/resources/trend.xpm"
}  // namespace

QImage OpenRRBitmap() { return QImage(open_rr_xpm); }

QImage AnalysisRRBitmap() { return QImage(analysis_rr_xpm); }

QImage OpenFileBitmap() { return QImage(open_file_xpm); }

QImage SaveReportBitmap() { return QImage(save_report_xpm); }

QImage PrintBitmap() { return QImage(print_xpm); }

QImage TrendBitmap() { return QImage(trend_xpm); }

QImage IndicesBitmap() { return QImage(indices_xpm); }

QIcon MenuIcon(const QImage& bitmap) {
    QPixmap pixmap = QPixmap::fromImage(bitmap);
    const QColor transparent = bitmap.pixelColor(0, bitmap.height() - 1);
    pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    return QIcon(pixmap);
}

}  // namespace kest::app
