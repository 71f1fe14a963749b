// The window at work on the user's own records: opening one after another, dropping a file, the
// title, narrow screens, copying from the grid, saved reports, the keyboard and the trend; on the
// offscreen platform, with the controls found by their object names.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTreeView>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <qcustomplot.h>
#include <vector>

#include "app/form1.h"
#include "app/import_dialog.h"
#include "app/indices_window.h"
#include "app/report_document.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/translations.h"
#include "app/trend_window.h"
#include "core/record/rr_record.h"
#include "core/record/rr_series.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::ReportFormat;
using kest::app::RRBars;
using kest::app::RRChart;
using kest::app::TForm1;

namespace {

using kest::app::test::Answering;
using kest::app::test::WriteFile;

std::vector<double> BuiltIn() { return {kest::RRRecord.begin(), kest::RRRecord.end()}; }

// Fast and regular: every window of it is class 7 ("700 ms, SDNN 15, b1 near -1").
std::vector<double> Tense(std::size_t count) {
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(700 + (i % 2 == 0 ? -15 : 15) + static_cast<double>(i * 37 % 7) - 3);
    }
    return values;
}

QString Normalised(QString text) { return text.simplified(); }

}  // namespace

class RecordWorkTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void OpenAndAnalyseOneRecordAfterAnother();
    void DroppedFileOpens();
    void TitleNamesTheFile();
    void NarrowWindowShowsEverything_data();
    void NarrowWindowShowsEverything();
    void NarrowReportKeepsItsLinesWhole();
    void CopyingARangeFromTheGrid();
    void SavedPdfHoldsTheReport();
    void SavedTextAndCsv();
    void PdfHeadingsStayWithWhatFollows();
    void SaveDialogChoosesTheGridAppendix();
    void PrintingHonoursTheChosenPages_data();
    void PrintingHonoursTheChosenPages();
    void KeyboardReachesTheCommandsAndControls();
    void DialogsSpeakRussian();
    void TrendShowsTheWindowsOfKnownClasses();
    void ArtefactsAreMarkedAndCorrectedOnRequest();
    void ChartZoomsPagesAndShowsTime();
    void IndicesInACopyableTable();
    void ImportDialogAsksForTheColumn();
    void ImportDialogReadsMicroseconds();
    void OpenDialogGivesTheNamesTheRoom();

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
    // Opens `path` the way a user does: Ctrl+O, the file's path, Enter.
    void OpenWithDialog(const QString& path) {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        Answering(
            [path](QWidget* dialog) {
                if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                    // Typed into the name field, as a user does: selectFile leaves that field as it
                    // is once it has the focus, and the dialog would then be accepted without it.
                    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                    static_cast<QDialog*>(files)->accept();
                } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    box->accept();
                }
            },
            [this] { QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier); });
    }

    // Opens `path` directly, keeping the record as it is when the reading notes ask.
    bool OpenKeeping(const QString& path) {
        bool opened = false;
        Answering(
            [](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    box->reject();
                }
            },
            [&] { opened = form_->OpenFile(path); });
        return opened;
    }

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void RecordWorkTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void RecordWorkTest::cleanup() { form_.reset(); }

void RecordWorkTest::OpenAndAnalyseOneRecordAfterAnother() {
    const QString first = WriteFile(dir_, QStringLiteral("first.txt"), BuiltIn());
    const QString second = WriteFile(dir_, QStringLiteral("second.txt"), Tense(400));

    OpenWithDialog(first);
    QCOMPARE(Bars()->PointCount(), 625);
    QVERIFY(Find<QAction>("mmAnalysisRR")->isEnabled());
    Choose("mmAnalysisRR");
    QCOMPARE(MemoLines().first(), QStringLiteral("Общее количество RR-интервалов\t = 625"));
    QCOMPARE(Find<QTableView>("StrGridAv")->model()->rowCount(), 38);
    QVERIFY(!Find<QAction>("mmAnalysisRR")->isEnabled());
    QVERIFY(Find<QAction>("mmOpenFile")->isEnabled());

    // The next record needs no restart; it starts from empty results, as "Open RR" leaves them.
    OpenWithDialog(second);
    QCOMPARE(Bars()->PointCount(), 400);
    QCOMPARE(Bars()->PointColour(255), QColor(0, 128, 128));
    QCOMPARE(Bars()->PointColour(256), QColor(0, 0, 0));
    QCOMPARE(Find<QPlainTextEdit>("Memo")->toPlainText(), QString());
    auto* grid = Find<QTableView>("StrGridAv");
    QCOMPARE(grid->model()->index(1, 0).data().toString(), QString());
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("N256"));
    QVERIFY(Find<QAction>("mmAnalysisRR")->isEnabled());
    QVERIFY(!Find<QAction>("mmSaveReport")->isEnabled());

    Choose("mmAnalysisRR");
    QCOMPARE(MemoLines().first(), QStringLiteral("Общее количество RR-интервалов\t = 400"));
    QCOMPARE(grid->model()->rowCount(), 1 + 15);
    QCOMPARE(grid->model()->index(15, 1).data().toString(), QStringLiteral("7"));
    // The report opens at its first line.
    QCOMPARE(Find<QPlainTextEdit>("Memo")->verticalScrollBar()->value(), 0);
    QVERIFY(Find<QAction>("mmSaveReport")->isEnabled());

    // A file that cannot be read changes nothing.
    const QString missing = dir_.filePath(QStringLiteral("none.txt"));
    Answering([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); },
              [&] { QVERIFY(!form_->OpenFile(missing)); });
    QCOMPARE(Bars()->PointCount(), 400);
    QCOMPARE(grid->model()->rowCount(), 1 + 15);
}

