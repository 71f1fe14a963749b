// A signal record in the window: it opens with its reading notes and its ECG lane, the lane
// follows a click on the chart, scrolls and zooms, its edits go through the edit session and undo,
// its beats are saved as the terminal saves them; an RR file keeps the window as it was, and a
// damaged record is refused in Russian. On the offscreen platform, by object name.

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "app/ecg_lane.h"
#include "app/form1.h"
#include "app/translations.h"
#include "app/rr_chart.h"
#include "core/reading/rr_reader.h"
#include "form_controls.h"
#include "synthetic_ecg.h"
#include "test_files.h"

using kest::app::EcgLane;
using kest::app::RRChart;
using kest::app::TForm1;

namespace {

using kest::app::test::Answering;

constexpr int kRate = 250;

QByteArray Little16(int v) {
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    return QByteArray(1, char(u & 0xFF)) + QByteArray(1, char(u >> 8));
}

// A one-lead WFDB record (format 16, 200 units per mV) of a synthetic ECG, 280 s at 250 Hz, with
// a flat stretch; `samples` may promise more than the signal file holds. The true beat times go
// to `beats`. With `flatFirst` a flat lead, labelled MLII, comes first, and the ECG is V5.
QString WriteWfdb(const QTemporaryDir& dir, std::vector<double>* beats = nullptr, long promise = 0,
                  bool flatFirst = false) {
    kest::bench::SyntheticEcgOptions o;
    o.rateHz = kRate;
    o.seconds = 280;
    o.noise_mV = 0.01;
    o.stretches.push_back({150, 160, kest::bench::EcgStretch::Kind::Flat});
    const kest::bench::SyntheticEcg ecg = kest::bench::MakeSyntheticEcg(o);
    QByteArray dat;
    for (const float v : ecg.samples) {
        if (flatFirst) dat += Little16(0);
        dat += Little16(static_cast<int>(std::lround(v * 200)));
    }
    kest::app::test::WriteFile(dir, QStringLiteral("rec.dat"), dat);
    const long samples = promise != 0 ? promise : static_cast<long>(ecg.samples.size());
    const QByteArray hea = flatFirst ? "rec 2 250 " + QByteArray::number(qlonglong(samples)) +
                                           "\nrec.dat 16 200 16 0 0 0 0 MLII\nrec.dat 16 200 16 0 0 0 0 V5\n"
                                     : "rec 1 250 " + QByteArray::number(qlonglong(samples)) +
                                           "\nrec.dat 16 200 16 0 0 0 0 MLII\n";
    if (beats != nullptr) *beats = ecg.beats_s;
    return kest::app::test::WriteFile(dir, QStringLiteral("rec.hea"), hea);
}

// A WFDB annotation file (MIT format) of `beats` (s) at kRate: each beat normal but the
// `ventricular` ones; a step over 1023 samples goes in a SKIP.
void WriteAtr(const QTemporaryDir& dir, const std::vector<double>& beats, const std::vector<std::size_t>& ventricular) {
    QByteArray atr;
    long last = 0;
    for (std::size_t i = 0; i < beats.size(); ++i) {
        const long at = std::lround(beats[i] * kRate);
        long step = at - last;
        last = at;
        if (step > 1023) {
            atr += Little16(59 << 10) + Little16(static_cast<int>(step >> 16)) + Little16(static_cast<int>(step & 0xFFFF));
            step = 0;
        }
        const int code = std::find(ventricular.begin(), ventricular.end(), i) != ventricular.end() ? 5 : 1;
        atr += Little16(static_cast<int>((code << 10) | step));
    }
    atr += Little16(0);
    kest::app::test::WriteFile(dir, QStringLiteral("rec.atr"), atr);
}

}  // namespace

class EcgLaneTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void SignalRecordOpensWithItsLane();
    void NotesFollowTheWindowsLanguage();
    void AnnotatedBeatsAreOfferedAndTheirKindsKept();
    void LaneFollowsTheChartScrollsAndZooms();
    void EditsOnTheLaneUndo();
    void BeatsAreSavedAsTheTerminalSavesThem();
    void RRFileLeavesTheLaneHidden();
    void DamagedRecordIsRefusedInRussian();
    void AnotherChannelIsOfferedWhereTheFirstHasNoBeats();
    void EcgInTextOpensAtTheRateGiven();

private:
    template <class T>
    T* Find(const char* name) const {
        return kest::app::test::FindControl<T>(*form_, name);
    }
    EcgLane* Lane() const { return Find<EcgLane>("ecgLane"); }
    // Opens `path`; the texts of the message boxes shown go to `shown`. True when it opened.
    bool Open(const QString& path, QStringList* shown = nullptr) {
        bool opened = false;
        Answering(
            [shown](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                if (box == nullptr) {
                    return;
                }
                if (shown != nullptr) {
                    *shown << box->text() + QLatin1Char('\n') + box->informativeText();
                }
                if (auto* keep = box->findChild<QPushButton*>(QStringLiteral("KeepRecord"))) {
                    keep->click();
                    return;
                }
                box->accept();
            },
            [&] { opened = form_->OpenFile(path); });
        return opened;
    }
    // A click on the lane at record time `t` in the edit mode of `modeKey`.
    void ClickLane(Qt::Key modeKey, double t) const {
        EcgLane* lane = Lane();
        lane->setFocus();
        QTest::keyClick(lane, modeKey);
        QTest::mouseClick(lane, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(lane->XOf(t))), lane->height() / 3));
    }

    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
};

