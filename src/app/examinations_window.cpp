/*
 * Lists the stored subjects and the examinations of the chosen one, and opens, deletes, compares
 * or charts them. Refresh() reads the subjects from the store, ShowSubjects() filters them by the
 * search text, and ShowExams() reads the examinations of the current subject; each step ends by
 * running the next. Table rows and exams_ share their order, and the actions turn selected rows
 * into ids through it. CompareDialog sets two examinations side by side in a table, and its PDF is
 * made from the texts of that table.
 */
#include "app/examinations_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/history_window.h"
#include "core/base/number_format.h"
#include "core/indices/indices.h"

namespace kest::app {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Takes a date with a time or a date alone: "2024-03-05T14:07:00" gives "05.03.2024 14:07" and
// "2024-03-05" gives "05.03.2024". Text that is neither gives an empty string, as an invalid date
// prints nothing.
QString DateText(const std::string& recordedAt) {
    QDateTime at = QDateTime::fromString(Text(recordedAt), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy HH:mm"))
                        : QDate::fromString(Text(recordedAt), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy"));
}

// Sets both the headings and the number of columns; ShowExams() fills its cells in this order, so
// the two have to change together. Being a function, it is translated when the window is built and
// not at program start.
QStringList ExamColumns() {
    return {ExaminationsWindow::tr("Дата"), ExaminationsWindow::tr("Условия"), ExaminationsWindow::tr("Класс"),
                                  QStringLiteral("%"),    QStringLiteral("Mean"),    QStringLiteral("SDNN"),
                                  QStringLiteral("b1")};
}

void ShowStoreError(QWidget* parent, const QString& what, const kest::StoreError& e) {
    QMessageBox::critical(parent, ExaminationsWindow::tr("Обследования"), what + QStringLiteral("\n") + StoreErrorTextRu(e));
}

}  // namespace

// Number text from Qt has a dot whatever the locale, and no grouping marks, so the only dot to
// replace is the decimal one: 812.34 with one decimal becomes "812,3" where the separator is a
// comma.
QString StoreNumber(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), QString::fromStdString(kest::LocaleDecimalSeparator()));
    return text;
}

ExaminationsWindow::ExaminationsWindow(StoreSession& store, QWidget* parent) : QDialog(parent), store_(store) {
    setObjectName(QStringLiteral("ExaminationsWindow"));
    setWindowTitle(tr("Обследования"));
    resize(900, 480);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("ExamSubjectSearch"));
    search_->setPlaceholderText(tr("Поиск по фамилии или имени"));
    subjectList_ = new QListWidget(this);
    subjectList_->setObjectName(QStringLiteral("ExamSubjects"));
    table_ = new QTableWidget(0, static_cast<int>(ExamColumns().size()), this);
    table_->setObjectName(QStringLiteral("ExamTable"));
    table_->setHorizontalHeaderLabels(ExamColumns());
    // Selecting whole rows is what makes selectedRows() work, since it returns only rows selected
    // in full. The extended mode lets two examinations be picked for a comparison.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    open_ = button("ExamOpen", tr("Открыть"));
    compare_ = button("ExamCompare", tr("Сравнить два"));
    history_ = button("ExamHistory", tr("История"));
    delete_ = button("ExamDelete", tr("Удалить…"));

    auto* left = new QVBoxLayout;
    left->addWidget(search_);
    left->addWidget(subjectList_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {open_, compare_, history_}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    buttons->addWidget(delete_);
    auto* right = new QVBoxLayout;
    right->addWidget(table_);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 3);

    connect(search_, &QLineEdit::textChanged, this, [this] { ShowSubjects(); });
    // Covers a choice made by the user or by ChooseSubject(); ShowSubjects() blocks this signal
    // while it rebuilds the list and calls ShowExams() itself.
    connect(subjectList_, &QListWidget::currentRowChanged, this, [this] { ShowExams(); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { OpenSelected(); });
    connect(open_, &QPushButton::clicked, this, &ExaminationsWindow::OpenSelected);
    connect(delete_, &QPushButton::clicked, this, &ExaminationsWindow::DeleteSelected);
    connect(compare_, &QPushButton::clicked, this, &ExaminationsWindow::CompareSelected);
    connect(history_, &QPushButton::clicked, this, &ExaminationsWindow::ShowHistory);
    // Opening and deleting need exactly one row and comparing exactly two; the handlers check the
    // number again, because a double click reaches OpenSelected() without the button.
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        const std::size_t n = SelectedExams().size();
        open_->setEnabled(n == 1);
        delete_->setEnabled(n == 1);
        compare_->setEnabled(n == 2);
    });
}

