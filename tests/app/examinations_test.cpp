// The examinations in the window: a subject entered in the card, the examination saved in a
// temporary database, listed, opened again as it was saved, two compared, one deleted, the
// subject's history; and without a subject the report as it always was. On the offscreen
// platform, with the controls found by their object names.

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <QtTest>
#include <cmath>
#include <functional>
#include <sstream>
#include <memory>
#include <vector>

#include "app/examinations_window.h"
#include "app/form1.h"
#include "app/history_window.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/subject_card.h"
#include "cli/store_commands.h"
#include "core/store/history.h"
#include "core/store/sqlite_store.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::ExaminationsWindow;
using kest::app::ReportFormat;
using kest::app::TForm1;
using kest::app::test::Answering;
using kest::app::test::WriteFile;

namespace {

// A steady rhythm of `count` intervals around `level` ms; with `missed`, interval 301 is two long.
std::vector<double> Rhythm(int count, double level, double swing, bool missed = false) {
    // The mean stays near `level`: a sine of amplitude `swing` with a period of about 31
    // intervals, plus a ripple of whole ms from -5 to 5 that repeats every 11. There is no
    // randomness, so a test gets the same series in every run.
    std::vector<double> values;
    for (int i = 0; i < count; ++i) {
        // Rounded to whole ms. At level 1000 and swing 40, i = 1 gives 1000 + 7.95 + (37 % 11 - 5)
        // = 1006.95, stored as 1007.
        values.push_back(std::round(level + swing * std::sin(i / 5.0) + (i * 37 % 11 - 5)));
    }
    // Needs `count` above 300. At level 950 and swing 40, the interval at index 300 is 934 and
    // becomes 1868, as if one beat between two had not been seen.
    if (missed) {
        values[300] *= 2;
    }
    return values;
}

// Every message Qt would print, so that a test can look for a name in them.
QStringList* gMessages = nullptr;
// Qt takes a plain function as its message handler, without a context of its own, so the list is
// reached through the global pointer. While that is null, messages are dropped.
void Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (gMessages != nullptr) {
        gMessages->append(message);
    }
}

// Typed into the card by the tests and looked for in the messages by cleanup. The expected report
// lines spell the surname out again, so a change here must be made there too.
const QString kSurname = QStringLiteral("Петрова");

}  // namespace

// Each test runs against a fresh window, directory and database path, set up by init and dropped
// by cleanup. The usual path is to open a record written by Rhythm, analyse it, enter a subject in
// the card and save, then to check the result twice: in the window's controls, and in the database
// through a store the test opens for itself. The modal dialogs are answered by callbacks passed to
// Answering, which run beside the call that brings the dialog up.
class ExaminationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void SubjectEnteredAndExaminationSaved();
    void ReopenedExaminationShowsTheSavedAnalysis();
    void TwoComparedAndOneDeleted();
    void HistoryPlotsTheStoreValues();
    void WithoutASubjectTheReportIsAsBefore();
    void AKnownSubjectIsChangedInPlace();
    void HandEditsArePartOfTheExamination();
    void TheTerminalShowsAWindowExamination();
    void AFileNotADatabaseIsRefusedAndLeftAlone();

