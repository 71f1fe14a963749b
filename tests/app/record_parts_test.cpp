// The parts of a record in the window: a range dragged on the chart with Shift or typed as times,
// analysed as a record of its own, named segments, and the orthostatic test; on the offscreen
// platform, with the controls found by their object names.

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <vector>

#include "app/form1.h"
#include "app/record_session.h"
#include "app/rr_chart.h"
#include "app/segments_window.h"
#include "app/string_grid.h"
#include "app/trend_window.h"
#include "core/base/number_format.h"
#include "core/model/results_grid.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::RecordSession;
using kest::app::RRChart;
using kest::app::StringGridModel;
using kest::app::TForm1;
using kest::app::test::Answering;
using kest::app::test::WriteFile;

namespace {

QByteArray Lines(const std::vector<double>& values) {
    QByteArray text;
    for (const double v : values) {
        text += QByteArray::number(v, 'f', 0) + '\n';
    }
    return text;
}

// A record whose windows all differ: a slow wave, a drift and a little noise, about 1 s a beat.
std::vector<double> Varied(std::size_t count) {
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(std::round(900 + 80 * std::sin(double(i) / 23) + double(i * 37 % 29) + double(i) / 20));
    }
    return values;
}

// Lying for `lying` beats near 1000 ms, then standing: heart rate rises over 12 beats to about
// 86 bpm, falls back a little around the 30th beat (the reflex the 30:15 ratio reads), and stays.
std::vector<double> LyingThenStanding(std::size_t lying, std::size_t standing) {
    std::vector<double> values;
    for (std::size_t i = 0; i < lying; ++i) {
        values.push_back(std::round(1000 + 20 * std::sin(double(i) * 1.2566) + double(i * 13 % 7)));
    }
    for (std::size_t k = 0; k < standing; ++k) {
        double rr = 700 + 12 * std::sin(double(k) * 1.2566) + double(k * 11 % 5);
        if (k < 12) {
            rr = 1000 - 25 * double(k + 1);
        } else if (k >= 22 && k <= 36) {
            rr = 800;
        }
        values.push_back(std::round(rr));
    }
    return values;
}

// Clicks the button named `name` of a message box.
void Press(QWidget* dialog, const char* name) {
    if (auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name))) {
        button->click();
    }
}

}  // namespace

class RecordPartsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void DraggedRangeIsAnalysedAsItsOwnFile();
    void TrendDragSelectsTheRecordsPart();
    void TypedTimesAndNamedSegments();
    void ClockTimesAcrossMidnight();
    void ShortRangeIsRefusedWithItsReason();
    void OrthostaticTestOnLyingThenStanding();
    void RecordWithoutRiseAsksForTheMoment();

private:
    template <class T>
    T* Find(const char* name) const {
        return kest::app::test::FindControl<T>(*form_, name);
    }
    void Choose(const char* action) const { kest::app::test::ChooseCommand(*form_, action); }
    // Opens `path`, keeping the record as it is should the reader have a note.
    void Open(const QString& path) {
        bool opened = false;
        Answering([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); },
                  [&] { opened = form_->OpenFile(path); });
        QVERIFY(opened);
    }
    // Drags a box with Shift over the chart from key `from` to key `to`.
    void DragWithShift(double from, double to) {
        auto* chart = Find<RRChart>("Chart1");
        const int y = chart->axisRect()->center().y();
        const QPoint a(qRound(chart->xAxis->coordToPixel(from)), y);
        const QPoint b(qRound(chart->xAxis->coordToPixel(to)), y);
        QTest::mousePress(chart, Qt::LeftButton, Qt::ShiftModifier, a);
        QTest::mouseMove(chart, (a + b) / 2);
        QTest::mouseMove(chart, b);
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::ShiftModifier, b);
    }
    QStringList MemoLines() const { return Find<QPlainTextEdit>("Memo")->toPlainText().split(QLatin1Char('\n')); }
    // The window's grid equals the grid of `path` opened and analysed as a record of its own.
    void GridIsThatOf(const QString& path) {
        RecordSession alone;
        alone.LoadFile(path);
        alone.Analyse();
        const auto& windows = alone.Result()->windows;
        const StringGridModel* cells = form_->Cells();
        QCOMPARE(cells->rowCount(), StringGridModel::kFixedRows + static_cast<int>(windows.size()));
        const std::string sep = kest::LocaleDecimalSeparator();
        for (std::size_t w = 0; w < windows.size(); ++w) {
            const auto expected = kest::GridRowCells(windows[w], sep);
            for (std::size_t c = 0; c < expected.size(); ++c) {
                QCOMPARE(cells->Cell(static_cast<int>(c), StringGridModel::kFixedRows + static_cast<int>(w)),
                         QString::fromStdString(expected[c]));
            }
        }
    }

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void RecordPartsTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void RecordPartsTest::cleanup() { form_.reset(); }