// The subjects are read from the store only here, and searching works on this copy. If reading
// throws, the assignment does not happen, so the earlier list stays and the caller gets false.
bool ExaminationsWindow::Refresh() {
    try {
        subjects_ = store_.Store().Subjects();
    } catch (const kest::StoreError& e) {
        ShowStoreError(this, tr("Список обследуемых не прочитан."), e);
        return false;
    }
    ShowSubjects();
    return true;
}

void ExaminationsWindow::ShowSubjects() {
    // Read before the list is cleared, since clearing loses the current item and with it the
    // subject to return to.
    const std::int64_t was = CurrentSubject();
    {
        // Without the block, clearing and choosing a row would each read examinations from the
        // store. The inner braces end the block before the single ShowExams() below.
        const QSignalBlocker block(subjectList_);
        subjectList_->clear();
        const QString wanted = search_->text().trimmed();
        for (const kest::Subject& s : subjects_) {
            const QString name = FullName(s);
            // Matches any part of the full name, ignoring case; an empty search lists everyone.
            if (!wanted.isEmpty() && !name.contains(wanted, Qt::CaseInsensitive)) {
                continue;
            }
            auto* item = new QListWidgetItem(name, subjectList_);
            item->setData(Qt::UserRole, static_cast<qlonglong>(s.id));
            if (s.id == was) {
                subjectList_->setCurrentItem(item);
            }
        }
        // The subject chosen before may be filtered out by the search; the first one listed is
        // then taken, so the table is empty of a subject only when the list is.
        if (subjectList_->currentRow() < 0 && subjectList_->count() > 0) {
            subjectList_->setCurrentRow(0);
        }
    }
    ShowExams();
}

// Looks only through the rows listed, so a subject hidden by the search is not chosen and the
// selection stays as it is. The signal is not blocked here, so a change of row also loads the
// examinations.
void ExaminationsWindow::ChooseSubject(std::int64_t id) {
    for (int row = 0; row < subjectList_->count(); ++row) {
        if (subjectList_->item(row)->data(Qt::UserRole).toLongLong() == id) {
            subjectList_->setCurrentRow(row);
            return;
        }
    }
}

// 0 stands for no subject, and ShowExams() and ShowHistory() test for it; a subject stored with id
// 0 could not be shown.
std::int64_t ExaminationsWindow::CurrentSubject() const {
    const QListWidgetItem* item = subjectList_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toLongLong() : 0;
}

