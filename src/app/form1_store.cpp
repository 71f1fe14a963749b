/*
 * Ties the record in the window to a person and to the store of examinations. store_ holds the
 * chosen subject and the entered details, and both the report's header and a saved examination
 * read the details through CurrentDetails. entryPending_ and enteredFor_ tell which record they
 * belong to: details entered before an analysis wait, and are bound to the record's path when the
 * header is next drawn for an analysed session. Opening runs the other way: the stored record
 * replaces the session, its subject and details fill store_, and the analysis is run again.
 */
#include "app/form1.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "app/examinations_window.h"
#include "app/subject_card.h"
#include "app/window_settings.h"
#include "core/artefacts/edits_file.h"
#include "core/record/run_settings.h"

// The examinations: who is examined (the subject card), the report's header naming them, saving
// the examination in the store, and the list of examinations, their history and comparison.

namespace kest::app {

namespace {

// A function and not a constant, so the text is looked up at each call, when a translator can be
// in place, and in the window's own translation context.
QString StoreTitle() { return TForm1::tr("Обследования"); }

}  // namespace

void TForm1::CreateStoreCommands() {
    // Each call adds to the end of the menu bar, so the order of the calls below is the order on
    // screen.
    const auto command = [this](const char* name, const QString& caption, const QString& hint) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setStatusTip(hint);
        MainMenu->addAction(action);
        return action;
    };
    mmSubject = command("mmSubject", tr("Обследуемый…"),
                        tr("Кто обследуется: выбрать из известных или ввести нового"));
    mmSaveExam = command("mmSaveExam", tr("Сохранить обследование"),
                         tr("Сохранить запись и результаты анализа в базе обследований"));
    mmExams = command("mmExams", StoreTitle(),
                      tr("Обследуемые и их обследования: открыть, сравнить, история, удалить"));
    mmDatabase = command("mmDatabase", tr("База данных…"),
                         tr("Выбрать файл базы обследований"));
    connect(mmSubject, &QAction::triggered, this, [this] { mmSubjectClick(); });
    connect(mmSaveExam, &QAction::triggered, this, [this] { mmSaveExamClick(); });
    connect(mmExams, &QAction::triggered, this, [this] { mmExamsClick(); });
    connect(mmDatabase, &QAction::triggered, this, [this] { mmDatabaseClick(); });
}

// Entered details count only while they wait for a record or their path is the present one. After
// a switch from one file to another the record's own details are used, and just the conditions,
// examiner and notes carry over.
ExamDetails TForm1::CurrentDetails() const {
    if (store_.detailsEntered && (entryPending_ || enteredFor_ == session_.FilePath())) {
        return store_.details;
    }
    ExamDetails details = RecordedDetails(session_);
    details.conditions = store_.details.conditions;
    details.examiner = store_.details.examiner;
    details.notes = store_.details.notes;
    return details;
}

// No subject gives an empty list, which ShowSubjectHeader takes as no header at all.
QStringList TForm1::SubjectHeaderLines() const {
    if (!store_.subject) {
        return {};
    }
    return ReportHeaderLines(*store_.subject, CurrentDetails());
}

bool TForm1::mmSubjectClick() {
    std::vector<kest::Subject> known;
    try {
        known = store_.Store().Subjects();
    } catch (const kest::StoreError& e) {
        // The card still opens after this message, with no known subjects to choose from, so a
        // person can be entered while the store cannot be read.
        QMessageBox::critical(this, StoreTitle(), StoreErrorTextRu(e));
    }
    SubjectCard card(std::move(known), store_.subject, CurrentDetails(), this);
    if (card.exec() != QDialog::Accepted) {
        return false;
    }
    if (card.SubjectChanged()) {
        try {
            store_.subject = store_.Store().UpdateSubject(card.ChosenSubject());
        } catch (const kest::StoreError& e) {
            QMessageBox::critical(this, StoreTitle(), StoreErrorTextRu(e));
            // Nothing in store_ has been set yet, so the former subject and details both stay.
            return false;
        }
    } else {
        // A new subject with id 0 is only remembered here; mmSaveExamClick adds it to the store.
        store_.subject = card.ChosenSubject();
    }
    store_.details = card.Details();
    // Worked out before the two fields below are overwritten, because it asks whether the earlier
    // entry still belonged to this record. If it did, accepting the card without a new date keeps
    // it as entered.
    store_.detailsEntered =
        card.DateChanged() || (store_.detailsEntered && (entryPending_ || enteredFor_ == session_.FilePath()));
    // Entered before the analysis, the details are those of the record analysed next.
    entryPending_ = !session_.IsAnalysed();
    enteredFor_ = session_.FilePath();
    ShowSubjectHeader();
    return true;
}

