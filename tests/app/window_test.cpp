// The window as the user meets it: start state, "Open RR", "Analysis RR" and the grid's cell
// painting, on the offscreen platform, with the controls found by their object names.

#include <QAction>
#include <QGroupBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <vector>

#include "app/form1.h"
#include "app/menu_pictures.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "core/model/analysis.h"
#include "core/model/results_grid.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::RRBars;
using kest::app::RRChart;
using kest::app::TForm1;

namespace {

using kest::app::test::WriteFile;

const QColor kTeal(0, 128, 128);
const QColor kBlack(0, 0, 0);

QStringList Lines(const QPlainTextEdit& memo) {
    QStringList lines;
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
        lines << b.text();
    }
    return lines;
}

QStringList RowTexts(const QTableView& grid, int row) {
    QStringList texts;
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        texts << grid.model()->index(row, c).data().toString();
    }
    return texts;
}

// The golden output of the built-in record, a line per entry.
QStringList GoldenReport() {
    QFile file(QStringLiteral(KEST_TEST_DATA "/builtin_report.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool IsDark(QRgb pixel) { return qGray(pixel) < 100; }

// What a message box said.
struct Dialog {
    QMessageBox::Icon icon;
    QString text;
    QString details;
};

// Runs `action` and closes every message box it opens, as a user would; returns what they said.
QList<Dialog> AnsweringDialogs(const std::function<void()>& action) {
    QList<Dialog> shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown.append({box->icon(), box->text(), box->informativeText()});
            box->accept();
        }
    });
    poll.start();
    action();
    poll.stop();
    return shown;
}

QByteArray Lines(const std::vector<double>& values) {
    QByteArray text;
    for (const double v : values) {
        text += QByteArray::number(v) + '\n';
    }
    return text;
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void StartState();
    void OpenRRLoadsTheRecord();
    void AnalysisRRFillsGridAndReport();
    void CellPainting();
    void SelectionIsSeen_data();
    void SelectionIsSeen();
    void UnreadableFileIsReported_data();
    void UnreadableFileIsReported();
    void LongRecordFromFile();
    void DegenerateWindowsShowTheCoreTexts();

private:
    // A fresh window whose "Open RR" loads `file`.
    void OpenWindow(const QString& file) {
        form_ = std::make_unique<TForm1>(file);
        form_->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }

    template <class T>
    T* Find(const char* name) const {
        return kest::app::test::FindControl<T>(*form_, name);
    }
    void Choose(const char* action) const { kest::app::test::ChooseCommand(*form_, action); }
    // The rectangle of a grid cell in the grid widget's own coordinates.
    QRect CellRect(int column, int row) const {
        auto* grid = Find<QTableView>("StrGridAv");
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        return r.translated(grid->viewport()->mapTo(grid, QPoint(0, 0)));
    }

    std::unique_ptr<TForm1> form_;
};

void WindowTest::init() { OpenWindow(QString()); }

void WindowTest::cleanup() { form_.reset(); }

