// Times a signal record in the window: from opening FILE (read, beats found, chart and ECG lane
// shown, the notes answered) to its analysis painted in the report and the grid, over RUNS fresh
// windows (default 3); then one repaint of the ECG lane at 50 places across the record, at the
// lane's first span and at its widest. With --write-day it writes instead a 24-hour two-lead
// 250 Hz EDF of a synthetic ECG (bench/synthetic_ecg.h) to FILE, for the timing.
//   kest-ecg-window-time FILE [RUNS]
//   kest-ecg-window-time --write-day FILE
// Prefix with `taskset -c N` to time it on one CPU.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/ecg_lane.h"
#include "app/form1.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "synthetic_ecg.h"

namespace {

void Print(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.1f ms, least %.1f, most %.1f (%zu runs)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), ms.size());
}

// An EDF field: ASCII, left-aligned, padded with blanks.
std::string Field(const std::string& text, std::size_t width) {
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}

int WriteDay(const char* path) {
    constexpr int kRate = 250;
    constexpr int kSeconds = 86400;
    kest::bench::SyntheticEcgOptions o;
    o.rateHz = kRate;
    o.seconds = kSeconds;
    o.noise_mV = 0.02;
    o.wander_mV = 0.1;
    const kest::bench::SyntheticEcg ecg = kest::bench::MakeSyntheticEcg(o);
    std::string head = Field("0", 8) + Field("X X X day", 80) + Field("Startdate 01-JAN-2026 X X X", 80) +
                       Field("01.01.26", 8) + Field("08.00.00", 8) + Field(std::to_string(256 * 3), 8) + Field("", 44) +
                       Field(std::to_string(kSeconds), 8) + Field("1", 8) + Field("2", 4);
    const std::vector<std::pair<std::size_t, std::vector<std::string>>> fields = {
        {16, {"ECG I", "ECG II"}}, {80, {"", ""}},           {8, {"mV", "mV"}},     {8, {"-5", "-5"}},
        {8, {"5", "5"}},           {8, {"-32767", "-32767"}}, {8, {"32767", "32767"}}, {80, {"", ""}},
        {8, {std::to_string(kRate), std::to_string(kRate)}}, {32, {"", ""}}};
    for (const auto& [width, values] : fields) {
        for (const std::string& v : values) head += Field(v, width);
    }
    std::ofstream out(path, std::ios::binary);
    out << head;
    std::vector<char> record(2 * 2 * kRate);
    const auto digital = [](double mV) {
        return static_cast<int>(std::clamp(std::lround(mV / 5.0 * 32767), -32767L, 32767L));
    };
    for (int s = 0; s < kSeconds; ++s) {
        for (int lead = 0; lead < 2; ++lead) {
            for (int k = 0; k < kRate; ++k) {
                const double v = ecg.samples[static_cast<std::size_t>(s) * kRate + static_cast<std::size_t>(k)];
                const int d = digital(lead == 0 ? v : -0.8 * v);
                const std::size_t at = static_cast<std::size_t>((lead * kRate + k) * 2);
                record[at] = static_cast<char>(d & 0xFF);
                record[at + 1] = static_cast<char>((d >> 8) & 0xFF);
            }
        }
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
    }
    return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-day") {
        return WriteDay(argv[2]);
    }
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kest-ecg-window-time FILE [RUNS] | --write-day FILE\n");
        return 2;
    }
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;
    // The notes (and the question on the artefacts) are answered at once, as "Оставить как есть".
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
    answer.start(5);
    std::vector<double> shown;
    for (int run = 0; run < runs; ++run) {
        kest::app::TForm1 form;
        form.showMaximized();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        if (!form.OpenFile(args[1])) {
            std::fprintf(stderr, "kest-ecg-window-time: %s: not opened\n", qPrintable(args[1]));
            return 1;
        }
        form.mmAnalysisRRClick();
        form.Chart1->replot(QCustomPlot::rpImmediateRefresh);
        form.Lane->repaint();
        form.Memo->viewport()->repaint();
        form.StrGridAv->viewport()->repaint();
        shown.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (run + 1 < runs) {
            continue;
        }
        std::printf("%s: %zu intervals, %zu beats on the lane, %s\n", qPrintable(args[1]),
                    form.Session().Intervals().size(), form.Lane->Beats().size(),
                    form.Session().IsAnalysed() ? "analysed" : "not analysed");
        Print("opened to analysis painted", shown);
        kest::app::EcgLane* lane = form.Lane;
        for (const double span : {kest::app::EcgLane::kFirstSpan, kest::app::EcgLane::kMostSpan}) {
            lane->SetSpan(span);
            std::vector<double> paints;
            for (int i = 0; i < 50; ++i) {
                lane->ScrollTo(lane->Length() * i / 50.0);
                QElapsedTimer paint;
                paint.start();
                lane->repaint();
                paints.push_back(double(paint.nsecsElapsed()) / 1e6);
            }
            const std::string what = "lane repaint, " + std::to_string(static_cast<int>(span)) + " s span, " +
                                     std::to_string(lane->width()) + " px";
            Print(what.c_str(), paints);
        }
    }
    return 0;
}