void RecordWorkTest::DroppedFileOpens() {
    const QString path = WriteFile(dir_, QStringLiteral("dropped.txt"), Tense(300));
    const auto drag = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = Find<QWidget>("Memo")->mapTo(form_.get(), QPoint(20, 20));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &enter);
        if (enter.isAccepted()) {
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(form_.get(), &drop);
            QCoreApplication::processEvents();
        }
        return enter.isAccepted();
    };

    // Two files, or something that is no file, are turned away.
    QVERIFY(!drag({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
    QVERIFY(!drag({QUrl(QStringLiteral("https://example.org/rr.txt"))}));
    QCOMPARE(Bars()->PointCount(), 0);

    Answering([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }, [&] {
        QVERIFY(drag({QUrl::fromLocalFile(path)}));
        QTRY_COMPARE(Bars()->PointCount(), 300);
    });
    QVERIFY(Find<QAction>("mmAnalysisRR")->isEnabled());
}

void RecordWorkTest::TitleNamesTheFile() {
    const QString caption = QStringLiteral("KEST 2015   Heart Rate Variability Analysis - Functional States");
    Choose("mmOpenRR");
    QCOMPARE(form_->windowTitle(), caption);  // the built-in record

    const QString path = WriteFile(dir_, QStringLiteral("record 1.txt"), Tense(300));
    QVERIFY(OpenKeeping(path));
    QCOMPARE(form_->windowTitle(), caption + QStringLiteral(" — record 1.txt"));

    // A FILE given at start: "Open RR" loads it, and the title follows.
    form_ = std::make_unique<TForm1>(path);
    form_->show();
    QCOMPARE(form_->windowTitle(), caption);
    Answering([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); },
              [this] { form_->mmOpenRRClick(); });
    QCOMPARE(form_->windowTitle(), caption + QStringLiteral(" — record 1.txt"));
}

void RecordWorkTest::NarrowWindowShowsEverything_data() {
    QTest::addColumn<QSize>("window");
    QTest::newRow("1366 x 768 laptop") << QSize(1366, 706);
    QTest::newRow("1280 x 720") << QSize(1280, 660);
    QTest::newRow("1366 x 768 at 125 %") << QSize(1093, 560);
}

void RecordWorkTest::NarrowWindowShowsEverything() {
    QFETCH(QSize, window);
    form_->showNormal();
    form_->resize(window);
    QTRY_COMPARE(form_->size(), window);
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");

    auto* client = Find<QWidget>("ClientArea");
    auto* box1 = Find<QGroupBox>("GroupBox1");
    auto* box2 = Find<QGroupBox>("GroupBox2");
    const QRect r1 = box1->geometry();
    const QRect r2 = box2->geometry();
    QVERIFY2(r1.right() < r2.left(), "the group boxes overlap");
    QCOMPARE(r1.left(), 0);
    QCOMPARE(r2.right(), client->width() - 1);
    QVERIFY(qAbs(r1.width() * 916 - r2.width() * 1004) <= 1920);  // 1004 : 916 within a pixel
    QVERIFY(r1.bottom() <= client->height() - 1 && r1.height() >= 150);

    auto* panel = Find<QWidget>("Panel2");
    auto* chart = Find<RRChart>("Chart1");
    QVERIFY(QRect(QPoint(0, 0), panel->size()).contains(chart->geometry()));
    QCOMPARE(chart->xAxis->range(), QCPRange(0, 620));
    QVERIFY(chart->axisRect()->rect().right() < chart->width());

    // The group boxes' captions fit, and every grid column is in view without scrolling, each
    // wide enough for its texts.
    for (QGroupBox* box : {box1, box2}) {
        QVERIFY2(QFontMetrics(box->font()).horizontalAdvance(box->title()) < box->width() - 16,
                 qPrintable(box->title()));
    }
    auto* grid = Find<QTableView>("StrGridAv");
    auto* fixedRow = grid->findChild<QTableView*>("FixedRow");
    const QFontMetrics metrics(grid->font());
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QRect cell = grid->visualRect(grid->model()->index(5, column));
        QVERIFY2(grid->viewport()->rect().contains(cell), qPrintable(QString::number(column)));
        QCOMPARE(fixedRow->visualRect(grid->model()->index(0, column)).left(), cell.left());
        for (const int row : {0, 5, 37}) {
            const QString text = grid->model()->index(row, column).data().toString();
            QVERIFY2(metrics.horizontalAdvance(text) + 2 <= cell.width(), qPrintable(text));
        }
    }
}

void RecordWorkTest::NarrowReportKeepsItsLinesWhole() {
    // At 800 x 560 the report box widens, at the grid's cost, until no "name = value" line
    // wraps ("= / 112184"); a day record's counts are the widest.
    form_->showNormal();
    form_->resize(800, 560);
    QTRY_COMPARE(form_->size(), QSize(800, 560));
    QVERIFY(OpenKeeping(WriteFile(dir_, QStringLiteral("day.txt"), Tense(112184))));
    Choose("mmAnalysisRR");
    auto* memo = Find<QPlainTextEdit>("Memo");
    QTRY_VERIFY(memo->document()->blockCount() > 5);
    QCoreApplication::processEvents();
    int lines = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().contains(QLatin1Char('\t'))) {
            QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
            ++lines;
        }
    }
    QVERIFY(lines >= 4);
    auto* grid = Find<QGroupBox>("GroupBox2");
    QVERIFY(grid->width() >= 240);
}

