#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <utility>
#include <vector>

namespace kest::app {

/// The texts of a grid of strings, addressed as (column, row). Row 0 and column 0 are the fixed
/// cells: they show texts but can be neither selected nor made current. The rows below the fixed
/// ones either hold texts set one by one, or come from a row source that makes the texts of a row
/// when it is shown, so a grid of many thousand rows costs nothing until it is looked at.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Makes the texts of one row, column 0 first.
    using RowSource = std::function<std::vector<QString>(int row)>;

    StringGridModel(int columns, int rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    /// Fixed rows at the top and fixed columns at the left.
    static constexpr int kFixedRows = 1;
    static constexpr int kFixedCols = 1;

    /// Text of the cell; empty outside the grid.
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    /// Sets a whole row at once, column 0 first; missing columns become empty.
    void SetRow(int row, const std::vector<QString>& texts);
    /// Empties every cell of the row.
    void ClearRow(int row);
    /// Adds empty rows at the bottom or removes rows from the bottom.
    void SetRowCount(int rows);
    /// Empties every cell below the fixed rows, and drops the row source.
    void ClearBelowFixedRows();
    /// Gives the grid `rows` rows in all, whose rows below the fixed ones come from `source`.
    void SetRowSource(int rows, RowSource source);

    /// What each column holds, column 0 first: the tooltip of every cell of the column, the
    /// header included, and the hint the status bar shows while the pointer is over the cell.
    void SetColumnHints(std::vector<QString> hints);
    /// The hint of column `column`; empty where none was given.
    QString ColumnHint(int column) const;

    /// The texts of rows `firstRow`..`lastRow` and columns `firstColumn`..`lastColumn`, preceded
    /// by the same columns of row 0: one line per row, cells without their padding blanks and
    /// separated by `separator`, each line ended by a newline. A cell that holds the separator, a
    /// quote or a line break is quoted.
    QString RangeText(int firstRow, int lastRow, int firstColumn, int lastColumn,
                      QChar separator) const;

private:
    std::size_t Offset(int column, int row) const;
    bool FromSource(int row) const { return source_ && row >= kFixedRows; }

    int columns_;
    int rows_;
    std::vector<QString> cells_;  // row by row; only the fixed rows while a source is set
    RowSource source_;
    std::vector<QString> hints_;
    // The row last made by the source: a row is painted cell by cell.
    mutable int cachedRow_ = -1;
    mutable std::vector<QString> cachedTexts_;
};

/// Paints every cell of a grid through a drawing handler, then adds the grid's own decorations on
/// top: a raised edge on a fixed cell and the focus frame on the current cell of a focused grid.
/// The handler gets the cell's state, QStyle::State_Selected included, and paints a selected
/// cell in the palette's highlight (SelectedCellColours).
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// The handler: painter on the grid's surface, column, row, the cell's rectangle, its state.
    using DrawCell = std::function<void(QPainter&, int, int, const QRect&, QStyle::State)>;

    GridCellDelegate(DrawCell drawCell, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    DrawCell drawCell_;
};

/// The background and text colours of a selected cell drawn with `palette` in `state`: the
/// highlight of the active or the inactive colour group, as the window has the focus or not.
std::pair<QColor, QColor> SelectedCellColours(const QPalette& palette, QStyle::State state);

/// A table of a StringGridModel with its fixed row frozen at the top: a second view over the top
/// of the viewport shows row 0 and never scrolls, while the rows below scroll a whole row at a
/// time underneath it. In a window too narrow for all columns the grid scrolls sideways, and the
/// frozen row with it.
class StringGridView : public QTableView {
    Q_OBJECT
public:
    explicit StringGridView(QWidget* parent = nullptr);

    /// Shows the model through the delegate, with every cell `cellWidth` x `cellHeight` pixels
    /// plus the grid line to its right and below it.
    void SetUp(StringGridModel* model, QAbstractItemDelegate* delegate, int cellWidth,
               int cellHeight);

    /// The view that shows the frozen row.
    QTableView* FixedRowView() const { return fixedRow_; }

    /// With `fit` on, a viewport too narrow for every column at the cell width of SetUp narrows
    /// the columns so that all of them are in view, none below what its header, `widest[c]` and
    /// the last row's text need; only when even that does not fit does the grid scroll sideways.
    /// With `fit` off every column keeps the cell width.
    void FitColumns(bool fit, const QStringList& widest = {});

    /// The selected range (its bounding rows and columns) as tab-separated text, the header row
    /// and the window-number column included; empty when nothing is selected.
    QString SelectedText() const;
    /// Every row as tab-separated text, the header row first.
    QString AllText() const;
    /// Puts the selected range on the clipboard, as SelectedText().
    void CopySelection() const;
    /// Puts every row on the clipboard, as AllText().
    void CopyAll() const;


    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    /// The user asked, in the context menu, to save the grid as CSV.
    void SaveAsCsvRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceFixedRow();
    void KeepWholeTopRow();
    void ApplyColumnWidths();
    // Viewport width with the vertical scroll bar that the rows need.
    int ColumnsRoom() const;

    QTableView* fixedRow_;
    int cellWidth_ = 0;
    bool fit_ = false;
    QStringList widest_;
    QString shownHint_;  // the hint of the frozen row last sent to the status bar
};

}  // namespace kest::app
