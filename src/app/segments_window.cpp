/*
 * Builds two non-modal dialogs in code, one for choosing and listing segments of a record and one
 * for showing an orthostatic test. The constructors create the widgets, lay them out and, in the
 * first dialog, turn button clicks and key presses into signals. Requests about a listed segment
 * carry its row number, while the others carry nothing, so their receiver reads the public fields.
 * The second dialog is display only and starts with an empty table.
 */
#include "app/segments_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kest::app {

namespace {

// QDialog makes its push buttons auto-default, so Enter in a text field would press one of them.
// Switching that off leaves Enter to the connections made by the window itself.
QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLineEdit* Edit(const char* name, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(hint);
    return edit;
}

}  // namespace

// Each widget has the dialog as its parent, which deletes it, so the public pointers stay valid
// just as long as the dialog lives. The nested layouts are created without a parent and pass to
// the outer one through addLayout.
SegmentsWindow::SegmentsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Segments"));
    setWindowTitle(tr("Фрагменты записи"));
    setModal(false);

    Selection = new QLabel(tr("Выделите фрагмент на графике: Shift и мышь, или введите его время."), this);
    Selection->setObjectName(QStringLiteral("SelectionInfo"));
    Selection->setWordWrap(true);
    Name = Edit("SegmentName", tr("например: покой"), this);
    From = Edit("SegmentFrom", tr("300, 5:00, 0:05:00 или 23:30"), this);
    To = Edit("SegmentTo", tr("пусто — до конца записи"), this);
    Apply = Button("ApplyTimes", tr("Выделить"), this);
    Analyse = Button("AnalyseSegment", tr("Анализ фрагмента"), this);
    Add = Button("AddSegment", tr("Добавить в список"), this);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("SegmentList"));
    AnalyseListed = Button("AnalyseListed", tr("Анализ выбранного"), this);
    Remove = Button("RemoveSegment", tr("Удалить из списка"), this);
    Whole = Button("WholeRecord", tr("Вся запись"), this);

    auto* form = new QFormLayout;
    form->addRow(tr("Имя:"), Name);
    form->addRow(tr("Начало:"), From);
    form->addRow(tr("Конец:"), To);
    auto* selectionButtons = new QHBoxLayout;
    selectionButtons->addWidget(Apply);
    selectionButtons->addWidget(Analyse);
    selectionButtons->addWidget(Add);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(AnalyseListed);
    listButtons->addWidget(Remove);
    // The stretch pushes the button for the whole record to the far right, apart from the two that
    // act on the selected row.
    listButtons->addStretch();
    listButtons->addWidget(Whole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Selection);
    layout->addLayout(form);
    layout->addLayout(selectionButtons);
    layout->addWidget(new QLabel(tr("Фрагменты:"), this));
    layout->addWidget(List);
    layout->addLayout(listButtons);
    resize(520, 420);

    connect(Apply, &QPushButton::clicked, this, &SegmentsWindow::ApplyRequested);
    // Enter in the end field does the same as the button beside it, so times can be typed without
    // the mouse.
    connect(To, &QLineEdit::returnPressed, this, &SegmentsWindow::ApplyRequested);
    connect(Analyse, &QPushButton::clicked, this, &SegmentsWindow::AnalyseRequested);
    connect(Add, &QPushButton::clicked, this, &SegmentsWindow::AddRequested);
    // currentRow is -1 when no row is current, as in an empty list, so the signal is held back and
    // receivers get a usable row.
    connect(AnalyseListed, &QPushButton::clicked, this, [this] {
        if (List->currentRow() >= 0) {
            emit AnalyseListedRequested(List->currentRow());
        }
    });
    // Activating a row, by double click or Enter depending on the platform, asks for the same
    // analysis as the button.
    connect(List, &QListWidget::itemActivated, this, [this] { emit AnalyseListedRequested(List->currentRow()); });
    connect(Remove, &QPushButton::clicked, this, [this] {
        if (List->currentRow() >= 0) {
            emit RemoveRequested(List->currentRow());
        }
    });
    connect(Whole, &QPushButton::clicked, this, &SegmentsWindow::WholeRequested);
}

// The table has its four columns from the start and no rows. Cells cannot be edited and the
// reactions are read-only, but the heading can be selected with the mouse for copying.
OrthostaticWindow::OrthostaticWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Orthostatic"));
    setWindowTitle(tr("Ортостатическая проба"));
    setModal(false);
    Head = new QLabel(this);
    Head->setObjectName(QStringLiteral("OrthostaticHead"));
    Head->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Table = new QTableWidget(0, 4, this);
    Table->setObjectName(QStringLiteral("OrthostaticTable"));
    Table->setHorizontalHeaderLabels(
        {tr("Показатель"), tr("Лёжа"), tr("Стоя"), tr("Изменение")});
    Table->verticalHeader()->hide();
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column of names takes the width the three figure columns leave over.
    Table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Reactions = new QPlainTextEdit(this);
    Reactions->setObjectName(QStringLiteral("OrthostaticReactions"));
    Reactions->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Head);
    // The table and the reactions share the spare height 3 to 2 when the window grows.
    layout->addWidget(Table, 3);
    layout->addWidget(Reactions, 2);
    resize(760, 560);
}

}  // namespace kest::app
