// Times writing the PDF report of a record, as "Сохранить отчёт…" writes it after "Analysis RR":
// the record is read and analysed once (not timed), then the PDF is written RUNS times (default
// 10) and the median, least and most times are printed. With --grid the grid of every window goes
// in as the appendix. The PDF of the last run is left at OUT for a look.
//   kest-report-pdf-time FILE OUT.pdf [--grid] [RUNS]

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/form1.h"
#include "app/record_session.h"
#include "app/report_document.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "core/base/number_format.h"
#include "core/model/results_grid.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: kest-report-pdf-time FILE OUT.pdf [--grid] [RUNS]\n");
        return 2;
    }
    const bool grid = args.contains(QStringLiteral("--grid"));
    int runs = 10;
    for (int i = 3; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--grid")) {
            runs = std::max(1, args[i].toInt());
        }
    }
    kest::app::RecordSession session;
    try {
        session.LoadFile(args[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kest-report-pdf-time: %s: %s\n", qPrintable(args[1]), error.what());
        return 1;
    }
    session.Analyse();
    const std::string separator = kest::LocaleDecimalSeparator();

    // The chart's points and the grid as the window holds them.
    kest::app::RRChart chart;
    auto* bars = new kest::app::RRBars(chart.xAxis, chart.yAxis);
    const std::vector<double>& record = session.Intervals();
    bars->Reserve(static_cast<int>(record.size()));
    for (std::size_t i = 0; i < record.size(); ++i) {
        bars->AddPoint(double(i + 1), record[i], i < kest::kWindowLength ? QColor(0, 128, 128) : QColor(Qt::black));
    }
    kest::app::StringGridModel cells(static_cast<int>(kest::kGridColumns), 1);
    for (std::size_t c = 0; c < kest::kGridColumns; ++c) {
        cells.SetCell(static_cast<int>(c), 0, QString::fromUtf8(kest::GridHeaders[c].data(),
                                                                static_cast<qsizetype>(kest::GridHeaders[c].size())));
    }
    cells.SetRowSource(1 + static_cast<int>(session.Result()->windows.size()), [&session, separator](int row) {
        std::vector<QString> texts;
        for (const std::string& cell : kest::GridRowCells(session.Result()->windows[std::size_t(row - 1)], separator)) {
            texts.push_back(QString::fromStdString(cell));
        }
        return texts;
    });

    kest::app::ReportDocument document;
    document.caption = kest::app::TForm1::Caption();
    document.recordName = QFileInfo(args[1]).fileName();
    document.made = QDateTime::currentDateTime();
    for (const std::string& line : session.ReportLines(separator)) {
        document.memoLines << QString::fromStdString(line).split(QLatin1Char('\n'));
    }
    document.grid = &cells;
    document.withGrid = grid;
    document.bars = bars;
    document.session = &session;

    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        QString problem;
        if (!kest::app::WriteReportPdf(args[2], document, problem)) {
            std::fprintf(stderr, "kest-report-pdf-time: %s: %s\n", qPrintable(args[2]), qPrintable(problem));
            return 1;
        }
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("PDF report of %zu intervals (%zu windows)%s, %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
                record.size(), session.Result()->windows.size(), grid ? " with the grid" : "", runs,
                sorted[sorted.size() / 2], sorted.front(), sorted.back());
    return 0;
}
