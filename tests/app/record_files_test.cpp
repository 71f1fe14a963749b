// The window's files and exports, where a user could lose data or get stuck: reading off the
// window's thread, special files, saving over a file read, unsaved report edits, and the choices
// that read a refused file; on the offscreen platform, with the controls found by their names.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "app/form1.h"
#include "app/record_file_reading.h"
#include "app/rr_chart.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::ReportFormat;
using kest::app::RRBars;
using kest::app::TForm1;

namespace {

using kest::app::test::Answering;
using kest::app::test::WriteFile;

// A steady rhythm of 600 intervals, no artefact in it.
std::vector<QByteArray> Steady() {
    // The values are whole numbers between 955 and 1045, the same on each call: i = 0 gives 1000 +
    // 0 - 5 = 995. Tests can therefore rebuild the list and compare it with what was read.
    std::vector<QByteArray> lines;
    for (int i = 0; i < 600; ++i) {
        lines.push_back(QByteArray::number(std::round(1000 + 40 * std::sin(i / 5.0) + (i * 37 % 11 - 5))));
    }
    return lines;
}

// The last line gets its newline too, and element n lands on line n + 1 of the file, which the
// line numbers expected in messages depend on.
QByteArray Joined(const std::vector<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines) {
        text += line + '\n';
    }
    return text;
}

// A missing or unreadable file gives an empty array, so a check that some text is absent also
// holds when no file was written.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clicks the button named `name` of a message box, and returns the box's details.
QString Click(QWidget* dialog, const char* name) {
    // A dialog that is not a message box is left open and gives an empty string; the caller has to
    // answer it.
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr) {
        return {};
    }
    const QString details = box->informativeText();
    // An empty name, or one that the box has no button for, rejects the box. Passing "" is how the
    // tests decline a question.
    if (auto* button = *name != '\0' ? box->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr) {
        button->click();
    } else {
        box->reject();
    }
    return details;
}

// Types `text` where the cursor is, as a user does (QTest's key clicks know ASCII only).
void Type(QWidget* widget, const QString& text) {
    // Each character goes as a key press carrying its text and no key code, straight to the
    // widget, so the keyboard focus does not matter. The text lands at the widget's cursor, which
    // callers move first where the place matters.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

}  // namespace

// Each test, and each row of a test with data, gets a window of its own from init(), while the
// directory lasts as long as the test object. Files left by one row are thus still there for the
// next, and the tests remove or overwrite them where that matters.
class RecordFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void SpecialFilesAreRefused_data();
    void SpecialFilesAreRefused();
    void ReadingWaitsWithProgressAndCancels();
    void ReportNeverWritesOverAFileRead();
    void UnsavedReportEditsAreAskedAbout_data();
    void UnsavedReportEditsAreAskedAbout();
    void RefusalsOfferTheWindowsChoice_data();
    void RefusalsOfferTheWindowsChoice();

private:
    template <class T>
    T* Find(const char* name) const {
        return kest::app::test::FindControl<T>(*form_, name);
    }
    void Choose(const char* action) const { kest::app::test::ChooseCommand(*form_, action); }
    // The bars drawn stand for the record in the window: their count shows whether a file was
    // taken, and which one where the lengths differ.
    RRBars* Bars() const { return Find<QCustomPlot>("Chart1")->findChild<RRBars*>("ARR"); }
    // Opens and analyses `path`, keeping the record as it is.
    void OpenAndAnalyse(const QString& path) {
        // The result is checked outside the callback. A failed QVERIFY returns only from the
        // function it stands in, so here it skips the analysis but does not stop the calling test.
        bool opened = false;
        Answering([](QWidget* dialog) { Click(dialog, "KeepRecord"); }, [&] { opened = form_->OpenFile(path); });
        QVERIFY(opened);
        Choose("mmAnalysisRR");
    }

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void RecordFilesTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void RecordFilesTest::cleanup() { form_.reset(); }

// The text serves twice: it selects how the special file is made and is the wording expected in
// the refusal.
void RecordFilesTest::SpecialFilesAreRefused_data() {
    QTest::addColumn<QString>("kind");  // what the refusal names
    // Opening a FIFO for reading normally blocks until a writer comes, so a plain open would hang
    // here instead of failing.
    QTest::newRow("FIFO without a writer") << QStringLiteral("именованный канал (FIFO)");
    QTest::newRow("socket") << QStringLiteral("сокет");
    QTest::newRow("device") << QStringLiteral("устройство");
}