void WindowTest::StartState() {
    QCOMPARE(form_->windowTitle(),
             QStringLiteral("KEST 2015   Heart Rate Variability Analysis - Functional States"));
    QVERIFY(form_->windowState().testFlag(Qt::WindowMaximized));
    QCOMPARE(form_->normalGeometry(), QRect(272, 134, 1364, 736));

    auto* chart = Find<QCustomPlot>("Chart1");
    QCOMPARE(chart->parentWidget(), Find<QWidget>("Panel2"));
    QCOMPARE(chart->geometry(), QRect(3, 0, 1909, 428));
    QCOMPARE(chart->xAxis->range(), QCPRange(0, 620));
    QCOMPARE(chart->yAxis->range(), QCPRange(300, 1800));
    QCOMPARE(chart->yAxis->label(), QStringLiteral("Длительность RR, msec"));
    QVERIFY(!chart->legend->visible());
    QCOMPARE(chart->findChild<QCPBars*>(QStringLiteral("ARR"))->data()->size(), 0);

    auto* memo = Find<QPlainTextEdit>("Memo");
    QCOMPARE(Lines(*memo), QStringList{QString()});
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(221, 219, 210));
    QCOMPARE(QFontInfo(memo->font()).family(), QStringLiteral("Carlito"));
    QCOMPARE(memo->font().pixelSize(), 19);
    QVERIFY(!memo->isReadOnly());

    QCOMPARE(Find<QGroupBox>("GroupBox1")->title(), QStringLiteral("Общие результаты"));
    QCOMPARE(Find<QGroupBox>("GroupBox1")->width(), 1004);
    QCOMPARE(Find<QGroupBox>("GroupBox2")->title(),
             QStringLiteral("Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10"));
    QCOMPARE(Find<QGroupBox>("GroupBox2")->width(), 916);

    auto* grid = Find<QTableView>("StrGridAv");
    QCOMPARE(grid->model()->columnCount(), 11);
    QCOMPARE(grid->model()->rowCount(), 33);
    QCOMPARE(RowTexts(*grid, 0), QStringList({"N256", "FClass", "ball", "%", "SDNNn", "b1n", "Mn",
                                              "SDNN", "b1", "M", "Stat (p)"}));
    for (int row = 1; row < 33; ++row) {
        QCOMPARE(RowTexts(*grid, row).join(QString()), QString());
    }
    QCOMPARE(CellRect(1, 1).size(), QSize(80, 24));
    // Each column explains itself, in the header's tooltip and in the status bar.
    for (int column = 0; column < 11; ++column) {
        const QString header = RowTexts(*grid, 0)[column];
        const QString hint = grid->model()->index(0, column).data(Qt::StatusTipRole).toString();
        QVERIFY2(hint.startsWith(header + QStringLiteral(" — ")), qPrintable(hint));
        QCOMPARE(grid->model()->index(5, column).data(Qt::StatusTipRole).toString(), hint);
        // The tooltip is the same, as rich text that wraps.
        QCOMPARE(grid->model()->index(0, column).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("<p>") + hint.toHtmlEscaped() + QStringLiteral("</p>"));
    }
    QVERIFY(grid->model()->index(0, 10).data(Qt::StatusTipRole).toString().contains(QStringLiteral("«(*)»")));
    QVERIFY(form_->findChild<QStatusBar*>(QStringLiteral("StatusBar"))->isVisible());
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

    auto* open = Find<QAction>("mmOpenRR");
    auto* analysis = Find<QAction>("mmAnalysisRR");
    QCOMPARE(open->text(), QStringLiteral("Open RR"));
    QCOMPARE(open->statusTip(), QStringLiteral("Открыть файл с данными RR"));
    QCOMPARE(analysis->text(), QStringLiteral("Analysis RR"));
    QCOMPARE(analysis->statusTip(), QStringLiteral("Проанализировать данные RR"));
    // The pictures: 16 x 16, the bottom-left pixel's magenta shown as transparent.
    for (const QImage& bitmap : {kest::app::OpenRRBitmap(), kest::app::AnalysisRRBitmap()}) {
        QCOMPARE(bitmap.size(), QSize(16, 16));
        QCOMPARE(bitmap.pixelColor(0, 15), QColor(255, 0, 255));
    }
    for (const QAction* action : {open, analysis}) {
        const QImage shown = action->icon().pixmap(QSize(16, 16)).toImage();
        QCOMPARE(qAlpha(shown.pixel(0, 15)), 0);
        QCOMPARE(shown.pixelColor(3, 10).alpha(), 255);
    }
    QVERIFY(open->isEnabled());
    QVERIFY(!analysis->isEnabled());

    // The greyed command does nothing.
    Choose("mmAnalysisRR");
    QCOMPARE(grid->model()->rowCount(), 33);
    QCOMPARE(Lines(*memo), QStringList{QString()});
}

