#include "app/form1.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "app/fonts.h"
#include "app/menu_bar_style.h"
#include "app/menu_pictures.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "core/analysis.h"
#include "core/number_format.h"
#include "core/report.h"
#include "core/results_grid.h"
#include "core/rr_reader.h"
#include "core/rr_record.h"

namespace kest::app {

namespace {

// Places and sizes in pixels, as designed for a screen 1920 pixels wide.
constexpr QRect kRestoredBounds(272, 134, 1364, 736);
constexpr int kPanelHeight = 428;
constexpr QRect kChartBounds(3, 0, 1909, kPanelHeight);
constexpr int kGroupBox1Width = 1004;
constexpr int kGroupBox2Width = 916;
// Space between a group box's frame and the control that fills it.
constexpr int kGroupBoxInset = 2;

constexpr int kDialogFontPixels = 11;
constexpr int kGroupBoxFontPixels = 13;
constexpr int kGridFontPixels = 17;
constexpr int kMemoFontPixels = 19;

constexpr int kGridColumns = static_cast<int>(kest::kGridColumns);
constexpr int kGridRowsAtStart = 33;
constexpr int kGridCellWidth = 80;
constexpr int kGridCellHeight = 24;
// The text's right end lies this many pixels left of the cell's right edge.
constexpr int kGridTextInset = 2;

const QColor kMemoColour(221, 219, 210);
// Intervals of the first analysis window are teal, the rest black.
const QColor kFirstWindowColour(0, 128, 128);
const QColor kOtherIntervalsColour(0, 0, 0);
constexpr int kBarWidth = 3;
constexpr double kBarBase = 12;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Warnings listed in the dialog; the rest are counted.
constexpr std::size_t kWarningsShown = 10;

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                 const QString& details) {
    QMessageBox box(icon, QStringLiteral("KEST.HRV"), text, QMessageBox::Ok, parent);
    box.setInformativeText(details);
    box.exec();
}

// What the reader did on its own and what looked odd, for the user to judge; empty when the
// file was plain.
QString ReadingNotes(const QString& file, const kest::RRSeries& series) {
    QStringList notes;
    if (series.unitDetected && series.unit == kest::RRUnit::Seconds) {
        notes << QStringLiteral("%1: значения прочитаны как секунды (медиана меньше 10) и "
                                "переведены в мс")
                     .arg(file);
    }
    const std::size_t shown = std::min(series.warnings.size(), kWarningsShown);
    for (std::size_t i = 0; i < shown; ++i) {
        notes << QStringLiteral("%1:%2: %3")
                     .arg(file)
                     .arg(series.warnings[i].line)
                     .arg(QString::fromStdString(series.warnings[i].message));
    }
    if (series.warningCount > shown) {
        notes << QStringLiteral("… ещё замечаний: %1").arg(series.warningCount - shown);
    }
    return notes.join(QLatin1Char('\n'));
}

}  // namespace

TForm1::TForm1(QString recordFile, QWidget* parent)
    : QMainWindow(parent), recordFile_(std::move(recordFile)) {
    CreateControls();
    FormCreate();
}

TForm1::~TForm1() = default;

QString TForm1::Caption() {
    return QStringLiteral("KEST 2015   Heart Rate Variability Analysis - Functional States");
}

