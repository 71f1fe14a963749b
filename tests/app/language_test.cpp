// The window's languages: started in English, every text a user can reach is English; started in
// Russian, none of them is English where the window has always been Russian; and the language
// chosen at start follows the remembered choice, then the locale.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>
#include <qcustomplot.h>
#include <vector>

#include "app/artefact_review.h"
#include "app/examinations_window.h"
#include "app/form1.h"
#include "app/history_window.h"
#include "app/import_dialog.h"
#include "app/indices_window.h"
#include "app/segments_window.h"
#include "app/subject_card.h"
#include "app/translations.h"
#include "app/trend_window.h"
#include "core/indices/indices.h"
#include "core/record/rr_record.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::TForm1;
using kest::app::test::Answering;
using kest::app::test::FindControl;
using kest::app::test::WriteFile;

namespace {

// One text and where it was found, for the failure's message.
struct Seen {
    QString where;
    QString text;
};

void Add(std::vector<Seen>& out, const QObject& at, const char* what, const QString& text) {
    if (!text.trimmed().isEmpty()) {
        out.push_back({QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(at.metaObject()->className()),
                                                       at.objectName(), QString::fromLatin1(what)),
                       text});
    }
}

void AddModel(std::vector<Seen>& out, const QObject& at, const QAbstractItemModel& model) {
    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::StatusTipRole)}) {
        for (int c = 0; c < model.columnCount(); ++c) {
            Add(out, at, "column head", model.headerData(c, Qt::Horizontal, role).toString());
        }
        for (int r = 0; r < std::min(model.rowCount(), 40); ++r) {
            Add(out, at, "row head", model.headerData(r, Qt::Vertical, role).toString());
            for (int c = 0; c < model.columnCount(); ++c) {
                Add(out, at, "cell", model.data(model.index(r, c), role).toString());
            }
        }
    }
}

void AddPlot(std::vector<Seen>& out, QCustomPlot& plot) {
    for (QCPAxis* axis : plot.axisRect()->axes()) {
        Add(out, plot, "axis", axis->label());
    }
    // A plottable's name shows in the legend only.
    const bool legend = plot.legend != nullptr && plot.legend->visible();
    for (int i = 0; legend && i < plot.plottableCount(); ++i) {
        Add(out, plot, "plottable", plot.plottable(i)->name());
    }
    for (int i = 0; i < plot.itemCount(); ++i) {
        if (auto* text = qobject_cast<QCPItemText*>(plot.item(i))) {
            Add(out, plot, "item", text->text());
        }
    }
}

// Every text `root` and its children show a user: titles, captions, hints, items, heads, cells.
void AddTexts(std::vector<Seen>& out, const QObject& root) {
    QList<QObject*> all = root.findChildren<QObject*>();
    all.prepend(const_cast<QObject*>(&root));
    for (QObject* o : all) {
        if (auto* w = qobject_cast<QWidget*>(o)) {
            if (w->isWindow()) Add(out, *w, "title", w->windowTitle());
            Add(out, *w, "tooltip", w->toolTip());
            Add(out, *w, "status tip", w->statusTip());
            Add(out, *w, "what's this", w->whatsThis());
        }
        if (auto* b = qobject_cast<QAbstractButton*>(o)) Add(out, *b, "text", b->text());
        if (auto* l = qobject_cast<QLabel*>(o)) Add(out, *l, "text", l->text());
        if (auto* g = qobject_cast<QGroupBox*>(o)) Add(out, *g, "title", g->title());
        if (auto* e = qobject_cast<QLineEdit*>(o)) {
            Add(out, *e, "text", e->text());
            Add(out, *e, "placeholder", e->placeholderText());
        }
        if (auto* e = qobject_cast<QPlainTextEdit*>(o)) Add(out, *e, "text", e->toPlainText());
        if (auto* e = qobject_cast<QTextEdit*>(o)) Add(out, *e, "text", e->toPlainText());
        if (auto* s = qobject_cast<QAbstractSpinBox*>(o)) Add(out, *s, "special", s->specialValueText());
        if (auto* s = qobject_cast<QSpinBox*>(o)) Add(out, *s, "suffix", s->suffix() + s->prefix());
        if (auto* s = qobject_cast<QDoubleSpinBox*>(o)) Add(out, *s, "suffix", s->suffix() + s->prefix());
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            for (int i = 0; i < c->count(); ++i) Add(out, *c, "item", c->itemText(i));
        }
        if (auto* v = qobject_cast<QAbstractItemView*>(o); v != nullptr && v->model() != nullptr &&
                                                           qobject_cast<QComboBox*>(v->parent()) == nullptr) {
            AddModel(out, *v, *v->model());
        }
        if (auto* m = qobject_cast<QMenu*>(o)) Add(out, *m, "title", m->title());
        if (auto* a = qobject_cast<QAction*>(o)) {
            Add(out, *a, "text", a->text());
            Add(out, *a, "tooltip", a->toolTip());
            Add(out, *a, "status tip", a->statusTip());
        }
        if (auto* b = qobject_cast<QMessageBox*>(o)) {
            Add(out, *b, "informative", b->informativeText());
            Add(out, *b, "details", b->detailedText());
        }
        if (auto* p = qobject_cast<QCustomPlot*>(o)) AddPlot(out, *p);
    }
}

