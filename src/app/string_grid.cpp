#include "app/string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QMenu>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace kest::app {

// ---- StringGridModel ----------------------------------------------------------------------------

StringGridModel::StringGridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            return Cell(index.column(), index.row());
        case Qt::ToolTipRole: {
            // As rich text, which a tooltip wraps: a long hint stays on the screen.
            const QString hint = ColumnHint(index.column());
            return hint.isEmpty() ? QVariant() : QVariant(QStringLiteral("<p>") + hint.toHtmlEscaped() + QStringLiteral("</p>"));
        }
        case Qt::StatusTipRole: {
            const QString hint = ColumnHint(index.column());
            return hint.isEmpty() ? QVariant() : QVariant(hint);
        }
        default:
            return {};
    }
}

void StringGridModel::SetColumnHints(std::vector<QString> hints) { hints_ = std::move(hints); }

QString StringGridModel::ColumnHint(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < hints_.size()
               ? hints_[static_cast<std::size_t>(column)]
               : QString();
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < kFixedRows || index.column() < kFixedCols) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

std::size_t StringGridModel::Offset(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
}

QString StringGridModel::Cell(int column, int row) const {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_) {
        return {};
    }
    if (FromSource(row)) {
        if (cachedRow_ != row) {
            cachedTexts_ = source_(row);
            cachedRow_ = row;
        }
        const auto c = static_cast<std::size_t>(column);
        return c < cachedTexts_.size() ? cachedTexts_[c] : QString();
    }
    return cells_[Offset(column, row)];
}

void StringGridModel::SetCell(int column, int row, const QString& text) {
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_ || FromSource(row)) {
        return;
    }
    cells_[Offset(column, row)] = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}

void StringGridModel::SetRow(int row, const std::vector<QString>& texts) {
    if (row < 0 || row >= rows_ || FromSource(row)) {
        return;
    }
    for (int c = 0; c < columns_; ++c) {
        const auto i = static_cast<std::size_t>(c);
        cells_[Offset(c, row)] = i < texts.size() ? texts[i] : QString();
    }
    emit dataChanged(index(row, 0), index(row, columns_ - 1), {Qt::DisplayRole});
}

void StringGridModel::ClearRow(int row) { SetRow(row, {}); }

void StringGridModel::SetRowCount(int rows) {
    rows = qMax(0, rows);
    const int stored = source_ ? qMin(rows, kFixedRows) : rows;
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        cells_.resize(Offset(0, stored));
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        cells_.resize(Offset(0, stored));
        endRemoveRows();
    }
}

void StringGridModel::ClearBelowFixedRows() {
    const bool hadSource = static_cast<bool>(source_);
    source_ = nullptr;
    cachedRow_ = -1;
    cachedTexts_.clear();
    const std::size_t fixedCells = std::min(Offset(0, qMin(rows_, kFixedRows)), cells_.size());
    cells_.resize(fixedCells);
    cells_.resize(Offset(0, rows_));
    if (hadSource) {
        cells_.shrink_to_fit();
    }
    if (rows_ > kFixedRows) {
        emit dataChanged(index(kFixedRows, 0), index(rows_ - 1, columns_ - 1), {Qt::DisplayRole});
    }
}

void StringGridModel::SetRowSource(int rows, RowSource source) {
    beginResetModel();
    source_ = std::move(source);
    cachedRow_ = -1;
    cachedTexts_.clear();
    rows_ = qMax(kFixedRows, rows);
    cells_.resize(Offset(0, kFixedRows));
    cells_.shrink_to_fit();
    endResetModel();
}

