#pragma once

#include <QFont>

namespace kest::app {

/// The report and grid face at the given character height (px): Carlito, which has the metrics of
/// Calibri, or Calibri itself where it is installed, else the system's sans-serif.
QFont CalibriFont(int pixelSize);

/// The face of the window itself and of the chart's texts (px): DejaVu Sans, a sans-serif of the
/// same height as the classic small dialog face.
QFont DialogFont(int pixelSize);

}  // namespace kest::app