void RecordPartsTest::DraggedRangeIsAnalysedAsItsOwnFile() {
    // Nothing of the parts shows before a record file is open.
    QVERIFY(!Find<QAction>("mmSegment")->isVisible());
    QVERIFY(!Find<QAction>("mmOrthostatic")->isVisible());
    QVERIFY(Find<QLabel>("SelectionLabel")->isHidden());

    const std::vector<double> record = Varied(1500);
    Open(WriteFile(dir_, QStringLiteral("record.txt"), Lines(record)));
    QVERIFY(Find<QAction>("mmSegment")->isVisible());

    // Keys 51 to 400: intervals 50 to 399.
    DragWithShift(50.3, 400.6);
    QVERIFY(form_->Selection().has_value());
    QCOMPARE(form_->Selection()->first, std::size_t{50});
    QCOMPARE(form_->Selection()->end, std::size_t{400});
    QVERIFY(Find<RRChart>("Chart1")->SelectionBox() != nullptr);
    // The zoom box without Shift is untouched: the first page still shows.
    QCOMPARE(Find<RRChart>("Chart1")->xAxis->range(), QCPRange(0, RRChart::kPointsPerPage));
    const QString shown = Find<QLabel>("SelectionLabel")->text();
    QVERIFY2(shown.contains(QStringLiteral("RR-интервалов: 350")) && shown.contains(QStringLiteral("начало 0:00:4")),
             qPrintable(shown));

    Choose("mmSegment");
    QCOMPARE(form_->RRData().size(), std::size_t{350});
    const std::vector<double> part(record.begin() + 50, record.begin() + 400);
    GridIsThatOf(WriteFile(dir_, QStringLiteral("part.txt"), Lines(part)));
    QVERIFY2(MemoLines().front().startsWith(QStringLiteral("Фрагмент «выделение»: ")), qPrintable(MemoLines().front()));
    QVERIFY(MemoLines().front().endsWith(QStringLiteral("RR-интервалов: 350")));

    // The saved report names the segment too.
    const QString text = dir_.filePath(QStringLiteral("report.txt"));
    QVERIFY(form_->SaveReport(text, kest::app::ReportFormat::Text));
    QFile saved(text);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("Фрагмент «выделение»")));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    QVERIFY(form_->SaveReport(pdf, kest::app::ReportFormat::Pdf));
    QProcess convert;
    convert.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(convert.waitForFinished(30000));
    const QString pdfText = QString::fromUtf8(convert.readAllStandardOutput()).simplified();
    QVERIFY2(pdfText.contains(QStringLiteral("Фрагмент «выделение»")), qPrintable(pdfText.left(600)));

    // A drag on the segment's chart selects in the whole record, and the whole comes back.
    DragWithShift(10.2, 300.8);
    QCOMPARE(form_->Selection()->first, std::size_t{60});
    Find<QPushButton>("WholeRecord")->click();
    QCOMPARE(form_->RRData().size(), record.size());
    QVERIFY(!form_->Session().Segment().has_value());
}

void RecordPartsTest::TrendDragSelectsTheRecordsPart() {
    Open(WriteFile(dir_, QStringLiteral("record.txt"), Lines(Varied(1500))));
    Choose("mmAnalysisRR");
    Choose("mmTrend");
    kest::app::TrendPlot* plot = form_->Trend()->Plot();
    QCPAxisRect* row = plot->axisRect(0);
    QCPAxis* time = row->axis(QCPAxis::atBottom);
    const int y = row->center().y();
    const QPoint a(qRound(time->coordToPixel(200)), y);
    const QPoint b(qRound(time->coordToPixel(800)), y);
    QTest::mousePress(plot, Qt::LeftButton, Qt::ShiftModifier, a);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, b);
    QVERIFY(form_->Selection().has_value());
    // To the pixel: the trend spans some 1500 s over its width.
    QVERIFY2(std::abs(form_->Selection()->fromSeconds - 200) < 3, qPrintable(QString::number(form_->Selection()->fromSeconds)));
    QVERIFY2(std::abs(form_->Selection()->toSeconds - 800) < 3, qPrintable(QString::number(form_->Selection()->toSeconds)));
    QVERIFY(Find<RRChart>("Chart1")->SelectionBox() != nullptr);
}