private:
    // Takes the object to search in, so the same helper serves the main window, the card and the
    // windows opened from it.
    template <class T>
    T* Find(const QObject& in, const char* name) const {
        return kest::app::test::FindControl<T>(in, name);
    }
    // Empty lines are kept by the split, so an index is the line's true place in the report and a
    // blank line can be checked as one.
    QStringList MemoLines() const {
        return Find<QPlainTextEdit>(*form_, "Memo")->toPlainText().split(QLatin1Char('\n'));
    }
    // Leaves out row 0 of the model, so element r of the list is grid row r + 1. Used as a
    // snapshot: taken before a save and compared after the examination is opened again.
    QStringList GridRows() const {
        const kest::app::StringGridModel& grid = *form_->Cells();
        QStringList rows;
        for (int r = 1; r < grid.rowCount(); ++r) {
            rows << grid.RangeText(r, r, 0, grid.columnCount() - 1, QLatin1Char('\t'));
        }
        return rows;
    }
    // Opens `path`, answering the artefact question with the button named `button`, and analyses it.
    void OpenAndAnalyse(const QString& path, const char* button = "KeepRecord") {
        // The callback presses the named button only in a message box that has it; other dialogs
        // are passed over. "KeepRecord" leaves the artefacts in the series, "CorrectArtefacts"
        // replaces them before the analysis.
        Answering(
            [button](QWidget* dialog) {
                if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                    if (auto* b = box->findChild<QPushButton*>(QString::fromLatin1(button))) {
                        b->click();
                    }
                }
            },
            [&] { QVERIFY(form_->OpenFile(path)); });
        form_->mmAnalysisRRClick();
        QVERIFY(form_->Session().IsAnalysed());
    }
    // Opens the subject card, lets `fill` fill it as a user would, and presses "Готово".
    bool FillCard(const std::function<void(kest::app::SubjectCard&)>& fill) {
        // The card is filled and confirmed inside the callback, while mmSubjectClick is still
        // running, and the result is that command's own answer. It starts as false, so a command
        // that never ran counts as not accepted.
        bool accepted = false;
        Answering(
            [&](QWidget* dialog) {
                if (auto* card = qobject_cast<kest::app::SubjectCard*>(dialog)) {
                    fill(*card);
                    Find<QDialogButtonBox>(*card, "CardButtons")->button(QDialogButtonBox::Ok)->click();
                }
            },
            [&] { accepted = form_->mmSubjectClick(); });
        return accepted;
    }
    // Fills the card as a user would: a new subject, the date and the conditions.
    bool EnterSubject(const QString& surname, const QDateTime& at, const QString& conditions) {
        // Only the surname, the time and the conditions differ between tests. The name, birth date
        // and examiner are fixed, and the expected report lines are built on them.
        return FillCard([&](kest::app::SubjectCard& card) {
            Find<QPushButton>(card, "NewSubject")->click();
            Find<QLineEdit>(card, "Surname")->setText(surname);
            Find<QLineEdit>(card, "GivenName")->setText(QStringLiteral("Анна"));
            Find<QLineEdit>(card, "Patronymic")->setText(QStringLiteral("Сергеевна"));
            Find<QDateEdit>(card, "BirthDate")->setDate(QDate(1995, 6, 20));
            Find<QComboBox>(card, "Sex")->setCurrentIndex(0);
            Find<QDateTimeEdit>(card, "ExamDate")->setDateTime(at);
            // The word as the window shows it, in Russian; the store keeps another form of it, so
            // "лёжа" is read back as "lying".
            Find<QComboBox>(card, "Conditions")->setCurrentText(conditions);
            Find<QLineEdit>(card, "Examiner")->setText(QStringLiteral("Врач Иванов"));
        });
    }
    // Chooses the known subject `index` in the card and sets the examination's date.
    bool ChooseKnownSubject(int index, const QDateTime& at) {
        // `index` is the row in the card's list, from 0. The conditions are not touched here, so
        // they stay as the card offers them.
        return FillCard([&](kest::app::SubjectCard& card) {
            Find<QListWidget>(card, "KnownSubjects")->setCurrentRow(index);
            Find<QDateTimeEdit>(card, "ExamDate")->setDateTime(at);
        });
    }
    // Runs the menu command before asking for the window, since it is the command that brings the
    // window up. The tests don't own the pointer, and it must not be used after cleanup has
    // dropped the form.
    ExaminationsWindow* Exams() {
        form_->mmExamsClick();
        return form_->Examinations();
    }

    // The form works on files inside the directory, so it has to go first; cleanup resets them in
    // that order.
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<QTemporaryDir> dir_;
    // Lies in a "store" subdirectory that the tests don't create: the first save has to make both
    // the directory and the file.
    QString db_;
    // Filled by Collect through `gMessages`, emptied by init before each test.
    QStringList messages_;
};

void ExaminationsTest::initTestCase() {
    // The settings of the tests stay out of the user's.
    static QTemporaryDir settings;
    // The directory is static so that it lasts until the program ends and not just until this
    // function returns. The path must be set before the first window is made, as QSettings objects
    // that already exist would keep the old one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    gMessages = &messages_;
    // From here on Qt's messages go to the list and no longer to the test's log.
    qInstallMessageHandler(Collect);
}

void ExaminationsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    db_ = dir_->filePath(QStringLiteral("store/examinations.sqlite"));
    // Emptied before the window is made, so that whatever its construction prints is checked as
    // part of this test.
    messages_.clear();
    form_ = std::make_unique<TForm1>();
    // Set before any command runs, so that no test reads or writes the user's own examinations.
    form_->UseDatabase(db_);
    form_->showMaximized();
    // Tests that click on a chart turn coordinates into pixels, which needs a window that is shown
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void ExaminationsTest::cleanup() {
    // Dropped before the messages are read, so that those printed while the window closes are
    // searched too.
    form_.reset();
    // No subject's name in what the program printed.
    for (const QString& m : messages_) {
        // The failure text leaves the message out on purpose: quoting it would print the very name
        // that must not be printed.
        QVERIFY2(!m.contains(kSurname), qPrintable(QStringLiteral("a name in a message")));
    }
    dir_.reset();
}

