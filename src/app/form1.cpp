#include "app/form1.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QSplitter>
#include <QScreen>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>
#include <QHeaderView>
#include <QDateTime>
#include <QLocale>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "app/fonts.h"
#include "app/grid_column_hints.h"
#include "app/import_dialog.h"
#include "app/indices_window.h"
#include "app/menu_bar_style.h"
#include "app/menu_pictures.h"
#include "app/reading_notes.h"
#include "app/report_document.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/trend_window.h"
#include "core/artefacts/artefact_texts.h"
#include "core/base/number_format.h"
#include "core/model/analysis.h"
#include "core/model/results_grid.h"
#include "core/reading/rr_reader.h"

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
// Intervals of the first analysis window are teal, the rest black.
const QColor kFirstWindowColour(0, 128, 128);
const QColor kOtherIntervalsColour(0, 0, 0);
constexpr int kBarWidth = 3;
constexpr double kBarBase = 12;

const QString kProgramName = QStringLiteral("KEST.HRV");

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                 const QString& details) {
    QMessageBox box(icon, kProgramName, text, QMessageBox::Ok, parent);
    box.setInformativeText(details);
    box.exec();
}

void ShowOutOfMemory(QWidget* parent, const QString& file) {
    ShowMessage(parent, QMessageBox::Critical,
                QStringLiteral("Недостаточно памяти, чтобы открыть запись."),
                QStringLiteral("%1: запись слишком велика для доступной памяти; она не открыта.")
                    .arg(file.isEmpty() ? QStringLiteral("встроенная запись") : file));
}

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

// Asks for a file to open or to save to, starting at `start` (a folder, or a file to suggest).
// Qt's own dialog opens so small that its places and file types read "Компь…" and "pla…ent":
// it opens large enough for them (a native dialog keeps its own size). `filter` is the filter to
// start with, and becomes the one chosen.
QString AskForFile(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                   const QString& start, const QString& filters, QString* filter = nullptr) {
    constexpr QSize kFileDialogSize(860, 520);
    constexpr int kPlacesWidth = 200;
    QFileDialog dialog(parent, title, start, filters);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (filter != nullptr && !filter->isEmpty()) {
        dialog.selectNameFilter(*filter);
    }
    if (mode == QFileDialog::AcceptSave) {
        // Choosing another type changes the suffix of the name proposed or typed, so that the
        // file is written in the type chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& chosen) {
            static const QRegularExpression pattern(QStringLiteral("\\(\\*(\\.[a-z]+)"));
            const QRegularExpressionMatch suffix = pattern.match(chosen);
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!suffix.hasMatch() || name == nullptr) {
                return;
            }
            QString text = name->text();
            static const QRegularExpression known(QStringLiteral("\\.(pdf|txt|csv)$"),
                                                  QRegularExpression::CaseInsensitiveOption);
            if (known.match(text).hasMatch()) {
                text.replace(known, suffix.captured(1));
                name->setText(text);
            }
        });
    }
    QSize size = kFileDialogSize;
    if (const QScreen* screen = parent != nullptr ? parent->screen() : nullptr) {
        size = size.boundedTo(screen->availableSize() * 0.9);
    }
    dialog.resize(size);
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        splitter->setSizes({kPlacesWidth, kFileDialogSize.width() - kPlacesWidth});
    }
    // The size, type and date columns as wide as a long size, a long type and a date with its
    // time; the name has the rest.
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(files->font());
        const int pad = 3 * metrics.averageCharWidth();
        const int widths[] = {
            metrics.horizontalAdvance(QStringLiteral("1023.99 bytes")) + pad,
            metrics.horizontalAdvance(QStringLiteral("простой текстовый документ")) + pad,
            metrics.horizontalAdvance(QLocale::system().toString(
                QDateTime(QDate(2026, 12, 22), QTime(23, 59, 59)), QLocale::ShortFormat)) + pad};
        // What the dialog's frame, margins and scroll bar take from the files' side.
        constexpr int kChrome = 60;
        int name = kFileDialogSize.width() - kPlacesWidth - kChrome;
        for (int c = 0; c < 3; ++c) {
            files->header()->resizeSection(c + 1, widths[c]);
            name -= widths[c];
        }
        files->header()->resizeSection(0, qMax(10 * metrics.averageCharWidth(), name));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    if (filter != nullptr) {
        *filter = dialog.selectedNameFilter();
    }
    return dialog.selectedFiles().first();
}

// Where the parts of the client area go at a client size.
struct ClientLayout {
    QRect panel;
    QRect chart;  // in the panel
    QRect box1;
    QRect box2;
};

