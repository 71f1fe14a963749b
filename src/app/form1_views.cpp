#include "app/form1.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <string>
#include <vector>

#include "app/ecg_lane.h"
#include "app/indices_window.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/trend_window.h"
#include "core/base/number_format.h"
#include "core/model/analysis.h"
#include "core/model/results_grid.h"

// The analysis views: "Analysis RR" into the grid and the report, the trend and the indices, a
// window chosen in the trend shown in the grid and on the chart, and the ECG lane of a signal record.

namespace kest::app {

void TForm1::mmAnalysisRRClick() {
    if (!mmAnalysisRR->isEnabled() || !session_.HasRecord()) {
        return;
    }
    const std::string separator = kest::LocaleDecimalSeparator();
    session_.Analyse();
    const kest::Analysis& analysis = *session_.Result();

    // The rows are written when they are shown: a long record has thousands.
    cells_->SetRowSource(
        StringGridModel::kFixedRows + static_cast<int>(analysis.windows.size()),
        [this, separator](int row) {
            std::vector<QString> texts;
            // A record loaded or corrected since drops the analysis before the grid is emptied,
            // and a dialog shown in between may repaint the grid.
            if (!session_.Result()) {
                return texts;
            }
            const auto& windows = session_.Result()->windows;
            const auto w = static_cast<std::size_t>(row - StringGridModel::kFixedRows);
            if (w < windows.size()) {
                for (const std::string& cell : kest::GridRowCells(windows[w], separator)) {
                    texts.push_back(QString::fromStdString(cell));
                }
            }
            return texts;
        });
    for (const std::string& line : session_.ReportLines(separator)) {
        Memo->appendPlainText(QString::fromStdString(line));
    }
    headerLines_ = 0;
    ShowSubjectHeader();  // when a subject is chosen
    // The report opens at its first line, as it was made; the grid at its first window.
    Memo->moveCursor(QTextCursor::Start);
    Memo->verticalScrollBar()->setValue(0);
    Memo->document()->setModified(false);
    StartGridAtTop();

    mmAnalysisRR->setEnabled(false);
    UpdateCommands();
}

void TForm1::ShowWindow(int number) {
    const int row = number - 1 + StringGridModel::kFixedRows;
    if (number < 1 || row >= cells_->rowCount()) {
        return;
    }
    const QModelIndex first = cells_->index(row, StringGridModel::kFixedCols);
    StrGridAv->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    StrGridAv->selectionModel()->select(
        QItemSelection(first, cells_->index(row, cells_->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    StrGridAv->scrollTo(first);
    // Interval numbers start at 1; window w starts at interval (w - 1) * step + 1.
    const auto firstInterval = static_cast<int>((number - 1) * kest::kWindowStep);
    Chart1->ShowInterval(static_cast<std::size_t>(firstInterval));
}

void TForm1::mmIndicesClick() {
    if (!session_.HasRecord()) {
        return;
    }
    if (indices_ == nullptr) {
        indices_ = new IndicesWindow(this);
    }
    indices_->SetRecord(session_);
    indices_->show();
    indices_->raise();
    indices_->activateWindow();
}

void TForm1::mmTrendClick() {
    if (!session_.IsAnalysed() || session_.Result()->windows.empty()) {
        return;
    }
    if (trend_ == nullptr) {
        trend_ = new TrendWindow(this);
        connect(trend_, &TrendWindow::WindowChosen, this, &TForm1::ShowWindow);
        connect(trend_->Plot(), &TrendPlot::TimeRangeSelected, this, &TForm1::SelectTimes);
        // Beside the grid, whose row a click in the trend selects.
        trend_->PlaceClearOf(QRect(GroupBox2->mapToGlobal(QPoint(0, 0)), GroupBox2->size()));
    }
    trend_->SetRecord(session_);
    trend_->show();
    trend_->raise();
    trend_->activateWindow();
}

void TForm1::ShowLane() {
    const std::shared_ptr<const kest::SignalSeries>& signal = session_.Signal();
    const bool shown = signal != nullptr && !signal->channel.samples.empty();
    if (!shown) {
        if (!Lane->isHidden()) {
            Lane->SetSignal(nullptr);
            Lane->hide();
            ArrangeClient();
        }
        return;
    }
    if (Lane->Signal() != signal) {
        laneTimeline_ = LaneTimeline(session_.Reading()->firstBeat_s, session_.LoadedIntervals(), session_.Reading()->gaps);
        Lane->SetSignal(signal);
    }
    Lane->SetBeats(LaneBeatsOf(*signal, laneTimeline_, edits_.Engaged() ? &edits_.Edited() : nullptr));
    if (Lane->isHidden()) {
        Lane->show();
        ArrangeClient();
    }
}

void TForm1::ShowLaneAt(std::size_t first, std::size_t end) {
    const std::shared_ptr<const kest::SignalSeries>& signal = session_.Signal();
    if (Lane->isHidden() || signal == nullptr || first >= end) {
        return;
    }
    const kest::EditedRecord* edited = edits_.Engaged() ? &edits_.Edited() : nullptr;
    const bool asRead = edited == nullptr && !session_.Correction();
    const std::span<const std::uint32_t> lines =
        asRead ? std::span<const std::uint32_t>(session_.Reading()->lines) : std::span<const std::uint32_t>();
    const std::vector<kest::RecordGap> gaps = session_.AnalysedRecordGaps();
    const auto from = IntervalStretch(first, *signal, laneTimeline_, edited, lines, session_.Intervals(), gaps);
    const auto to = IntervalStretch(end - 1, *signal, laneTimeline_, edited, lines, session_.Intervals(), gaps);
    if (from && to) {
        Lane->ShowStretch(from->first, to->second);
    }
}

}  // namespace kest::app