// Replaces the header at the top of the report in place, leaving the text below it alone. It
// counts on the first headerLines_ blocks still being the old header.
void TForm1::ShowSubjectHeader() {
    if (!session_.IsAnalysed()) {
        return;
    }
    // Waiting details are bound to this record's path here; from then on a record with another
    // path no longer gets them.
    if (entryPending_) {
        enteredFor_ = session_.FilePath();
        entryPending_ = false;
    }
    const bool modified = Memo->document()->isModified();
    QTextCursor cursor(Memo->document());
    cursor.movePosition(QTextCursor::Start);
    if (headerLines_ > 0) {
        // Moving by whole blocks takes in the last line break too, so the report's first line
        // returns to the top.
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, headerLines_);
        cursor.removeSelectedText();
    }
    QStringList lines = SubjectHeaderLines();
    headerLines_ = 0;
    if (!lines.isEmpty()) {
        for (QString& line : lines) {
            line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        }
        lines << QString();
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Two lines and the blank one make three, inserted as "a\\nb\\n\\n": three line breaks,
        // hence the three blocks the next call removes.
        headerLines_ = static_cast<int>(lines.size());
    }
    Memo->moveCursor(QTextCursor::Start);
    // The header is not the user's edit, so the document keeps the flag it had before.
    Memo->document()->setModified(modified);
}