void ExaminationsTest::SubjectEnteredAndExaminationSaved() {
    // The menu: the designed two first, the examinations' commands right of the others.
    const QList<QAction*> menu = Find<QMenuBar>(*form_, "MainMenu")->actions();
    QCOMPARE(menu.at(0)->objectName(), QStringLiteral("mmOpenRR"));
    QCOMPARE(menu.at(1)->objectName(), QStringLiteral("mmAnalysisRR"));
    // The four together, right of the first two (the other commands may stand on either side).
    qsizetype subject = -1;
    // Found by name, as its place may shift when other commands are added. If it is missing,
    // `subject` stays -1 and the check `subject > 1` below fails.
    for (qsizetype i = 0; i < menu.size(); ++i) {
        if (menu.at(i)->objectName() == QStringLiteral("mmSubject")) subject = i;
    }
    // The upper bound also keeps `subject + 3` a valid index for the next line.
    QVERIFY(subject > 1 && subject + 3 < menu.size());
    QCOMPARE(menu.at(subject + 3)->objectName(), QStringLiteral("mmDatabase"));
    // Nothing is analysed and no subject is entered yet, so there is nothing to save.
    QVERIFY(!Find<QAction>(*form_, "mmSaveExam")->isEnabled());

    // The subject entered before the analysis heads the report once it is made.
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 3, 2), QTime(7, 30)), QStringLiteral("лёжа")));
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("morning.txt"), Rhythm(1300, 1000, 40)));
    const QStringList memo = MemoLines();
    QCOMPARE(memo.at(0), QStringLiteral("Обследуемый: Петрова Анна Сергеевна"));
    // The age is that on the day of the examination, not today's: 2026 - 1995 is 31, less one
    // because on 2 March the birthday of 20 June is still to come.
    QCOMPARE(memo.at(1), QStringLiteral("Возраст: 30 лет (род. 20.06.1995)"));
    QCOMPARE(memo.at(2), QStringLiteral("Дата и время обследования: 02.03.2026 07:30"));
    QCOMPARE(memo.at(3), QStringLiteral("Условия: лёжа"));
    QCOMPARE(memo.at(4), QStringLiteral("Исследователь: Врач Иванов"));
    // An empty line parts the subject's head from the report proper.
    QCOMPARE(memo.at(5), QString());

    // The saved report names the subject once, in its head.
    const QString report = dir_->filePath(QStringLiteral("report.txt"));
    QVERIFY(form_->SaveReport(report, ReportFormat::Text));
    QFile saved(report);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    QCOMPARE(text.count(QStringLiteral("Обследуемый: Петрова Анна Сергеевна")), 1);
    // indexOf gives -1 for text that is absent, which would pass as "before"; the count above has
    // already shown that the head is there.
    QVERIFY(text.indexOf(QStringLiteral("Обследуемый:")) < text.indexOf(QStringLiteral("Общие результаты")));
    const QString pdf = dir_->filePath(QStringLiteral("report.pdf"));
    QVERIFY(form_->SaveReport(pdf, ReportFormat::Pdf));

    QVERIFY(form_->mmSaveExamClick());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(db_).constData(), &st), 0);
    // Only the owner may read and write the file. The mask drops the file type, which st_mode
    // holds as well.
    QCOMPARE(st.st_mode & 0777, 0600u);

    // Listed with its results, as the analysis gave them.
    ExaminationsWindow* exams = Exams();
    auto* subjects = Find<QListWidget>(*exams, "ExamSubjects");
    QCOMPARE(subjects->count(), 1);
    QCOMPARE(subjects->item(0)->text(), QStringLiteral("Петрова Анна Сергеевна"));
    auto* table = Find<QTableWidget>(*exams, "ExamTable");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("02.03.2026 07:30"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("лёжа"));
    const auto& summary = form_->Session().Result()->summary;
    QVERIFY(summary.has_value());
    // The cells are compared with the session's own result, so the test holds no figures that
    // would have to follow a change in the calculation.
    QCOMPARE(table->item(0, 2)->text(), QString::number(summary->functionalClass));
    QCOMPARE(table->item(0, 3)->text(), QString::number(summary->percent));

    // The store holds the series as analysed, and the conditions' word.
    const auto store = kest::OpenSqliteStore(QFile::encodeName(db_).toStdString());
    // Read through a second store on the same file, so what is checked has really reached the disk
    // and is not the window's own copy.
    const auto exam = store->LoadExamination(exams->Listed().front().id);
    QVERIFY(exam.has_value());
    // Nothing was corrected or edited here, so the record as read and the series analysed are the
    // same. After an edit they differ, and the edited one is in `corrected`.
    QCOMPARE(exam->rr, form_->Session().Intervals());
    QCOMPARE(exam->conditions, std::string("lying"));
    QCOMPARE(exam->recordedAt, std::string("2026-03-02T07:30:00"));
    QCOMPARE(exam->timeSource, kest::TimeSource::Entered);
    // A SHA-256 digest is 32 bytes, written as 64 hexadecimal digits.
    QCOMPARE(exam->sourceSha256.size(), std::size_t{64});
}

