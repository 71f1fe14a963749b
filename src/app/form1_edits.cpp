/*
 * Turns beat edits asked for on the chart, on the ECG lane or in the artefact window into BeatEdit
 * records, and keeps the shown record in step with them. Chart and lane requests are converted
 * from axis positions to beat times and go through DoEdits, which hands them to edits_ and then
 * has ShowEdited redraw and, where needed, analyse again. Edits need a record read from a file and
 * shown whole; StartEditing checks this and starts edits_ on first need. The edits file beside the
 * record is tied to it by SHA-256: LoadEditsBeside takes the hash that SaveEdits later writes.
 */
#include <QAction>
#include <cmath>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <unistd.h>

#include "app/artefact_review.h"
#include "app/ecg_lane.h"
#include "app/edits_messages_ru.h"
#include "app/form1.h"
#include "app/rr_chart.h"
#include "app/window_dialogs.h"
#include "core/artefacts/edits_file.h"
#include "core/base/sha256.h"

// The hand edits of a record file's beats: the chart's edit modes, the review of the automatic
// corrections, undo and redo, the edits file beside the record, and the edited series as a file.

namespace kest::app {

namespace {

// A function and not a constant, so tr() runs at the time of the call, when the application's
// translator can already be installed.
QString EditsRefused() { return TForm1::tr("Правки записи не загружены."); }

}  // namespace

// Builds the edit menu and wires the chart and the lane to it. MainMenu, Chart1 and Lane must
// exist by now, since their pointers are used at once.
void TForm1::CreateEditCommands() {
    // ShowEdited runs the analysis itself through mmAnalysisRRClick, which also fills the grid and
    // the memo.
    edits_.SetAnalysesAgain(false);
    auto* menu = new QMenu(tr("Правка ударов"), this);
    menu->setObjectName(QStringLiteral("EditsMenu"));
    mmEdits = MainMenu->addMenu(menu);
    mmEdits->setObjectName(QStringLiteral("mmEdits"));
    auto* modes = new QActionGroup(this);
    // The rows must stand in the order of the RRChart::EditMode values, counted from 0: the
    // EditModeChanged handler below uses the value as an index into the group's actions. A row
    // added or moved here alone would tick the wrong command.
    const struct {
        RRChart::EditMode mode;
        const char* name;
        QString text;
    } kModes[] = {
        {RRChart::EditMode::Select, "mmEditSelect", tr("Выбор (S)")},
        {RRChart::EditMode::Delete, "mmEditDelete", tr("Удалить удар (D)")},
        {RRChart::EditMode::Insert, "mmEditInsert", tr("Добавить удар (I)")},
        {RRChart::EditMode::Move, "mmEditMove", tr("Сдвинуть удар (M)")},
        {RRChart::EditMode::Unusable, "mmEditUnusable", tr("Непригодный участок (U)")},
    };
    for (const auto& m : kModes) {
        QAction* a = menu->addAction(m.text);
        a->setObjectName(QString::fromLatin1(m.name));
        a->setCheckable(true);
        a->setChecked(m.mode == RRChart::EditMode::Select);
        modes->addAction(a);
        // The lambda outlives this function, so it takes a copy of the mode; a reference into
        // kModes would dangle.
        const RRChart::EditMode mode = m.mode;
        // Connected to triggered, which setChecked() does not emit, so ticking a command from the
        // EditModeChanged handler does not call SetEditMode again.
        connect(a, &QAction::triggered, this, [this, mode] { Chart1->SetEditMode(mode); });
    }
    // The chart holds the mode. Menu commands and lane keys ask it to change, and its signal then
    // updates the tick in the menu and the lane's own mode.
    connect(Chart1, &RRChart::EditModeChanged, this, [this, modes](RRChart::EditMode mode) {
        modes->actions().at(static_cast<int>(mode))->setChecked(true);
        Lane->SetEditMode(mode);
    });
    // The ECG lane works in the chart's mode: its keys set both, its clicks and drags edit alike.
    connect(Lane, &EcgLane::EditModeKey, this, [this](RRChart::EditMode mode) { Chart1->SetEditMode(mode); });
    // The mode travels as an int because form1.h only forward-declares RRChart, and a nested enum
    // of an incomplete class cannot be named there. EditOnLane and EditOnChart cast it back.
    connect(Lane, &EcgLane::EditAsked, this,
            [this](RRChart::EditMode mode, double from, double to) { EditOnLane(static_cast<int>(mode), from, to); });
    connect(Chart1, &RRChart::EditAsked, this,
            [this](RRChart::EditMode mode, double from, double to) { EditOnChart(static_cast<int>(mode), from, to); });
    menu->addSeparator();
    mmUndo = menu->addAction(tr("Отменить правку"), this, [this] { UndoEdit(); });
    mmUndo->setObjectName(QStringLiteral("mmUndo"));
    mmUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mmRedo = menu->addAction(tr("Повторить правку"), this, [this] { RedoEdit(); });
    mmRedo->setObjectName(QStringLiteral("mmRedo"));
    mmRedo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    menu->addSeparator();
    mmReview = menu->addAction(tr("Проверка артефактов…"), this, [this] { mmReviewClick(); });
    mmReview->setObjectName(QStringLiteral("mmReview"));
    mmSaveEdits = menu->addAction(tr("Сохранить правки"), this, [this] { SaveEdits(); });
    mmSaveEdits->setObjectName(QStringLiteral("mmSaveEdits"));
    mmExportRR = menu->addAction(tr("Сохранить ряд RR с правками…"), this, [this] {
        const QString path = AskForFile(this, QFileDialog::AcceptSave, tr("Сохранить ряд RR с правками"),
                                        QFileInfo(session_.FilePath()).path(),
                                        tr("Записи RR-интервалов (*.txt *.rr);;Все файлы (*)"));
        if (!path.isEmpty()) {
            ExportEditedRR(path);
        }
    });
    mmExportRR->setObjectName(QStringLiteral("mmExportRR"));
    CreateBeatsExport(menu);
    // Ctrl+Z over the whole window and the review list; the report and any line being typed keep
    // their own while they have the focus.
    for (QAction* a : {mmUndo, mmRedo}) {
        a->setShortcutContext(Qt::ApplicationShortcut);
        addAction(a);
    }
}

// Visibility follows the whole record, while enabling follows what is on screen. With a segment of
// a record file shown, the menu therefore stays on the menu bar but is greyed until the whole
// record is back.
void TForm1::UpdateEditCommands() {
    if (mmEdits == nullptr) {
        return;  // not made yet
    }
    const bool file = session_.RecordSource() == RecordSession::Source::File && !whole_;
    mmEdits->setVisible(WholeRecord().RecordSource() == RecordSession::Source::File);
    mmEdits->setEnabled(file);
    mmUndo->setEnabled(file && edits_.CanUndo());
    mmRedo->setEnabled(file && edits_.CanRedo());
    mmSaveEdits->setEnabled(file && edits_.Engaged());
    mmExportRR->setEnabled(file);
    mmExportBeats->setEnabled(file);
    mmReview->setEnabled(file);
}

// The gate for the editing methods: false for a record that is not from a file, or while a segment
// is shown. Start runs only when edits_ is not ready, so calling this before each edit keeps the
// editing already under way.
bool TForm1::StartEditing() {
    if (session_.RecordSource() != RecordSession::Source::File || whole_) {
        return false;
    }
    if (!edits_.Ready()) {
        edits_.Start(session_);
    }
    return edits_.Ready();
}

// Brings the window up to date after edits_ has changed: chart, then analysis if there was one,
// then the artefact window and the commands. The visible range is read first, because ShowRecord
// draws the chart anew and the user would lose their place.
void TForm1::ShowEdited() {
    const double lower = Chart1->xAxis->range().lower;
    const double upper = Chart1->xAxis->range().upper;
    // The analysis is made again as "Analysis RR" makes it, once, and shown.
    const bool analysed = edits_.AnalysisDue() || session_.IsAnalysed();
    // Clears the results as for a newly opened record, which is why the analysed flag is taken
    // before this call and not after it.
    ShowRecord();
    Chart1->ShowRange(lower, upper);
    if (analysed) {
        mmAnalysisRRClick();
    }
    if (review_ != nullptr) {
        review_->Refresh();
    }
    UpdateCommands();
}

// Uses the index in the edit state as the index of the bar to mark. Without edits the list is
// empty and is still passed on.
void TForm1::MarkEditedBeats() {
    std::vector<std::size_t> edited;
    if (const auto& e = session_.Edits()) {
        for (std::size_t i = 0; i < e->state.size(); ++i) {
            if (e->state[i] == 2) {
                edited.push_back(i);
            }
        }
    }
    Chart1->MarkEdited(*ARR, edited);
}

// Common end of the chart's and the lane's edits. A refused group leaves the display as it was and
// gives the reason in the status bar for 8 s; the redraw happens only on success.
bool TForm1::DoEdits(std::vector<kest::BeatEdit> group) {
    if (!StartEditing() || group.empty()) {
        return false;
    }
    if (const std::optional<kest::BeatEditProblem> problem = edits_.Do(group)) {
        // The index is held to the last edit of the group: with one edit and a reported index of
        // 3, min(3, 0) gives 0. The subtraction cannot wrap, since an empty group was turned away
        // above.
        const kest::BeatEdit& edit = group[std::min(problem->edit, group.size() - 1)];
        statusBar()->showMessage(tr("Правка не сделана: %1").arg(BeatEditProblemRu(*problem, edit)), 8000);
        return false;
    }
    ShowEdited();
    return true;
}

// Positions come in the chart's axis units, and edits_ translates them into beat times. A delete
// or move that finds no beat near the position ends quietly, without a message.
void TForm1::EditOnChart(int mode, double fromKey, double toKey) {
    if (!StartEditing()) {
        return;
    }
    kest::BeatEdit edit;
    switch (static_cast<RRChart::EditMode>(mode)) {
        case RRChart::EditMode::Select:
            return;
        case RRChart::EditMode::Delete: {
            const std::optional<double> beat = edits_.BeatNearKey(toKey);
            if (!beat) {
                return;
            }
            edit = {kest::BeatEditOp::Delete, *beat, 0};
            break;
        }
        case RRChart::EditMode::Insert:
            edit = {kest::BeatEditOp::Insert, edits_.TimeAtKey(toKey), 0};
            break;
        case RRChart::EditMode::Move: {
            const std::optional<double> beat = edits_.BeatNearKey(fromKey);
            if (!beat) {
                return;
            }
            edit = {kest::BeatEditOp::Move, *beat, edits_.TimeAtKey(toKey)};
            break;
        }
        case RRChart::EditMode::Unusable:
            // A stretch may be dragged in either direction: from 120 to 80 gives the same edit as
            // from 80 to 120.
            edit = {kest::BeatEditOp::Unusable, edits_.TimeAtKey(std::min(fromKey, toKey)),
                    edits_.TimeAtKey(std::max(fromKey, toKey))};
            break;
    }
    DoEdits({edit});
}

// The lane's counterpart of EditOnChart, with positions in seconds of the record. laneTimeline_
// must belong to the record shown, as it converts them to the time base of the beats.
void TForm1::EditOnLane(int mode, double from, double to) {
    if (!StartEditing()) {
        return;
    }
    // The lane speaks the record's time; an edit names its beats from the first beat as read.
    const double beatFrom = laneTimeline_.BeatTime(from);
    const double beatTo = laneTimeline_.BeatTime(to);
    // Rounds a free position to whole milliseconds, 12.34567 s becoming 12.346 s. Times of
    // existing beats are not put through it, since they must go on naming the beat as the series
    // has it.
    const auto ms = [](double s) { return std::round(s * 1000.0) / 1000.0; };
    // A beat clicked on the lane is the edited series' beat within a few ms of its mark.
    constexpr double kNear = 0.005;
    kest::BeatEdit edit;
    switch (static_cast<RRChart::EditMode>(mode)) {
        case RRChart::EditMode::Select:
            return;
        case RRChart::EditMode::Delete: {
            // With a reach of 0.005 s, a click at 10.003 s can take a beat at 10.000 s, while one
            // at 10.008 s is too far from it and does nothing.
            const std::optional<double> beat = NearestEditedBeat(edits_.Edited(), beatFrom, kNear);
            if (!beat) {
                return;
            }
            edit = {kest::BeatEditOp::Delete, *beat, 0};
            break;
        }
        case RRChart::EditMode::Insert:
            edit = {kest::BeatEditOp::Insert, ms(beatTo), 0};
            break;
        case RRChart::EditMode::Move: {
            const std::optional<double> beat = NearestEditedBeat(edits_.Edited(), beatFrom, kNear);
            if (!beat) {
                return;
            }
            edit = {kest::BeatEditOp::Move, *beat, ms(beatTo)};
            break;
        }
        case RRChart::EditMode::Unusable:
            edit = {kest::BeatEditOp::Unusable, ms(std::min(beatFrom, beatTo)), ms(std::max(beatFrom, beatTo))};
            break;
    }
    DoEdits({edit});
}

// Checks CanUndo itself, although the command is greyed without it, because the method is public
// and can be called without the menu.
void TForm1::UndoEdit() {
    if (!StartEditing() || !edits_.CanUndo()) {
        return;
    }
    edits_.Undo();
    ShowEdited();
}

void TForm1::RedoEdit() {
    if (!StartEditing() || !edits_.CanRedo()) {
        return;
    }
    edits_.Redo();
    ShowEdited();
}

// The window is made once and kept, so its signals are connected inside the creation branch;
// connecting on each call would run the handlers several times over.
void TForm1::mmReviewClick() {
    if (!StartEditing()) {
        return;
    }
    if (review_ == nullptr) {
        review_ = new ArtefactReview(edits_, this);
        connect(review_, &ArtefactReview::Changed, this, [this] { ShowEdited(); });
        connect(review_, &ArtefactReview::Chosen, this, [this](std::size_t p) {
            // The row number comes from the window's list, so it is checked against the current
            // proposals before it is used as an index.
            if (p >= edits_.Proposals().size()) {
                return;
            }
            const std::optional<std::size_t> at = edits_.IntervalAt(edits_.Proposals()[p].time);
            if (at) {
                Chart1->ShowRange(double(*at) - kest::app::RRChart::kLeastSpan, double(*at) + kest::app::RRChart::kLeastSpan);
                // Takes the interval with one neighbour on each side, as a half-open range cut to
                // the record. In a record of 100 intervals, 10 gives 9 to 12, 0 gives 0 to 2 and
                // 99 gives 98 to 100.
                Chart1->ShowSelection(*at > 0 ? *at - 1 : 0, std::min(*at + 2, session_.Intervals().size()));
                ShowLaneAt(*at > 0 ? *at - 1 : 0, std::min(*at + 2, session_.Intervals().size()));
            }
        });
    }
    // Refreshed on each opening, since the window may have been filled before the latest edits or
    // for another record.
    review_->Refresh();
    review_->show();
    review_->raise();
}

// Returns false without a dialog when there is nothing to save; the later failures are each
// reported. MayWrite comes before the write, so a file the window has read is not replaced without
// its consent.
bool TForm1::SaveEdits() {
    if (!StartEditing() || !edits_.Engaged()) {
        return false;
    }
    const QString path = EditsPathOf(session_.FilePath());
    const QString failure = tr("Правки не сохранены.");
    if (!MayWrite(path, failure)) {
        return false;
    }
    // Without the record's hash the file could not be matched to its record on loading, so nothing
    // is written.
    if (recordSha256_.empty()) {
        ShowMessage(this, QMessageBox::Critical, failure,
                    tr("%1: файл записи не прочитан, чтобы связать с ним правки.").arg(session_.FilePath()));
        return false;
    }
    const std::string text = kest::FormatEditsFile(edits_.File(recordSha256_, EditsAuthor().toStdString()));
    QString problem;
    if (!WritePrivateFile(path, QByteArray::fromStdString(text), problem)) {
        ShowMessage(this, QMessageBox::Critical, failure, QStringLiteral("%1: %2").arg(path, problem));
        return false;
    }
    statusBar()->showMessage(tr("Правки сохранены: %1").arg(path), 5000);
    return true;
}

// Writes the intervals the session holds now, so edits in force are included, and without edits
// the series goes out as it stands. Edits need not have been started.
bool TForm1::ExportEditedRR(const QString& path) {
    const QString failure = tr("Ряд RR не сохранён.");
    if (!MayWrite(path, failure)) {
        return false;
    }
    QString problem;
    if (!WritePrivateFile(path, EditedRRText(session_.Intervals()), problem)) {
        ShowMessage(this, QMessageBox::Critical, failure, QStringLiteral("%1: %2").arg(path, problem));
        return false;
    }
    return true;
}

// Looks for an edits file beside the record just opened and applies it. True means that edits were
// loaded and the record shown again; false covers both no edits file, which is normal and silent,
// and a refused one, which is reported.
bool TForm1::LoadEditsBeside() {
    // Done before any return, so neither the edits nor the hash of the previous record can carry
    // over to this one.
    edits_.Stop();
    recordSha256_.clear();
    if (session_.RecordSource() != RecordSession::Source::File || whole_) {
        return false;
    }
    int error = 0;
    // Taken before looking for an edits file, because SaveEdits needs the hash for a first save
    // too.
    recordSha256_ = kest::Sha256HexOfFile(QFile::encodeName(session_.FilePath()).toStdString(), error);
    const QString path = EditsPathOf(session_.FilePath());
    if (!QFileInfo::exists(path)) {
        return false;
    }
    QFile file(path);
    // The size is tested before readAll, so an oversized file is not read into memory. In the
    // message, isOpen() tells the two failures apart.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostEditsFileBytes) {
        ShowMessage(this, QMessageBox::Critical, EditsRefused(),
                    QStringLiteral("%1: %2").arg(path, file.isOpen() ? tr("файл слишком велик для файла правок")
                                                                   : file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The view points into bytes without copying, so bytes has to stay alive and unchanged while
    // it is parsed.
    const kest::EditsFileRead read = kest::ParseEditsFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (read.problem) {
        ShowMessage(this, QMessageBox::Critical, EditsRefused(),
                    tr("%1: %2; ни одна правка не применена.").arg(path, EditsFileProblemRu(*read.problem)));
        return false;
    }
    // Edits name beats by their times, which mean something only in the record they were made on.
    // A record changed since then has another hash, and the file is refused whole.
    if (read.file->recordSha256 != recordSha256_) {
        ShowMessage(this, QMessageBox::Critical, EditsRefused(),
                    tr("%1: правки относятся к другой записи: в них SHA-256 %2, а у файла %3 — %4 "
                                   "(запись изменена после сохранения правок); ни одна правка не применена.")
                        .arg(path, QString::fromStdString(read.file->recordSha256), session_.FilePath(),
                             QString::fromStdString(recordSha256_)));
        return false;
    }
    // Load works on a started session, so Start comes first; if Load reports a problem, Stop ends
    // that session again.
    edits_.Start(session_);
    if (const std::optional<kest::BeatEditProblem> problem = edits_.Load(*read.file)) {
        edits_.Stop();
        ShowMessage(this, QMessageBox::Critical, EditsRefused(),
                    tr("%1: %2; ни одна правка не применена.")
                        .arg(path, BeatEditProblemRu(*problem, read.file->edits[problem->edit])));
        return false;
    }
    // Redraws with the loaded edits but, unlike ShowEdited, runs no analysis; that is left to the
    // user's command.
    ShowRecord();
    statusBar()->showMessage(tr("Загружены правки: %1").arg(path), 5000);
    return true;
}

}  // namespace kest::app