void RecordWorkTest::CopyingARangeFromTheGrid() {
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");
    auto* grid = Find<QTableView>("StrGridAv");
    grid->setFocus();
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(2, 7), grid->model()->index(3, 9)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // The header row and the window numbers come along; the padding blanks do not.
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("N256\tSDNN\tb1\tM\n"
                            "2\t101\t-0.188\t1496\n"
                            "3\t100\t-0.188\t1496\n"));

    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + 37 + 1);  // header, the windows, the last line's end
    QCOMPARE(lines[0], QStringLiteral("N256\tFClass\tball\t%\tSDNNn\tb1n\tMn\tSDNN\tb1\tM\tStat (p)"));
    QCOMPARE(lines[1], QStringLiteral("1\t1\t13\t92.9\t8\t9\t9\t103\t-0.186\t1495\t9 (*)"));
    QCOMPARE(lines[37].section(QLatin1Char('\t'), 0, 0), QStringLiteral("37"));
}

void RecordWorkTest::SavedPdfHoldsTheReport() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    const QString path = WriteFile(dir_, QStringLiteral("strap.txt"), BuiltIn());
    QVERIFY(OpenKeeping(path));
    Choose("mmAnalysisRR");
    // The clinician's own note, typed into the report, goes into the PDF too.
    auto* memo = Find<QPlainTextEdit>("Memo");
    memo->moveCursor(QTextCursor::End);
    for (const QChar c : QStringLiteral(" Проба после нагрузки")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(memo, &press);
    }
    const QStringList shown = MemoLines();

    const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
    QVERIFY(form_->SaveReport(pdf, ReportFormat::Pdf));
    // Health data: only its owner may read it.
    QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                        QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QProcess convert;
    // -layout keeps the grid's rows together.
    convert.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"),
                              QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(convert.waitForFinished(30000));
    QCOMPARE(convert.exitCode(), 0);
    const QString text = Normalised(QString::fromUtf8(convert.readAllStandardOutput()));

    QVERIFY2(text.contains(QStringLiteral("KEST 2015 Heart Rate Variability Analysis - Functional States")),
             qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("strap.txt")));
    QVERIFY(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    for (const QString& line : shown) {
        QVERIFY2(text.contains(Normalised(line)), qPrintable(line));
    }
    QVERIFY(shown.last().endsWith(QStringLiteral("Проба после нагрузки")));
    QVERIFY(text.contains(QStringLiteral("N256 FClass ball % SDNNn b1n Mn SDNN b1 M Stat (p)")));
    QVERIFY(text.contains(QStringLiteral("37 1 12 85.7 7 9 9 95 -0.211 1469 7 (*)")));
    // The indices are a table of name, value and unit.
    QVERIFY(text.contains(QStringLiteral("Средний RR-интервал (Mean RR) 1482.8 мс")));

    // The first page is the summary: the record, the key indices and the place for the
    // examiner's conclusion; every page is numbered "стр. N из M" under a running header.
    QProcess first;
    first.start(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                            QStringLiteral("1"), pdf, QStringLiteral("-")});
    QVERIFY(first.waitForFinished(30000));
    const QString summary = Normalised(QString::fromUtf8(first.readAllStandardOutput()));
    for (const QString& part :
         {QStringLiteral("Файл записи: strap.txt"), QStringLiteral("Длительность записи: 0:15:27"),
          QStringLiteral("Функциональный класс 1."), QStringLiteral("Три фактора и их уровни"),
          QStringLiteral("Уровень по шкале 1–9 9 8 9"), QStringLiteral("Артефакты оставлены в записи без исправления: "),
          QStringLiteral("SDNN, мс RMSSD, мс pNN50, % LF, мс² HF, мс² LF/HF SI, у.е."),
          QStringLiteral("Заключение врача:"), QStringLiteral("Подпись:")}) {
        QVERIFY2(summary.contains(part), qPrintable(part + QStringLiteral(" | ") + summary.mid(summary.indexOf(QStringLiteral("Три")))));
    }
    const int pages = static_cast<int>(text.count(QStringLiteral(" из ")));
    QVERIFY(pages >= 3);
    for (int n = 1; n <= pages; ++n) {
        QVERIFY2(text.contains(QStringLiteral("стр. %1 из %2").arg(n).arg(pages)), qPrintable(QString::number(n)));
    }
    QCOMPARE(static_cast<int>(text.count(QStringLiteral("strap.txt ") +
                                         QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")))),
             pages);

    // A folder that does not exist is an error, and says where.
    QList<QString> details;
    Answering(
        [&details](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                details << box->informativeText();
                box->accept();
            }
        },
        [&] { QVERIFY(!form_->SaveReport(dir_.filePath(QStringLiteral("no/such.pdf")), ReportFormat::Pdf)); });
    QCOMPARE(details.size(), 1);
    QVERIFY(details[0].contains(QStringLiteral("no/such.pdf")));
}