void ExaminationsWindow::ShowExams() {
    exams_.clear();
    // Removes the old rows with their items and selection. If the store then fails, exams_ is
    // still empty and the table stays so, instead of showing another subject's examinations.
    table_->setRowCount(0);
    const std::int64_t subject = CurrentSubject();
    if (subject != 0) {
        try {
            exams_ = store_.Store().ListExaminations(subject);
        } catch (const kest::StoreError& e) {
            ShowStoreError(this, tr("Список обследований не прочитан."), e);
        }
    }
    table_->setRowCount(static_cast<int>(exams_.size()));
    for (std::size_t i = 0; i < exams_.size(); ++i) {
        const kest::ExamListing& e = exams_[i];
        QStringList cells = {DateText(e.recordedAt), ConditionsRu(e.conditions)};
        if (e.summary) {
            cells << QString::number(e.summary->functionalClass) << QString::number(e.summary->percent)
                  << StoreNumber(e.summary->meanMs, 1) << StoreNumber(e.summary->sdnnMs, 1)
                  << StoreNumber(e.summary->b1, 3);
        } else {
            // A dash in the class column and four blanks make up the same five cells as a summary,
            // so each row has seven, one for each column.
            cells << QStringLiteral("—") << QString() << QString() << QString() << QString();
        }
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, static_cast<qlonglong>(e.id));
            // The first two columns are text; the ones from the class on are figures and line up
            // on the right.
            if (c >= 2) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            table_->setItem(static_cast<int>(i), c, item);
        }
    }
    // The refilled table has no selection yet, so these wait for itemSelectionChanged. The history
    // needs no selection, only a list that is not empty.
    open_->setEnabled(false);
    delete_->setEnabled(false);
    compare_->setEnabled(false);
    history_->setEnabled(!exams_.empty());
}

std::vector<std::int64_t> ExaminationsWindow::SelectedExams() const {
    std::vector<std::int64_t> ids;
    for (const QModelIndex& row : table_->selectionModel()->selectedRows()) {
        // Row i of the table is exams_[i], so the rows must not be reordered in the table alone;
        // at() throws if the two ever differ in length.
        ids.push_back(exams_.at(static_cast<std::size_t>(row.row())).id);
    }
    // The selection comes in no order to rely on. Sorted by id, picking 12 and then 7 gives 7 and
    // 12, and the comparison has the same columns whichever was clicked first.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void ExaminationsWindow::OpenSelected() {
    const std::vector<std::int64_t> ids = SelectedExams();
    if (ids.size() == 1) {
        emit OpenRequested(ids.front());
    }
}

void ExaminationsWindow::DeleteSelected() {
    const std::vector<std::int64_t> ids = SelectedExams();
    if (ids.size() != 1) {
        return;
    }
    // The row is needed only for the date in the question; what gets deleted is decided by the id.
    const int row = table_->selectionModel()->selectedRows().front().row();
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    tr("Удалить обследование от %1 без возможности восстановления?")
                        .arg(table_->item(row, 0)->text()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("DeleteQuestion"));
    box.button(QMessageBox::Yes)->setText(tr("Удалить"));
    box.button(QMessageBox::No)->setText(tr("Отмена"));
    // Enter answers No, and any answer but Yes leaves the examination alone. The buttons have new
    // captions but keep their standard codes, which is what exec() returns.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) {
        return;
    }
    try {
        store_.Store().DeleteExamination(ids.front());
    } catch (const kest::StoreError& e) {
        ShowStoreError(this, tr("Обследование не удалено."), e);
    }
    // Runs after a failure too, so the table shows what the store holds in either case.
    ShowExams();
}

