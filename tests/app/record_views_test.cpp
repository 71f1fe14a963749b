// What the window shows of each new record and analysis: the record in view before the artefact
// question, the grid from its first row, and the artefacts named in the report; on the offscreen
// platform, with the controls found by their object names.

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <vector>

#include "app/form1.h"
#include "app/rr_chart.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::ReportFormat;
using kest::app::RRBars;
using kest::app::RRChart;
using kest::app::TForm1;

namespace {

using kest::app::test::Answering;
using kest::app::test::WriteFile;

// A steady rhythm; with `missed`, interval 301 is two intervals long. The detection finds two
// artefacts in that record: the missed beat, and a long interval at 496.
std::vector<double> Rhythm(int count, bool missed) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(std::round(1000 + 40 * std::sin(i / 5.0) + (i * 37 % 11 - 5)));
    }
    if (missed) {
        values[300] *= 2;
    }
    return values;
}

}  // namespace

class RecordViewsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void NewRecordIsInViewBeforeTheArtefactQuestion();
    void GridStartsAtTheFirstRowOfEachRecord();
    void ReportNamesTheArtefacts();

private:
    template <class T>
    T* Find(const char* name) const {
        return kest::app::test::FindControl<T>(*form_, name);
    }
    void Choose(const char* action) const { kest::app::test::ChooseCommand(*form_, action); }
    RRBars* Bars() const { return Find<QCustomPlot>("Chart1")->findChild<RRBars*>("ARR"); }
    QStringList MemoLines() const {
        return Find<QPlainTextEdit>("Memo")->toPlainText().split(QLatin1Char('\n'));
    }
    // Opens `path`, answering the artefact question with the button named `button`.
    void Open(const QString& path, const char* button = "KeepRecord") {
        Answering(
            [button](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
                }
            },
            [&] { QVERIFY(form_->OpenFile(path)); });
    }

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void RecordViewsTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void RecordViewsTest::cleanup() { form_.reset(); }

void RecordViewsTest::NewRecordIsInViewBeforeTheArtefactQuestion() {
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");
    const std::vector<double> values = Rhythm(600, true);
    const QString path = WriteFile(dir_, QStringLiteral("missed.txt"), values);

    // What the window shows while the question is asked.
    int points = 0;
    bool marked = false;
    QString memo = QStringLiteral("not asked");
    QString firstCell = QStringLiteral("not asked");
    QString title;
    Answering(
        [&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (box == nullptr || box->objectName() != QLatin1String("ReadingNotes")) {
                return;
            }
            points = Bars()->PointCount();
            for (auto it = Find<RRChart>("Chart1")->Marks()->data()->constBegin();
                 it != Find<RRChart>("Chart1")->Marks()->data()->constEnd(); ++it) {
                marked = marked || it->key == 301;
            }
            memo = Find<QPlainTextEdit>("Memo")->toPlainText();
            firstCell = Find<QTableView>("StrGridAv")->model()->index(1, 1).data().toString();
            title = form_->windowTitle();
            box->findChild<QPushButton*>(QStringLiteral("KeepRecord"))->click();
        },
        [&] { QVERIFY(form_->OpenFile(path)); });
    QCOMPARE(points, 600);
    QVERIFY2(marked, "the missed beat is not marked while the question is asked");
    QCOMPARE(memo, QString());
    QCOMPARE(firstCell, QString());
    QVERIFY(title.endsWith(QStringLiteral("missed.txt")));

    // Corrected, the chart shows the corrected series at once.
    Open(path, "CorrectArtefacts");
    QCOMPARE(Bars()->PointCount(), 601);
}

void RecordViewsTest::GridStartsAtTheFirstRowOfEachRecord() {
    const QString first = WriteFile(dir_, QStringLiteral("first.txt"), Rhythm(1300, false));
    const QString second = WriteFile(dir_, QStringLiteral("second.txt"), Rhythm(1200, false));
    auto* grid = Find<QTableView>("StrGridAv");
    const auto atTop = [grid] {
        return grid->verticalScrollBar()->value() == 0 && grid->rowAt(0) <= 1 && !grid->selectionModel()->hasSelection();
    };
    Open(first);
    Choose("mmAnalysisRR");
    QVERIFY(grid->verticalScrollBar()->maximum() > 0);
    grid->selectAll();
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());

    Open(second);
    QVERIFY(atTop());
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    Choose("mmAnalysisRR");
    QVERIFY(atTop());

    // A window chosen from the trend is shown where it is.
    form_->ShowWindow(90);
    QCOMPARE(grid->currentIndex().row(), 90);
    QVERIFY(grid->verticalScrollBar()->value() > 0);
}

void RecordViewsTest::ReportNamesTheArtefacts() {
    const QString path = WriteFile(dir_, QStringLiteral("missed.txt"), Rhythm(600, true));
    Open(path, "KeepRecord");
    Choose("mmAnalysisRR");
    QCOMPARE(MemoLines().last(),
             QStringLiteral("Артефакты оставлены в записи без исправления: найденных артефактов 2 (0.3 % интервалов)."));

    // Corrected: the artefacts found, and the intervals the correction changed.
    Open(path, "CorrectArtefacts");
    Choose("mmAnalysisRR");
    const QString corrected = MemoLines().last();
    QVERIFY2(corrected.startsWith(QStringLiteral("Анализ выполнен по исправленному ряду: найденных артефактов 2 "
                                                 "(0.3 % интервалов записи), исправленных интервалов ")),
             qPrintable(corrected));
    const QString text = dir_.filePath(QStringLiteral("missed-report.txt"));
    QVERIFY(form_->SaveReport(text, ReportFormat::Text));
    QFile saved(text);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(saved.readAll());
    QVERIFY(report.contains(corrected));
    // It ends with the settings that re-run it in the terminal.
    const QStringList settings = report.trimmed().split('\n').mid(report.trimmed().split('\n').lastIndexOf(QStringLiteral("Параметры расчёта")));
    QVERIFY2(settings.size() > 4, qPrintable(report.right(600)));
    QVERIFY2(settings.filter(QStringLiteral("Артефакты: исправление, метод Lipponen & Tarvainen; исправлено: 2 ")).size() == 1,
             qPrintable(settings.join('\n')));
    QVERIFY2(settings.last().startsWith(QStringLiteral("Параметры командной строки kest-hrv-cli: ")) &&
                 settings.last().contains(QStringLiteral("--artefacts correct")),
             qPrintable(settings.join('\n')));

    // The built-in record is not looked over, and its report stays as designed.
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");
    QVERIFY(!Find<QPlainTextEdit>("Memo")->toPlainText().contains(QStringLiteral("артефакт")));
}

QTEST_MAIN(RecordViewsTest)
#include "record_views_test.moc"