// The texts that are the same in both languages: the language menu, names of the field and of
// files, units and keys that the Russian window always wrote in Latin letters.
bool SameInBothLanguages(const QString& text) {
    return text == QStringLiteral("Язык / Language") || text == QStringLiteral("Русский");
}

const QSet<QString>& LatinWordsOfTheRussianWindow() {
    static const QSet<QString> words = [] {
        QSet<QString> w;
        for (const char* word :
             {// the two first commands and the title, as they always were
              "Open", "RR", "Analysis", "KEST", "Heart", "Rate", "Variability", "Functional", "States", "English",
              "Language",
              // the field's names and units
              "Mean", "SDNN", "RMSSD", "SDNNn", "Mn", "FClass", "ball", "Stat", "N256", "LF", "HF", "pNN50", "SI", "SD",
              "CV", "ln", "ms", "msec", "Hz", "bpm", "Ewing", "et", "al", "Freeman", "Ctrl", "Shift", "ECG",
              // file kinds and keys
              "CSV", "PDF", "txt", "csv", "tsv", "dat", "rr", "hrm", "pdf", "sqlite", "SQLite", "JSON", "SHA", "kest",
              "edits", "format", "record_sha256", "delete", "insert", "move", "unusable", "accept", "reject", "json",
              "FIFO", "Welch", "DFA", "SampEn", "ApEn", "VLF", "TP", "SD1", "SD2", "Mo", "AMo", "MxDMn", "nu",
              "b1", "b1n", "nMean", "nSDNN", "nb1", "HRV", "Median", "Min", "Max", "SDSD", "NN50", "NN20", "pNN20", "HR",
              "CVNN", "TI",
              // the subject the walk enters
              "Doe", "Jane"}) {
            w.insert(QString::fromLatin1(word));
        }
        // The comparison names the stored indices by their keys, as it always has.
        for (const kest::IndexInfo& index : kest::IndexInfos) {
            w.insert(QString::fromLatin1(index.key.data(), static_cast<qsizetype>(index.key.size())));
        }
        return w;
    }();
    return words;
}

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z][A-Za-z0-9_]*"));
const QRegularExpression kFileName(QStringLiteral("[\\w.-]+\\.(txt|sqlite|pdf|csv|json)"));
const QRegularExpression kMarkup(QStringLiteral("<[^>]*>|&#?\\w+;"));  // rich text's markup