namespace {

// A cell as a field of a separated line: quoted when it holds the separator, a quote or a line
// break, with its quotes doubled.
QString Field(const QString& text, QChar separator) {
    if (!text.contains(separator) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString StringGridModel::RangeText(int firstRow, int lastRow, int firstColumn, int lastColumn,
                                   QChar separator) const {
    firstColumn = qMax(0, firstColumn);
    lastColumn = qMin(columns_ - 1, lastColumn);
    firstRow = qMax(kFixedRows, firstRow);
    lastRow = qMin(rows_ - 1, lastRow);
    QString text;
    const auto addLine = [&](int row) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            if (c > firstColumn) {
                text += separator;
            }
            // The blanks that pad a number for the grid's alignment are no part of it.
            text += Field(Cell(c, row).trimmed(), separator);
        }
        text += QLatin1Char('\n');
    };
    for (int row = 0; row < kFixedRows && row < rows_; ++row) {
        addLine(row);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        addLine(row);
    }
    return text;
}

// ---- GridCellDelegate ---------------------------------------------------------------------------

std::pair<QColor, QColor> SelectedCellColours(const QPalette& palette, QStyle::State state) {
    const QPalette::ColorGroup group =
        (state & QStyle::State_Active) != 0 ? QPalette::Active : QPalette::Inactive;
    return {palette.color(group, QPalette::Highlight),
            palette.color(group, QPalette::HighlightedText)};
}

GridCellDelegate::GridCellDelegate(DrawCell drawCell, QObject* parent)
    : QStyledItemDelegate(parent), drawCell_(std::move(drawCell)) {}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The handler covers the whole cell, so the grid's default cell painting under it would never
    // show; it is left out.
    painter->save();
    drawCell_(*painter, index.column(), index.row(), option.rect, option.state);
    painter->restore();