void ExaminationsTest::ReopenedExaminationShowsTheSavedAnalysis() {
    // Corrected artefacts: opened again, the correction and its analysis are as they were.
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("missed.txt"), Rhythm(1300, 950, 40, true)), "CorrectArtefacts");
    // Makes sure the doubled interval was found and corrected; otherwise the checks below would
    // say nothing about a correction.
    QVERIFY(form_->Session().Correction().has_value());
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 3, 3), QTime(8, 0)), QStringLiteral("стоя")));
    // Taken after the subject is entered, because entering one changes the head of the report.
    const QStringList grid = GridRows();
    const QStringList memo = MemoLines();
    QVERIFY(form_->mmSaveExamClick());
    const std::int64_t id = Exams()->Listed().front().id;

    form_->mmOpenRRClick();  // another record in between
    form_->mmAnalysisRRClick();
    // Shows that the window really holds something else now, so that the equality after reopening
    // can't come from the old contents still standing there.
    QVERIFY(GridRows() != grid);

    QVERIFY(form_->OpenExamination(id));
    QCOMPARE(GridRows(), grid);
    QCOMPARE(MemoLines(), memo);
    QVERIFY(form_->Session().Correction().has_value());
    // The series in force is the corrected one again, not the record as it was read.
    QCOMPARE(form_->Session().Intervals(), form_->Session().Correction()->intervals);
}