void EcgLaneTest::init() {
    form_ = std::make_unique<TForm1>();
    form_->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void EcgLaneTest::cleanup() { form_.reset(); }

void EcgLaneTest::SignalRecordOpensWithItsLane() {
    std::vector<double> truth;
    QStringList shown;
    QVERIFY(Open(WriteWfdb(dir_, &truth), &shown));
    // The notes name the channel, its rate, the detector, the beats and the flat stretch's times.
    const QString notes = shown.join(QLatin1Char('\n'));
    QVERIFY2(notes.contains(QStringLiteral("канал 1 «MLII», 250 Гц")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("найдено детектором")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("плохой сигнал (плоская линия) с 0:02:30")), qPrintable(notes));
    EcgLane* lane = Lane();
    QVERIFY(lane->isVisible());
    QVERIFY(lane->HasSignal());
    // Every true beat outside the flat stretch is marked, within a sample or two.
    std::size_t outside = 0;
    for (const double t : truth) {
        if (t < 149 || t > 161) ++outside;
    }
    QVERIFY(lane->Beats().size() + 2 >= outside && lane->Beats().size() <= outside + 2);
    // The lane sits between the chart's panel and the report, which moves down for it.
    QCOMPARE(lane->geometry().top(), Find<QWidget>("Panel2")->geometry().bottom() + 1);
    QCOMPARE(Find<QWidget>("GroupBox1")->geometry().top(), lane->geometry().bottom() + 1);
    QCOMPARE(form_->Session().Reading()->signal->detector, std::string("kalidas-tamil-2017"));
}

void EcgLaneTest::NotesFollowTheWindowsLanguage() {
    QVERIFY(kest::app::UseLanguage(*QCoreApplication::instance(), kest::Language::English));
    QStringList shown;
    const bool opened = Open(WriteWfdb(dir_), &shown);
    QVERIFY(kest::app::UseLanguage(*QCoreApplication::instance(), kest::Language::Russian));
    QVERIFY(opened);
    const QString notes = shown.join(QLatin1Char('\n'));
    QVERIFY2(notes.contains(QStringLiteral("channel 1 'MLII' at 250 Hz")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("found by the detector")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("bad signal (flat line) from 0:02:30")), qPrintable(notes));
    QVERIFY2(!notes.contains(QStringLiteral("канал")), qPrintable(notes));
}

void EcgLaneTest::AnnotatedBeatsAreOfferedAndTheirKindsKept() {
    std::vector<double> truth;
    const QString path = WriteWfdb(dir_, &truth);
    WriteAtr(dir_, truth, {40, 120});
    // Asked where the beats come from, the annotations are chosen.
    QStringList asked;
    bool opened = false;
    Answering(
        [&asked](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            if (box == nullptr) {
                return;
            }
            if (auto* annotations = box->findChild<QPushButton*>(QStringLiteral("Annotations_atr"))) {
                asked << box->objectName();
                annotations->click();
            } else if (auto* keep = box->findChild<QPushButton*>(QStringLiteral("KeepRecord"))) {
                keep->click();
            } else {
                box->accept();
            }
        },
        [&] { opened = form_->OpenFile(path); });
    QVERIFY(opened);
    QCOMPARE(asked, QStringList{QStringLiteral("BeatsSource")});
    const kest::RRSeries& read = *form_->Session().Reading();
    QVERIFY(read.signal->detector.empty());
    QVERIFY(read.signal->annotationFile.ends_with("rec.atr"));
    QCOMPARE(form_->Session().Intervals().size(), truth.size() - 1);
    // The lead is shown beside the annotated beats.
    QVERIFY(Lane()->isVisible());
    QVERIFY(Lane()->HasSignal());
    // The two V beats are among the artefacts, with their code.
    std::size_t ventricular = 0;
    for (const kest::Artefact& a : form_->Session().Artefacts()) {
        if (a.kind == kest::ArtefactKind::OtherBeat && a.code == 'V') ++ventricular;
    }
    QCOMPARE(ventricular, std::size_t{2});
}

void EcgLaneTest::LaneFollowsTheChartScrollsAndZooms() {
    QVERIFY(Open(WriteWfdb(dir_)));
    EcgLane* lane = Lane();
    RRChart* chart = Find<RRChart>("Chart1");
    const std::size_t interval = 100;
    const QPoint at(static_cast<int>(std::lround(chart->xAxis->coordToPixel(double(interval + 1)))),
                    chart->axisRect()->center().y());
    QTest::mouseClick(chart, Qt::LeftButton, {}, at);
    QVERIFY(lane->Highlight().has_value());
    // The interval's two beats are marked beats, it lasts the interval's value, and it is in view.
    const auto [from, to] = *lane->Highlight();
    QCOMPARE(std::lround((to - from) * 1000), std::lround(form_->Session().Intervals()[interval]));
    const auto marked = [&](double t) {
        for (const auto& b : lane->Beats()) {
            if (std::abs(b.time_s - t) < 1e-9) return true;
        }
        return false;
    };
    QVERIFY(marked(from) && marked(to));
    QVERIFY(lane->Start() < from && to < lane->Start() + lane->Span());
    // The wheel scrolls, Ctrl and the wheel or + and - zoom within their limits, the bar follows.
    const double start = lane->Start();
    QWheelEvent down(QPointF(50, 50), lane->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(lane, &down);
    QVERIFY(lane->Start() > start);
    QCOMPARE(lane->ScrollBar()->value(), static_cast<int>(std::lround(lane->Start() * 100)));
    const double span = lane->Span();
    lane->setFocus();
    QTest::keyClick(lane, Qt::Key_Plus);
    QVERIFY(lane->Span() < span);
    for (int i = 0; i < 30; ++i) QTest::keyClick(lane, Qt::Key_Minus);
    QCOMPARE(lane->Span(), EcgLane::kMostSpan);
    for (int i = 0; i < 30; ++i) QTest::keyClick(lane, Qt::Key_Plus);
    QCOMPARE(lane->Span(), EcgLane::kLeastSpan);
    lane->ScrollBar()->setValue(lane->ScrollBar()->maximum());
    QVERIFY(std::abs(lane->Start() + lane->Span() - lane->Length()) < 0.02);
}

void EcgLaneTest::EditsOnTheLaneUndo() {
    QVERIFY(Open(WriteWfdb(dir_)));
    EcgLane* lane = Lane();
    const std::vector<double> before = form_->Session().Intervals();
    form_->ShowLaneAt(50, 51);
    const auto [from, to] = *lane->Highlight();
    // A beat deleted: its two intervals become one; the chart's mode follows the lane's key.
    ClickLane(Qt::Key_D, to);
    QCOMPARE(Find<RRChart>("Chart1")->Mode(), RRChart::EditMode::Delete);
    QCOMPARE(form_->Session().Intervals().size(), before.size() - 1);
    QCOMPARE(form_->Session().Intervals()[50], before[50] + before[51]);
    QCOMPARE(form_->Session().Edits()->counts.deleted, std::size_t{1});
    // The lane marks the beats of the edited series.
    for (const auto& b : lane->Beats()) QVERIFY(std::abs(b.time_s - to) > 1e-6);
    form_->UndoEdit();
    QCOMPARE(form_->Session().Intervals(), before);
    // A beat inserted at the time clicked splits the interval there.
    ClickLane(Qt::Key_I, (from + to) / 2);
    QCOMPARE(form_->Session().Intervals().size(), before.size() + 1);
    QCOMPARE(form_->Session().Edits()->counts.inserted, std::size_t{1});
    form_->UndoEdit();
    QCOMPARE(form_->Session().Intervals(), before);
}

void EcgLaneTest::BeatsAreSavedAsTheTerminalSavesThem() {
    QVERIFY(Open(WriteWfdb(dir_)));
    const QString out = dir_.filePath(QStringLiteral("beats.csv"));
    QVERIFY(form_->ExportBeats(out));
    struct stat about {};
    QCOMPARE(::stat(QFile::encodeName(out).constData(), &about), 0);
    QCOMPARE(about.st_mode & 0777, 0600u);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("time_s,rr_ms,kind"));
    const auto& beats = form_->Session().Signal()->beats;
    QCOMPARE(lines.size(), qsizetype(beats.size()) + 2);  // the header, and the last line's end
    QVERIFY(lines[1].endsWith(",,N"));
    // The file reads back to the intervals and the gap shown.
    kest::ReadOptions read;
    read.skipLines = true;
    const kest::RRSeries back = kest::ReadRRFile(QFile::encodeName(out).toStdString(), read);
    QCOMPARE(back.intervals, form_->Session().Intervals());
    QCOMPARE(back.gaps.size(), form_->Session().AnalysedRecordGaps().size());
    // Never over the record's own files, nor a name they have.
    QStringList shown;
    Answering(
        [&shown](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                shown << box->informativeText();
                box->accept();
            }
        },
        [&] {
            QVERIFY(!form_->ExportBeats(dir_.filePath(QStringLiteral("rec.hea"))));
            QVERIFY(!form_->ExportBeats(dir_.filePath(QStringLiteral("other.dat"))));
        });
    QCOMPARE(shown.size(), 2);
    // An RR file's beats too, each interval exactly.
    const std::vector<double> rr = form_->Session().Intervals();
    const QString rrFile = kest::app::test::WriteFile(dir_, QStringLiteral("rr.txt"), rr);
    QVERIFY(Open(rrFile));
    QVERIFY(form_->ExportBeats(out));
    QCOMPARE(kest::ReadRRFile(QFile::encodeName(out).toStdString(), read).intervals, form_->Session().Intervals());
}

