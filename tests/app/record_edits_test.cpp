// The hand edits in the window: the corrections reviewed, beats deleted and inserted on the chart,
// undo and redo, the edits saved beside the record and the same grid from the terminal with them,
// the edits read back when the record opens again, and refused for a changed record or a damaged
// file; on the offscreen platform, with the controls found by their object names.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include "app/artefact_review.h"
#include "app/form1.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "cli/cli.h"
#include "app/edit_session.h"
#include "app/record_session.h"
#include "core/artefacts/artefact_texts.h"
#include "core/artefacts/other_beats.h"
#include "core/reading/rr_reader.h"
#include "form_controls.h"
#include "test_files.h"

using kest::app::RRChart;
using kest::app::TForm1;

namespace {

using kest::app::test::Answering;

// A steady rhythm with two missed beats (intervals twice as long) and a beat too many (an interval
// split in two): the detection offers a correction for each.
std::vector<double> RhythmWithArtefacts() {
    std::vector<double> values;
    for (int i = 0; i < 1300; ++i) {
        values.push_back(std::round(1000 + 40 * std::sin(i / 5.0) + (i * 37 % 11 - 5)));
    }
    values[300] *= 2;
    values[700] *= 2;
    const double split = values[1000];
    values[1000] = std::round(split * 0.4);
    values.insert(values.begin() + 1001, split - values[1000]);
    return values;
}

QString WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

QByteArray RRText(const std::vector<double>& values) {
    QByteArray text;
    for (const double v : values) {
        text += QByteArray::number(v) + '\n';
    }
    return text;
}


}  // namespace

class RecordEditsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ReviewedAndEditedSeriesIsTheTerminals();
    void ReopenedRecordKeepsItsEdits();
    void EditsOfAnotherRecordAreRefused();
    void OtherBeatsAreReviewedWithTheirCode();

private:
    template <class T>
    T* Find(const char* name) const {
        return kest::app::test::FindControl<T>(*form_, name);
    }
    void Choose(const char* action) const { kest::app::test::ChooseCommand(*form_, action); }
    RRChart* Chart() const { return Find<RRChart>("Chart1"); }
    QStringList MemoLines() const { return Find<QPlainTextEdit>("Memo")->toPlainText().split(QLatin1Char('\n')); }
    // Opens `path`, keeping the artefacts; the texts of the other message boxes shown go to `shown`.
    void Open(const QString& path, QStringList* shown = nullptr) {
        Answering(
            [shown](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                if (box == nullptr) {
                    return;
                }
                if (auto* keep = box->findChild<QPushButton*>(QStringLiteral("KeepRecord"))) {
                    keep->click();
                    return;
                }
                if (shown != nullptr) {
                    *shown << box->text() + QLatin1Char('\n') + box->informativeText();
                }
                box->accept();
            },
            [&] { QVERIFY(form_->OpenFile(path)); });
    }
    // A click on the chart at key `key` (interval i stands at i + 1) in the edit mode of `modeKey`.
    void ClickChart(Qt::Key modeKey, double key) const {
        RRChart* chart = Chart();
        chart->setFocus();
        QTest::keyClick(chart, modeKey);
        const QPoint at(static_cast<int>(std::lround(chart->xAxis->coordToPixel(key))), chart->axisRect()->center().y());
        QTest::mouseClick(chart, Qt::LeftButton, {}, at);
    }
    // The grid's rows of windows, each its cells joined by tabs, as the terminal prints them.
    QStringList GridRows() const {
        const QAbstractItemModel* model = Find<QTableView>("StrGridAv")->model();
        QStringList rows;
        for (int r = kest::app::StringGridModel::kFixedRows; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) {  // the window number first, as printed
                cells << model->index(r, c).data().toString();
            }
            rows << cells.join(QLatin1Char('\t'));
        }
        return rows;
    }
    // Reviews and edits the record open: two corrections rejected and the rest accepted, a beat
    // deleted and one inserted, undo twice and redo once, and analysed again.
    void ReviewAndEdit() {
        form_->mmReviewClick();
        auto* review = form_->Review();
        QVERIFY(review != nullptr);
        QVERIFY(review->Table->rowCount() >= 3);
        for (int row : {0, 1}) {
            review->Table->setCurrentCell(row, 0);
            QTest::mouseClick(review->Reject, Qt::LeftButton);
        }
        QTest::mouseClick(review->AcceptRest, Qt::LeftButton);
        QCOMPARE(review->Table->item(0, 4)->text(), QStringLiteral("отклонено"));
        QCOMPARE(review->Table->item(2, 4)->text(), QStringLiteral("принято"));
        review->close();
        // The last correction chosen is in view; the first page is again.
        Chart()->ShowRange(0, RRChart::kPointsPerPage);

        const auto points = [this] { return form_->Session().Intervals().size(); };
        const std::size_t reviewed = points();
        ClickChart(Qt::Key_D, 150.5);
        QCOMPARE(points(), reviewed - 1);
        ClickChart(Qt::Key_I, 201.0);
        QCOMPARE(points(), reviewed);
        // The keys of the window's commands reach it while it is the active window.
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(points(), reviewed - 1);
        QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(points(), reviewed);
        QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(points(), reviewed - 1);
        Choose("mmAnalysisRR");
    }

    std::unique_ptr<TForm1> form_;
    QTemporaryDir dir_;
};

void RecordEditsTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void RecordEditsTest::cleanup() { form_.reset(); }

void RecordEditsTest::ReviewedAndEditedSeriesIsTheTerminals() {
    const QString path = WriteFile(dir_.filePath(QStringLiteral("edited.txt")), RRText(RhythmWithArtefacts()));
    Open(path);
    ReviewAndEdit();
    const std::size_t offered = form_->Edits().Proposals().size();
    kest::BeatEditCounts counts;
    counts.deleted = 1;
    counts.accepted = offered - 2;
    counts.proposals = offered;
    const QString line = QString::fromStdString(kest::EditsReportLine(counts));
    QCOMPARE(MemoLines().last(), line);
    // The saved report says it too.
    const QString report = dir_.filePath(QStringLiteral("edited-report.txt"));
    QVERIFY(form_->SaveReport(report, kest::app::ReportFormat::Text));
    QFile saved(report);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(saved.readAll()).contains(line));

    // Saved beside the record, its owner's only; the terminal with that file gives the same grid.
    QVERIFY(form_->SaveEdits());
    const QString edits = path + QStringLiteral(".kest-edits.json");
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(edits).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    std::ostringstream out;
    std::ostringstream err;
    QCOMPARE(kest::cli::RunCli({"--edits", edits.toStdString(), path.toStdString()}, out, err), 0);
    const QStringList printed = QString::fromStdString(out.str()).split(QLatin1Char('\n'));
    const QStringList rows = GridRows();
    QVERIFY(rows.size() > 2);
    QCOMPARE(printed.mid(1, rows.size()), rows);
    QCOMPARE(printed.at(rows.size() + 1), QString());
}

void RecordEditsTest::ReopenedRecordKeepsItsEdits() {
    const QString path = WriteFile(dir_.filePath(QStringLiteral("kept.txt")), RRText(RhythmWithArtefacts()));
    Open(path);
    ReviewAndEdit();
    QVERIFY(form_->SaveEdits());
    const std::vector<kest::BeatEdit> done(form_->Edits().Done().begin(), form_->Edits().Done().end());
    const std::vector<double> edited = form_->Session().Intervals();
    const QStringList report = MemoLines();

    // Opened again, with no question on the artefacts: the saved decisions answer it.
    QStringList shown;
    Open(path, &shown);
    QCOMPARE(shown, QStringList());
    QCOMPARE(std::vector<kest::BeatEdit>(form_->Edits().Done().begin(), form_->Edits().Done().end()), done);
    QCOMPARE(form_->Session().Intervals(), edited);
    QVERIFY(form_->mmUndo->isEnabled());
    Choose("mmAnalysisRR");
    QCOMPARE(MemoLines(), report);
    QVERIFY(!Chart()->EditMarks()->data()->isEmpty());

    // The edited series as an RR file reads back to the same values; never over the record.
    const QString exported = dir_.filePath(QStringLiteral("kept-edited.txt"));
    QVERIFY(form_->ExportEditedRR(exported));
    QCOMPARE(kest::ReadRRFile(QFile::encodeName(exported).toStdString()).intervals, edited);
    Answering([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); },
              [&] { QVERIFY(!form_->ExportEditedRR(path)); });
    QCOMPARE(kest::ReadRRFile(QFile::encodeName(path).toStdString()).intervals, RhythmWithArtefacts());
}

