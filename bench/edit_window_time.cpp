// Times a hand edit in the window on a record, as a user makes it: a beat deleted on the chart
// (and then the edit undone), each from the command to the chart, the report and the grid painted
// again with the analysis of the edited series. The record is opened (its artefacts kept) and
// analysed once, not timed; then RUNS deletes and RUNS undos (default 10) are timed and their
// medians, least and most times printed.
//   kest-edit-window-time FILE [RUNS]

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/form1.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"

namespace {

void Paint(kest::app::TForm1& form) {
    form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
    form.Memo->viewport()->repaint();
    form.StrGridAv->viewport()->repaint();
}

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.1f ms, least %.1f, most %.1f (%zu runs)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kest-edit-window-time FILE [RUNS]\n");
        return 2;
    }
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 10;
    kest::app::TForm1 form;
    form.showMaximized();
    // The question on the artefacts is answered as "Оставить как есть".
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (auto* keep = box->findChild<QPushButton*>(QStringLiteral("KeepRecord"))) {
                keep->click();
            } else {
                box->accept();
            }
        }
    });
    answer.start(10);
    if (!form.OpenFile(args[1])) {
        std::fprintf(stderr, "kest-edit-window-time: %s: not opened\n", qPrintable(args[1]));
        return 1;
    }
    answer.stop();
    form.mmAnalysisRRClick();
    Paint(form);
    std::vector<double> edits;
    std::vector<double> undos;
    for (int i = 0; i < runs; ++i) {
        const std::optional<double> beat = form.Edits().Ready() ? form.Edits().BeatNearKey(1000.5 + 7 * i) : std::nullopt;
        QElapsedTimer clock;
        clock.start();
        if (beat) {
            form.DoEdits({{kest::BeatEditOp::Delete, *beat, 0}});
        } else {
            // The first edit starts the edit session; its beat is named as the chart names it.
            form.DoEdits({{kest::BeatEditOp::Insert, 500.25, 0}});
        }
        Paint(form);
        edits.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        form.UndoEdit();
        Paint(form);
        undos.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("%s: %zu intervals, %s\n", qPrintable(args[1]), form.Session().Intervals().size(),
                form.Session().IsAnalysed() ? "analysed" : "not analysed");
    Print("edit shown", edits);
    Print("undo shown", undos);
    return 0;
}