void EcgLaneTest::RRFileLeavesTheLaneHidden() {
    const QRect report = Find<QWidget>("GroupBox1")->geometry();
    std::vector<double> rr;
    for (int i = 0; i < 400; ++i) rr.push_back(800 + 30 * std::sin(i / 7.0));
    QVERIFY(Open(kest::app::test::WriteFile(dir_, QStringLiteral("rr.txt"), rr)));
    QVERIFY(Lane()->isHidden());
    QCOMPARE(Find<QWidget>("GroupBox1")->geometry(), report);
    // After a signal record, the next RR file hides the lane again and gives the room back.
    QVERIFY(Open(WriteWfdb(dir_)));
    QVERIFY(!Lane()->isHidden());
    QVERIFY(Open(kest::app::test::WriteFile(dir_, QStringLiteral("rr.txt"), rr)));
    QVERIFY(Lane()->isHidden());
    QCOMPARE(Find<QWidget>("GroupBox1")->geometry(), report);
}

void EcgLaneTest::DamagedRecordIsRefusedInRussian() {
    QStringList shown;
    // The header promises twice the samples its signal file holds.
    QVERIFY(!Open(WriteWfdb(dir_, nullptr, 280L * kRate * 2), &shown));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("Не удалось прочитать запись сигнала.")), qPrintable(shown.first()));
    QVERIFY2(shown.first().contains(QStringLiteral("rec.dat, байт 140000: файл сигнала слишком короток")),
             qPrintable(shown.first()));
    QVERIFY(Lane()->isHidden());
}

