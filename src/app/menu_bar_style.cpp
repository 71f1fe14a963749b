#include "app/menu_bar_style.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace kest::app {

namespace {

int PictureSize(const QStyle& style, const QWidget* widget) {
    return style.pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
}

}  // namespace

void FormStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuBarItem || item == nullptr || item->icon.isNull() || item->text.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The base style paints the item's background (hover, pressed) from an item without content;
    // picture and caption follow side by side, centred as one block.
    QStyleOptionMenuItem background = *item;
    background.icon = QIcon();
    background.text.clear();
    QProxyStyle::drawControl(element, &background, painter, widget);

    const bool enabled = (item->state & State_Enabled) != 0;
    const int side = PictureSize(*this, widget);
    const QPixmap picture =
        item->icon.pixmap(QSize(side, side), enabled ? QIcon::Normal : QIcon::Disabled);
    const int textWidth = item->fontMetrics.horizontalAdvance(item->text);
    const int blockWidth = side + kPictureGap + textWidth;
    const QRect& r = item->rect;
    const int x = r.left() + (r.width() - blockWidth) / 2;
    painter->drawPixmap(x, r.top() + (r.height() - side) / 2, picture);
    const QRect textRect(x + side + kPictureGap, r.top(), textWidth + 1, r.height());
    drawItemText(painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic,
                 item->palette, enabled, item->text, QPalette::ButtonText);
}

QSize FormStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuBarItem || item == nullptr || item->icon.isNull() || item->text.isEmpty()) {
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    const int side = PictureSize(*this, widget);
    const QSize content(side + kPictureGap + item->fontMetrics.horizontalAdvance(item->text),
                        qMax(side, item->fontMetrics.height()));
    return QProxyStyle::sizeFromContents(type, option, content, widget);
}

int FormStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_Table_GridLineColor) {
        return static_cast<int>(GridLineColour().rgba());
    }
    if (hint == SH_MenuBar_AltKeyNavigation) {
        // A lone Alt (and F10) highlights the menu bar for the keyboard, whatever the base style.
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace kest::app
