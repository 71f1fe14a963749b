#pragma once

#include <QProxyStyle>

namespace kest::app {

/// The look the window's menu bar and results grid need beyond the application style:
/// - a menu bar item shows its picture and then its caption (Qt's styles show only one of them);
/// - the grid lines of an item view are silver;
/// - a lone Alt puts the menu bar in keyboard mode.
class FormStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    /// Pixels between a menu bar item's picture and its caption.
    static constexpr int kPictureGap = 4;
    /// Colour of the lines between the grid's cells.
    static QColor GridLineColour() { return {192, 192, 192}; }
};

}  // namespace kest::app