bool TForm1::mmSaveExamClick() {
    if (!session_.IsAnalysed()) {
        return false;
    }
    // Without a subject the card is offered first, and cancelling it cancels the save.
    if (!store_.subject && !mmSubjectClick()) {
        return false;
    }
    const QString failed = tr("Обследование не сохранено.");
    try {
        kest::ExaminationStore& store = store_.Store();
        if (store_.subject->id == 0) {
            // The stored subject comes back with its id and is kept, so the next save does not add
            // the same person again.
            store_.subject = store.AddSubject(*store_.subject);
        }
        ExamEdits edits;
        // Without hand edits at work all three fields stay empty, and no author or time is
        // recorded.
        if (session_.Edits() && edits_.Ready()) {
            edits.done = edits_.Done();
            edits.by = EditsAuthor().toStdString();
            edits.at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
        }
        // A session that came from the store has no edits file beside it, so an empty path goes
        // into the run settings; a record file gives the path of its edits.
        const kest::Examination exam =
            ExaminationOf(session_, store_.subject->id, CurrentDetails(), edits,
                          kest::RunSettingsJson(WindowRunSettings(
                              session_, WindowEdits{edits.done, session_.IsStored() ? std::string()
                                                                                    : QFile::encodeName(EditsPathOf(session_.FilePath())).toStdString()})));
        // The store saves a batch; this is a batch of one, and the first id returned is its
        // number.
        const std::vector<std::int64_t> ids = store.SaveExaminations(std::span<const kest::Examination>(&exam, 1));
        statusBar()->showMessage(tr("Обследование сохранено (№ %1).").arg(ids.front()));
        if (exams_ != nullptr && exams_->isVisible()) {
            exams_->Refresh();
        }
        return true;
    } catch (const kest::StoreError& e) {
        QMessageBox::critical(this, StoreTitle(), failed + QLatin1Char('\n') + StoreErrorTextRu(e));
    } catch (const std::exception& e) {
        QMessageBox::critical(this, StoreTitle(), failed + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
    return false;
}

// The window is made once and read afresh at each click. If that fails it is not shown, so an
// outdated list does not come up.
void TForm1::mmExamsClick() {
    if (exams_ == nullptr) {
        exams_ = new ExaminationsWindow(store_, this);
        connect(exams_, &ExaminationsWindow::OpenRequested, this, [this](qint64 id) { OpenExamination(id); });
    }
    if (!exams_->Refresh()) {
        return;
    }
    if (store_.subject && store_.subject->id != 0) {
        // Comes after Refresh, so the choice is made in the new list; a subject with id 0 is not
        // in the store and cannot be picked.
        exams_->ChooseSubject(store_.subject->id);
    }
    exams_->show();
    exams_->raise();
    exams_->activateWindow();
}

void TForm1::mmDatabaseClick() {
    // A file on this computer, or a PostgreSQL server shared by several (a connection URI).
    QMessageBox where(QMessageBox::Question, tr("База обследований"),
                      tr("Где хранить обследования: в файле на этом компьютере или на сервере PostgreSQL?"),
                      QMessageBox::Cancel, this);
    where.setObjectName(QStringLiteral("databaseWhere"));
    // Both buttons have the same role, so the answer is told by the button clicked and not by the
    // result of exec().
    QPushButton* file = where.addButton(tr("Файл…"), QMessageBox::AcceptRole);
    QPushButton* server = where.addButton(tr("Сервер…"), QMessageBox::AcceptRole);
    where.setDefaultButton(file);
    where.exec();
    if (where.clickedButton() == server) {
        // A URI with a password is not shown again; the password belongs in ~/.pgpass.
        const std::string now = StorePathSetting().toStdString();
        // ShownLocation giving back the same text is the sign that it hides nothing, and only then
        // is the present address offered for editing. Otherwise the field starts with the bare
        // scheme.
        const QString shown = kest::IsServerLocation(now) && kest::ShownLocation(now) == now
                                  ? StorePathSetting() : QStringLiteral("postgresql://");
        bool ok = false;
        const QString uri = QInputDialog::getText(
            this, tr("Сервер PostgreSQL"),
            tr("Адрес сервера (postgresql://пользователь@сервер/база?sslmode=verify-full);\n"
               "пароль лучше хранить в ~/.pgpass, а не в адресе:"),
            QLineEdit::Normal, shown, &ok);
        if (ok && kest::IsServerLocation(uri.trimmed().toStdString())) {
            UseDatabase(uri.trimmed());
        }
        return;
    }
    if (where.clickedButton() != file) {
        return;
    }
    // A save dialog accepts a name that does not exist yet, and the overwrite question is off
    // because choosing an existing database is just as usual.
    const QString path = QFileDialog::getSaveFileName(
        this, tr("База обследований"), StorePathSetting(),
        tr("База обследований (*.sqlite);;Все файлы (*)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) {
        return;
    }
    UseDatabase(path);
}

// The setting is written before the old store is closed, so whatever opens the store next finds
// the new place.
void TForm1::UseDatabase(const QString& path) {
    SetStorePathSetting(path);
    store_.Close();
    // A subject of the previous database is not one of this one.
    if (store_.subject && store_.subject->id != 0) {
        // A subject with id 0 belongs to no database yet, so it passes this test by and can be
        // saved in the new one.
        store_.subject.reset();
        ShowSubjectHeader();
    }
    if (exams_ != nullptr && exams_->isVisible()) {
        exams_->Refresh();
    }
    statusBar()->showMessage(tr("База обследований: %1").arg(QString::fromStdString(kest::ShownLocation(path.toStdString()))));
}

void TForm1::RestoreEdited(const kest::Examination& exam) {
    if (!exam.edits.empty()) {
        // The edits done again on the record as read, where they give the series stored (so the
        // report, the marks, undo and redo are as when it was saved); else the stored series alone.
        session_.LoadStored(QFile::decodeName(QByteArray::fromStdString(exam.sourceName)), exam.rr, {}, exam.artefacts,
                            std::nullopt);
        // Started only after the record as read is loaded, since the edits are done again on that
        // series.
        edits_.Start(session_);
        kest::EditsFile file;
        file.edits = exam.edits;
        // Load gives a problem if there is one, so its negation means success. Both the intervals
        // and the gaps must then match the stored ones; equal intervals with other gaps are still
        // a different result.
        if (edits_.Ready() && !edits_.Load(file) && session_.Intervals() == exam.corrected &&
            session_.AnalysedGaps() == exam.gaps) {
            return;
        }
        // Ends the attempt before the stored series is loaded, so the replayed edits do not stay
        // attached to a series they did not produce.
        edits_.Stop();
    }
    RestoreExamination(session_, exam);
}

// Both store reads come before anything in the window changes, so a failed or missing examination
// leaves the present record, its segments and its edits as they were.
bool TForm1::OpenExamination(std::int64_t id) {
    if (reading_ || !SettleReportEdits()) {
        return false;
    }
    std::optional<kest::Examination> exam;
    std::optional<kest::Subject> subject;
    try {
        exam = store_.Store().LoadExamination(id);
        if (exam) {
            subject = store_.Store().FindSubject(exam->subjectId);
        }
    } catch (const kest::StoreError& e) {
        QMessageBox::critical(this, StoreTitle(), tr("Обследование не открыто.\n") + StoreErrorTextRu(e));
        return false;
    }
    if (!exam) {
        // An unknown id is not a store error: the load succeeds and gives no value, so it has its
        // own message.
        QMessageBox::critical(this, StoreTitle(), tr("Обследование %1 не найдено.").arg(id));
        return false;
    }
    ForgetParts();  // a segment shown, the selection and the named segments were the other record's
    edits_.Stop();  // the hand edits were the other record's
    RestoreEdited(*exam);
    if (!ShowRecord()) {
        return false;
    }
    // Set after the record is shown but before the analysis runs, so that the report names the
    // stored person and not the one chosen earlier.
    store_.subject = subject;
    store_.details = DetailsOf(*exam);
    // Makes CurrentDetails give the stored details instead of working them out from the session.
    store_.detailsEntered = true;
    entryPending_ = true;  // bound to the stored record by its analysis
    mmAnalysisRRClick();
    raise();
    activateWindow();
    return true;
}

}  // namespace kest::app