void RecordPartsTest::TypedTimesAndNamedSegments() {
    const std::vector<double> record = Varied(1500);
    Open(WriteFile(dir_, QStringLiteral("record.txt"), Lines(record)));
    Choose("mmSegment");  // no selection yet: the segments' window opens
    auto* panel = form_->SegmentsPanel();
    QVERIFY(panel != nullptr && panel->isVisible());
    const auto type = [&](const char* name, const char* from, const char* to) {
        panel->Name->setText(QString::fromUtf8(name));
        panel->From->setText(QString::fromUtf8(from));
        panel->To->setText(QString::fromUtf8(to));
        panel->Apply->click();
    };
    type("покой", "1:00", "0:06:30");
    QVERIFY(form_->Selection().has_value());
    QCOMPARE(form_->Selection()->fromSeconds, 60.0);
    QCOMPARE(form_->Selection()->toSeconds, 390.0);
    panel->Add->click();
    type("конец", "+600", "");  // to the record's end
    panel->Add->click();
    QCOMPARE(form_->Segments().Items().size(), std::size_t{2});
    QCOMPARE(panel->List->count(), 2);

    // The same name twice, and a time that is none, are refused with their reasons.
    QString refused;
    Answering(
        [&refused](QWidget* dialog) {
            refused += dialog->objectName() + QLatin1Char(' ');
            static_cast<QDialog*>(dialog)->accept();
        },
        [&] {
            type("покой", "2:00", "3:00");
            panel->Add->click();
            type("x", "5:75", "6:00");
        });
    QCOMPARE(refused, QStringLiteral("SegmentNotAdded BadSegmentTimes "));
    QCOMPARE(form_->Segments().Items().size(), std::size_t{2});

    // Analysed in turn, each as a record of its own.
    for (int row = 0; row < 2; ++row) {
        const kest::app::SegmentChoice& c = form_->Segments().Items()[static_cast<std::size_t>(row)];
        panel->List->setCurrentRow(row);
        panel->AnalyseListed->click();
        QVERIFY2(MemoLines().front().startsWith(QStringLiteral("Фрагмент «%1»").arg(c.name)),
                 qPrintable(MemoLines().front()));
        const std::vector<double> part(record.begin() + static_cast<std::ptrdiff_t>(c.first),
                                       record.begin() + static_cast<std::ptrdiff_t>(c.end));
        GridIsThatOf(WriteFile(dir_, QStringLiteral("part%1.txt").arg(row), Lines(part)));
    }
}

void RecordPartsTest::ClockTimesAcrossMidnight() {
    // 1200 beats of 1 s from 23:50: 23:55 is 300 s in, 00:05 the next day 900 s.
    QByteArray hrm = "[Params]\nVersion=106\nMonitor=22\nSMode=000000000\nDate=20230314\nStartTime=23:50:00.0\n"
                     "Interval=238\n\n[HRData]\n";
    hrm += Lines(Varied(1200));
    Open(WriteFile(dir_, QStringLiteral("night.hrm"), hrm));
    Choose("mmSegment");
    auto* panel = form_->SegmentsPanel();
    panel->From->setText(QStringLiteral("23:55"));
    panel->To->setText(QStringLiteral("00:05"));
    panel->Apply->click();
    QVERIFY(form_->Selection().has_value());
    QCOMPARE(form_->Selection()->fromSeconds, 300.0);
    QCOMPARE(form_->Selection()->toSeconds, 900.0);
    QVERIFY2(panel->Selection->text().contains(QStringLiteral("(23:55:00)")) &&
                 panel->Selection->text().contains(QStringLiteral("(00:05:00)")),
             qPrintable(panel->Selection->text()));
}

void RecordPartsTest::ShortRangeIsRefusedWithItsReason() {
    Open(WriteFile(dir_, QStringLiteral("record.txt"), Lines(Varied(1500))));
    DragWithShift(99.6, 199.6);  // keys 100 to 199: 100 intervals
    QString why;
    Answering(
        [&why](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog); box != nullptr && box->objectName() == "SegmentTooShort") {
                why = box->informativeText();
                box->accept();
            }
        },
        [&] { Choose("mmSegment"); });
    QVERIFY2(why.contains(QStringLiteral("100 RR-интервалов, нужно не менее 256")), qPrintable(why));
    QCOMPARE(form_->RRData().size(), std::size_t{1500});  // the whole record stays
}