ClientLayout ArrangeFor(QSize client) {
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
    const int width1 = (width * kGroupBox1Width + kDesignedClientWidth / 2) / kDesignedClientWidth;
    layout.panel = QRect(0, 0, width, panelHeight);
    layout.chart = QRect(kChartBounds.left(), 0,
                         qMax(0, width - kChartBounds.left() - kChartRightGap), panelHeight);
    layout.box1 = QRect(0, panelHeight, width1, below);
    layout.box2 = QRect(width1, panelHeight, width - width1, below);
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
    CreateReportBox();
    CreateResultsBox(style);
    CreateKeyboard();
}

void TForm1::CreateMenu(FormStyle* style) {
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
    mmOpenFile = command("mmOpenFile", OpenFileBitmap(), QStringLiteral("Открыть файл…"),
                         QStringLiteral("Открыть файл с записью RR-интервалов"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    mmSaveReport = command("mmSaveReport", SaveReportBitmap(), QStringLiteral("Сохранить отчёт…"),
                           QStringLiteral("Сохранить отчёт в PDF, текст или CSV"),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    mmPrint = command("mmPrint", PrintBitmap(), QStringLiteral("Печать…"),
                      QStringLiteral("Напечатать отчёт"), QKeySequence(Qt::CTRL | Qt::Key_P));
    mmTrend = command("mmTrend", TrendBitmap(), QStringLiteral("Тренд"),
                      QStringLiteral("Показать изменение состояния по ходу записи"),
                      QKeySequence());
    mmIndices = command("mmIndices", IndicesBitmap(), QStringLiteral("Индексы ВСР"),
                        QStringLiteral("Показать стандартные индексы ВСР записи"), QKeySequence());
    connect(mmOpenFile, &QAction::triggered, this, [this] { mmOpenFileClick(); });
    connect(mmIndices, &QAction::triggered, this, [this] { mmIndicesClick(); });
    connect(mmSaveReport, &QAction::triggered, this, [this] { mmSaveReportClick(); });
    connect(mmPrint, &QAction::triggered, this, [this] { mmPrintClick(); });
    connect(mmTrend, &QAction::triggered, this, [this] { mmTrendClick(); });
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
}

void TForm1::CreateReportBox() {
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
    const ClientLayout layout = ArrangeFor(client_->size());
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

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        FormShow();
    }
}

namespace {

// The one local file a drag carries; empty when it carries anything else.
QString DraggedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile()) {
        return {};
    }
    return data->urls().first().toLocalFile();
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString file = DraggedFile(event->mimeData());
    if (file.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The drag's source waits for the drop to return; the file opens right after.
    QMetaObject::invokeMethod(this, [this, file] { OpenFile(file); }, Qt::QueuedConnection);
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

bool TForm1::LoadRecordFile(const QString& path) {
    kest::ReadOptions options;
    try {
        for (;;) {
            try {
                session_.LoadFile(path, options);
                break;
            } catch (const kest::RRReadError& error) {
                // Where a choice of the user's would settle it, the import dialog asks for it.
                if (!ImportDialog::Offers(error.problem().kind)) {
                    throw;
                }
                ImportDialog import(path, ReadFailure(path, error), options, this);
                if (import.exec() != QDialog::Accepted) {
                    return false;
                }
                options = import.Options();
            }
        }
    } catch (const kest::RRReadError& error) {
        ShowMessage(this, QMessageBox::Critical,
                    QStringLiteral("Не удалось прочитать файл с данными RR."), ReadFailure(path, error));
        return false;
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory(this, path);
        return false;
    } catch (const std::exception& error) {
        ShowMessage(this, QMessageBox::Critical,
                    QStringLiteral("Не удалось прочитать файл с данными RR."),
                    QStringLiteral("%1: %2").arg(path, QString::fromUtf8(error.what())));
        return false;
    }
    ReviewReading(path);
    return true;
}

void TForm1::ReviewReading(const QString& path) {
    QString notes = ReadingNotes(path, *session_.Reading());
    const std::vector<kest::Artefact>& artefacts = session_.Artefacts();
    if (notes.isEmpty() && artefacts.empty()) {
        return;
    }
    QMessageBox box(QMessageBox::Warning, kProgramName,
                    QStringLiteral("Файл с данными RR прочитан, но в нём есть замечания."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ReadingNotes"));
    QPushButton* correct = nullptr;
    if (!artefacts.empty()) {
        const kest::ArtefactCounts counts = kest::CountArtefacts(artefacts);
        QStringList kinds;
        for (std::size_t k = 0; k < kest::kArtefactKinds; ++k) {
            if (counts.byKind[k] > 0) {
                kinds << QStringLiteral("%1: %2").arg(FromUtf8(kest::ArtefactKindNames[k])).arg(counts.byKind[k]);
            }
        }
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                 QStringLiteral("Найдены артефакты: %1 (%2 % интервалов; отмечены на графике):\n%3\n\n"
                                "Исправить их перед анализом или оставить запись как есть?")
                     .arg(artefacts.size())
                     .arg(FromUtf8(kest::ShareText(artefacts.size(), session_.Intervals().size(),
                                                   kest::LocaleDecimalSeparator())))
                     .arg(kinds.join(QStringLiteral("; ")));
        correct = box.addButton(QStringLiteral("Исправить артефакты"), QMessageBox::AcceptRole);
        correct->setObjectName(QStringLiteral("CorrectArtefacts"));
        QPushButton* keep = box.addButton(QStringLiteral("Оставить как есть"), QMessageBox::RejectRole);
        keep->setObjectName(QStringLiteral("KeepRecord"));
        box.setDefaultButton(keep);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setInformativeText(notes);
    box.exec();
    // Closed any other way, the record stays as it was read.
    if (correct != nullptr && box.clickedButton() == correct) {
        session_.CorrectArtefacts();
    }
}

bool TForm1::LoadStartRecord() {
    if (recordFile_.isEmpty()) {
        session_.LoadBuiltIn();
        return true;
    }
    return LoadRecordFile(recordFile_);
}

bool TForm1::ShowRecord() {
    for (QDialog* shown : {static_cast<QDialog*>(trend_), static_cast<QDialog*>(indices_)}) {
        if (shown != nullptr) {
            shown->close();
        }
    }
    cells_->ClearBelowFixedRows();
    Memo->clear();
    ARR->Clear();
    const std::vector<double>& record = session_.Intervals();
    try {
        ARR->Reserve(static_cast<int>(record.size()));
        for (std::size_t i = 0; i < record.size(); ++i) {
            ARR->AddPoint(static_cast<double>(i + 1), record[i],
                          i < kest::kWindowLength ? kFirstWindowColour : kOtherIntervalsColour);
        }
    } catch (const std::bad_alloc&) {
        ARR->Clear();
        ARR->Squeeze();
        const QString file = session_.FilePath();
        session_ = RecordSession();
        Chart1->FitPoints(*ARR);
        Chart1->MarkPoints(*ARR, {});
        UpdateTitle();
        UpdateCommands();
        mmAnalysisRR->setEnabled(false);
        ShowOutOfMemory(this, file);
        return false;
    }
    // The built-in record shows its first page only, as designed: nothing pages to its last
    // five intervals.
    Chart1->FitPoints(*ARR, session_.RecordSource() != RecordSession::Source::BuiltIn);
    Chart1->MarkPoints(*ARR, session_.MarkedIntervals());
    UpdateTitle();
    mmAnalysisRR->setEnabled(true);
    UpdateCommands();
    return true;
}

void TForm1::UpdateTitle() {
    const QString name = session_.FileName();
    setWindowTitle(name.isEmpty() ? Caption() : Caption() + QStringLiteral(" — ") + name);
}

void TForm1::UpdateCommands() {
    const bool analysed = session_.IsAnalysed();
    mmSaveReport->setEnabled(analysed);
    mmPrint->setEnabled(analysed);
    mmTrend->setEnabled(analysed && !session_.Result()->windows.empty());
    mmIndices->setEnabled(session_.HasRecord());
}

void TForm1::mmOpenRRClick() {
    if (!mmOpenRR->isEnabled() || !LoadStartRecord()) {
        return;
    }
    if (ShowRecord()) {
        mmOpenRR->setEnabled(false);
    }
}

bool TForm1::OpenFile(const QString& path) {
    return LoadRecordFile(path) && ShowRecord();
}

void TForm1::mmOpenFileClick() {
    const QString path = AskForFile(
        this, QFileDialog::AcceptOpen, QStringLiteral("Открыть файл с записью RR-интервалов"),
        session_.FilePath().isEmpty() ? QString() : QFileInfo(session_.FilePath()).path(),
        QStringLiteral("Записи RR-интервалов (*.txt *.csv *.tsv *.dat *.rr *.hrm);;"
                       "Текстовые файлы (*.txt);;CSV (*.csv *.tsv);;Все файлы (*)"));
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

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
    // The report opens at its first line.
    Memo->moveCursor(QTextCursor::Start);
    Memo->verticalScrollBar()->setValue(0);

    mmAnalysisRR->setEnabled(false);
    UpdateCommands();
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
    Chart1->ShowPage(firstInterval / RRChart::kPointsPerPage);
}

// ---- Reports ------------------------------------------------------------------------------------

namespace {

QStringList MemoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next()) {
        lines << b.text();
    }
    return lines;
}

}  // namespace

void TForm1::PaintReport(QPagedPaintDevice& device) {
    PaintReportDocument(device, Document());
}

ReportDocument TForm1::Document() const {
    ReportDocument document;
    document.caption = Caption();
    document.recordName = session_.FileName();
    document.made = QDateTime::currentDateTime();
    if (session_.Reading().has_value()) {
        document.readingNotes = ReadingNotes(session_.FileName(), *session_.Reading())
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    document.memoLines = MemoLines(*Memo);
    document.grid = cells_;
    document.withGrid = GridAppendixByDefault(session_);
    document.bars = ARR;
    document.session = &session_;
    return document;
}

bool TForm1::SaveReport(const QString& path, ReportFormat format) {
    const ReportDocument document = Document();
    QString problem;
    bool written = false;
    try {
        switch (format) {
            case ReportFormat::Pdf:
                written = WriteReportPdf(path, document, problem);
                break;
            case ReportFormat::Text:
                written = WriteTextFile(path, ReportDocumentText(document), problem);
                break;
            case ReportFormat::GridCsv:
                written = WriteTextFile(path, GridCsv(session_), problem);
                break;
        }
    } catch (const std::bad_alloc&) {
        problem = QStringLiteral("недостаточно памяти");
    }
    if (!written) {
        ShowMessage(this, QMessageBox::Critical, QStringLiteral("Не удалось сохранить отчёт."),
                    QStringLiteral("%1: %2").arg(path, problem));
    }
    return written;
}

namespace {

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kTextFilter = QStringLiteral("Текст (*.txt)");
const QString kCsvFilter = QStringLiteral("Таблица результатов, CSV (*.csv)");

// The form a file name asks for, else the one of the dialog's filter; the file name gets the
// filter's extension when it has none.
ReportFormat FormatFor(QString& path, const QString& filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        return ReportFormat::Pdf;
    }
    if (suffix == QLatin1String("txt")) {
        return ReportFormat::Text;
    }
    if (suffix == QLatin1String("csv")) {
        return ReportFormat::GridCsv;
    }
    const ReportFormat format = filter == kTextFilter  ? ReportFormat::Text
                                : filter == kCsvFilter ? ReportFormat::GridCsv
                                                       : ReportFormat::Pdf;
    if (suffix.isEmpty()) {
        path += format == ReportFormat::Text      ? QStringLiteral(".txt")
                : format == ReportFormat::GridCsv ? QStringLiteral(".csv")
                                                  : QStringLiteral(".pdf");
    }
    return format;
}

QString SuggestedName(const RecordSession& session, const QString& suffix) {
    const QString base = session.FileName().isEmpty() ? QStringLiteral("отчёт")
                                                      : QFileInfo(session.FilePath()).completeBaseName();
    const QString folder =
        session.FilePath().isEmpty() ? QString() : QFileInfo(session.FilePath()).path() + '/';
    return folder + base + suffix;
}

}  // namespace

void TForm1::mmSaveReportClick() {
    if (!session_.IsAnalysed()) {
        return;
    }
    QString filter = kPdfFilter;
    QString path = AskForFile(
        this, QFileDialog::AcceptSave, QStringLiteral("Сохранить отчёт"),
        SuggestedName(session_, QStringLiteral(".pdf")),
        kPdfFilter + QStringLiteral(";;") + kTextFilter + QStringLiteral(";;") + kCsvFilter,
        &filter);
    if (path.isEmpty()) {
        return;
    }
    const ReportFormat format = FormatFor(path, filter);
    SaveReport(path, format);
}

void TForm1::SaveGridAsCsv() {
    if (!session_.IsAnalysed()) {
        return;
    }
    QString filter = kCsvFilter;
    QString path = AskForFile(this, QFileDialog::AcceptSave, QStringLiteral("Сохранить таблицу как CSV"),
                              SuggestedName(session_, QStringLiteral(".csv")), kCsvFilter, &filter);
    if (!path.isEmpty()) {
        if (QFileInfo(path).suffix().isEmpty()) {
            path += QStringLiteral(".csv");
        }
        SaveReport(path, ReportFormat::GridCsv);
    }
}

void TForm1::mmPrintClick() {
    if (!session_.IsAnalysed()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(session_.FileName().isEmpty() ? kProgramName : session_.FileName());
    const ReportDocument document = Document();
    // The dialog offers what the printing honours: a range of the report's pages, the copies,
    // collated or not, in either order; there is no selection or current page to print.
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, ReportPageCount(printer, document));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    try {
        if (!PrintReportDocument(printer, document)) {
            ShowMessage(this, QMessageBox::Warning, QStringLiteral("Нечего печатать."),
                        QStringLiteral("В отчёте %1 стр.; выбранных страниц в нём нет.")
                            .arg(ReportPageCount(printer, document)));
        }
    } catch (const std::bad_alloc&) {
        ShowMessage(this, QMessageBox::Critical, QStringLiteral("Не удалось напечатать отчёт."),
                    QStringLiteral("недостаточно памяти"));
    }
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
    }
    trend_->SetRecord(session_);
    trend_->show();
    trend_->raise();
    trend_->activateWindow();
}

}  // namespace kest::app