void WindowTest::OpenRRLoadsTheRecord() {
    Choose("mmOpenRR");

    auto* bars = Find<QCustomPlot>("Chart1")->findChild<RRBars*>(QStringLiteral("ARR"));
    QCOMPARE(bars->PointCount(), 625);
    QCOMPARE(bars->data()->at(0)->key, 1.0);
    QCOMPARE(bars->data()->at(0)->value, 1602.0);
    QCOMPARE(bars->data()->at(624)->key, 625.0);
    QCOMPARE(bars->data()->at(624)->value, 1383.0);
    QCOMPARE(bars->PointColour(0), kTeal);
    QCOMPARE(bars->PointColour(255), kTeal);  // interval 256
    QCOMPARE(bars->PointColour(256), kBlack);  // interval 257
    QCOMPARE(bars->PointColour(624), kBlack);
    QCOMPARE(bars->width(), 3.0);
    QCOMPARE(bars->widthType(), QCPBars::wtAbsolute);
    QCOMPARE(bars->baseValue(), 12.0);
    QCOMPARE(form_->RRData().size(), std::size_t{625});
    QCOMPARE(form_->RecordDuration(), 926.778);

    // The first page is shown, and the whole record lies inside the vertical range.
    auto* chart = Find<QCustomPlot>("Chart1");
    QCOMPARE(chart->xAxis->range(), QCPRange(0, 620));
    QCOMPARE(chart->yAxis->range(), QCPRange(300, 1800));
    // Intervals 621 to 625 are on the second page, which nothing in the window shows.
    QVERIFY(!chart->findChild<QScrollBar*>(QStringLiteral("ChartPager"))->isVisibleTo(chart));

    auto* grid = Find<QTableView>("StrGridAv");
    QCOMPARE(grid->model()->rowCount(), 33);
    QCOMPARE(RowTexts(*grid, 0).first(), QStringLiteral("N256"));
    for (int row = 1; row < 33; ++row) {
        QCOMPARE(RowTexts(*grid, row).join(QString()), QString());
    }
    QCOMPARE(Find<QPlainTextEdit>("Memo")->toPlainText(), QString());
    QVERIFY(!Find<QAction>("mmOpenRR")->isEnabled());
    QVERIFY(Find<QAction>("mmAnalysisRR")->isEnabled());

    // Once per run: choosing it again changes nothing.
    Choose("mmOpenRR");
    QCOMPARE(bars->PointCount(), 625);
}

void WindowTest::AnalysisRRFillsGridAndReport() {
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");

    // The grid and the report show what the terminal prints for the built-in record: the header
    // row and one row per window, an empty line, then the report.
    const QStringList golden = GoldenReport();
    const qsizetype gridLines = golden.indexOf(QString());
    QVERIFY(gridLines > 1);
    auto* grid = Find<QTableView>("StrGridAv");
    QCOMPARE(grid->model()->rowCount(), gridLines);
    for (int row = 0; row < gridLines; ++row) {
        QCOMPARE(RowTexts(*grid, row), golden[row].split(u'\t'));
    }
    QCOMPARE(Lines(*Find<QPlainTextEdit>("Memo")), golden.mid(gridLines + 1));
    QVERIFY(!Find<QAction>("mmOpenRR")->isEnabled());
    QVERIFY(!Find<QAction>("mmAnalysisRR")->isEnabled());
}

void WindowTest::CellPainting() {
    auto* grid = Find<QTableView>("StrGridAv");
    const QColor buttonFace = form_->palette().color(QPalette::Button);
    // A point inside a cell, clear of its edges and of the text at its top.
    const auto background = [&](const QImage& image, int column, int row) {
        const QRect r = CellRect(column, row);
        return image.pixelColor(r.left() + 4, r.bottom() - 2);
    };

    Choose("mmOpenRR");
    QImage image = grid->grab().toImage();
    // An empty normal cell is only filled.
    const QRect empty = CellRect(4, 2).adjusted(1, 1, -1, -1);
    for (int y = empty.top(); y <= empty.bottom(); ++y) {
        for (int x = empty.left(); x <= empty.right(); ++x) {
            QCOMPARE(image.pixelColor(x, y), QColor(Qt::white));
        }
    }

    Choose("mmAnalysisRR");
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(1, 1), grid->model()->index(2, 3)),
        QItemSelectionModel::ClearAndSelect);
    image = grid->grab().toImage();

    QCOMPARE(background(image, 0, 0), buttonFace);  // "N256"
    QCOMPARE(background(image, 6, 0), buttonFace);  // a header
    QCOMPARE(background(image, 0, 2), buttonFace);  // a window number
    QCOMPARE(background(image, 9, 2), QColor(Qt::white));
    // A selected cell shows the palette's highlight, its text in the highlighted text colour;
    // the cells beside the selection keep their designed white.
    const auto [highlight, highlightedText] =
        kest::app::SelectedCellColours(grid->palette(), QStyle::State_Active);
    QCOMPARE(background(image, 2, 1), highlight);
    QCOMPARE(background(image, 4, 1), QColor(Qt::white));
    QCOMPARE(background(image, 2, 3), QColor(Qt::white));
    const QRect selected = CellRect(2, 1);
    bool lightText = false;
    for (int y = selected.top(); y <= selected.bottom(); ++y) {
        for (int x = selected.left(); x <= selected.right(); ++x) {
            lightText = lightText || image.pixelColor(x, y) == highlightedText;
        }
    }
    QVERIFY(lightText);

    // Texts end 2 px left of the cell's right edge and start at its top; the space left free
    // lies below them.
    for (const auto& [column, row] : {std::pair{9, 1}, {0, 2}, {10, 0}, {8, 1}}) {
        const QRect r = CellRect(column, row);
        int inkRight = -1;
        int inkTop = -1;
        int inkBottom = -1;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (IsDark(image.pixel(x, y))) {
                    inkRight = qMax(inkRight, x);
                    inkTop = inkTop < 0 ? y : inkTop;
                    inkBottom = y;
                }
            }
        }
        const int cellEnd = r.left() + r.width();  // first pixel right of the cell
        QVERIFY2(inkRight >= cellEnd - 4 && inkRight <= cellEnd - 3,
                 qPrintable(QStringLiteral("cell %1,%2: text ends at %3, cell at %4")
                                .arg(column).arg(row).arg(inkRight).arg(cellEnd)));
        QVERIFY2(inkTop - r.top() <= 5, qPrintable(QString::number(inkTop - r.top())));
        QVERIFY(r.bottom() - inkBottom >= 4);
    }
}