void EcgLaneTest::AnotherChannelIsOfferedWhereTheFirstHasNoBeats() {
    WriteWfdb(dir_, nullptr, 0, true);
    QStringList shown;
    bool opened = false;
    Answering(
        [&shown](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                shown << box->informativeText();
                if (auto* choose = box->findChild<QPushButton*>(QStringLiteral("ChooseChannel"))) {
                    choose->click();
                } else {
                    box->accept();
                }
            } else if (auto* ask = qobject_cast<QInputDialog*>(dialog)) {
                ask->setTextValue(QStringLiteral("V5"));
                ask->accept();
            }
        },
        [&] { opened = form_->OpenFile(dir_.filePath(QStringLiteral("rec.hea"))); });
    QVERIFY2(opened, qPrintable(shown.join(QStringLiteral("\n---\n"))));
    QVERIFY2(shown.first().contains(QStringLiteral("в канале 1 («MLII») не найдено ударов")), qPrintable(shown.join("\n---\n")));
    QCOMPARE(form_->Session().Reading()->signal->channel, std::size_t{2});
    QVERIFY(!Lane()->isHidden());
}

void EcgLaneTest::EcgInTextOpensAtTheRateGiven() {
    kest::bench::SyntheticEcgOptions o;
    o.rateHz = kRate;
    o.seconds = 280;
    o.noise_mV = 0.01;
    const kest::bench::SyntheticEcg ecg = kest::bench::MakeSyntheticEcg(o);
    QByteArray text = "ecg\n";
    for (const float v : ecg.samples) {
        text += QByteArray::number(double(v), 'f', 4) + '\n';
    }
    const QString path = kest::app::test::WriteFile(dir_, QStringLiteral("ecg.csv"), text);
    // Without a rate and without a time column the file is refused with the way out.
    QStringList shown;
    Answering(
        [&shown](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                shown << box->informativeText();
                box->accept();
            }
        },
        [&] { QVERIFY(!form_->OpenEcgText(path, 0)); });
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(QStringLiteral("частота отсчётов ЭКГ неизвестна")), qPrintable(shown.first()));
    bool opened = false;
    Answering(
        [](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                if (auto* keep = box->findChild<QPushButton*>(QStringLiteral("KeepRecord"))) {
                    keep->click();
                } else {
                    box->accept();
                }
            }
        },
        [&] { opened = form_->OpenEcgText(path, kRate); });
    QVERIFY(opened);
    QCOMPARE(form_->Session().Reading()->signal->format, std::string("ecg-text"));
    QCOMPARE(form_->Session().Reading()->signal->rateHz, double(kRate));
    QVERIFY(!Lane()->isHidden());
    QVERIFY(form_->Session().Signal()->beats.size() + 2 >= ecg.beats_s.size());
}

QTEST_MAIN(EcgLaneTest)
#include "ecg_lane_test.moc"