void RecordWorkTest::PdfHeadingsStayWithWhatFollows() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    kest::app::StringGridModel grid(11, 13);
    for (int c = 0; c < 11; ++c) {
        grid.SetCell(c, 0, QStringLiteral("H%1").arg(c));
        for (int r = 1; r < 13; ++r) {
            grid.SetCell(c, r, QString::number(r * 100 + c));
        }
    }
    const QString heading = QStringLiteral("Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10");
    // However long the report, no page ends with a heading whose table is on the next.
    for (int lines = 40; lines <= 75; ++lines) {
        kest::app::ReportDocument document;
        document.caption = TForm1::Caption();
        document.recordName = QStringLiteral("long.txt");
        document.made = QDateTime::currentDateTime();
        for (int i = 0; i < lines; ++i) {
            document.memoLines << QStringLiteral("Строка отчёта %1").arg(i + 1);
        }
        document.grid = &grid;
        const QString pdf = dir_.filePath(QStringLiteral("headings.pdf"));
        QString problem;
        QVERIFY2(kest::app::WriteReportPdf(pdf, document, problem), qPrintable(problem));
        QProcess convert;
        convert.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        QVERIFY(convert.waitForFinished(30000));
        const QStringList pages = QString::fromUtf8(convert.readAllStandardOutput()).split(QLatin1Char('\f'));
        for (const QString& page : pages) {
            QStringList shown = page.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The page's number at its foot is no part of what the page ends with.
            if (!shown.isEmpty() && shown.last().startsWith(QStringLiteral("стр. "))) {
                shown.removeLast();
            }
            if (!shown.isEmpty()) {
                QVERIFY2(!Normalised(shown.last()).endsWith(heading) &&
                             Normalised(shown.last()) != QStringLiteral("Общие результаты"),
                         qPrintable(QStringLiteral("%1 report lines: the grid's heading ends a page").arg(lines)));
            }
        }
    }
}

void RecordWorkTest::SaveDialogChoosesTheGridAppendix() {
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    // Saves the report through the dialog, leaving the appendix as it is offered or turning it
    // off; gives what the dialog offered and the PDF's text.
    const auto save = [&](const QString& pdf, bool turnOff, bool& offered) {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        Answering(
            [&](QWidget* dialog) {
                if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                    auto* withGrid = files->findChild<QCheckBox*>(QStringLiteral("ReportWithGrid"));
                    offered = withGrid->isChecked();
                    if (turnOff) {
                        withGrid->setChecked(false);
                    }
                    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
                    static_cast<QDialog*>(files)->accept();
                }
            },
            [this] { QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier); });
    };
    const auto text = [&](const QString& pdf) {
        QProcess convert;
        convert.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        return convert.waitForFinished(30000) ? QString::fromUtf8(convert.readAllStandardOutput()) : QString();
    };
    const QString appendix = QStringLiteral("Приложение. Результаты по скользящим выборкам");

    Choose("mmOpenRR");
    Choose("mmAnalysisRR");
    bool offered = false;
    const QString with = dir_.filePath(QStringLiteral("with.pdf"));
    save(with, false, offered);
    QVERIFY(offered);  // 37 windows
    QVERIFY(text(with).contains(appendix));
    const QString without = dir_.filePath(QStringLiteral("without.pdf"));
    save(without, true, offered);
    QVERIFY(!text(without).contains(appendix));
    QVERIFY(text(without).contains(QStringLiteral("Заключение врача:")));

    // A record of more than 200 windows is offered without it.
    QVERIFY(OpenKeeping(WriteFile(dir_, QStringLiteral("long.txt"), Tense(2600))));
    Choose("mmAnalysisRR");
    const QString longer = dir_.filePath(QStringLiteral("long.pdf"));
    save(longer, false, offered);
    QVERIFY(!offered);
    QVERIFY(!text(longer).contains(appendix));
}

void RecordWorkTest::PrintingHonoursTheChosenPages_data() {
    QTest::addColumn<int>("from");  // 0: all pages
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("printed");  // the numbers of the pages printed, in order
    QTest::newRow("pages 2 to 3") << 2 << 3 << 1 << true << false << QList<int>{2, 3};
    QTest::newRow("one page") << 1 << 1 << 1 << true << false << QList<int>{1};
    QTest::newRow("range past the end") << 3 << 9 << 1 << true << false << QList<int>{3};
    QTest::newRow("two copies collated") << 0 << 0 << 2 << true << false << QList<int>{1, 2, 3, 1, 2, 3};
    QTest::newRow("two copies uncollated") << 1 << 2 << 2 << false << false << QList<int>{1, 1, 2, 2};
    QTest::newRow("last page first") << 0 << 0 << 1 << true << true << QList<int>{3, 2, 1};
}

void RecordWorkTest::PrintingHonoursTheChosenPages() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, printed);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");
    kest::app::ReportDocument document;
    document.caption = TForm1::Caption();
    document.made = QDateTime::currentDateTime();
    document.memoLines = MemoLines();
    document.grid = form_->Cells();
    document.bars = Bars();
    document.session = &form_->Session();

    // The printer as the print dialog leaves it, printing to a PDF file; the file is complete
    // once the printer is gone.
    const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QCOMPARE(kest::app::ReportPageCount(printer, document), 3);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        QVERIFY(kest::app::PrintReportDocument(printer, document));
    }
    QCOMPARE(QFile::permissions(pdf) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    QProcess convert;
    convert.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(convert.waitForFinished(30000));
    QList<int> numbers;
    static const QRegularExpression foot(QStringLiteral("стр\\. (\\d+) из 3"));
    for (const QString& page : QString::fromUtf8(convert.readAllStandardOutput()).split(QLatin1Char('\f'))) {
        const QRegularExpressionMatch number = foot.match(page);
        if (number.hasMatch()) {
            numbers << number.captured(1).toInt();
        }
    }
    QCOMPARE(numbers, printed);
}