    painter->save();
    const QRect& r = option.rect;
    if (index.row() < StringGridModel::kFixedRows || index.column() < StringGridModel::kFixedCols) {
        painter->setPen(option.palette.color(QPalette::Light));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->setPen(option.palette.color(QPalette::Dark));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
    }
    if ((option.state & QStyle::State_HasFocus) != 0) {
        QPen dotted(option.palette.color(QPalette::WindowText));
        dotted.setStyle(Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// ---- StringGridView -----------------------------------------------------------------------------

namespace {

// The drawing handler ends a cell's text this far left of the cell's right edge; a narrowed
// column keeps as much at the text's left.
constexpr int kCellTextInset = 2;

void ShapeAsGrid(QTableView& view, int cellWidth, int cellHeight) {
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    for (QHeaderView* header : {view.horizontalHeader(), view.verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setSectionsMovable(false);
    }
    // A section holds the cell and the grid line after it.
    view.horizontalHeader()->setDefaultSectionSize(cellWidth + 1);
    view.verticalHeader()->setDefaultSectionSize(cellHeight + 1);
    view.setShowGrid(true);
    view.setGridStyle(Qt::SolidLine);
    view.setWordWrap(false);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionBehavior(QAbstractItemView::SelectItems);
    view.setSelectionMode(QAbstractItemView::ContiguousSelection);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    view.setDragEnabled(false);
    view.setCornerButtonEnabled(false);
}

}  // namespace

StringGridView::StringGridView(QWidget* parent) : QTableView(parent), fixedRow_(new QTableView(this)) {
    fixedRow_->setObjectName(QStringLiteral("FixedRow"));
    fixedRow_->setFrameShape(QFrame::NoFrame);
    fixedRow_->setFocusPolicy(Qt::NoFocus);
    fixedRow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It shares the grid's current cell; following it would scroll the frozen row away.
    fixedRow_->setAutoScroll(false);
    fixedRow_->viewport()->installEventFilter(this);
    fixedRow_->viewport()->setMouseTracking(true);
    // The cell under the pointer shows its column's hint in the status bar.
    viewport()->setMouseTracking(true);
    connect(fixedRow_->verticalScrollBar(), &QScrollBar::valueChanged, fixedRow_,
            [this](int value) {
                if (value != 0) {
                    fixedRow_->verticalScrollBar()->setValue(0);
                }
            });
}

void StringGridView::SetUp(StringGridModel* model, QAbstractItemDelegate* delegate, int cellWidth,
                           int cellHeight) {
    setModel(model);
    setItemDelegate(delegate);
    ShapeAsGrid(*this, cellWidth, cellHeight);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    fixedRow_->setModel(model);
    fixedRow_->setSelectionModel(selectionModel());
    fixedRow_->setItemDelegate(delegate);
    ShapeAsGrid(*fixedRow_, cellWidth, cellHeight);
    fixedRow_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedRow_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixedRow_->setFont(font());
    fixedRow_->setPalette(palette());
    fixedRow_->setStyle(style());
    // Tab leaves the grid for the next control instead of moving the current cell.
    setTabKeyNavigation(false);
    fixedRow_->setTabKeyNavigation(false);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, fixedRow_->horizontalScrollBar(),
            &QScrollBar::setValue);
    cellWidth_ = cellWidth;
    // The last row's texts and the number of rows bear on the columns' least widths.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { ApplyColumnWidths(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { ApplyColumnWidths(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { ApplyColumnWidths(); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex& bottomRight) {
                if (fit_ && bottomRight.row() == this->model()->rowCount() - 1) {
                    ApplyColumnWidths();
                }
            });
    PlaceFixedRow();
}

void StringGridView::FitColumns(bool fit, const QStringList& widest) {
    fit_ = fit;
    widest_ = widest;
    ApplyColumnWidths();
}

int StringGridView::ColumnsRoom() const {
    const QSize port = maximumViewportSize();
    int rows = 0;
    for (int r = 0; r < model()->rowCount() && rows <= port.height(); ++r) {
        rows += rowHeight(r);
    }
    const int bar = rows > port.height() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    return port.width() - bar;
}

void StringGridView::ApplyColumnWidths() {
    if (model() == nullptr || cellWidth_ <= 0) {
        return;
    }
    const int columns = model()->columnCount();
    // A section holds the cell and the grid line after it.
    std::vector<int> widths(static_cast<std::size_t>(columns), cellWidth_ + 1);
    const int room = ColumnsRoom();
    if (fit_ && columns > 0 && columns * (cellWidth_ + 1) > room) {
        const QFontMetrics metrics(font());
        const int last = model()->rowCount() - 1;
        std::vector<int> least(static_cast<std::size_t>(columns), 0);
        for (int c = 0; c < columns; ++c) {
            int text = 0;
            for (const QString& t : {model()->index(0, c).data().toString(), widest_.value(c),
                                     model()->index(last, c).data().toString()}) {
                text = qMax(text, metrics.horizontalAdvance(t));
            }
            least[static_cast<std::size_t>(c)] = qMin(cellWidth_, text + 2 * kCellTextInset) + 1;
        }
        // The columns are made as even as their least widths allow: every column narrower than
        // a common width gets that width, the widest common width whose sum fits the room.
        const auto total = [&least](int level) {
            int sum = 0;
            for (const int w : least) {
                sum += qMax(w, level);
            }
            return sum;
        };
        int level = cellWidth_ + 1;
        while (level > 0 && total(level) > room) {
            --level;
        }
        for (int c = 0; c < columns; ++c) {
            widths[static_cast<std::size_t>(c)] = qMax(least[static_cast<std::size_t>(c)], level);
        }
    }
    for (int c = 0; c < columns; ++c) {
        for (QTableView* view : {static_cast<QTableView*>(this), fixedRow_}) {
            if (view->columnWidth(c) != widths[static_cast<std::size_t>(c)]) {
                view->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
            }
        }
    }
}

QString StringGridView::SelectedText() const {
    const auto* cells = qobject_cast<const StringGridModel*>(model());
    const QModelIndexList selected =
        selectionModel() != nullptr ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells == nullptr || selected.isEmpty()) {
        return {};
    }
    int top = selected.first().row();
    int bottom = top;
    int left = selected.first().column();
    int right = left;
    for (const QModelIndex& index : selected) {
        top = qMin(top, index.row());
        bottom = qMax(bottom, index.row());
        left = qMin(left, index.column());
        right = qMax(right, index.column());
    }
    // The window-number column names each row, as the header row names each column: both come
    // along, so the pasted range says what it holds.
    if (left > StringGridModel::kFixedCols) {
        const QStringList numbers =
            cells->RangeText(top, bottom, 0, StringGridModel::kFixedCols - 1, QLatin1Char('\t'))
                .split(QLatin1Char('\n'));
        const QStringList body =
            cells->RangeText(top, bottom, left, right, QLatin1Char('\t')).split(QLatin1Char('\n'));
        QString text;
        for (qsizetype i = 0; i + 1 < body.size(); ++i) {
            text += numbers.value(i) + QLatin1Char('\t') + body[i] + QLatin1Char('\n');
        }
        return text;
    }
    return cells->RangeText(top, bottom, 0, right, QLatin1Char('\t'));
}