void RecordFilesTest::SpecialFilesAreRefused() {
    QFETCH(QString, kind);
    QString path = dir_.filePath(QStringLiteral("special"));
    // The previous row's FIFO or socket may still be at this path, and both mkfifo and bind fail
    // on a name that exists.
    QFile::remove(path);
    int fd = -1;
    if (kind.contains(QStringLiteral("FIFO"))) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QStringLiteral("сокет")) {
        // Binding is what creates the socket's file; nobody listens on it.
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The path has to fit the fixed array of the address. Strictly less leaves room for the
        // closing zero, which the zeroed structure already holds.
        QVERIFY(static_cast<std::size_t>(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    } else {
        path = QStringLiteral("/dev/null");
    }

    QString details;
    int boxes = 0;
    // Starts as true, so the check below passes only if OpenFile ran and returned false.
    bool opened = true;
    Answering(
        [&](QWidget* dialog) {
            ++boxes;
            details = Click(dialog, "");
        },
        [&] { opened = form_->OpenFile(path); });
    // Closed before the checks, since a failing one returns from the test at once. Only the socket
    // row has a descriptor; the others keep -1.
    if (fd >= 0) {
        ::close(fd);
    }
    QVERIFY(!opened);
    QCOMPARE(boxes, 1);
    QVERIFY2(details.startsWith(path + QStringLiteral(": это ") + kind), qPrintable(details));
    QCOMPARE(Bars()->PointCount(), 0);
}

// A read that takes long shows its progress and can be given up, while the window's thread goes
// on; one that ends behind the dialog gives its record. The reader is held back by the test.
void RecordFilesTest::ReadingWaitsWithProgressAndCancels() {
    const QString path = WriteFile(dir_, QStringLiteral("slow record.txt"), Joined(Steady()));
    for (const bool cancel : {true, false}) {
        // It starts with no permits, so the reader blocks in acquire() until the test releases
        // one. The reader holds it by reference, so it must have finished before this pass of the
        // loop ends.
        QSemaphore release;
        const kest::app::RecordFileReader heldBack = [&release](const QString& file,
                                                                const kest::ReadOptions& options) {
            release.acquire();
            return kest::app::RecordSession::ReadFile(file, options);
        };
        int ticks = 0;
        // The timer fires only while the window's thread runs its event loop, so the ticks measure
        // whether that thread stays free during the read.
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
        clock.start(20);
        QString label;
        kest::app::RecordFileRead read;
        Answering(
            [&](QWidget* dialog) {
                auto* progress = qobject_cast<QProgressDialog*>(dialog);
                // Once the label is taken the dialog has been answered; a further call must
                // neither press the button nor release a second permit.
                if (progress == nullptr || !label.isEmpty()) {
                    return;
                }
                label = progress->labelText();
                // Cancelling leaves the reader blocked, so the dialog has to end without it. In
                // the other pass the permit is given only now, when the dialog is already up, so
                // the read ends behind it.
                if (cancel) {
                    progress->findChild<QPushButton*>()->click();
                } else {
                    release.release();
                }
            },
            [&] { read = kest::app::ReadRecordFileAside(form_.get(), path, {}, heldBack); });
        clock.stop();
        // The reader is still waiting for its permit after a cancel. Without the release it would
        // never end, and without the wait it could touch the semaphore after its destruction.
        if (cancel) {
            release.release();  // the reader given up runs on to its end, unseen
            QThreadPool::globalInstance()->waitForDone();
        }
        QVERIFY2(label.contains(QStringLiteral("«slow record.txt»")), qPrintable(label));
        // Ten ticks of 20 ms need about 200 ms of a running event loop; a thread blocked on the
        // reader would count none.
        QVERIFY2(ticks >= 10, "the window's thread waited with the reader");
        QCOMPARE(read.cancelled, cancel);
        QCOMPARE(read.record.has_value(), !cancel);
        if (!cancel) {
            QCOMPARE(read.record->intervals.size(), std::size_t{600});
        }
    }
}

void RecordFilesTest::ReportNeverWritesOverAFileRead() {
    const QByteArray steady = Joined(Steady());
    const QString first = WriteFile(dir_, QStringLiteral("first.txt"), steady);
    const QString record = WriteFile(dir_, QStringLiteral("strap.csv"), steady);
    // Two further names for the same data: a symbolic link, which resolves to the record's path,
    // and a hard link, which does not and can be recognised only by the file's identity.
    const QString link = dir_.filePath(QStringLiteral("link.csv"));
    QVERIFY(QFile::link(record, link));
    const QString hardLink = dir_.filePath(QStringLiteral("hard.csv"));
    QCOMPARE(::link(QFile::encodeName(record).constData(), QFile::encodeName(hardLink).constData()), 0);
    // The order matters: the second open makes first.txt a file read earlier, no longer the open
    // record, and it must still be protected.
    OpenAndAnalyse(first);
    OpenAndAnalyse(record);

    // The save dialog suggests a name beside the record that is not the record's.
    QString suggested;
    Answering(
        [&suggested](QWidget* dialog) {
            // The name is read from the edit field of Qt's own file dialog, which is then
            // rejected, so this step writes no report.
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                suggested = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                files->reject();
            }
        },
        [this] { Choose("mmSaveReport"); });
    QCOMPARE(suggested, QStringLiteral("strap-report.pdf"));

    // The open record, a file read before it, and other names of the record are refused, each in
    // every form, and stay as they were.
    for (const QString& target : {record, first, link, hardLink}) {
        // Four targets in three formats make twelve attempts, each expected to fail with one
        // message that names the target as it was given.
        for (const ReportFormat format : {ReportFormat::Pdf, ReportFormat::Text, ReportFormat::GridCsv}) {
            QStringList details;
            bool saved = true;
            Answering([&details](QWidget* dialog) { details << Click(dialog, ""); },
                      [&] { saved = form_->SaveReport(target, format); });
            QVERIFY(!saved);
            QCOMPARE(details.size(), 1);
            QVERIFY2(details[0].startsWith(target + QStringLiteral(": это файл, прочитанный программой")),
                     qPrintable(details[0]));
        }
    }
    // Both links lead to the record's data, so comparing the record covers them as well.
    QCOMPARE(ReadAll(record), steady);
    QCOMPARE(ReadAll(first), steady);
    // A new name beside the record is accepted, which shows that the refusals come from the files
    // and not from saving as such.
    QVERIFY(form_->SaveReport(dir_.filePath(QStringLiteral("strap-report.txt")), ReportFormat::Text));
}