void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption());
    setGeometry(kRestoredBounds);
    setFont(DialogFont(kDialogFontPixels));
    QPalette formPalette = palette();
    formPalette.setColor(QPalette::Window, formPalette.color(QPalette::Button));
    setPalette(formPalette);

    auto* style = new FormStyle;
    style->setParent(this);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->setFont(QApplication::font(MainMenu));
    MainMenu->setStyle(style);
    setMenuBar(MainMenu);
    mmOpenRR = new QAction(MenuIcon(OpenRRBitmap()), QStringLiteral("Open RR"), this);
    mmOpenRR->setObjectName(QStringLiteral("mmOpenRR"));
    mmOpenRR->setStatusTip(QStringLiteral("Открыть файл с данными RR"));
    mmOpenRR->setIconVisibleInMenu(true);
    mmAnalysisRR = new QAction(MenuIcon(AnalysisRRBitmap()), QStringLiteral("Analysis RR"), this);
    mmAnalysisRR->setObjectName(QStringLiteral("mmAnalysisRR"));
    mmAnalysisRR->setStatusTip(QStringLiteral("Проанализировать данные RR"));
    mmAnalysisRR->setIconVisibleInMenu(true);
    mmAnalysisRR->setEnabled(false);
    MainMenu->addAction(mmOpenRR);
    MainMenu->addAction(mmAnalysisRR);
    connect(mmOpenRR, &QAction::triggered, this, [this] { mmOpenRRClick(); });
    connect(mmAnalysisRR, &QAction::triggered, this, [this] { mmAnalysisRRClick(); });

    // The client area places its children itself: the panel across the top, the group boxes
    // under it at the left and right edges with their own widths, overlapping when narrow.
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setAutoFillBackground(true);
    client_->installEventFilter(this);
    setCentralWidget(client_);

    Panel2 = new QWidget(client_);
    Panel2->setObjectName(QStringLiteral("Panel2"));

    Chart1 = new RRChart(Panel2);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(kChartBounds);
    Chart1->setFixedSize(kChartBounds.size());
    ARR = new RRBars(Chart1->xAxis, Chart1->yAxis);
    ARR->setObjectName(QStringLiteral("ARR"));
    ARR->setBaseValue(kBarBase);

    GroupBox1 = new QGroupBox(QStringLiteral("Общие результаты"), client_);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(CalibriFont(kGroupBoxFontPixels));
    Memo = new QPlainTextEdit(GroupBox1);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(CalibriFont(kMemoFontPixels));
    QPalette memoPalette = Memo->palette();
    memoPalette.setColor(QPalette::Base, kMemoColour);
    memoPalette.setColor(QPalette::Text, Qt::black);
    Memo->setPalette(memoPalette);
    Memo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Memo->setLineWidth(1);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab stops every eight average character widths, as in a classic edit control.
    Memo->setTabStopDistance(8 * QFontMetrics(Memo->font()).averageCharWidth());
    Memo->setPlainText(QString());

    GroupBox2 = new QGroupBox(
        QStringLiteral("Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10"),
        client_);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setFont(CalibriFont(kGroupBoxFontPixels));
    StrGridAv = new StringGridView(GroupBox2);
    StrGridAv->setObjectName(QStringLiteral("StrGridAv"));
    StrGridAv->setFont(CalibriFont(kGridFontPixels));
    QPalette gridPalette = StrGridAv->palette();
    gridPalette.setColor(QPalette::Base, Qt::white);
    gridPalette.setColor(QPalette::Text, Qt::black);
    StrGridAv->setPalette(gridPalette);
    StrGridAv->setStyle(style);
    StrGridAv->setToolTip(QStringLiteral("Общая статистика"));
    cells_ = new StringGridModel(kGridColumns, kGridRowsAtStart, StrGridAv);
    auto* delegate = new GridCellDelegate(
        [this](QPainter& canvas, int column, int row, const QRect& rect, QStyle::State state) {
            StrGridAvDrawCell(canvas, column, row, rect, state);
        },
        StrGridAv);
    StrGridAv->SetUp(cells_, delegate, kGridCellWidth, kGridCellHeight);

    for (QGroupBox* box : {GroupBox1, GroupBox2}) {
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(kGroupBoxInset, kGroupBoxInset, kGroupBoxInset, kGroupBoxInset);
        layout->setSpacing(0);
    }
    GroupBox1->layout()->addWidget(Memo);
    GroupBox2->layout()->addWidget(StrGridAv);
}