void ExaminationsTest::TwoComparedAndOneDeleted() {
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("first.txt"), Rhythm(1300, 1000, 40)));
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 3, 1), QTime(7, 0)), QStringLiteral("лёжа")));
    QVERIFY(form_->mmSaveExamClick());
    // Kept as a plain number now, since opening and analysing the second record replaces the
    // session's result.
    const double firstMean = static_cast<double>(form_->Session().Result()->summary->averages.Mean);
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("second.txt"), Rhythm(1300, 800, 20)));
    QVERIFY(ChooseKnownSubject(0, QDateTime(QDate(2026, 3, 8), QTime(7, 0))));
    QVERIFY(form_->mmSaveExamClick());
    const double secondMean = static_cast<double>(form_->Session().Result()->summary->averages.Mean);

    ExaminationsWindow* exams = Exams();
    QCOMPARE(Find<QListWidget>(*exams, "ExamSubjects")->count(), 1);  // the known one, not a second
    auto* table = Find<QTableWidget>(*exams, "ExamTable");
    QCOMPARE(table->rowCount(), 2);
    table->selectAll();
    // The command works on the selected rows, and selecting everything gives it exactly the two it
    // compares.
    QVERIFY(Find<QPushButton>(*exams, "ExamCompare")->isEnabled());
    Find<QPushButton>(*exams, "ExamCompare")->click();
    auto* compare = exams->findChild<kest::app::CompareDialog*>(QStringLiteral("CompareDialog"));
    QVERIFY(compare != nullptr);
    const QStringList lines = compare->Lines();
    const auto line = [&](const QString& name) {
        for (const QString& l : lines) {
            // The tab is part of what is matched, so a short key such as "rmssd" can't pick up a
            // longer one that begins with the same letters.
            if (l.startsWith(name + QLatin1Char('\t'))) {
                return l.split(QLatin1Char('\t'));
            }
        }
        // An empty list stands for a missing line. That is why the size is checked before any cell
        // is read with at().
        return QStringList();
    };
    const QStringList mean = line(QStringLiteral("Mean, мс"));
    QCOMPARE(mean.size(), 4);
    QCOMPARE(mean.at(1), QString::number(firstMean, 'f', 1));
    QCOMPARE(mean.at(2), QString::number(secondMean, 'f', 1));
    // Second less first, here about -200, and rounded only at the end. With means of 1000.04 and
    // 800.06 the cells would read 1000.0 and 800.1, and the difference -200.0, not the -199.9 that
    // the rounded cells give.
    QCOMPARE(mean.at(3), QString::number(secondMean - firstMean, 'f', 1));
    QVERIFY(!line(QStringLiteral("Функциональный класс")).isEmpty());
    QVERIFY(!line(QStringLiteral("rmssd")).isEmpty());  // the indices, by their keys
    const QString pdf = dir_->filePath(QStringLiteral("compare.pdf"));
    QString problem;
    QVERIFY2(compare->SavePdf(pdf, problem), qPrintable(problem));
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(5) == "%PDF-");
    // Like the database, the file must be closed to the group and to others, since it holds a
    // subject's results.
    QCOMPARE(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    compare->close();

    // Deleted after the question; asked and refused, it stays.
    const std::int64_t first = exams->Listed().front().id;
    // Builds the callback for one answer. It acts only on the box named "DeleteQuestion", so
    // another message coming up would not be taken for the question.
    const auto answer = [](QMessageBox::StandardButton which) {
        return [which](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog); box != nullptr && box->objectName() == "DeleteQuestion") {
                box->button(which)->click();
            }
        };
    };
    // Narrows the selection from both rows, left by selectAll, to the one to be deleted.
    table->selectRow(0);
    Answering(answer(QMessageBox::No), [&] { Find<QPushButton>(*exams, "ExamDelete")->click(); });
    QCOMPARE(table->rowCount(), 2);
    table->selectRow(0);
    Answering(answer(QMessageBox::Yes), [&] { Find<QPushButton>(*exams, "ExamDelete")->click(); });
    QCOMPARE(table->rowCount(), 1);
    // The examination that went is the one in the selected row: `first` was the front of the list,
    // which row 0 shows.
    QVERIFY(exams->Listed().front().id != first);
    const auto store = kest::OpenSqliteStore(QFile::encodeName(db_).toStdString());
    // Gone from the database as well, not merely from the table.
    QVERIFY(!store->LoadExamination(first).has_value());
}