void RecordFilesTest::UnsavedReportEditsAreAskedAbout_data() {
    QTest::addColumn<QByteArray>("answer");  // the button chosen
    QTest::addColumn<bool>("goesOn");        // the next record opens, or the window closes
    QTest::newRow("save") << QByteArray("SaveEdits") << true;
    QTest::newRow("discard") << QByteArray("DropEdits") << true;
    QTest::newRow("cancel") << QByteArray("KeepEditing") << false;
}

void RecordFilesTest::UnsavedReportEditsAreAskedAbout() {
    QFETCH(QByteArray, answer);
    QFETCH(bool, goesOn);
    const QString first = WriteFile(dir_, QStringLiteral("rest.txt"), Joined(Steady()));
    // 400 intervals against 600 let the bar count tell which of the two records is in the window.
    std::vector<QByteArray> shorter = Steady();
    shorter.resize(400);
    const QString second = WriteFile(dir_, QStringLiteral("exercise.txt"), Joined(shorter));
    auto* memo = Find<QPlainTextEdit>("Memo");

    // Without an edit, or after saving it, nothing is asked.
    OpenAndAnalyse(first);
    int asked = 0;
    // The comparison adds 1 for the question about unsaved edits and 0 for other dialogs, which
    // are answered all the same so that opening can go on.
    const auto count = [&asked](QWidget* dialog) {
        asked += dialog->objectName() == QLatin1String("UnsavedReport");
        Click(dialog, "KeepRecord");
    };
    Answering(count, [&] { QVERIFY(form_->OpenFile(first)); });
    Choose("mmAnalysisRR");
    memo->moveCursor(QTextCursor::End);
    Type(memo, QStringLiteral(" после нагрузки"));
    // Saving has to clear the unsaved state: the open that follows would otherwise raise the
    // question and the count would not stay 0.
    QVERIFY(form_->SaveReport(dir_.filePath(QStringLiteral("rest-report.txt")), ReportFormat::Text));
    Answering(count, [&] { QVERIFY(form_->OpenFile(first)); });
    QCOMPARE(asked, 0);

    // An edit after the last save is asked about, on opening another record and on closing.
    Choose("mmAnalysisRR");
    memo->moveCursor(QTextCursor::End);
    Type(memo, QStringLiteral(" проба"));
    const QString edited = memo->toPlainText();
    // The same answer is given twice, first on opening the second record, then on closing the
    // window. After a cancel the first edit is still pending for the second pass; otherwise a new
    // edit is made at the end of the first.
    for (const bool closing : {false, true}) {
        const QString saved = dir_.filePath(closing ? QStringLiteral("on closing.txt") : QStringLiteral("on opening.txt"));
        // The directory is shared by the rows, so a report written by the "save" row would
        // otherwise be found by "discard" and "cancel" and look newly saved.
        QFile::remove(saved);
        // On the first pass these five characters are the word just typed, "проба", so finding
        // them in the file shows that the edit itself was saved.
        const QString last = memo->toPlainText().right(5);
        QString question;
        bool wentOn = false;
        Answering(
            [&](QWidget* dialog) {
                if (dialog->objectName() == QLatin1String("UnsavedReport")) {
                    question = static_cast<QMessageBox*>(dialog)->text();
                    Click(dialog, answer.constData());
                } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(saved);
                    // QFileDialog makes accept() protected, while QDialog has it public; the call
                    // through the base is virtual and still runs the file dialog's own version.
                    static_cast<QDialog*>(files)->accept();
                } else {
                    Click(dialog, "KeepRecord");
                }
            },
            [&] { wentOn = closing ? form_->close() : form_->OpenFile(second); });
        // The question must have appeared with this wording; had no box come up, the string would
        // be empty and the check would fail.
        QCOMPARE(question, QStringLiteral("Сохранить изменения в отчёте?"));
        QCOMPARE(wentOn, goesOn);
        if (!goesOn) {
            // A cancel has to leave both the edited text and the first record in place.
            QCOMPARE(memo->toPlainText(), edited);
            QCOMPARE(Bars()->PointCount(), 600);
        } else if (!closing) {
            QCOMPARE(Bars()->PointCount(), 400);
            // The next record's report, edited in turn.
            Choose("mmAnalysisRR");
            Type(memo, QStringLiteral("x"));
        }
        // Saved, the file holds the edit; otherwise nothing is written.
        QCOMPARE(ReadAll(saved).contains(last.toUtf8()), answer == "SaveEdits");
    }
    // After the closing pass the window is still shown only if the answer was to keep editing.
    QCOMPARE(form_->isVisible(), !goesOn);
}