void TForm1::ArrangeClient() {
    const int width = client_->width();
    const int below = qMax(0, client_->height() - kPanelHeight);
    Panel2->setGeometry(0, 0, width, kPanelHeight);
    GroupBox1->setGeometry(0, kPanelHeight, kGroupBox1Width, below);
    GroupBox2->setGeometry(width - kGroupBox2Width, kPanelHeight, kGroupBox2Width, below);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        ArrangeClient();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TForm1::FormCreate() {
    ARR->setWidthType(QCPBars::wtAbsolute);
    ARR->setWidth(kBarWidth);
}

void TForm1::FormShow() {
    for (int column = 0; column < kGridColumns; ++column) {
        cells_->SetCell(column, 0, FromUtf8(kest::GridHeaders[static_cast<std::size_t>(column)]));
    }
}

bool TForm1::ReadRecord(std::vector<double>& record) {
    if (recordFile_.isEmpty()) {
        record.assign(kest::RRRecord.begin(), kest::RRRecord.end());
        return true;
    }
    try {
        kest::RRSeries series = kest::ReadRRFile(QFile::encodeName(recordFile_).toStdString());
        kest::RequireOneWindow(series, recordFile_.toStdString());
        const QString notes = ReadingNotes(recordFile_, series);
        if (!notes.isEmpty()) {
            ShowMessage(this, QMessageBox::Warning,
                        QStringLiteral("Файл с данными RR прочитан, но в нём есть замечания."),
                        notes);
        }
        record = std::move(series.intervals);
        return true;
    } catch (const std::exception& error) {
        ShowMessage(this, QMessageBox::Critical,
                    QStringLiteral("Не удалось прочитать файл с данными RR."),
                    QString::fromUtf8(error.what()));
        return false;
    }
}

void TForm1::mmOpenRRClick() {
    std::vector<double> record;
    if (!ReadRecord(record)) {
        return;
    }

    for (int row = StringGridModel::kFixedRows; row < cells_->rowCount(); ++row) {
        cells_->ClearRow(row);
    }
    Memo->clear();
    rrData_.assign(record.size(), 0.0);
    ARR->Clear();
    recordDuration_ = 0;
    for (std::size_t i = 0; i < record.size(); ++i) {
        ARR->AddPoint(static_cast<double>(i + 1), record[i],
                      i < kest::kWindowLength ? kFirstWindowColour : kOtherIntervalsColour);
        rrData_[i] = record[i];
    }
    recordDuration_ = kest::RecordDuration(rrData_);
    Chart1->FitPoints(*ARR);

    mmOpenRR->setEnabled(false);
    mmAnalysisRR->setEnabled(true);
}

void TForm1::mmAnalysisRRClick() {
    const std::string separator = kest::LocaleDecimalSeparator();
    const kest::Analysis analysis = kest::AnalyseRecord(rrData_);

    cells_->SetRowCount(StringGridModel::kFixedRows + static_cast<int>(analysis.windows.size()));
    std::vector<QString> texts(kest::kGridColumns);
    for (const kest::WindowResult& window : analysis.windows) {
        const auto cells = kest::GridRowCells(window, separator);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            texts[c] = QString::fromStdString(cells[c]);
        }
        cells_->SetRow(window.number, texts);
    }
    for (const std::string& line : kest::ReportLines(analysis, separator)) {
        Memo->appendPlainText(QString::fromStdString(line));
    }

    mmAnalysisRR->setEnabled(false);
}

void TForm1::StrGridAvDrawCell(QPainter& canvas, int ACol, int ARow, const QRect& Rect,
                               QStyle::State /*State*/) {
    canvas.setFont(StrGridAv->font());
    canvas.setPen(Qt::black);
    const bool fixed =
        ACol < StringGridModel::kFixedCols || ARow < StringGridModel::kFixedRows;
    canvas.fillRect(Rect, fixed ? palette().color(QPalette::Button) : QColor(Qt::white));
    const QString text = cells_->Cell(ACol, ARow);
    if (text.isEmpty()) {
        return;
    }
    const int textWidth = canvas.fontMetrics().horizontalAdvance(text);
    // Rect.x() + Rect.width() is the first pixel right of the cell.
    const int left = Rect.x() + Rect.width() - (textWidth + kGridTextInset);
    canvas.drawText(QRect(left, Rect.y(), textWidth, canvas.fontMetrics().height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, text);
}

}  // namespace kest::app
