#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QLabel;
class QTableWidget;

namespace kest::app {

class RecordSession;

/// Which series the indices of `session` come from: the record as read, or the series with its
/// artefacts corrected, and how many intervals that changed.
QString IndicesSeriesText(const RecordSession& session);

/// The standard HRV indices of a record in a table of name, value and unit, grouped, that the
/// user can select and copy (Ctrl+C, or the button for the whole table).
class IndicesWindow : public QDialog {
    Q_OBJECT
public:
    explicit IndicesWindow(QWidget* parent = nullptr);

    /// Shows the indices of the series the session's analysis sees.
    void SetRecord(const RecordSession& session);
    /// The selected rows as tab-separated text (name, value, unit), the header first; every row
    /// when nothing is selected.
    QString SelectedText() const;

    QTableWidget* Table() const { return table_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTableWidget* table_;
    QLabel* series_;
};

}  // namespace kest::app