void ExaminationsWindow::CompareSelected() {
    const std::vector<std::int64_t> ids = SelectedExams();
    if (ids.size() != 2) {
        return;
    }
    try {
        const std::optional<kest::Examination> first = store_.Store().LoadExamination(ids[0]);
        const std::optional<kest::Examination> second = store_.Store().LoadExamination(ids[1]);
        // If the store has nothing for either id, the list is read again in place of a comparison.
        if (!first || !second) {
            ShowExams();
            return;
        }
        // The dialog fills its table while it is built and keeps no reference to the examinations,
        // so they may end with this scope. It is shown without blocking the window and, with the
        // attribute set below, deletes itself when closed; several can be open at once.
        auto* dialog = new CompareDialog(*first, *second, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    } catch (const kest::StoreError& e) {
        ShowStoreError(this, tr("Обследования не прочитаны."), e);
    }
}

void ExaminationsWindow::ShowHistory() {
    const std::int64_t subject = CurrentSubject();
    if (subject == 0) {
        return;
    }
    // Made on first use and then kept, so its signal is connected once and repeated calls do not
    // open further windows. A request to open from there is passed on as this window's own.
    if (historyWindow_ == nullptr) {
        historyWindow_ = new HistoryWindow(this);
        connect(historyWindow_, &HistoryWindow::OpenRequested, this, &ExaminationsWindow::OpenRequested);
    }
    const auto at = std::find_if(subjects_.begin(), subjects_.end(), [&](const kest::Subject& s) { return s.id == subject; });
    // Gets the examinations as listed now; later changes to the list reach it only when the
    // history is asked for again. A subject not found gives an empty name.
    historyWindow_->SetSubject(at != subjects_.end() ? FullName(*at) : QString(), exams_);
    historyWindow_->show();
    historyWindow_->raise();
}

// --- the comparison -----------------------------------------------------------------------

CompareDialog::CompareDialog(const kest::Examination& first, const kest::Examination& second, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("CompareDialog"));
    setWindowTitle(tr("Сравнение обследований"));
    resize(640, 560);
    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("CompareTable"));
    table_->setHorizontalHeaderLabels({tr("Показатель"), DateText(first.recordedAt),
                                       DateText(second.recordedAt), tr("Разность")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* pdf = new QPushButton(tr("Сохранить PDF…"), this);
    pdf->setObjectName(QStringLiteral("CompareSavePdf"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(pdf, 0, Qt::AlignRight);
    title_ = tr("Сравнение обследований от %1 и %2").arg(DateText(first.recordedAt), DateText(second.recordedAt));
    connect(pdf, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("Сохранить сравнение"), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        QString problem;
        // An empty path means the file dialog was cancelled, and nothing is written or reported.
        if (!path.isEmpty() && !SavePdf(path, problem)) {
            QMessageBox::critical(this, windowTitle(), tr("Сравнение не сохранено.\n%1: %2").arg(path, problem));
        }
    });

    // Appends one row of name, first value, second value and the second less the first. The
    // difference comes from the unrounded values, so it need not match the figures shown: 1.04 and
    // 1.06 with one decimal read 1.0 and 1.1, with a difference of +0.0.
    const auto row = [this](const QString& name, std::optional<double> a, std::optional<double> b, int decimals) {
        const int r = table_->rowCount();
        table_->insertRow(r);
        const auto cell = [](const std::optional<double>& v, int d) { return v ? StoreNumber(*v, d) : QStringLiteral("—"); };
        std::optional<double> diff;
        if (a && b) {
            diff = *b - *a;
        }
        // A rise gets a plus, a fall has the minus of the number itself, and no change has no
        // sign. A missing value gives a dash in its own cell and in the difference.
        const QStringList cells = {name, cell(a, decimals), cell(b, decimals),
                                   diff ? (*diff > 0 ? QStringLiteral("+") : QString()) + StoreNumber(*diff, decimals)
                                        : QStringLiteral("—")};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            table_->setItem(r, c, item);
        }
    };
    // Keeps the test for a missing summary in one place: `field` is called only when there is one,
    // and otherwise the row shows a dash.
    const auto summary = [](const kest::Examination& e, auto field) -> std::optional<double> {
        if (!e.results.summary) {
            return std::nullopt;
        }
        return field(*e.results.summary);
    };
    using S = kest::StoredSummary;
    {
        // Filled by hand because its cells are texts, which row() does not take. Instead of a
        // difference the last cell says whether the conditions differ.
        table_->insertRow(0);
        const QStringList cells = {tr("Условия"), ConditionsRu(first.conditions), ConditionsRu(second.conditions),
                                   first.conditions == second.conditions ? QString() : tr("другие")};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            table_->setItem(0, c, item);
        }
    }
    // Whole numbers are passed as doubles to fit row(), and 0 decimals prints them as whole
    // numbers again.
    row(tr("Функциональный класс"), summary(first, [](const S& s) { return double(s.functionalClass); }),
        summary(second, [](const S& s) { return double(s.functionalClass); }), 0);
    row(tr("Выраженность, %"), summary(first, [](const S& s) { return double(s.percent); }),
        summary(second, [](const S& s) { return double(s.percent); }), 0);
    row(tr("Mean, мс"), summary(first, [](const S& s) { return s.meanMs; }),
        summary(second, [](const S& s) { return s.meanMs; }), 1);
    row(tr("SDNN, мс"), summary(first, [](const S& s) { return s.sdnnMs; }),
        summary(second, [](const S& s) { return s.sdnnMs; }), 1);
    row(QStringLiteral("b1"), summary(first, [](const S& s) { return s.b1; }), summary(second, [](const S& s) { return s.b1; }), 3);
    row(tr("Уровень Mean"), summary(first, [](const S& s) { return double(s.levels.nMean); }),
        summary(second, [](const S& s) { return double(s.levels.nMean); }), 0);
    row(tr("Уровень SDNN"), summary(first, [](const S& s) { return double(s.levels.nSDNN); }),
        summary(second, [](const S& s) { return double(s.levels.nSDNN); }), 0);
    row(tr("Уровень b1"), summary(first, [](const S& s) { return double(s.levels.nb1); }),
        summary(second, [](const S& s) { return double(s.levels.nb1); }), 0);
    // This value is stored outside the summary and may be there without one, so it is passed on as
    // it is.
    row(tr("RMSSD, мс"), first.results.rmssdMs, second.results.rmssdMs, 1);
    // The indices, where either examination has them.
    if (first.results.indices || second.results.indices) {
        // Two things can be missing, the whole set of indices or the value of a single one; both
        // end as a dash.
        const auto value = [](const kest::Examination& e, kest::IndexId id) -> std::optional<double> {
            return e.results.indices ? (*e.results.indices)[id].value : std::nullopt;
        };
        // Goes by the table of indices and not by what an examination holds, so both columns line
        // up, in one fixed order, each row with the decimals of its index.
        for (const kest::IndexInfo& info : kest::IndexInfos) {
            row(QString::fromUtf8(info.key.data(), static_cast<qsizetype>(info.key.size())), value(first, info.id),
                value(second, info.id), info.decimals);
        }
    }
}