void ExaminationsTest::HistoryPlotsTheStoreValues() {
    // Twelve mornings lying, one standing: the standing one is kept out of the lying history.
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("base.txt"), Rhythm(600, 1000, 40)));
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 1, 1), QTime(7, 0)), QStringLiteral("лёжа")));
    QVERIFY(form_->mmSaveExamClick());
    // The subject's id in the store, known once the save above has gone through.
    const std::int64_t subject = form_->Store().subject->id;
    {
        const auto store = kest::OpenSqliteStore(QFile::encodeName(db_).toStdString());
        // The one examination saved by the window serves as the pattern for the others, so they
        // are complete without twelve more analyses.
        kest::Examination e = *store->LoadExamination(store->ListExaminations(subject).front().id);
        std::vector<kest::Examination> more;
        const double base = *e.results.rmssdMs;
        for (int day = 2; day <= 12; ++day) {
            // The copies must not carry the uid of the examination they were made from, as each is
            // to be stored as one of its own.
            e.uid.clear();
            e.recordedAt = QDate(2026, 1, day).toString(Qt::ISODate).toStdString() + "T07:00:00";
            // Days 2 to 11 repeat the factors 1.02, 1.00 and 1.01, so the logarithms spread a
            // little, by at most ln 1.02, about 0.02. Day 12 falls by ln 4, about 1.39, far beyond
            // that spread.
            e.results.rmssdMs = day == 12 ? base / 4 : base * (1 + 0.01 * (day % 3));  // the last far below
            more.push_back(e);
        }
        // The same day as one of the lying mornings, ten minutes later and at half the value: if
        // it slipped into the lying history, the figures compared below would change.
        e.uid.clear();
        e.conditions = "standing";
        e.recordedAt = "2026-01-05T07:10:00";
        e.results.rmssdMs = base / 2;
        more.push_back(e);
        store->SaveExaminations(more);
    }
    ExaminationsWindow* exams = Exams();
    // The saved one, eleven copies for days 2 to 12 and the standing one.
    QCOMPARE(Find<QTableWidget>(*exams, "ExamTable")->rowCount(), 13);
    Find<QPushButton>(*exams, "ExamHistory")->click();
    auto* history = exams->findChild<kest::app::HistoryWindow*>(QStringLiteral("HistoryWindow"));
    QVERIFY(history != nullptr);
    // It opens on the conditions most examinations have; each in its own conditions, all of them.
    auto* conditions = Find<QComboBox>(*history, "HistoryConditions");
    // Twelve lying against one standing.
    QCOMPARE(conditions->currentText(), QStringLiteral("лёжа"));
    QCOMPARE(history->Rows().size(), std::size_t{12});
    // The first entry stands for all conditions together.
    conditions->setCurrentIndex(0);
    QCOMPARE(history->Rows().size(), std::size_t{13});
    conditions->setCurrentIndex(conditions->findText(QStringLiteral("лёжа")));
    Find<QComboBox>(*history, "HistorySd")->setCurrentIndex(1);  // ± 1 SD
    // A reference to the window's own rows, which follow the choices in its boxes, so both choices
    // are made before it is taken.
    const std::vector<kest::app::HistoryRow>& rows = history->Rows();
    QCOMPARE(rows.size(), std::size_t{12});
    std::vector<kest::HistoryPoint> points;
    for (const auto& r : rows) {
        QCOMPARE(r.exam.conditions, std::string("lying"));
        points.push_back({*kest::CivilDay(r.exam.recordedAt), r.exam.conditions, r.exam.rmssdMs});
    }
    // The same points are put through the core's calculation directly, and the window must show
    // just that. The 1.0 goes with the ± 1 SD chosen above; change the two together.
    const std::vector<kest::HistoryValues> expected = kest::ComputeHistory(points, {60, 1.0});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].values.lnRmssd7d, expected[i].lnRmssd7d);
        QCOMPARE(rows[i].values.usualLow, expected[i].usualLow);
    }
    QCOMPARE(rows.back().values.outside, kest::Outside::Low);
    QVERIFY(!rows[4].values.usualLow.has_value());  // fewer than 5 before it
    // Row 5 is 6 January, with the five mornings of 1 to 5 January before it, the first day to
    // have enough. The standing examination of 5 January doesn't count, as it is filtered out.
    QVERIFY(rows[5].values.usualLow.has_value());

    // The plot holds the ln RMSSD points; a click on the last opens it.
    QCustomPlot* plot = history->Plot();
    // The points outside the usual range are in the graph added last, and only day 12 is there. A
    // graph added after it in the window would break this lookup.
    QCPGraph* outside = plot->graph(plot->graphCount() - 1);
    QCOMPARE(outside->data()->size(), 1);
    // Stays 0 if the click opens nothing. The lambda below writes to it directly, so it is set by
    // the time mouseClick returns.
    qint64 opened = 0;
    connect(history, &kest::app::HistoryWindow::OpenRequested, this, [&](qint64 id) { opened = id; });
    // The axes must have their final ranges and places before coordinates are turned into pixels,
    // or the click would miss the point.
    plot->replot();
    const double x = outside->keyAxis()->coordToPixel(outside->data()->constBegin()->key);
    const double y = outside->valueAxis()->coordToPixel(outside->data()->constBegin()->value);
    QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(static_cast<int>(x), static_cast<int>(y)));
    QCOMPARE(opened, rows.back().exam.id);
}

void ExaminationsTest::WithoutASubjectTheReportIsAsBefore() {
    form_->mmOpenRRClick();
    form_->mmAnalysisRRClick();
    // No subject was entered, so there is no head at all, not even an empty one.
    QVERIFY(form_->SubjectHeaderLines().isEmpty());
    QVERIFY(!MemoLines().at(0).startsWith(QStringLiteral("Обследуемый")));
    const QString report = dir_->filePath(QStringLiteral("report.txt"));
    QVERIFY(form_->SaveReport(report, ReportFormat::Text));
    QFile saved(report);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    // The record's line follows the caption at once, so nothing has been put between them.
    QVERIFY(text.startsWith(TForm1::Caption() + QStringLiteral("\nЗапись: встроенная")));
    // Nothing was written to the database without a save.
    QVERIFY(!QFile::exists(db_));
}

