#include "app/indices_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>
#include <set>

#include "app/record_session.h"
#include "app/translations.h"
#include "core/artefacts/artefact_texts.h"
#include "core/base/number_format.h"
#include "core/indices/index_texts.h"

namespace kest::app {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString IndicesSeriesText(const RecordSession& session) {
    if (const auto& edits = session.Edits()) {
        return IndicesWindow::tr("Рассчитаны по ряду с правками. ") + FromUtf8(kest::EditsReportLine(edits->counts, WindowLanguage()));
    }
    if (const auto& correction = session.Correction()) {
        return IndicesWindow::tr("Рассчитаны по исправленному ряду: артефакты исправлены, изменено "
                              "интервалов %1 из %2.")
            .arg(correction->changedIntervals)
            .arg(correction->intervals.size());
    }
    return IndicesWindow::tr("Рассчитаны по исходному ряду записи, без исправления артефактов.");
}

IndicesWindow::IndicesWindow(QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)), series_(new QLabel(this)) {
    setObjectName(QStringLiteral("IndicesWindow"));
    series_->setObjectName(QStringLiteral("IndicesSeries"));
    series_->setWordWrap(true);
    table_->setObjectName(QStringLiteral("IndexTable"));
    table_->setColumnCount(3);
    table_->setHorizontalHeaderLabels(
        {tr("Показатель"), tr("Значение"), tr("Единицы")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton(tr("Копировать всё"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("CopyIndices"));
    connect(copy, &QPushButton::clicked, this, [this] {
        table_->clearSelection();
        QApplication::clipboard()->setText(SelectedText());
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(series_);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    QSize size(640, 820);
    if (const QScreen* screen = parent != nullptr ? parent->screen() : nullptr) {
        size = size.boundedTo(screen->availableSize() * 0.9);
    }
    resize(size);
}

void IndicesWindow::SetRecord(const RecordSession& session) {
    setWindowTitle(session.FileName().isEmpty()
                       ? FromUtf8(WindowLanguage() == kest::Language::English ? kest::kIndicesTitleEnglish : kest::kIndicesTitle)
                       : QStringLiteral("%1 — %2").arg(FromUtf8(WindowLanguage() == kest::Language::English ? kest::kIndicesTitleEnglish : kest::kIndicesTitle), session.FileName()));
    table_->setRowCount(0);
    series_->clear();
    if (!session.HasRecord()) {
        return;
    }
    series_->setText(IndicesSeriesText(session));
    const std::string separator = kest::LocaleDecimalSeparator();
    std::optional<kest::IndexGroup> group;
    for (const kest::IndexRow& row : kest::IndexRows(session.Indices(), WindowLanguage())) {
        const kest::IndexGroup g = kest::IndexInfos[static_cast<std::size_t>(row.id)].group;
        if (group != g) {
            // A group's title on a row of its own, spanning the table.
            group = g;
            const int r = table_->rowCount();
            table_->insertRow(r);
            auto* title = new QTableWidgetItem(FromUtf8((WindowLanguage() == kest::Language::English ? kest::IndexGroupTitlesEnglish : kest::IndexGroupTitles)[static_cast<std::size_t>(g)]));
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            table_->setItem(r, 0, title);
            table_->setSpan(r, 0, 1, 3);
        }
        const int r = table_->rowCount();
        table_->insertRow(r);
        table_->setItem(r, 0, new QTableWidgetItem(FromUtf8(row.name)));
        QString value = row.value ? QString::fromStdString(kest::FormatFixed(*row.value, 1, row.decimals, separator))
                                  : FromUtf8(WindowLanguage() == kest::Language::English ? kest::kUndefinedValueEnglish : kest::kUndefinedValue) + QStringLiteral(" (") +
                                        FromUtf8(kest::UndefinedText(*row.reason, WindowLanguage())) + QLatin1Char(')');
        auto* cell = new QTableWidgetItem(value);
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(r, 1, cell);
        table_->setItem(r, 2, new QTableWidgetItem(FromUtf8(row.unit)));
    }
}

QString IndicesWindow::SelectedText() const {
    std::set<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    const bool all = rows.empty();
    QString text = tr("Показатель\tЗначение\tЕдиницы\n");
    for (int r = 0; r < table_->rowCount(); ++r) {
        if (!all && rows.count(r) == 0) {
            continue;
        }
        const auto cell = [this, r](int c) {
            const QTableWidgetItem* item = table_->item(r, c);
            return item != nullptr ? item->text() : QString();
        };
        // A group title is copied on its own line, as it is shown.
        text += table_->columnSpan(r, 0) > 1 ? cell(0) + QLatin1Char('\n')
                                             : cell(0) + QLatin1Char('\t') + cell(1) + QLatin1Char('\t') +
                                                   cell(2) + QLatin1Char('\n');
    }
    return text;
}

void IndicesWindow::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        QApplication::clipboard()->setText(SelectedText());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace kest::app