void RecordPartsTest::OrthostaticTestOnLyingThenStanding() {
    // 400 beats lying (about 400 s), standing at beat 400, 500 beats standing.
    const std::vector<double> record = LyingThenStanding(400, 500);
    Open(WriteFile(dir_, QStringLiteral("ortho.txt"), Lines(record)));
    QString asked;
    Answering(
        [&asked](QWidget* dialog) {
            if (dialog->objectName() == "ConfirmStand") {
                asked = static_cast<QMessageBox*>(dialog)->text();
                // The phases are shaded while the moment is asked about.
                Press(dialog, "AcceptStand");
            }
        },
        [&] { Choose("mmOrthostatic"); });
    QVERIFY2(asked.startsWith(QStringLiteral("Найден момент вставания: 0:06:")), qPrintable(asked));
    auto* chart = Find<RRChart>("Chart1");
    QCOMPARE(chart->Shades().size(), std::size_t{3});
    // Standing found within 3 beats of the true moment: the transition starts there.
    const double found = chart->Shades()[1]->topLeft->key() - 0.5;
    QVERIFY2(std::abs(found - 400) <= 3, qPrintable(QString::number(found)));

    auto* panel = form_->OrthostaticPanel();
    QVERIFY(panel != nullptr && panel->isVisible());
    QVERIFY(panel->Head->text().contains(QStringLiteral("найден по подъёму ЧСС")));
    QCOMPARE(panel->Table->rowCount(), 9);
    QCOMPARE(panel->Table->item(5, 0)->text(), QStringLiteral("ЧСС (уд/мин)"));
    // Heart rate rises standing; the lying phase (400 beats) has its three-factor analysis.
    QVERIFY(panel->Table->item(5, 3)->text().startsWith(QLatin1Char('+')));
    QVERIFY(panel->Table->item(0, 1)->text() != QStringLiteral("—"));
    const QString reactions = panel->Reactions->toPlainText();
    QVERIFY2(reactions.contains(QStringLiteral("Коэффициент 30:15: 1.")) &&
                 reactions.contains(QStringLiteral("Ewing et al., 1978")),
             qPrintable(reactions));
    // The report holds the analysis and the test's block after it.
    QVERIFY(MemoLines().contains(QStringLiteral("Активная ортостатическая проба")));
    QVERIFY(!form_->Session().Segment().has_value());
}

void RecordPartsTest::RecordWithoutRiseAsksForTheMoment() {
    const std::vector<double> record = Varied(900);
    Open(WriteFile(dir_, QStringLiteral("flat.txt"), Lines(record)));
    // A click with Shift marks interval 300 (key 301), whose start is offered as the moment.
    DragWithShift(301, 301);
    QCOMPARE(form_->Selection()->first, std::size_t{300});
    double clicked = 0;
    for (std::size_t i = 0; i < 300; ++i) {
        clicked += record[i] / 1000;
    }
    QString reason;
    QString offered;
    Answering(
        [&reason, &offered](QWidget* dialog) {
            if (dialog->objectName() == "OrthostaticProblem") {
                reason = static_cast<QMessageBox*>(dialog)->informativeText();
                Press(dialog, "TypeStand");
            } else if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
                offered = input->textValue();
                input->accept();
            }
        },
        [&] { Choose("mmOrthostatic"); });
    QVERIFY2(reason.startsWith(QStringLiteral("Момент вставания не найден")) &&
                 reason.contains(QStringLiteral("Указать время")),
             qPrintable(reason));
    QVERIFY2(offered.startsWith(QLatin1Char('+')), qPrintable(offered));
    // The moment offered is taken as given.
    auto* panel = form_->OrthostaticPanel();
    QVERIFY(panel != nullptr);
    const QString given = QString::fromStdString(kest::FormatFixed(std::round(clicked * 10) / 10, 0, 1, "."));
    QVERIFY2(panel->Head->text().contains(given + QStringLiteral(" (задан)")), qPrintable(panel->Head->text() + " " + given));
    QCOMPARE(Find<RRChart>("Chart1")->Shades().size(), std::size_t{3});
}

QTEST_MAIN(RecordPartsTest)
#include "record_parts_test.moc"