void RecordWorkTest::SavedTextAndCsv() {
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");
    const QString txt = dir_.filePath(QStringLiteral("report.txt"));
    const QString csv = dir_.filePath(QStringLiteral("grid.csv"));
    QVERIFY(form_->SaveReport(txt, ReportFormat::Text));
    QVERIFY(form_->SaveReport(csv, ReportFormat::GridCsv));
    const auto read = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    const QStringList text = read(txt).split(QLatin1Char('\n'));
    for (const QString& line : MemoLines()) {
        QVERIFY2(text.contains(line), qPrintable(line));
    }
    QVERIFY(text.contains(QStringLiteral("1\t1\t13\t92.9\t8\t9\t9\t103\t-0.186\t1495\t9 (*)")));

    const QStringList rows = read(csv).split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 1 + 37 + 1);
    QCOMPARE(rows[0], QStringLiteral("N256,FClass,ball,%,SDNNn,b1n,Mn,SDNN,b1,M,Stat (p)"));
    QCOMPARE(rows[37], QStringLiteral("37,1,12,85.7,7,9,9,95,-0.211,1469,7 (*)"));

    // What the reader noted in a record file goes into the report, under the record's name.
    QString gapped = QStringLiteral("time,rr\n");
    double time = 0;
    for (std::size_t i = 0; i < 700; ++i) {
        time += kest::RRRecord[i % kest::RRRecord.size()] / 1000 + (i == 400 ? 60 : 0);
        gapped += QStringLiteral("%1,%2\n").arg(time, 0, 'f', 3).arg(kest::RRRecord[i % kest::RRRecord.size()]);
    }
    const QString path = dir_.filePath(QStringLiteral("gapped.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(gapped.toUtf8()) > 0);
    file.close();
    QVERIFY(OpenKeeping(path));
    Choose("mmAnalysisRR");
    QVERIFY(form_->SaveReport(txt, ReportFormat::Text));
    const QStringList noted = read(txt).split(QLatin1Char('\n'));
    const qsizetype heading = noted.indexOf(QStringLiteral("Замечания при чтении файла"));
    QVERIFY2(heading > 0, qPrintable(noted.mid(0, 8).join('\n')));
    QVERIFY2(noted.value(heading + 1).startsWith(QStringLiteral("gapped.csv:402: ")),
             qPrintable(noted.value(heading + 1)));
}

void RecordWorkTest::KeyboardReachesTheCommandsAndControls() {
    auto* memo = Find<QPlainTextEdit>("Memo");
    auto* grid = Find<QTableView>("StrGridAv");
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Tab);
    QVERIFY(grid->hasFocus());
    QCOMPARE(memo->toPlainText(), QString());  // no tab typed
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(!grid->hasFocus());

    // F10 highlights the first command, and Escape gives the keys back to the report.
    auto* bar = Find<QMenuBar>("MainMenu");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F10);
    QCOMPARE(bar->activeAction(), Find<QAction>("mmOpenRR"));
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(memo->hasFocus());
    QCOMPARE(bar->activeAction(), nullptr);

    // Right and Enter choose the second command, here after "Open RR".
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_F10);
    QCOMPARE(bar->activeAction(), Find<QAction>("mmOpenRR"));
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(Bars()->PointCount(), 625);
    // A lone Alt does the same.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(bar->activeAction(), Find<QAction>("mmOpenRR"));
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), Find<QAction>("mmAnalysisRR"));
    QTest::keyClick(bar, Qt::Key_Return);
    QCOMPARE(MemoLines().first(), QStringLiteral("Общее количество RR-интервалов\t = 625"));

    // Ctrl+O, Ctrl+S, Ctrl+P reach their commands.
    QCOMPARE(Find<QAction>("mmOpenFile")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(Find<QAction>("mmSaveReport")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(Find<QAction>("mmPrint")->shortcut(), QKeySequence(QKeySequence::Print));
}

void RecordWorkTest::DialogsSpeakRussian() {
    QVERIFY(kest::app::InstallRussianTranslations(*QCoreApplication::instance()));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
}

void RecordWorkTest::TrendShowsTheWindowsOfKnownClasses() {
    // The built-in record (every window class 1), then a tense stretch (every window class 7).
    std::vector<double> values = BuiltIn();
    const std::vector<double> tense = Tense(600);
    values.insert(values.end(), tense.begin(), tense.end());
    QVERIFY(OpenKeeping(WriteFile(dir_, QStringLiteral("two states.txt"), values)));
    Choose("mmAnalysisRR");
    Choose("mmTrend");
    auto* trend = form_->findChild<kest::app::TrendWindow*>(QStringLiteral("TrendWindow"));
    QVERIFY(trend != nullptr && trend->isVisible());
    auto* plot = trend->findChild<QCustomPlot*>(QStringLiteral("TrendPlot"));
    // A window of its own, not a dialog kept above the main one, and beside the grid whose row
    // a click in it selects; its legend names the classes and the marks.
    QCOMPARE(trend->windowType(), Qt::Window);
    auto* box = Find<QGroupBox>("GroupBox2");
    QVERIFY(!trend->frameGeometry().intersects(QRect(box->mapToGlobal(QPoint(0, 0)), box->size())));
    const QString legend = trend->findChild<QLabel*>(QStringLiteral("TrendLegend"))->text();
    for (const QString& part : {QStringLiteral("<b>1</b></td><td>Норма</td>"), QStringLiteral("<b>7</b>"),
                                QStringLiteral("разрыв записи"), QStringLiteral("не учтена")}) {
        QVERIFY2(legend.contains(part), qPrintable(part));
    }

    const auto keys = [plot](const char* name) {
        std::vector<double> k;
        auto* bars = plot->findChild<QCPBars*>(QString::fromLatin1(name));
        for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it) {
            k.push_back(it->key);
        }
        return k;
    };
    // Window w starts after the first 10 (w - 1) intervals.
    const auto start = [&values](int w) {
        return std::accumulate(values.begin(), values.begin() + 10 * (w - 1), 0.0) / 1000;
    };
    const std::vector<double> normal = keys("Class1");
    const std::vector<double> strained = keys("Class7");
    QVERIFY(normal.size() >= 37 && strained.size() >= 34);
    QCOMPARE(normal.front(), 0.0);
    QCOMPARE(normal[36], start(37));
    // Windows 64 to 97 lie wholly in the tense stretch.
    QCOMPARE(strained.back(), start(97));
    QVERIFY(std::find(strained.begin(), strained.end(), start(64)) != strained.end());
    QCOMPARE(normal.size() + strained.size() + keys("Class2").size() + keys("Class3").size() +
                 keys("Class4").size() + keys("Class5").size() + keys("Class6").size() +
                 keys("Class8").size(),
             std::size_t{97});
    auto* mean = plot->findChild<QCPGraph*>(QStringLiteral("Mean"));
    QCOMPARE(mean->dataCount(), 97);
    QVERIFY(qAbs(mean->data()->at(96)->value - 700) < 2);
    QVERIFY(trend->findChild<QTableWidget*>(QStringLiteral("HourTable"))->isHidden());

    // A click on a window selects its grid row and shows the chart page it starts on.
    emit trend->Plot()->WindowChosen(90);
    auto* grid = Find<QTableView>("StrGridAv");
    QCOMPARE(grid->currentIndex().row(), 90);
    QCOMPARE(Find<RRChart>("Chart1")->xAxis->range(), QCPRange(620, 1240));
    const int x = qRound(plot->findChild<QCPBars*>("Class7")->keyAxis()->coordToPixel(start(70)));
    QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(x, plot->height() / 2));
    QCOMPARE(grid->currentIndex().row(), 70);

    // In a window as low as a 1280 x 720 screen leaves, the labels of every axis keep apart.
    for (const int height : {430, 700}) {
        plot->resize(1100, height);
        plot->replot();
        QCoreApplication::processEvents();
        plot->replot();
        for (QCPAxisRect* row : plot->axisRects()) {
            QCPAxis* axis = row->axis(QCPAxis::atLeft);
            const QFontMetrics metrics(axis->tickLabelFont());
            double last = -1e9;
            const QVector<double> ticks = axis->tickVector();
            const QVector<QString> texts = axis->tickVectorLabels();
            for (int i = 0; i < ticks.size(); ++i) {
                if (texts.value(i).isEmpty()) {
                    continue;
                }
                const double y = axis->coordToPixel(ticks[i]);
                QVERIFY2(qAbs(y - last) >= metrics.tightBoundingRect(QStringLiteral("8")).height() + 2,
                         qPrintable(QStringLiteral("%1 px: %2 crowds its neighbour").arg(height).arg(texts[i])));
                last = y;
            }
            QVERIFY2(metrics.horizontalAdvance(axis->label()) <= row->outerRect().height(),
                     qPrintable(axis->label()));
        }
    }
}