QString StringGridView::AllText() const {
    const auto* cells = qobject_cast<const StringGridModel*>(model());
    if (cells == nullptr) {
        return {};
    }
    return cells->RangeText(StringGridModel::kFixedRows, cells->rowCount() - 1, 0,
                            cells->columnCount() - 1, QLatin1Char('\t'));
}

void StringGridView::CopySelection() const {
    const QString text = SelectedText();
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

void StringGridView::CopyAll() const { QApplication::clipboard()->setText(AllText()); }

void StringGridView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        CopySelection();
        event->accept();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void StringGridView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("GridMenu"));
    QAction* copy = menu.addAction(tr("Копировать"), this, [this] { CopySelection(); });
    copy->setObjectName(QStringLiteral("GridCopy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selectionModel() != nullptr && selectionModel()->hasSelection());
    QAction* all = menu.addAction(tr("Копировать всё"), this, [this] { CopyAll(); });
    all->setObjectName(QStringLiteral("GridCopyAll"));
    menu.addSeparator();
    QAction* csv = menu.addAction(tr("Сохранить как CSV…"), this,
                                  [this] { emit SaveAsCsvRequested(); });
    csv->setObjectName(QStringLiteral("GridSaveCsv"));
    menu.exec(event->globalPos());
}

void StringGridView::PlaceFixedRow() {
    const QRect port = viewport()->geometry();
    fixedRow_->setGeometry(port.x(), port.y(), port.width(), qMin(port.height(), rowHeight(0)));
    fixedRow_->raise();
}

void StringGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    // The frozen row covers the top row of the viewport; a row that ends up there moves down to
    // just below it. The view scrolls a whole row at a time, so one step is enough.
    if (index.isValid() && index.row() >= StringGridModel::kFixedRows) {
        const int top = rowViewportPosition(index.row());
        if (top >= 0 && top < rowHeight(0) && verticalScrollBar()->value() > 0) {
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
        }
    }
}

void StringGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    ApplyColumnWidths();
    PlaceFixedRow();
}

void StringGridView::updateGeometries() {
    QTableView::updateGeometries();
    KeepWholeTopRow();
    PlaceFixedRow();
}

void StringGridView::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    KeepWholeTopRow();
}

void StringGridView::KeepWholeTopRow() {
    // At the end of its range Qt's view aligns the last row with the bottom edge, which leaves
    // part of a row at the top. The grid keeps a whole row at the top instead and leaves the
    // space below its last row empty.
    QHeaderView* rows = verticalHeader();
    const int top = rows->sectionPosition(verticalScrollBar()->value());
    if (top >= 0 && rows->offset() != top) {
        rows->setOffset(top);
        viewport()->update();
    }
}

void StringGridView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    switch (event->type()) {
        case QEvent::StyleChange:
            fixedRow_->setStyle(style());
            break;
        case QEvent::FontChange:
            fixedRow_->setFont(font());
            break;
        case QEvent::PaletteChange:
            fixedRow_->setPalette(palette());
            break;
        default:
            break;
    }
}

bool StringGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fixedRow_->viewport()) {
        switch (event->type()) {
            case QEvent::Wheel:
                // Scrolling over the frozen row scrolls the grid under it.
                QCoreApplication::sendEvent(viewport(), event);
                return true;
            case QEvent::MouseMove: {
                // Fixed cells take no part in selecting, but the status bar tells what the
                // column under the pointer holds.
                const auto* move = static_cast<QMouseEvent*>(event);
                const QString hint =
                    fixedRow_->indexAt(move->position().toPoint()).data(Qt::StatusTipRole).toString();
                if (hint != shownHint_) {
                    shownHint_ = hint;
                    QStatusTipEvent tip(hint);
                    QCoreApplication::sendEvent(this, &tip);
                }
                return true;
            }
            case QEvent::Leave:
                if (!shownHint_.isEmpty()) {
                    shownHint_.clear();
                    QStatusTipEvent tip{QString()};
                    QCoreApplication::sendEvent(this, &tip);
                }
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return true;
            default:
                break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

}  // namespace kest::app