void RecordFilesTest::RefusalsOfferTheWindowsChoice_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("choice");     // the button the refusal offers
    QTest::addColumn<int>("intervals");         // read once it is chosen
    QTest::addColumn<double>("value101");       // the interval of line 101
    QTest::addColumn<QString>("note");          // what the reading notes then say, where something
    std::vector<QByteArray> lines = Steady();
    lines[100] = "700000000";
    QTest::newRow("one impossible value: analyse anyway")
        << Joined(lines) << QByteArray("ForceAnalysis") << 600 << 700000000.0 << QStringLiteral(":101: значение ");
    lines = Steady();
    // Read with the comma as a thousands mark, "1,012" is 1012, the value expected at this place.
    lines[100] = "1,012";
    lines[200] = "1,020";
    QTest::newRow("thousands comma") << Joined(lines) << QByteArray("ThousandsComma") << 600 << 1012.0 << QString();
    lines = Steady();
    lines[100] = "abc";
    QTest::newRow("a line without a value")
        << Joined(lines) << QByteArray("SkipLines") << 599 << Steady()[101].toDouble()
        << QStringLiteral(":101: строка текста среди значений пропущена");
    lines = Steady();
    // Each line becomes its number and the value, such as "1 995" for the first, so the intervals
    // are in column 2.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = QByteArray::number(static_cast<int>(i) + 1) + ' ' + lines[i];
    }
    QTest::newRow("two columns: the import dialog")
        << Joined(lines) << QByteArray("OfferImport") << 600 << Steady()[100].toDouble() << QString();
}

void RecordFilesTest::RefusalsOfferTheWindowsChoice() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, choice);
    QFETCH(int, intervals);
    QFETCH(double, value101);
    QFETCH(QString, note);
    const QString path = WriteFile(dir_, QStringLiteral("refused.txt"), content);

    // Declined, the refusal changes nothing.
    Answering([](QWidget* dialog) { Click(dialog, ""); }, [&] { QVERIFY(!form_->OpenFile(path)); });
    QCOMPARE(Bars()->PointCount(), 0);

    QString refusal;
    QString notes;
    bool imported = false;
    Answering(
        [&](QWidget* dialog) {
            if (dialog->objectName() == QLatin1String("ReadRefused")) {
                refusal = Click(dialog, choice.constData());
            } else if (dialog->objectName() == QLatin1String("ImportDialog")) {
                // Column 1 holds the running numbers; choosing 2 takes the intervals, which the
                // value check below would tell apart.
                dialog->findChild<QSpinBox*>(QStringLiteral("ImportColumn"))->setValue(2);
                imported = true;
                static_cast<QDialog*>(dialog)->accept();
            } else if (dialog->objectName() == QLatin1String("ReadingNotes")) {
                notes = Click(dialog, "KeepRecord");
            }
        },
        [&] { QVERIFY(form_->OpenFile(path)); });
    QVERIFY2(refusal.startsWith(path + QStringLiteral(":")), qPrintable(refusal));
    // The import dialog must come up for its own choice and stay away for the others, which read
    // the file directly.
    QCOMPARE(imported, choice == "OfferImport");
    QCOMPARE(Bars()->PointCount(), intervals);
    QCOMPARE(Bars()->data()->at(100)->value, value101);
    QVERIFY2(notes.contains(note), qPrintable(notes));
}

// Supplies main() with an application object and runs the private slots as tests. The moc file is
// included below because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(RecordFilesTest)
#include "record_files_test.moc"