void RecordWorkTest::ChartZoomsPagesAndShowsTime() {
    // 3000 intervals of one second, and 60 s missing after the 400th.
    RRChart chart;
    chart.resize(1200, 400);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    auto* bars = new RRBars(chart.xAxis, chart.yAxis);
    for (int i = 0; i < 3000; ++i) {
        bars->AddPoint(i + 1, 1000, Qt::black);
    }
    chart.FitPoints(*bars, true);
    chart.MarkGaps({kest::RecordGap{400, 401, 60}});
    QCOMPARE(chart.GapLines().size(), std::size_t{1});
    QCOMPARE(chart.GapLines()[0]->point1->key(), 400.5);
    const auto range = [&chart] { return chart.xAxis->range(); };
    QCOMPARE(range(), QCPRange(0, 620));
    QCOMPARE(chart.Pager()->maximum(), 4);

    const auto wheel = [&chart](int notches, Qt::KeyboardModifiers modifiers) {
        const QPointF at(chart.xAxis->coordToPixel(chart.xAxis->range().center()), 200);
        QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&chart, &event);
    };
    wheel(-1, Qt::NoModifier);  // a quarter of the span on
    QCOMPARE(range(), QCPRange(155, 775));
    wheel(1, Qt::ShiftModifier);  // a whole span back, no further than the start
    QCOMPARE(range(), QCPRange(0, 620));
    wheel(1, Qt::ControlModifier);  // zoomed in round the middle
    QVERIFY(qAbs(range().size() - 496) < 1e-6);
    QVERIFY(qAbs(range().center() - 310) < 1e-6);
    QTest::keyClick(&chart, Qt::Key_End);
    QCOMPARE(range().upper, 3000.0);
    QTest::keyClick(&chart, Qt::Key_0);  // back to pages of 620
    QCOMPARE(range().size(), 620.0);
    QTest::keyClick(&chart, Qt::Key_Home);
    QCOMPARE(range(), QCPRange(0, 620));
    QTest::keyClick(&chart, Qt::Key_PageDown);
    QCOMPARE(range(), QCPRange(620, 1240));

    // A box dragged over intervals 100 to 300 shows them.
    chart.ShowPage(0);
    chart.replot();
    const auto px = [&chart](double key) { return QPoint(qRound(chart.xAxis->coordToPixel(key)), 200); };
    QTest::mousePress(&chart, Qt::LeftButton, {}, px(100));
    QMouseEvent move(QEvent::MouseMove, px(300), chart.mapToGlobal(px(300)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, px(300));
    QTRY_VERIFY(qAbs(range().lower - 100) < 2 && qAbs(range().upper - 300) < 2);
    QTRY_COMPARE(chart.Pager()->maximum(), 14);

    // The time from the start, the gap's minute included: 10 minutes pass at interval 540.
    chart.SetTimeAxis(RRChart::TimeAxis::Elapsed);
    chart.ShowRange(0, 1000);
    chart.replot();
    const QVector<double> ticks = chart.xAxis->tickVector();
    const QVector<QString> labels = chart.xAxis->tickVectorLabels();
    const qsizetype ten = labels.indexOf(QStringLiteral("0:10:00"));
    QVERIFY2(ten >= 0, qPrintable(QStringList(labels.begin(), labels.end()).join(' ')));
    QVERIFY(qAbs(ticks[ten] - 540) < 1e-6);
    QCOMPARE(chart.xAxis->label(), QStringLiteral("Время от начала записи, ч:мм:сс"));

    // A far value stands at the top edge, marked, until the range is asked to hold every value.
    bars->data()->begin()->value = 5867;
    chart.FitPoints(*bars, true);
    QCOMPARE(chart.yAxis->range(), QCPRange(900, 1100));
    QCOMPARE(chart.Outliers()->dataCount(), 1);
    chart.ShowAllValues(true);
    QVERIFY(chart.yAxis->range().contains(5867));
    QCOMPARE(chart.Outliers()->dataCount(), 0);
    chart.ShowAllValues(false);
    QCOMPARE(chart.yAxis->range(), QCPRange(900, 1100));
}