void ExaminationsTest::AKnownSubjectIsChangedInPlace() {
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("morning.txt"), Rhythm(1300, 1000, 40)));
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 3, 2), QTime(7, 30)), QStringLiteral("лёжа")));
    QVERIFY(form_->mmSaveExamClick());
    // The subject's id, not the examination's; it must still be the same after the change.
    const std::int64_t id = Exams()->Listed().front().subjectId;

    // Chosen from the list, its fields are the stored ones until "Изменить данные".
    QVERIFY(FillCard([this](kest::app::SubjectCard& card) {
        auto* edit = Find<QPushButton>(card, "EditSubject");
        Find<QListWidget>(card, "KnownSubjects")->setCurrentRow(0);
        QVERIFY(edit->isEnabled());
        // Choosing a known subject only shows the data; typing over them by accident is ruled out
        // until the change is asked for.
        QVERIFY(Find<QLineEdit>(card, "GivenName")->isReadOnly());
        edit->click();
        QVERIFY(!Find<QLineEdit>(card, "GivenName")->isReadOnly());
        Find<QLineEdit>(card, "GivenName")->setText(QStringLiteral("Анастасия"));
        Find<QLineEdit>(card, "Group")->setText(QStringLiteral("Сборная"));
    }));

    // The same subject, changed in the store, with its examination; the report names it anew.
    const auto store = kest::OpenSqliteStore(QFile::encodeName(db_).toStdString());
    const std::vector<kest::Subject> subjects = store->Subjects();
    // Still one subject: the change was written over the stored one and made no second.
    QCOMPARE(subjects.size(), std::size_t{1});
    QCOMPARE(subjects.front().id, id);
    QCOMPARE(subjects.front().givenName, std::string("Анастасия"));
    QCOMPARE(subjects.front().group, std::optional<std::string>("Сборная"));
    // The examination hangs on the subject's id, which is unchanged, so it is still found under
    // it.
    QCOMPARE(store->ListExaminations(id).size(), std::size_t{1});
    // The report is renewed by accepting the card; no new analysis was run in between.
    QCOMPARE(MemoLines().at(0), QStringLiteral("Обследуемый: Петрова Анастасия Сергеевна"));
}

void ExaminationsTest::HandEditsArePartOfTheExamination() {
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("missed.txt"), Rhythm(1300, 950, 40, true)));
    // A beat deleted on the chart, and the record analysed again.
    auto* chart = Find<kest::app::RRChart>(*form_, "Chart1");
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_D);
    // Interval n is drawn at x = n, counted from 1, so 150.5 falls between intervals 150 and 151,
    // on the beat they share. Deleting it makes one interval of the two: 1300 become 1299.
    const QPoint at(static_cast<int>(std::lround(chart->xAxis->coordToPixel(150.5))), chart->axisRect()->center().y());
    QTest::mouseClick(chart, Qt::LeftButton, {}, at);
    QCOMPARE(form_->Edits().Done().size(), std::size_t{1});
    // The edit changes the series but the results wait for a new analysis, and it is the edited
    // series' results that are to be saved.
    form_->mmAnalysisRRClick();
    const std::vector<double> edited = form_->Session().Intervals();
    const QStringList grid = GridRows();
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 3, 4), QTime(8, 0)), QStringLiteral("лёжа")));
    const QStringList memo = MemoLines();
    QVERIFY(form_->mmSaveExamClick());
    const std::int64_t id = Exams()->Listed().front().id;

    // Stored: the record as read, the edited series as analysed, the edit and the settings.
    {
        const auto store = kest::OpenSqliteStore(QFile::encodeName(db_).toStdString());
        const auto exam = store->LoadExamination(id);
        QVERIFY(exam.has_value());
        // `corrected` holds the hand-edited series even though the artefacts were kept as they
        // were, while `rr` is still the record as read, one interval longer.
        QCOMPARE(exam->corrected, edited);
        QCOMPARE(exam->rr.size(), edited.size() + 1);
        QCOMPARE(exam->edits.size(), std::size_t{1});
        QCOMPARE(exam->edits.front().op, kest::BeatEditOp::Delete);
        QVERIFY(!exam->editsAt.empty());
        const auto settings = nlohmann::json::parse(exam->settingsJson);
        // "KeepRecord" was answered, so the artefacts were found and marked but not corrected.
        QCOMPARE(settings["artefacts"]["mode"].get<std::string>(), std::string("detect"));
        QVERIFY(settings["edits"].is_object());  // made by hand, in no edits file
    }

    // Opened again after another record: the edits are in force again, and can be undone.
    form_->mmOpenRRClick();
    form_->mmAnalysisRRClick();
    QVERIFY(form_->OpenExamination(id));
    QCOMPARE(form_->Session().Intervals(), edited);
    QCOMPARE(GridRows(), grid);
    QCOMPARE(MemoLines(), memo);
    // The edit itself is back, not just its outcome, which is what lets it be undone.
    QCOMPARE(form_->Edits().Done().size(), std::size_t{1});
    QVERIFY(form_->mmUndo->isEnabled());
}

