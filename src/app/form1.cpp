#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

#include "app/ecg_lane.h"
#include "app/fonts.h"
#include "app/grid_column_hints.h"
#include "app/menu_bar_style.h"
#include "app/menu_pictures.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/window_dialogs.h"
#include "core/model/analysis.h"
#include "core/model/results_grid.h"

// The window itself: its controls, their places, the keyboard, the grid's cells, the title and
// which commands are enabled. The commands live by what they serve: form1_files.cpp (open, drop,
// import), form1_exports.cpp (save, print) and form1_views.cpp (analysis, trend, indices).

namespace kest::app {

namespace {

// Places and sizes in pixels, as designed for a screen 1920 pixels wide.
constexpr QRect kRestoredBounds(272, 134, 1364, 736);
constexpr int kDesignedClientWidth = 1920;
constexpr int kPanelHeight = 428;
constexpr QRect kChartBounds(3, 0, 1909, kPanelHeight);
constexpr int kGroupBox1Width = 1004;
constexpr int kGroupBox2Width = 916;
// Space between a group box's frame and the control that fills it.
constexpr int kGroupBoxInset = 2;
// Below the designed width the chart keeps its designed gaps to the panel's edges.
constexpr int kChartRightGap = kDesignedClientWidth - kChartBounds.right() - 1;
// In a narrow and low window the panel gives up height, to at most this share of the client
// height and not below kLeastPanelHeight, so that the report and the grid keep room.
constexpr double kNarrowPanelShare = 0.6;
constexpr int kLeastPanelHeight = 240;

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
constexpr int kBarWidth = 3;
constexpr double kBarBase = 12;

// The widest text each grid column holds below its header: window numbers of four digits, the
// score, the percentage, the levels, SDNN and Mean of up to four digits, a negative b1, and a
// runs count with the longer of its marks.
QStringList GridWidestTexts() {
    const QString mark = FromUtf8(kest::kGapMark.size() > kest::kStationaryMark.size() ? kest::kGapMark
                                                                                       : kest::kStationaryMark);
    return {QStringLiteral("9999"), QStringLiteral("8"),    QStringLiteral("99"),
            QStringLiteral("100.0"), QStringLiteral("9"),   QStringLiteral("9"),
            QStringLiteral("9"),    QStringLiteral("9999"), QStringLiteral("-0.000"),
            QStringLiteral("9999"), QStringLiteral("99") + mark};
}

// Where the parts of the client area go at a client size.
struct ClientLayout {
    QRect panel;
    QRect chart;  // in the panel
    QRect box1;
    QRect box2;
    QRect lane;  // the ECG lane under the panel; empty when it is not shown
};

// The ECG lane's height at the designed size, and its share of a smaller window's height.
constexpr int kLaneHeight = 200;
constexpr double kLaneShare = 0.22;

// Below this width the report box is widened, at the grid's cost down to this width, until its
// "name = value" lines fit on one line each.
constexpr int kLeastGridBoxWidth = 240;

// The width the report box needs so that none of its lines with a tab ("name\t = value") wraps:
// the widest of them with its tabs expanded, the document's margins, and what the box's frames
// and scroll bar take. Only the first blocks are looked at: the report's own lines.
int ReportBoxLeastWidth(const QGroupBox& box, const QPlainTextEdit& memo) {
    constexpr int kBlocksLooked = 80;
    const QFontMetrics metrics(memo.font());
    const int tab = static_cast<int>(memo.tabStopDistance());
    int widest = 0;
    int looked = 0;
    for (QTextBlock b = memo.document()->begin(); b.isValid() && looked < kBlocksLooked; b = b.next(), ++looked) {
        if (b.text().contains(QLatin1Char('\t'))) {
            widest = qMax(widest, metrics.size(Qt::TextExpandTabs | Qt::TextSingleLine, b.text(), tab).width());
        }
    }
    if (widest == 0) {
        return 0;
    }
    const int chrome = std::clamp(box.width() - memo.viewport()->width(), 0, 100);
    // A pixel or two for the cursor at the line's end.
    return widest + 2 * static_cast<int>(memo.document()->documentMargin()) + chrome + 2;
}

ClientLayout ArrangeFor(QSize client, int reportLeast = 0) {
    const int width = client.width();
    ClientLayout layout;
    if (width >= kDesignedClientWidth) {
        // As designed: the chart and the group boxes keep their sizes, the boxes at the edges.
        const int below = qMax(0, client.height() - kPanelHeight);
        layout.panel = QRect(0, 0, width, kPanelHeight);
        layout.chart = kChartBounds;
        layout.box1 = QRect(0, kPanelHeight, kGroupBox1Width, below);
        layout.box2 = QRect(width - kGroupBox2Width, kPanelHeight, kGroupBox2Width, below);
        return layout;
    }
    // Narrower: fixed widths would hide data, so the boxes share the width in the designed
    // ratio and the chart fits the panel.
    const int panelHeight = std::clamp(static_cast<int>(client.height() * kNarrowPanelShare),
                                       kLeastPanelHeight, kPanelHeight);
    const int below = qMax(0, client.height() - panelHeight);
    const int width1 = qMax((width * kGroupBox1Width + kDesignedClientWidth / 2) / kDesignedClientWidth,
                            qMin(reportLeast, width - kLeastGridBoxWidth));
    layout.panel = QRect(0, 0, width, panelHeight);
    layout.chart = QRect(kChartBounds.left(), 0,
                         qMax(0, width - kChartBounds.left() - kChartRightGap), panelHeight);
    layout.box1 = QRect(0, panelHeight, width1, below);
    layout.box2 = QRect(width1, panelHeight, width - width1, below);
    return layout;
}

// The layout with the ECG lane between the chart's panel and the boxes, which it pushes down.
ClientLayout ArrangeWithLane(QSize client, int reportLeast, bool lane) {
    if (!lane) {
        return ArrangeFor(client, reportLeast);
    }
    const int height = std::min(kLaneHeight, static_cast<int>(client.height() * kLaneShare));
    ClientLayout layout = ArrangeFor(QSize(client.width(), client.height() - height), reportLeast);
    layout.lane = QRect(0, layout.panel.bottom() + 1, client.width(), height);
    layout.box1.translate(0, height);
    layout.box2.translate(0, height);
    return layout;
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
    setAcceptDrops(true);

    auto* style = new FormStyle;
    style->setParent(this);

    CreateMenu(style);
    CreateCommands();
    // The commands' and the grid columns' hints show here.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    // The client area places its children itself (ArrangeClient).
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setAutoFillBackground(true);
    client_->installEventFilter(this);
    setCentralWidget(client_);

    CreateChartPanel();
    CreateEditCommands();  // its commands answer the chart
    CreateReportBox();
    CreateResultsBox(style);
    CreateKeyboard();
    CreateLanguageMenu();
}

void TForm1::CreateMenu(FormStyle* style) {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenu->setFont(QApplication::font(MainMenu));
    MainMenu->setStyle(style);
    setMenuBar(MainMenu);
    mmOpenRR = new QAction(MenuIcon(OpenRRBitmap()), QStringLiteral("Open RR"), this);
    mmOpenRR->setObjectName(QStringLiteral("mmOpenRR"));
    mmOpenRR->setStatusTip(tr("Открыть файл с данными RR"));
    mmOpenRR->setIconVisibleInMenu(true);
    mmAnalysisRR = new QAction(MenuIcon(AnalysisRRBitmap()), QStringLiteral("Analysis RR"), this);
    mmAnalysisRR->setObjectName(QStringLiteral("mmAnalysisRR"));
    mmAnalysisRR->setStatusTip(tr("Проанализировать данные RR"));
    mmAnalysisRR->setIconVisibleInMenu(true);
    mmAnalysisRR->setEnabled(false);
    MainMenu->addAction(mmOpenRR);
    MainMenu->addAction(mmAnalysisRR);
    connect(mmOpenRR, &QAction::triggered, this, [this] { mmOpenRRClick(); });
    connect(mmAnalysisRR, &QAction::triggered, this, [this] { mmAnalysisRRClick(); });
}

void TForm1::CreateCommands() {
    // After the two, in their manner: a picture, a caption and a hint; each has its shortcut.
    const auto command = [this](const char* name, const QImage& picture, const QString& caption,
                                const QString& hint, const QKeySequence& keys) {
        auto* action = new QAction(MenuIcon(picture), caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        action->setIconVisibleInMenu(true);
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            // Also from the trend and indices windows, which belong to this one.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        MainMenu->addAction(action);
        return action;
    };
    mmOpenFile = command("mmOpenFile", OpenFileBitmap(), tr("Открыть файл…"),
                         tr("Открыть файл с записью RR-интервалов"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    mmSaveReport = command("mmSaveReport", SaveReportBitmap(), tr("Сохранить отчёт…"),
                           tr("Сохранить отчёт в PDF, текст или CSV"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    mmPrint = command("mmPrint", PrintBitmap(), tr("Печать…"),
                      tr("Напечатать отчёт"), QKeySequence(Qt::CTRL | Qt::Key_P));
    mmTrend = command("mmTrend", TrendBitmap(), tr("Тренд"),
                      tr("Показать изменение состояния по ходу записи"),
                      QKeySequence());
    mmIndices = command("mmIndices", IndicesBitmap(), tr("Индексы ВСР"),
                        tr("Показать стандартные индексы ВСР записи"), QKeySequence());
    connect(mmOpenFile, &QAction::triggered, this, [this] { mmOpenFileClick(); });
    connect(mmIndices, &QAction::triggered, this, [this] { mmIndicesClick(); });
    connect(mmSaveReport, &QAction::triggered, this, [this] { mmSaveReportClick(); });
    connect(mmPrint, &QAction::triggered, this, [this] { mmPrintClick(); });
    connect(mmTrend, &QAction::triggered, this, [this] { mmTrendClick(); });
    CreatePartsCommands();
    CreateStoreCommands();
    UpdateCommands();
}

void TForm1::CreateChartPanel() {
    Panel2 = new QWidget(client_);
    Panel2->setObjectName(QStringLiteral("Panel2"));

    Chart1 = new RRChart(Panel2);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(kChartBounds);
    Chart1->setFixedSize(kChartBounds.size());
    ARR = new RRBars(Chart1->xAxis, Chart1->yAxis);
    ARR->setObjectName(QStringLiteral("ARR"));
    ARR->setBaseValue(kBarBase);
    // A range dragged with Shift is the selection of the parts' commands (form1_parts.cpp).
    connect(Chart1, &RRChart::RangeSelected, this, &TForm1::SelectIntervals);
    // The ECG of a signal record, under the chart; hidden for every other record.
    Lane = new EcgLane(client_);
    Lane->hide();
    connect(Chart1, &RRChart::RangeSelected, this, [this](std::size_t first, std::size_t end) { ShowLaneAt(first, end); });
    connect(Chart1, &RRChart::IntervalClicked, this, [this](std::size_t i) { ShowLaneAt(i, i + 1); });
}

void TForm1::CreateReportBox() {
    GroupBox1 = new QGroupBox(tr("Общие результаты"), client_);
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
    // In a narrow window the report box widens until its "name = value" lines fit.
    connect(Memo->document(), &QTextDocument::contentsChanged, this, [this] {
        if (StrGridAv != nullptr && client_->width() < kDesignedClientWidth) {
            ArrangeClient();
        }
    });
    // Tab moves on to the grid, as in a classic edit control; a dropped file opens in the window.
    Memo->setTabChangesFocus(true);
    Memo->setAcceptDrops(false);
    Memo->setPlainText(QString());

    auto* layout = new QVBoxLayout(GroupBox1);
    layout->setContentsMargins(kGroupBoxInset, kGroupBoxInset, kGroupBoxInset, kGroupBoxInset);
    layout->setSpacing(0);
    layout->addWidget(Memo);
}

void TForm1::CreateResultsBox(FormStyle* style) {
    GroupBox2 = new QGroupBox(
        tr("Результаты по скользящим выборкам объемом 256 RR-интервалов с шагом 10"),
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
    cells_ = new StringGridModel(kGridColumns, kGridRowsAtStart, StrGridAv);
    cells_->SetColumnHints(GridColumnHints());
    auto* delegate = new GridCellDelegate(
        [this](QPainter& canvas, int column, int row, const QRect& rect, QStyle::State state) {
            StrGridAvDrawCell(canvas, column, row, rect, state);
        },
        StrGridAv);
    StrGridAv->SetUp(cells_, delegate, kGridCellWidth, kGridCellHeight);
    connect(StrGridAv, &StringGridView::SaveAsCsvRequested, this, [this] { SaveGridAsCsv(); });

    auto* layout = new QVBoxLayout(GroupBox2);
    layout->setContentsMargins(kGroupBoxInset, kGroupBoxInset, kGroupBoxInset, kGroupBoxInset);
    layout->setSpacing(0);
    layout->addWidget(StrGridAv);
}

void TForm1::CreateKeyboard() {
    setTabOrder(Memo, StrGridAv);
    // F10, like a lone Alt, puts the menu bar in keyboard mode: its first item highlighted, the
    // arrow keys move, Enter chooses.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("MenuKey"));
    connect(f10, &QShortcut::activated, this, [this] { EnterMenuBar(); });
    // A lone Alt is also watched for here: the menu bar's own watch misses it on X11.
    QApplication::instance()->installEventFilter(this);
    connect(MainMenu, &QMenuBar::triggered, this, [this] {
        if (menuReturnFocus_ != nullptr && MainMenu->hasFocus()) {
            menuReturnFocus_->setFocus(Qt::OtherFocusReason);
        }
        menuReturnFocus_ = nullptr;
    });
}

// The menu bar takes the focus with its first enabled command highlighted; the focus goes back
// where it was once a command has run.
void TForm1::EnterMenuBar() {
    QWidget* back = QApplication::focusWidget();
    MainMenu->setFocus(Qt::MenuBarFocusReason);
    for (QAction* action : MainMenu->actions()) {
        if (action->isEnabled()) {
            MainMenu->setActiveAction(action);
            break;
        }
    }
    menuReturnFocus_ = back != MainMenu ? back : nullptr;
}

void TForm1::LeaveMenuBar() {
    // No command stays highlighted, and losing the focus ends the menu bar's keyboard mode.
    MainMenu->setActiveAction(nullptr);
    if (menuReturnFocus_ != nullptr) {
        menuReturnFocus_->setFocus(Qt::OtherFocusReason);
    } else {
        Memo->setFocus(Qt::OtherFocusReason);
    }
    menuReturnFocus_ = nullptr;
}

void TForm1::WatchForLoneAlt(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::MouseButtonPress) {
        return;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) {
        return;
    }
    // A key event travels up from the focus widget to its parents: each sees it here.
    const auto* key = type == QEvent::MouseButtonPress ? nullptr : static_cast<QKeyEvent*>(event);
    const bool alt = key != nullptr && key->key() == Qt::Key_Alt && !key->isAutoRepeat();
    if (type == QEvent::KeyPress && watched == MainMenu && key->key() == Qt::Key_Escape) {
        // Escape closes the menu bar's keyboard mode, but where F10 opened it the menu bar keeps
        // the focus, and the keys typed next would go nowhere.
        QTimer::singleShot(0, this, [this] {
            if (MainMenu->hasFocus()) {
                LeaveMenuBar();
            }
        });
    }
    if (type == QEvent::KeyPress) {
        if (alt && !altAlone_) {
            menuHadFocus_ = MainMenu->hasFocus() && MainMenu->activeAction() != nullptr;
            altFocus_ = QApplication::focusWidget();
        }
        altAlone_ = alt && (altAlone_ || key->modifiers() == Qt::AltModifier ||
                            key->modifiers() == Qt::NoModifier);
    } else if (type == QEvent::KeyRelease && alt && altAlone_) {
        altAlone_ = false;
        // Where the menu bar's own watch saw the Alt it has already taken the focus, but its
        // highlight is not drawn; the command is highlighted as F10 highlights it.
        QTimer::singleShot(0, this, [this, before = menuHadFocus_] {
            if (!before) {
                QWidget* back = altFocus_;
                EnterMenuBar();
                menuReturnFocus_ = back != MainMenu ? back : nullptr;
            } else if (MainMenu->hasFocus()) {
                LeaveMenuBar();
            } else {
                // Left by the menu bar's own watch, which keeps the highlight.
                MainMenu->setActiveAction(nullptr);
            }
        });
    } else if (type == QEvent::MouseButtonPress) {
        altAlone_ = false;
    }
}

void TForm1::ArrangeClient() {
    const ClientLayout layout =
        ArrangeWithLane(client_->size(), ReportBoxLeastWidth(*GroupBox1, *Memo), Lane != nullptr && !Lane->isHidden());
    if (Lane != nullptr && !Lane->isHidden()) {
        Lane->setGeometry(layout.lane);
    }
    Panel2->setGeometry(layout.panel);
    Chart1->setFixedSize(layout.chart.size());
    Chart1->setGeometry(layout.chart);
    GroupBox1->setGeometry(layout.box1);
    GroupBox2->setGeometry(layout.box2);
    // At the designed width the grid never scrolls sideways (its last pixel may be cut, as
    // designed); narrower, the columns narrow to what their texts need, and only where even that
    // does not fit can the last ones be scrolled into view.
    const bool designed = client_->width() >= kDesignedClientWidth;
    StrGridAv->setHorizontalScrollBarPolicy(designed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    StrGridAv->FitColumns(!designed, GridWidestTexts());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    WatchForLoneAlt(watched, event);
    if (watched == client_ && event->type() == QEvent::Resize) {
        ArrangeClient();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A file being read has its own dialog to give up; the report's edits are asked about.
    if (reading_ || !SettleReportEdits()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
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

void TForm1::UpdateTitle() {
    const QString name = session_.FileName();
    QString title = name.isEmpty() ? Caption() : Caption() + QStringLiteral(" — ") + name;
    if (session_.Segment()) {
        title += tr(", фрагмент «%1»").arg(QString::fromStdString(session_.Segment()->name));
    }
    setWindowTitle(title);
}

void TForm1::UpdateCommands() {
    const bool analysed = session_.IsAnalysed();
    mmSaveReport->setEnabled(analysed);
    mmPrint->setEnabled(analysed);
    mmTrend->setEnabled(analysed && !session_.Result()->windows.empty());
    mmIndices->setEnabled(session_.HasRecord());
    mmSaveExam->setEnabled(analysed);
    // The parts of a record file only: the built-in record keeps its designed look.
    const bool file = WholeRecord().RecordSource() == RecordSession::Source::File;
    mmSegment->setVisible(file);
    mmOrthostatic->setVisible(file);
    UpdateEditCommands();
}

void TForm1::StrGridAvDrawCell(QPainter& canvas, int ACol, int ARow, const QRect& Rect,
                               QStyle::State State) {
    canvas.setFont(StrGridAv->font());
    const bool fixed =
        ACol < StringGridModel::kFixedCols || ARow < StringGridModel::kFixedRows;
    if (!fixed && (State & QStyle::State_Selected) != 0) {
        const auto [background, text] = SelectedCellColours(StrGridAv->palette(), State);
        canvas.fillRect(Rect, background);
        canvas.setPen(text);
    } else {
        canvas.fillRect(Rect, fixed ? palette().color(QPalette::Button) : QColor(Qt::white));
        canvas.setPen(Qt::black);
    }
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