// One line for each row, cells joined by tabs. SavePdf() splits at the tabs again, so the text of
// a cell must not contain one. Every row needs an item in all four columns, because the items are
// read without a null test.
QStringList CompareDialog::Lines() const {
    QStringList lines;
    for (int r = 0; r < table_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table_->columnCount(); ++c) {
            cells << table_->item(r, c)->text();
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

bool CompareDialog::SavePdf(const QString& path, QString& problem) const {
    // Titles, headings and cells are escaped, so a "<" in a text is printed and not read as a tag.
    QString html = QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>").arg(title_.toHtmlEscaped());
    for (int c = 0; c < table_->columnCount(); ++c) {
        html += QStringLiteral("<th>%1</th>").arg(table_->horizontalHeaderItem(c)->text().toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
    for (const QString& line : Lines()) {
        html += QStringLiteral("<tr>");
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (int c = 0; c < cells.size(); ++c) {
            // Both places are filled by one arg() call, so a percent sign with a digit in a cell's
            // text is not taken for a placeholder. Only the first column, the names, stays aligned
            // to the left.
            html += QStringLiteral("<td%1>%2</td>").arg(c > 0 ? QStringLiteral(" align=\"right\"") : QString(),
                                                       cells[c].toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // Health data: written beside the target, only its owner reads it, moved into place whole.
    QSaveFile file(path);
    // The permissions are set while the file is still empty, before any results go into it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        problem = file.errorString();
        return false;
    }
    {
        // The writer lives only in this block: it has to finish the PDF before commit() closes the
        // file and moves it into place.
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(title_);
        pdf.setCreator(QStringLiteral("KEST.HRV"));
        QTextDocument document;
        document.setHtml(html);
        document.print(&pdf);
    }
    // Fails if an earlier write did, and then leaves an existing file at `path` as it was.
    if (!file.commit()) {
        problem = file.errorString();
        return false;
    }
    return true;
}

}  // namespace kest::app