void ExaminationsTest::TheTerminalShowsAWindowExamination() {
    // The path is kept because the terminal reads this same file again, and the second half of the
    // test changes it.
    const QString path = WriteFile(*dir_, QStringLiteral("morning.txt"), Rhythm(1300, 1000, 40));
    OpenAndAnalyse(path);
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 3, 2), QTime(7, 30)), QStringLiteral("лёжа")));
    QVERIFY(form_->mmSaveExamClick());
    const QStringList grid = GridRows();
    // Runs the terminal's command inside the test, with its two outputs caught in strings. The
    // examination is number 1, being the first saved in a new database.
    const auto show = [this](std::ostringstream& out, std::ostringstream& err) {
        return kest::cli::RunStoreCommand({"exam", "show", "1", "--db", QFile::encodeName(db_).toStdString()}, out, err);
    };

    // Its record file analysed again with its settings: the window's grid, then the report.
    {
        std::ostringstream out, err;
        QCOMPARE(show(out, err), 0);
        const QStringList printed = QString::fromStdString(out.str()).split(QLatin1Char('\n'));
        // The first printed line is passed over, so row r is at r + 1; this check keeps that index
        // within the list.
        QVERIFY(printed.size() > grid.size() + 1);
        for (qsizetype r = 0; r < grid.size(); ++r) {
            // The grid's text of a row may lead with the heads; the row's cells end it.
            const QString row = printed.at(r + 1).simplified();
            // Tabs and runs of spaces are made alike on both sides, as the two outputs are laid
            // out differently. An empty row has to be refused first, since any text ends with an
            // empty one.
            QVERIFY2(!row.isEmpty() && QString(grid.at(r)).replace(QLatin1Char('\t'), QLatin1Char(' ')).simplified().endsWith(row),
                     qPrintable(row));
        }
        QVERIFY(out.str().find("Параметры расчёта") != std::string::npos);
        // The remark goes to the error output, so the standard output carries only the result.
        QVERIFY(err.str().find("saved from the window") != std::string::npos);
    }
    // A record file changed since cannot give it: refused, saying why.
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write("900\n");
    // Closed so that the added interval is in the file before the command reads it.
    file.close();
    std::ostringstream out, err;
    QCOMPARE(show(out, err), 1);
    // Refused before anything is printed, so no part of a result can be taken for a whole one.
    QVERIFY(out.str().empty());
    QVERIFY2(err.str().find("has changed since") != std::string::npos, err.str().c_str());
}

void ExaminationsTest::AFileNotADatabaseIsRefusedAndLeftAlone() {
    // Plain text under a database's file name: the refusal must come from the contents, as the
    // name gives no hint.
    const QByteArray notes = "not a database\n";
    const QString path = kest::app::test::WriteFile(*dir_, QStringLiteral("notes.sqlite"), notes);
    OpenAndAnalyse(WriteFile(*dir_, QStringLiteral("morning.txt"), Rhythm(600, 1000, 40)));
    QVERIFY(EnterSubject(kSurname, QDateTime(QDate(2026, 3, 2), QTime(7, 30)), QStringLiteral("лёжа")));
    form_->UseDatabase(path);  // a new subject stays chosen
    QString said;
    // Starts as true, so that the check below fails if the save never ran.
    bool saved = true;
    Answering(
        [&](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                said = box->text();
                box->accept();
            }
        },
        [&] { saved = form_->mmSaveExamClick(); });
    QVERIFY(!saved);
    // The message must name the file as well as the reason, so that the user can see which path is
    // wrong.
    QVERIFY2(said.contains(path) && said.contains(QStringLiteral("не база данных")), qPrintable(said));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is the same byte for byte: the failed save has neither replaced it nor added to it.
    QCOMPARE(file.readAll(), notes);
}

// Supplies main() with a QApplication. The class is declared in a source file and not in a header,
// so its moc output has to be included after it.
QTEST_MAIN(ExaminationsTest)
#include "examinations_test.moc"