std::vector<double> WithArtefacts() {
    std::vector<double> values(kest::RRRecord.begin(), kest::RRRecord.end());
    values[300] *= 2;  // a missed beat
    values[100] = 3100;  // outside the usual range: a reading note
    return values;
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void EnglishWindowHasNoRussian();
    void RussianWindowHasNoEnglish();
    void MenuChoiceIsRememberedForTheNextStart();
    void StartLanguageFollowsTheChoiceThenTheLocale();

private:
    // Opens, answers, analyses and opens every view and dialog of the window in `language`,
    // collecting every text shown.
    void Walk(kest::Language language, std::vector<Seen>& seen);

    std::unique_ptr<TForm1> form_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void LanguageTest::initTestCase() {
    // The settings of the tests stay out of the user's.
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
}

void LanguageTest::init() { dir_ = std::make_unique<QTemporaryDir>(); }

void LanguageTest::cleanup() {
    form_.reset();
    dir_.reset();
    kest::app::UseLanguage(*QCoreApplication::instance(), kest::Language::Russian);
}

void LanguageTest::Walk(kest::Language language, std::vector<Seen>& seen) {
    QVERIFY2(kest::app::UseLanguage(*QCoreApplication::instance(), language), "the translation loads");
    form_ = std::make_unique<TForm1>();
    form_->UseDatabase(dir_->filePath(QStringLiteral("examinations.sqlite")));
    form_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const auto collectThen = [&seen](const char* button) {
        return [&seen, button](QWidget* dialog) {
            AddTexts(seen, *dialog);
            if (auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button))) {
                b->click();
            } else {
                static_cast<QDialog*>(dialog)->reject();
            }
        };
    };
    AddTexts(seen, *form_);  // before a record: the menus, the empty views

    // A record with a reading note and artefacts, corrected; its report, grid and chart.
    const QString path = WriteFile(*dir_, QStringLiteral("walk.txt"), WithArtefacts());
    Answering(collectThen("CorrectArtefacts"), [&] { form_->OpenFile(path); });
    form_->mmAnalysisRRClick();
    AddTexts(seen, *form_);

    // The subject card, an examination saved, the examinations, their history and comparison.
    Answering(
        [&seen](QWidget* dialog) {
            auto* card = qobject_cast<kest::app::SubjectCard*>(dialog);
            AddTexts(seen, *dialog);
            if (card == nullptr) {
                static_cast<QDialog*>(dialog)->reject();
                return;
            }
            FindControl<QPushButton>(*card, "NewSubject")->click();
            AddTexts(seen, *card);
            FindControl<QLineEdit>(*card, "Surname")->setText(QStringLiteral("Doe"));
            FindControl<QLineEdit>(*card, "GivenName")->setText(QStringLiteral("Jane"));
            FindControl<QDialogButtonBox>(*card, "CardButtons")->button(QDialogButtonBox::Ok)->click();
        },
        [&] { form_->mmSubjectClick(); });
    for (int i = 0; i < 2; ++i) {
        Answering(collectThen("none"), [&] { form_->mmSaveExamClick(); });
    }
    form_->mmExamsClick();
    kest::app::ExaminationsWindow* exams = form_->Examinations();
    QVERIFY(exams != nullptr);
    FindControl<QListWidget>(*exams, "ExamSubjects")->setCurrentRow(0);
    FindControl<QPushButton>(*exams, "ExamHistory")->click();
    FindControl<QAbstractItemView>(*exams, "ExamTable")->selectAll();
    FindControl<QPushButton>(*exams, "ExamCompare")->click();
    AddTexts(seen, *exams);  // the history and the comparison are its children

    form_->mmTrendClick();
    form_->mmIndicesClick();
    form_->mmSegmentClick();
    form_->SelectIntervals(0, 300);
    Answering(collectThen("none"), [&] { form_->ShowOrthostatic(200.0, false); });
    Answering(collectThen("none"), [&] { form_->mmReviewClick(); });
    AddTexts(seen, *form_);  // the views are the window's children
    form_->ShowWholeRecord();

    // A refused file, which offers the import dialog, and that dialog on a file read.
    Answering(collectThen("none"), [&] {
        form_->OpenFile(WriteFile(*dir_, QStringLiteral("refused.txt"), QByteArray("a;b\n1;x\n")));
    });
    kest::app::ImportDialog import(path, QStringLiteral("—"), {}, form_.get());
    AddTexts(seen, import);

    // The report as saved: as text, and as PDF read back by pdftotext.
    const QString text = dir_->filePath(QStringLiteral("report.txt"));
    QVERIFY(form_->SaveReport(text, kest::app::ReportFormat::Text));
    QFile saved(text);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    seen.push_back({QStringLiteral("saved report"), QString::fromUtf8(saved.readAll())});
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
    const QString pdf = dir_->filePath(QStringLiteral("report.pdf"));
    QVERIFY(form_->SaveReport(pdf, kest::app::ReportFormat::Pdf));
    QProcess convert;
    convert.start(pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QVERIFY(convert.waitForFinished(30000));
    seen.push_back({QStringLiteral("saved PDF"), QString::fromUtf8(convert.readAllStandardOutput())});
    AddTexts(seen, *form_);
}