void WindowTest::SelectionIsSeen_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QRect>("cells");  // the cells selected: columns x, rows y
    QTest::newRow("drag") << QStringLiteral("drag") << QRect(QPoint(2, 3), QPoint(4, 6));
    QTest::newRow("Shift+arrows") << QStringLiteral("keys") << QRect(QPoint(1, 1), QPoint(3, 3));
    QTest::newRow("Ctrl+A") << QStringLiteral("all") << QRect(QPoint(1, 1), QPoint(10, 37));
    QTest::newRow("window chosen") << QStringLiteral("window") << QRect(QPoint(1, 5), QPoint(10, 5));
}

void WindowTest::SelectionIsSeen() {
    QFETCH(QString, how);
    QFETCH(QRect, cells);
    Choose("mmOpenRR");
    Choose("mmAnalysisRR");
    auto* grid = Find<QTableView>("StrGridAv");
    grid->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    const auto centre = [&](int column, int row) {
        return grid->visualRect(grid->model()->index(row, column)).center();
    };
    if (how == QLatin1String("drag")) {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centre(2, 3));
        QMouseEvent move(QEvent::MouseMove, centre(4, 6), grid->viewport()->mapToGlobal(centre(4, 6)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre(4, 6));
    } else if (how == QLatin1String("keys")) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 1));
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) {
            QTest::keyClick(grid, key, Qt::ShiftModifier);
        }
    } else if (how == QLatin1String("all")) {
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    } else {
        form_->ShowWindow(5);
    }
    const QImage image = grid->grab().toImage();
    const QColor highlight =
        kest::app::SelectedCellColours(grid->palette(), QStyle::State_Active).first;
    int seen = 0;
    for (int row = 1; row < grid->model()->rowCount(); ++row) {
        for (int column = 1; column < grid->model()->columnCount(); ++column) {
            const QRect r = CellRect(column, row);
            if (!grid->viewport()->geometry().contains(r.center())) {
                continue;
            }
            const QColor background = image.pixelColor(r.left() + 4, r.bottom() - 2);
            const bool selected = cells.contains(column, row);
            QVERIFY2(background == (selected ? highlight : QColor(Qt::white)),
                     qPrintable(QStringLiteral("cell %1,%2").arg(column).arg(row)));
            seen += selected ? 1 : 0;
        }
    }
    QVERIFY(seen > 0);
}

void WindowTest::UnreadableFileIsReported_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no such file
    QTest::addColumn<QString>("where");       // what the details name after the file
    QTest::newRow("missing file") << QByteArray() << QString();
    QTest::newRow("not a number") << QByteArray("1000\n1010\nabc\n1020\n") << QStringLiteral(":3:");
}

void WindowTest::UnreadableFileIsReported() {
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    const QTemporaryDir dir;
    const QString path = content.isEmpty() ? dir.filePath(QStringLiteral("none.txt"))
                                           : WriteFile(dir, QStringLiteral("bad.txt"), content);
    OpenWindow(path);

    const QList<Dialog> shown = AnsweringDialogs([this] { Choose("mmOpenRR"); });
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
    QVERIFY2(shown[0].details.startsWith(path + where), qPrintable(shown[0].details));

    // Nothing changed, and the window goes on working.
    QCOMPARE(Find<QCustomPlot>("Chart1")->findChild<RRBars*>(QStringLiteral("ARR"))->PointCount(), 0);
    QCOMPARE(Find<QTableView>("StrGridAv")->model()->rowCount(), 33);
    QVERIFY(Find<QAction>("mmOpenRR")->isEnabled());
    QVERIFY(!Find<QAction>("mmAnalysisRR")->isEnabled());
    QCOMPARE(AnsweringDialogs([this] { Choose("mmOpenRR"); }).size(), 1);
}

