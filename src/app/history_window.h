#pragma once

#include <QDialog>
#include <cstdint>
#include <qcustomplot.h>
#include <vector>

#include "core/store/examination.h"
#include "core/store/history.h"

class QComboBox;
class QLabel;

namespace kest::app {

/// One examination of the history as plotted.
struct HistoryRow {
    kest::ExamListing exam;
    double time = 0;  ///< the recording's local time, seconds since 1970 (the plot's axis)
    kest::HistoryValues values;
};

/// A subject's history: class and expression, Mean, SDNN, b1 and ln RMSSD against the
/// examinations' dates; with ln RMSSD its 7-day rolling mean and CV, the usual range shaded, and
/// the examinations outside it marked. A click on a point opens that examination.
class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    explicit HistoryWindow(QWidget* parent = nullptr);

    /// Shows the examinations `exams` of the subject named `name`.
    void SetSubject(const QString& name, std::vector<kest::ExamListing> exams);
    /// The examinations plotted, oldest first, with their history values.
    const std::vector<HistoryRow>& Rows() const { return rows_; }
    QCustomPlot* Plot() const { return plot_; }

signals:
    void OpenRequested(qint64 exam);

private:
    void Recompute();
    void Draw();

    QString name_;
    std::vector<kest::ExamListing> exams_;
    std::vector<HistoryRow> rows_;
    QComboBox* conditions_ = nullptr;
    QComboBox* days_ = nullptr;
    QComboBox* sd_ = nullptr;
    QLabel* cv_ = nullptr;
    QCustomPlot* plot_ = nullptr;
};

}  // namespace kest::app
