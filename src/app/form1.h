#pragma once

#include <QMainWindow>
#include <QString>
#include <QStyle>
#include <vector>

class QAction;
class QGroupBox;
class QMenuBar;
class QPainter;
class QPlainTextEdit;

namespace kest::app {

class RRBars;
class RRChart;
class StringGridModel;
class StringGridView;

/// The main window: the record's bar chart across the top, the report memo at the bottom left,
/// the per-window results grid at the bottom right and the two commands on the menu bar. The
/// window only shows: the record, the analysis and every text come from the core.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    /// `recordFile` is the record that "Open RR" loads; empty for the built-in one.
    explicit TForm1(QString recordFile = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls; the window owns them.
    QMenuBar* MainMenu = nullptr;
    QAction* mmOpenRR = nullptr;
    QAction* mmAnalysisRR = nullptr;
    QWidget* Panel2 = nullptr;
    RRChart* Chart1 = nullptr;
    RRBars* ARR = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    StringGridView* StrGridAv = nullptr;

    /// Runs once, when the controls exist and carry their settings: fixes the bar width.
    void FormCreate();
    /// "Analysis RR": analyses the loaded record into the grid and the memo, then disables itself.
    void mmAnalysisRRClick();
    /// "Open RR": loads the record into the working array and the chart, clears the results and
    /// hands over to "Analysis RR". A record file that cannot be read is reported in an error
    /// dialog and changes nothing; what the reader noticed in a file it could read is reported
    /// in a warning dialog.
    void mmOpenRRClick();
    /// Runs when the window becomes visible: writes the column headers.
    void FormShow();
    /// Paints one cell of the results grid on `canvas`: fixed cells on the button colour, the
    /// others white, the text black, right-aligned 2 px from the cell's right edge at its top.
    void StrGridAvDrawCell(QPainter& canvas, int ACol, int ARow, const QRect& Rect,
                           QStyle::State State);

    /// The texts of the results grid.
    StringGridModel* Cells() const { return cells_; }
    /// The loaded record (ms); empty before "Open RR".
    const std::vector<double>& RRData() const { return rrData_; }
    /// Total duration of the loaded record (s); 0 before "Open RR".
    double RecordDuration() const { return recordDuration_; }

    /// The window's caption.
    static QString Caption();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ArrangeClient();
    /// The record "Open RR" loads (ms); false, after the error dialog, when it cannot be read.
    bool ReadRecord(std::vector<double>& record);

    QString recordFile_;
    QWidget* client_ = nullptr;
    StringGridModel* cells_ = nullptr;
    std::vector<double> rrData_;
    double recordDuration_ = 0;
};

}  // namespace kest::app