void WindowTest::LongRecordFromFile() {
    // Three pages of intervals, two of them outside the chart's usual range; 2600 ms is also
    // outside the usual range of an interval, which the reader warns about.
    std::vector<double> values;
    for (int i = 0; i < 1300; ++i) {
        values.push_back(800 + (i * 37) % 400);
    }
    values[10] = 250;
    values[20] = 2600;
    const QTemporaryDir dir;
    OpenWindow(WriteFile(dir, QStringLiteral("long.txt"), Lines(values)));

    const QList<Dialog> shown = AnsweringDialogs([this] { Choose("mmOpenRR"); });
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QVERIFY2(shown[0].details.contains(QStringLiteral("long.txt:21:")), qPrintable(shown[0].details));

    auto* chart = Find<RRChart>("Chart1");
    QCOMPARE(chart->findChild<RRBars*>(QStringLiteral("ARR"))->PointCount(), 1300);
    // The range spans the values but the few at either end, with a tenth to spare: the two far
    // values stand at its edges, marked.
    QCOMPARE(chart->yAxis->range(), QCPRange(700, 1300));
    QCPGraph* outliers = chart->Outliers();
    QCOMPARE(outliers->data()->size(), 2);
    QCOMPARE(outliers->data()->at(0)->key, 11.0);
    QVERIFY(outliers->data()->at(0)->value > 700 && outliers->data()->at(0)->value < 720);
    QCOMPARE(outliers->data()->at(1)->key, 21.0);
    QVERIFY(outliers->data()->at(1)->value < 1300 && outliers->data()->at(1)->value > 1280);
    QCOMPARE(chart->xAxis->range(), QCPRange(0, 620));
    auto* pager = chart->findChild<QScrollBar*>(QStringLiteral("ChartPager"));
    QVERIFY(pager->isVisibleTo(chart));
    QCOMPARE(pager->maximum(), 2);
    pager->setValue(2);
    QCOMPARE(chart->xAxis->range(), QCPRange(1240, 1860));

    Choose("mmAnalysisRR");
    auto* grid = Find<QTableView>("StrGridAv");
    QCOMPARE(grid->model()->rowCount(), 1 + static_cast<int>(kest::WindowCount(1300)));
    QCOMPARE(RowTexts(*grid, grid->model()->rowCount() - 1).first(),
             QString::number(kest::WindowCount(1300)));
    QCOMPARE(Lines(*Find<QPlainTextEdit>("Memo")).first(),
             QStringLiteral("Общее количество RR-интервалов\t = 1300"));
}

void WindowTest::DegenerateWindowsShowTheCoreTexts() {
    // All intervals equal: b1 has no value in any window, and no window counts.
    const std::vector<double> values(300, 1000.0);
    const QTemporaryDir dir;
    OpenWindow(WriteFile(dir, QStringLiteral("flat.txt"), Lines(values)));
    QVERIFY(AnsweringDialogs([this] { Choose("mmOpenRR"); }).isEmpty());
    Choose("mmAnalysisRR");

    const kest::Analysis analysis = kest::AnalyseRecord(values);
    auto* grid = Find<QTableView>("StrGridAv");
    QCOMPARE(grid->model()->rowCount(), 1 + static_cast<int>(analysis.windows.size()));
    for (const kest::WindowResult& window : analysis.windows) {
        QVERIFY(window.degenerate);
        QStringList expected;
        for (const std::string& cell : kest::GridRowCells(window, ".")) {
            expected << QString::fromStdString(cell);
        }
        QCOMPARE(RowTexts(*grid, window.number), expected);
    }
    // In the place of the report, why there is none.
    QCOMPARE(Find<QPlainTextEdit>("Memo")->toPlainText(),
             QStringLiteral("Заключения нет: ни одна выборка не стационарна (из 5: с неопределённым показателем — 5)"));
    QVERIFY(!Find<QAction>("mmAnalysisRR")->isEnabled());
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