void RecordEditsTest::EditsOfAnotherRecordAreRefused() {
    const QString path = WriteFile(dir_.filePath(QStringLiteral("changed.txt")), RRText(RhythmWithArtefacts()));
    Open(path);
    ReviewAndEdit();
    QVERIFY(form_->SaveEdits());
    const QString edits = path + QStringLiteral(".kest-edits.json");
    QFile file(edits);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    const struct {
        const char* what;
        QByteArray record;
        QByteArray edits;
        QString reason;
    } cases[] = {
        {"a changed record", RRText(RhythmWithArtefacts()) + "1000\n", saved, QStringLiteral("другой записи")},
        {"damaged edits", RRText(RhythmWithArtefacts()), saved.left(saved.size() / 2), QStringLiteral("это не JSON")},
        {"an edit of no beat", RRText(RhythmWithArtefacts()),
         QByteArray(saved).replace("\"edits\": [", "\"edits\": [{\"op\": \"delete\", \"time_s\": 3.0001},"),
         QStringLiteral("правка 1")},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.record);
        WriteFile(edits, c.edits);
        QStringList shown;
        Open(path, &shown);
        QVERIFY2(shown.size() == 1 && shown.front().contains(c.reason), c.what);
        QVERIFY2(shown.front().contains(QStringLiteral("ни одна правка не применена")), c.what);
        QVERIFY2(!form_->Edits().Engaged() && !form_->Session().Edits(), c.what);
        // The refused file stays as it was.
        QFile kept(edits);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY2(kept.readAll() == c.edits, c.what);
    }
}

// A record whose beats carry their annotation's codes, a V ending interval 100 and an A ending
// interval 200: the review lists their corrections with their codes, offers their kind, and a
// rejected one leaves its intervals as read.
void RecordEditsTest::OtherBeatsAreReviewedWithTheirCode() {
    kest::app::RecordSession::FileRecord record;
    record.path = dir_.filePath(QStringLiteral("annotated"));
    for (int i = 0; i < 400; ++i) {
        record.intervals.push_back(std::round(850 + 40 * std::sin(i * 0.3)));
    }
    record.intervals[100] -= 300;
    record.intervals[101] += 300;
    record.intervals[200] -= 70;
    record.reading.beatCodes.assign(record.intervals.size(), 'N');
    record.reading.beatCodes[100] = 'V';
    record.reading.beatCodes[200] = 'A';
    for (std::size_t i = 0; i < record.intervals.size(); ++i) {
        record.reading.lines.push_back(static_cast<std::uint32_t>(i + 2));
    }
    record.artefacts = kest::OtherBeatArtefacts(record.reading.beatCodes, record.intervals.size());
    const std::vector<double> read = record.intervals;
    kest::app::RecordSession session;
    session.LoadFile(std::move(record));
    kest::app::EditSession edits;
    edits.Start(session);
    kest::app::ArtefactReview review(edits);
    review.Refresh();
    QCOMPARE(review.Table->rowCount(), 2);
    QCOMPARE(review.Table->item(0, 1)->text(), QStringLiteral("иное сокращение по разметке (V)"));
    QCOMPARE(review.Table->item(1, 1)->text(), QStringLiteral("иное сокращение по разметке (A)"));
    QVERIFY(review.Kind->findText(QStringLiteral("иное сокращение по разметке")) >= 0);
    QTest::mouseClick(review.AcceptAll, Qt::LeftButton);
    review.Table->setCurrentCell(1, 0);
    QTest::mouseClick(review.Reject, Qt::LeftButton);
    QCOMPARE(review.Table->item(0, 4)->text(), QStringLiteral("принято"));
    QCOMPARE(review.Table->item(1, 4)->text(), QStringLiteral("отклонено"));
    const std::vector<double>& shown = session.Intervals();
    QCOMPARE(shown[100], shown[101]);
    QCOMPARE(shown[200], read[200]);
    QCOMPARE(shown[201], read[201]);
}

QTEST_MAIN(RecordEditsTest)
#include "record_edits_test.moc"