void LanguageTest::EnglishWindowHasNoRussian() {
    std::vector<Seen> seen;
    Walk(kest::Language::English, seen);
    QVERIFY(!QTest::currentTestFailed());
    QStringList russian;
    // The walk reached the report, the indices and the examinations, not just an empty window.
    QStringList reached = {QStringLiteral("Functional class"), QStringLiteral("Standard HRV indices"),
                           QStringLiteral("Comparison of examinations"), QStringLiteral("Artefact review"),
                           QStringLiteral("page 1 of")};
    for (const Seen& s : seen) {
        reached.removeIf([&s](const QString& r) { return s.text.contains(r); });
        for (const QString& line : s.text.split(QLatin1Char('\n'))) {
            if (line.contains(kCyrillic) && !SameInBothLanguages(line)) {
                russian << s.where + QStringLiteral(": ") + line;
            }
        }
    }
    russian.removeDuplicates();
    for (const QString& line : russian) qInfo().noquote() << line;  // the message below is cut short
    QVERIFY2(russian.isEmpty(), qPrintable(russian.join(QLatin1Char('\n'))));
    QVERIFY2(reached.isEmpty(), qPrintable(reached.join(QStringLiteral(", "))));
}

void LanguageTest::RussianWindowHasNoEnglish() {
    std::vector<Seen> seen;
    Walk(kest::Language::Russian, seen);
    QVERIFY(!QTest::currentTestFailed());
    QStringList english;
    for (const Seen& s : seen) {
        // Paths and file names are the user's.
        QString text = s.text;
        text.remove(dir_->path());
        text.remove(kFileName);
        text.remove(kMarkup);
        for (auto it = kLatinWord.globalMatch(text); it.hasNext();) {
            const QString word = it.next().captured();
            if (word.size() > 1 && !LatinWordsOfTheRussianWindow().contains(word)) {
                english << s.where + QStringLiteral(": ") + word;
            }
        }
    }
    english.removeDuplicates();
    for (const QString& line : english) qInfo().noquote() << line;
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
}

void LanguageTest::MenuChoiceIsRememberedForTheNextStart() {
    QSettings(QStringLiteral("kest-hrv"), QStringLiteral("kest-hrv")).remove(QStringLiteral("window/language"));
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The menu stands right of every command, and shows the language in use.
    QCOMPARE(form_->MainMenu->actions().last(), form_->mmLanguage);
    QVERIFY(form_->mmRussian->isChecked() && !form_->mmEnglish->isChecked());
    // English chosen in the Russian window is said in English and taken at the next start; the
    // window stays as it is until then.
    QString said;
    Answering(
        [&said](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                said = box->text();
                box->accept();
            }
        },
        [&] { form_->mmEnglish->trigger(); });
    QVERIFY2(!said.isEmpty() && !said.contains(kCyrillic), qPrintable(said));
    QCOMPARE(kest::app::StartLanguage(), kest::Language::English);
    QCOMPARE(kest::app::WindowLanguage(), kest::Language::Russian);
    QCOMPARE(form_->GroupBox1->title(), QStringLiteral("Общие результаты"));
    // Choosing the language in use again says nothing.
    said.clear();
    Answering([&said](QWidget* dialog) { said = QStringLiteral("asked"); static_cast<QDialog*>(dialog)->accept(); },
              [&] { form_->mmRussian->trigger(); });
    QVERIFY(said.isEmpty());
    QCOMPARE(kest::app::StartLanguage(), kest::Language::Russian);
}

void LanguageTest::StartLanguageFollowsTheChoiceThenTheLocale() {
    // The test runs with the locale of KEST_TEST_LOCALE_LANGUAGE (en or ru), set by its ctest entry.
    const bool englishLocale = qEnvironmentVariable("KEST_TEST_LOCALE_LANGUAGE") == QLatin1String("en");
    const kest::Language byLocale = englishLocale ? kest::Language::English : kest::Language::Russian;
    QSettings(QStringLiteral("kest-hrv"), QStringLiteral("kest-hrv")).remove(QStringLiteral("window/language"));
    QCOMPARE(kest::app::StartLanguage(), byLocale);
    for (const kest::Language chosen : {kest::Language::English, kest::Language::Russian}) {
        kest::app::RememberLanguage(chosen);
        QCOMPARE(kest::app::StartLanguage(), chosen);
    }
}

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
