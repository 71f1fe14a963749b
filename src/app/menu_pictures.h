#pragma once

#include <QIcon>
#include <QImage>

namespace kest::app {

/// The 16 x 16 picture of "Open RR" as drawn, the transparent colour still in place.
QImage OpenRRBitmap();
/// The 16 x 16 picture of "Analysis RR" as drawn, the transparent colour still in place.
QImage AnalysisRRBitmap();
/// The 16 x 16 pictures of the commands after the two, drawn in the same manner.
QImage OpenFileBitmap();
QImage SaveReportBitmap();
QImage PrintBitmap();
QImage TrendBitmap();
QImage IndicesBitmap();

/// A menu picture as an icon: the colour of the bitmap's bottom-left pixel becomes transparent,
/// and the style derives the greyed form of a disabled item from it.
QIcon MenuIcon(const QImage& bitmap);

}  // namespace kest::app