void RecordWorkTest::ArtefactsAreMarkedAndCorrectedOnRequest() {
    // A steady rhythm with one missed beat: interval 301 is two intervals long.
    std::vector<double> values;
    for (int i = 0; i < 600; ++i) {
        values.push_back(std::round(1000 + 40 * std::sin(i / 5.0) + (i * 37 % 11 - 5)));
    }
    values[300] *= 2;
    const QString path = WriteFile(dir_, QStringLiteral("missed.txt"), values);
    const auto open = [&](const char* button) {
        QString offer;
        Answering(
            [&offer, button](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    offer = box->informativeText();
                    box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
                }
            },
            [&] { QVERIFY(form_->OpenFile(path)); });
        return offer;
    };

    const QString offer = open("KeepRecord");
    QVERIFY2(offer.contains(QStringLiteral("пропущенное сокращение: 1")), qPrintable(offer));
    auto* marks = Find<RRChart>("Chart1")->Marks();
    QVERIFY(marks != nullptr);
    // The doubled interval lies beyond the chart's range: its bar reaches the top edge, where
    // it is marked as beyond the range, and the artefact's mark stays in view just below.
    auto* chart = Find<RRChart>("Chart1");
    QVERIFY(values[300] > chart->yAxis->range().upper);
    bool marked = false;
    for (auto it = marks->data()->constBegin(); it != marks->data()->constEnd(); ++it) {
        marked = marked || (it->key == 301 && chart->yAxis->range().contains(it->value));
    }
    QVERIFY2(marked, "no mark at interval 301");
    QCOMPARE(chart->Outliers()->data()->size(), 1);
    QCOMPARE(chart->Outliers()->data()->at(0)->key, 301.0);
    QCOMPARE(Bars()->PointColour(300), QColor(0, 0, 0));  // the bar keeps its colour
    QCOMPARE(Bars()->data()->at(300)->value, values[300]);
    Choose("mmAnalysisRR");
    QVERIFY(!MemoLines().last().startsWith(QStringLiteral("Анализ выполнен по исправленному ряду")));

    // Corrected: the chart shows the series the analysis sees, and the report says so.
    open("CorrectArtefacts");
    QCOMPARE(Bars()->PointCount(), 601);  // the missed beat's interval split in two
    QVERIFY(qAbs(Bars()->data()->at(300)->value - values[300] / 2) < 1);
    Choose("mmAnalysisRR");
    QVERIFY2(MemoLines().last().startsWith(QStringLiteral("Анализ выполнен по исправленному ряду")),
             qPrintable(MemoLines().last()));
    // So do the indices.
    Choose("mmIndices");
    auto* indices = form_->findChild<kest::app::IndicesWindow*>(QStringLiteral("IndicesWindow"));
    const QString series = indices->findChild<QLabel*>(QStringLiteral("IndicesSeries"))->text();
    QVERIFY2(series.startsWith(QStringLiteral("Рассчитаны по исправленному ряду")) &&
                 series.contains(QStringLiteral(" из 601.")),
             qPrintable(series));
}

void RecordWorkTest::IndicesInACopyableTable() {
    QVERIFY(!Find<QAction>("mmIndices")->isEnabled());
    Choose("mmOpenRR");
    Choose("mmIndices");
    auto* window = form_->findChild<kest::app::IndicesWindow*>(QStringLiteral("IndicesWindow"));
    QVERIFY(window != nullptr && window->isVisible());
    QTableWidget* table = window->Table();
    const auto row = [table](const QString& name) {
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->item(r, 0) != nullptr && table->item(r, 0)->text() == name) {
                return QStringList{name, table->item(r, 1)->text(),
                                   table->item(r, 2) != nullptr ? table->item(r, 2)->text() : QString()};
            }
        }
        return QStringList{};
    };
    // The built-in record: 926778 ms in 625 intervals; 501 of 624 differences above 50 ms.
    QCOMPARE(row(QStringLiteral("Средний RR-интервал (Mean RR)")),
             QStringList({QStringLiteral("Средний RR-интервал (Mean RR)"), QStringLiteral("1482.8"),
                          QStringLiteral("мс")}));
    QCOMPARE(row(QStringLiteral("Число разностей соседних RR-интервалов более 50 мс (NN50)")).value(1),
             QStringLiteral("501"));

    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("IndicesSeries"))->text(),
             QStringLiteral("Рассчитаны по исходному ряду записи, без исправления артефактов."));
    window->findChild<QPushButton*>(QStringLiteral("CopyIndices"))->click();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("Показатель\tЗначение\tЕдиницы"));
    QVERIFY(lines.contains(QStringLiteral("Средний RR-интервал (Mean RR)\t1482.8\tмс")));
}

void RecordWorkTest::OpenDialogGivesTheNamesTheRoom() {
    // A long name beside short ones: once the folder is read, the size, type and date columns
    // take what their texts need and the name column the rest, so that the name is whole.
    const QString name = QStringLiteral("запись_спортсмена_после_нагрузки_утро_22_декабря_1.txt");
    QVERIFY(OpenKeeping(WriteFile(dir_, name, BuiltIn())));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    int nameWidth = -1;
    int needed = 0;
    QElapsedTimer waited;
    waited.start();
    Answering(
        [&](QWidget* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (files == nullptr) {
                return;
            }
            auto* tree = files->findChild<QTreeView*>(QStringLiteral("treeView"));
            const QModelIndex first = tree->model()->index(0, 0, tree->rootIndex());
            // The folder is read on a thread: the answer waits for its rows and their fit.
            needed = tree->fontMetrics().horizontalAdvance(name);
            if ((!first.isValid() || tree->header()->sectionSize(0) <= needed) && waited.elapsed() < 3000) {
                return;
            }
            nameWidth = tree->header()->sectionSize(0);
            files->reject();
        },
        [this] { QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier); });
    QVERIFY2(nameWidth > needed, qPrintable(QStringLiteral("%1 <= %2").arg(nameWidth).arg(needed)));
}

void RecordWorkTest::ImportDialogAsksForTheColumn() {
    // Two fields, neither named like RR: the reader needs the column chosen.
    const QString path = dir_.filePath(QStringLiteral("two fields.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("flag;beat\n");
    for (int i = 0; i < 300; ++i) {
        file.write(QByteArray::number(i % 2) + ';' + QByteArray::number(800 + i * 37 % 60) + '\n');
    }
    file.close();

    QString reason;
    QString before;
    QString after;
    Answering(
        [&](QWidget* dialog) {
            if (dialog->objectName() == QLatin1String("ImportDialog")) {
                reason = dialog->findChild<QLabel*>(QStringLiteral("ImportReason"))->text();
                auto* preview = dialog->findChild<QPlainTextEdit*>(QStringLiteral("ImportPreview"));
                before = preview->toPlainText();
                dialog->findChild<QSpinBox*>(QStringLiteral("ImportColumn"))->setValue(2);
                after = preview->toPlainText();
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                box->reject();
            }
        },
        [&] { QVERIFY(form_->OpenFile(path)); });
    QVERIFY2(reason.contains(QStringLiteral("two fields.csv:2: ")), qPrintable(reason));
    QVERIFY2(before.startsWith(QStringLiteral("Не будет прочитано")), qPrintable(before));
    QVERIFY2(after.contains(QStringLiteral("столбец 2 «beat»")) && after.contains(QStringLiteral("800  837")),
             qPrintable(after));
    QVERIFY2(after.startsWith(QStringLiteral("Из файла: 300 значений (")), qPrintable(after));
    QCOMPARE(Bars()->PointCount(), 300);
    QCOMPARE(Bars()->data()->at(1)->value, 837.0);

    // Of a long file the preview reads the start only, and says so: the reason's count is of
    // the whole file.
    QVERIFY(file.open(QIODevice::Append));
    for (int i = 0; i < 20000; ++i) {
        file.write(QByteArray::number(i % 2) + ';' + QByteArray::number(800 + i * 37 % 60) + '\n');
    }
    file.close();
    kest::ReadOptions column;
    column.column = 2;
    kest::app::ImportDialog dialog(path, QStringLiteral("—"), column);
    const QString start = dialog.findChild<QPlainTextEdit*>(QStringLiteral("ImportPreview"))->toPlainText();
    QVERIFY2(start.startsWith(QStringLiteral("Из начала файла (первые 64 КБ, строки 2–")) &&
                 start.contains(QStringLiteral("весь файл читается при открытии")),
             qPrintable(start));
}

// Values in µs are refused as implausible with the advice to choose «мкс», which the dialog offers.
void RecordWorkTest::ImportDialogReadsMicroseconds() {
    const QString path = dir_.filePath(QStringLiteral("micro.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 300; ++i) file.write(QByteArray::number((800 + i * 37 % 60) * 1000) + '\n');
    file.close();

    QString reason;
    QString after;
    Answering(
        [&](QWidget* dialog) {
            if (dialog->objectName() == QLatin1String("ImportDialog")) {
                reason = dialog->findChild<QLabel*>(QStringLiteral("ImportReason"))->text();
                auto* unit = dialog->findChild<QComboBox*>(QStringLiteral("ImportUnit"));
                unit->setCurrentIndex(unit->findText(QStringLiteral("мкс")));
                after = dialog->findChild<QPlainTextEdit*>(QStringLiteral("ImportPreview"))->toPlainText();
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                box->reject();
            }
        },
        [&] { QVERIFY(form_->OpenFile(path)); });
    QVERIFY2(reason.contains(QStringLiteral("«мкс»")), qPrintable(reason));
    QVERIFY2(after.contains(QStringLiteral("в мкс, переведены в мс")) && after.contains(QStringLiteral("800  837")),
             qPrintable(after));
    QCOMPARE(Bars()->PointCount(), 300);
    QCOMPARE(Bars()->data()->at(1)->value, 837.0);
}

QTEST_MAIN(RecordWorkTest)
#include "record_work_test.moc"
