/*
 * Lets one stretch of an open record be analysed in place of the whole, and runs the standing-up
 * test with its phases shaded. A choice is kept in the whole record's interval numbers, whether it
 * comes from the chart, typed times or the list, and is shifted by the shown segment's first
 * interval when it meets the chart. Analysing a segment swaps session_ for one cut from the whole
 * record, which waits in whole_ until ShowWholeRecord moves it back; whole_ and shown_ are set and
 * cleared together. The orthostatic test reads session_, so its command first brings the whole
 * record back.
 */
#include <QAction>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>
#include <algorithm>
#include <string>

#include "app/form1.h"
#include "app/menu_pictures.h"
#include "app/rr_chart.h"
#include "app/segments_window.h"
#include "app/window_dialogs.h"
#include "core/base/number_format.h"
#include "core/record/segment.h"
#include "core/record/time_point.h"

// The parts of a record: a selection dragged on the chart or typed, analysed as a record of its
// own, the named segments, and the orthostatic test with its phases shaded.

namespace kest::app {

namespace {

// A modal message with the program's name and an object name, for the tests.
void Tell(QWidget* parent, const char* name, QMessageBox::Icon icon, const QString& text, const QString& details) {
    // The box is on the stack and exec() blocks, so the caller goes on only once the message is
    // dismissed.
    QMessageBox box(icon, kProgramName, text, QMessageBox::Ok, parent);
    box.setObjectName(QString::fromLatin1(name));
    box.setInformativeText(details);
    box.exec();
}

// The fourth number is the alpha out of 255: 45 is about 18 % opaque and 70 about 27 %, so what
// lies beneath a shade still shows through.
const QColor kLyingShade(70, 130, 220, 45);
const QColor kTransitionShade(160, 160, 160, 70);
const QColor kStandingShade(230, 90, 60, 45);

}  // namespace

// Needs MainMenu to exist already, and has to run before anything that calls ShowSelectionText,
// because selectionLabel_ is made here.
void TForm1::CreatePartsCommands() {
    // Right of the other commands, in their manner; hidden until a record file is open.
    mmSegment = new QAction(MenuIcon(TrendBitmap()), tr("Анализ фрагмента"), this);
    mmSegment->setObjectName(QStringLiteral("mmSegment"));
    mmSegment->setStatusTip(
        tr("Проанализировать фрагмент записи: выделите его на графике (Shift и мышь) или введите время"));
    mmSegment->setIconVisibleInMenu(true);
    mmOrthostatic = new QAction(MenuIcon(IndicesBitmap()), tr("Ортостатическая проба"), this);
    mmOrthostatic->setObjectName(QStringLiteral("mmOrthostatic"));
    mmOrthostatic->setStatusTip(tr("Фазы лёжа и стоя и реакции на вставание"));
    mmOrthostatic->setIconVisibleInMenu(true);
    MainMenu->addAction(mmSegment);
    MainMenu->addAction(mmOrthostatic);
    connect(mmSegment, &QAction::triggered, this, [this] { mmSegmentClick(); });
    connect(mmOrthostatic, &QAction::triggered, this, [this] { mmOrthostaticClick(); });

    selectionLabel_ = new QLabel(this);
    selectionLabel_->setObjectName(QStringLiteral("SelectionLabel"));
    statusBar()->addPermanentWidget(selectionLabel_);
    // Stays hidden until something is selected; ShowSelectionText then turns it on and off.
    selectionLabel_->hide();
}

// Drops the waiting whole record instead of moving it back, so session_ keeps what it holds. It
// suits a caller about to fill session_ itself, as OpenExamination does.
void TForm1::ForgetParts() {
    whole_.reset();
    shown_.reset();
    selection_.reset();
    segments_.Clear();
    // The windows are closed but stay allocated: the fields are cleared below, and
    // OpenSegmentsWindow shows the same object again. The casts give the list one element type.
    for (QDialog* shown : {static_cast<QDialog*>(segmentsWindow_), static_cast<QDialog*>(orthostaticWindow_)}) {
        if (shown != nullptr) {
            shown->close();
        }
    }
    // Times left in the fields would otherwise be read against the next record.
    if (segmentsWindow_ != nullptr) {
        segmentsWindow_->Name->clear();
        segmentsWindow_->From->clear();
        segmentsWindow_->To->clear();
    }
    // Both calls come after the selection and the list are emptied, since they redraw from those.
    ShowSelectionText();
    RefreshSegmentList();
}

// The window is made and connected once, at first use; later calls only show and raise it.
// Connecting outside the null check would run each handler once more after every opening.
void TForm1::OpenSegmentsWindow() {
    if (segmentsWindow_ == nullptr) {
        segmentsWindow_ = new SegmentsWindow(this);
        connect(segmentsWindow_, &SegmentsWindow::ApplyRequested, this, [this] { SelectTypedTimes(); });
        // SelectTypedTimes clears the modified flag, so applied times do not override a later
        // drag. Type 1:00 and 2:00, apply, then drag another range: From still holds text but is
        // unmodified, and the dragged range is the one analysed.
        connect(segmentsWindow_, &SegmentsWindow::AnalyseRequested, this, [this] {
            // Times typed and not yet applied are the selection the user means.
            if (!segmentsWindow_->From->text().trimmed().isEmpty() && segmentsWindow_->From->isModified() &&
                !SelectTypedTimes()) {
                return;
            }
            if (selection_) {
                // The name goes into a copy, so selection_ itself stays as it was chosen.
                SegmentChoice c = *selection_;
                c.name = segmentsWindow_->Name->text().trimmed();
                AnalyseSegment(c);
            } else {
                Tell(segmentsWindow_, "NoSelection", QMessageBox::Information, tr("Фрагмент не выбран."),
                     tr("Выделите его на графике, держа Shift, или введите начало и конец."));
            }
        });
        connect(segmentsWindow_, &SegmentsWindow::AddRequested, this, [this] {
            if (!selection_) {
                Tell(segmentsWindow_, "NoSelection", QMessageBox::Information, tr("Фрагмент не выбран."),
                     tr("Выделите его на графике, держа Shift, или введите начало и конец."));
                return;
            }
            SegmentChoice c = *selection_;
            c.name = segmentsWindow_->Name->text();
            // Add answers with the text of a problem, or with an empty string once the segment is
            // in the list.
            if (const QString problem = segments_.Add(c); !problem.isEmpty()) {
                Tell(segmentsWindow_, "SegmentNotAdded", QMessageBox::Warning, problem, QString());
                return;
            }
            RefreshSegmentList();
        });
        connect(segmentsWindow_, &SegmentsWindow::AnalyseListedRequested, this, [this](int row) {
            // Qt gives row -1 when no item is current. The sign is tested before the cast, since
            // -1 as an unsigned size would be a huge number.
            if (row >= 0 && static_cast<std::size_t>(row) < segments_.Items().size()) {
                AnalyseSegment(segments_.Items()[static_cast<std::size_t>(row)]);
            }
        });
        connect(segmentsWindow_, &SegmentsWindow::RemoveRequested, this, [this](int row) {
            segments_.Remove(static_cast<std::size_t>(row));
            RefreshSegmentList();
        });
        connect(segmentsWindow_, &SegmentsWindow::WholeRequested, this, [this] { ShowWholeRecord(); });
        // The new window is filled from the present selection and list; both functions skip it
        // while the pointer is null, so they run after it is made.
        ShowSelectionText();
        RefreshSegmentList();
        // Over the grid's corner, clear of the chart where the ranges are dragged.
        const QPoint corner = GroupBox2->mapToGlobal(QPoint(GroupBox2->width(), GroupBox2->height()));
        // With the corner at (1200, 800) and a window of 400 by 300, it goes to (776, 452), 24
        // pixels left of the corner and 48 above it. This is done only at creation, so a place the
        // user moved it to is kept.
        segmentsWindow_->move(corner - QPoint(segmentsWindow_->width() + 24, segmentsWindow_->height() + 48));
    }
    segmentsWindow_->show();
    segmentsWindow_->raise();
}

// With a range already selected one click both opens the window and analyses the range; without
// one the window waits for a choice.
void TForm1::mmSegmentClick() {
    if (WholeRecord().RecordSource() != RecordSession::Source::File) {
        return;
    }
    OpenSegmentsWindow();
    if (selection_) {
        SegmentChoice c = *selection_;
        c.name = segmentsWindow_->Name->text().trimmed();
        AnalyseSegment(c);
    }
}

// Takes the chart's own numbers, end not included. With a segment shown from interval 200, a drag
// over 10 to 50 is stored as 210 to 250.
void TForm1::SelectIntervals(std::size_t first, std::size_t end) {
    // The chart shows the segment when one is shown: its intervals count from the segment's first.
    const std::size_t offset = shown_ ? shown_->first : 0;
    selection_ = ChoiceOfIntervals(WholeRecord(), first + offset, end + offset);
    if (selection_) {
        // The shade uses the chart's numbers, without the offset, and is cut to what was really
        // chosen: if only 30 of the intervals 10 to 50 were taken, it covers 10 to 40.
        Chart1->ShowSelection(first, std::min(end, first + selection_->Intervals()));
    }
    ShowSelectionText();
}

// The seconds are looked up in session_, the record or segment now shown, so the bounds found are
// chart numbers and SelectIntervals adds the offset. Times that give a problem leave the earlier
// selection alone.
void TForm1::SelectTimes(double fromSeconds, double toSeconds) {
    const kest::SegmentBounds b =
        kest::FindSegment(session_.Intervals(), session_.AnalysedRecordGaps(), fromSeconds, toSeconds);
    if (!b.problem) {
        SelectIntervals(b.first, b.end);
        Chart1->ShowInterval(b.first);
    }
}

// Unlike SelectTimes, reads the times against the whole record even while a segment is shown.
// False means that nothing was applied and the former selection stands.
bool TForm1::SelectTypedTimes() {
    if (segmentsWindow_ == nullptr) {
        return false;
    }
    const SegmentChoiceResult r = ChoiceOfTimes(WholeRecord(), segmentsWindow_->From->text(), segmentsWindow_->To->text());
    if (!r.choice) {
        Tell(segmentsWindow_, "BadSegmentTimes", QMessageBox::Warning, tr("Время фрагмента не понято."),
             r.problem);
        return false;
    }
    segmentsWindow_->From->setModified(false);
    segmentsWindow_->To->setModified(false);
    selection_ = r.choice;
    // Shaded on the chart where the chart shows it.
    const std::size_t offset = shown_ ? shown_->first : 0;
    const std::size_t shownEnd = offset + session_.Intervals().size();
    // With intervals 200 to 500 shown, a selection of 250 to 300 is shaded at 50 to 100. One of
    // 450 to 550 does not fit wholly, so the empty range (0, 0) clears the shade, though the
    // selection itself is kept.
    if (selection_->first >= offset && selection_->end <= shownEnd) {
        Chart1->ShowSelection(selection_->first - offset, selection_->end - offset);
    } else {
        Chart1->ShowSelection(0, 0);
    }
    ShowSelectionText();
    return true;
}

// Puts selection_ into the status bar and, if it exists, the segments window. The methods here
// that set or drop selection_ call it afterwards to keep both in step.
void TForm1::ShowSelectionText() {
    const QString text = selection_ ? ChoiceText(WholeRecord(), *selection_) : QString();
    selectionLabel_->setText(text);
    selectionLabel_->setVisible(selection_.has_value());
    if (segmentsWindow_ != nullptr) {
        segmentsWindow_->Selection->setText(
            selection_ ? text
                       : tr("Выделите фрагмент на графике: Shift и мышь, или введите его время."));
    }
}

// Rebuilds the list in the order of segments_, because the window's handlers use a row number
// directly as an index there.
void TForm1::RefreshSegmentList() {
    if (segmentsWindow_ == nullptr) {
        return;
    }
    QListWidget* list = segmentsWindow_->List;
    // Read before clear(), which loses the current row.
    const int row = list->currentRow();
    list->clear();
    for (const SegmentChoice& c : segments_.Items()) {
        list->addItem(tr("%1: %2–%3, RR-интервалов: %4")
                          .arg(c.name, ElapsedText(c.fromSeconds), ElapsedText(c.toSeconds))
                          .arg(c.Intervals()));
    }
    if (list->count() > 0) {
        // Removing the last of three leaves row 2 with a count of 2, and the clamp gives 1; a
        // former -1 becomes 0. An empty list is skipped, as std::clamp needs its lower bound not
        // to exceed the upper.
        list->setCurrentRow(std::clamp(row, 0, list->count() - 1));
    }
}

// Everything that can refuse comes first: the length check, the question about an edited report
// and the cutting. Until whole_ is filled, a false return leaves the shown record untouched.
bool TForm1::AnalyseSegment(const SegmentChoice& choice) {
    if (const std::optional<QString> why = WhyNotAnalysed(choice)) {
        Tell(this, "SegmentTooShort", QMessageBox::Warning, tr("Фрагмент слишком короткий."), *why);
        return false;
    }
    if (!SettleReportEdits()) {
        return false;
    }
    SegmentChoice named = choice;
    if (named.name.isEmpty()) {
        named.name = tr("выделение");
    }
    // Built apart from session_, so running out of memory while cutting or loading cannot leave
    // the window with half a segment.
    RecordSession part;
    try {
        part.LoadSegment(CutRecord(WholeRecord(), named), LabelOf(named));
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory(this, WholeRecord().FilePath());
        return false;
    }
    // Only the first segment moves the record into whole_. When a segment is already shown,
    // session_ is that segment, and moving it here would lose the whole record. The cut above
    // comes before the move because it still reads that record.
    if (!whole_) {
        whole_ = std::move(session_);
    }
    session_ = std::move(part);
    shown_ = named;
    if (!ShowRecord()) {
        return false;
    }
    mmAnalysisRRClick();
    return true;
}

// Returns quietly when no segment is shown or the user keeps the edited report; a caller learns
// which from whole_.
void TForm1::ShowWholeRecord() {
    if (!whole_ || !SettleReportEdits()) {
        return;
    }
    session_ = std::move(*whole_);
    // A moved-from optional still holds a value, so without this reset the window would go on
    // taking a segment as shown.
    whole_.reset();
    shown_.reset();
    ShowRecord();
    if (selection_) {
        // The selection is in whole-record numbers, which are now the chart's as well, so no
        // offset is taken off.
        Chart1->ShowSelection(selection_->first, selection_->end);
    }
}

// Gives seconds from the record's start, or no value if the user cancels.
std::optional<double> TForm1::AskStandMoment() {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("StandTime"));
    dialog.setWindowTitle(kProgramName);
    dialog.setLabelText(tr("Момент вставания: секунды (300), мм:сс или ч:мм:сс от начала записи%1:")
                            .arg(StartOfDay(WholeRecord()) ? tr(", или время суток чч:мм[:сс]")
                                                           : QString()));
    // A range selected with Shift (a click selects one interval) offers its start.
    if (selection_) {
        // As ParseTimePoint reads it: a point before the tenths, whatever the locale.
        dialog.setTextValue(QStringLiteral("+") +
                            ElapsedText(selection_->fromSeconds)
                                .replace(QString::fromStdString(kest::LocaleDecimalSeparator()), QStringLiteral(".")));
    }
    // The same dialog runs again after a bad entry, so the typed text is still there to correct.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        const std::optional<kest::TimePoint> point = kest::ParseTimePoint(dialog.textValue().trimmed().toStdString());
        if (point) {
            // A text can parse and still not resolve against this record's start, so both failures
            // fall through to the one message.
            const kest::ResolvedTime t = kest::ResolveTimePoint(*point, StartOfDay(WholeRecord()));
            if (!t.problem) {
                return t.seconds;
            }
        }
        Tell(this, "BadStandTime", QMessageBox::Warning, tr("Время не понято."),
             tr("«%1»: пишите секунды (300), мм:сс или ч:мм:сс от начала записи.").arg(dialog.textValue()));
    }
}

void TForm1::mmOrthostaticClick() {
    if (WholeRecord().RecordSource() != RecordSession::Source::File) {
        return;
    }
    // ShowWholeRecord returns nothing, so whole_ is looked at again to learn whether the switch
    // took place.
    if (whole_) {
        ShowWholeRecord();
        if (whole_) {
            return;  // the user stayed with the segment's edited report
        }
    }
    ShowOrthostatic(std::nullopt, true);
}

// Without standSeconds the moment is left for the evaluation to find; confirm decides whether a
// found one is put to the user. True means the window is shown and the report has its block; false
// means the user gave up.
bool TForm1::ShowOrthostatic(std::optional<double> standSeconds, bool confirm) {
    const std::string sep = kest::LocaleDecimalSeparator();
    OrthostaticView view = EvaluateOrthostaticOf(session_, standSeconds);
    // Each round judges one evaluation. A problem or a wish for another time leads to a new
    // evaluation with the typed moment, and the loop ends once a moment is accepted or needs no
    // question.
    for (;;) {
        if (view.test.problem) {
            Chart1->ShadeRanges({});
            QMessageBox box(QMessageBox::Warning, kProgramName,
                            tr("Ортостатическая проба не оценена."), QMessageBox::NoButton, this);
            box.setObjectName(QStringLiteral("OrthostaticProblem"));
            box.setInformativeText(OrthostaticProblemText(*view.test.problem));
            QPushButton* type = box.addButton(tr("Указать время…"), QMessageBox::AcceptRole);
            type->setObjectName(QStringLiteral("TypeStand"));
            box.addButton(tr("Закрыть"), QMessageBox::RejectRole);
            box.exec();
            // Closing the box in another way also counts as giving up, since only the one button
            // leads on.
            if (box.clickedButton() != type) {
                return false;
            }
            const std::optional<double> typed = AskStandMoment();
            if (!typed) {
                return false;
            }
            view = EvaluateOrthostaticOf(session_, typed);
            // The typed moment is judged from the top, so one that cannot be evaluated brings this
            // message back.
            continue;
        }
        // The phases shaded, the moment in view, before the question; the selection's shade
        // would hide them.
        const kest::OrthostaticTest& t = view.test;
        Chart1->ShowSelection(0, 0);
        Chart1->ShadeRanges({{t.lying.first, t.lying.end, kLyingShade, tr("лёжа")},
                             {t.transition.first, t.transition.end, kTransitionShade, tr("переход")},
                             {t.standing.first, t.standing.end, kStandingShade, tr("стоя")}});
        Chart1->ShowInterval(t.transition.first);
        // The question is only for a moment reported as found; otherwise the phases are taken as
        // they stand.
        if (!confirm || !t.standFound) {
            break;
        }
        QMessageBox box(QMessageBox::Question, kProgramName,
                        tr("Найден момент вставания: %1 от начала записи.").arg(ElapsedText(t.standSeconds)),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("ConfirmStand"));
        box.setInformativeText(tr("Фазы отмечены на графике. Принять этот момент или указать другой?"));
        QPushButton* accept = box.addButton(tr("Принять"), QMessageBox::AcceptRole);
        accept->setObjectName(QStringLiteral("AcceptStand"));
        QPushButton* type = box.addButton(tr("Указать время…"), QMessageBox::ActionRole);
        type->setObjectName(QStringLiteral("TypeStand"));
        box.addButton(tr("Отмена"), QMessageBox::RejectRole);
        box.setDefaultButton(accept);
        box.exec();
        if (box.clickedButton() == accept) {
            break;
        }
        if (box.clickedButton() != type) {
            // A refused test must not leave its phases on the chart.
            Chart1->ShadeRanges({});
            return false;
        }
        const std::optional<double> typed = AskStandMoment();
        if (!typed) {
            Chart1->ShadeRanges({});
            return false;
        }
        view = EvaluateOrthostaticOf(session_, typed);
    }

    if (orthostaticWindow_ == nullptr) {
        orthostaticWindow_ = new OrthostaticWindow(this);
    }
    // The head lines are laid out for the report with a tab and an equals sign; here "x\t = 5"
    // becomes "x: 5".
    orthostaticWindow_->Head->setText(OrthostaticHeadLines(view, sep).join(QLatin1Char('\n')).replace(
        QStringLiteral("\t = "), QStringLiteral(": ")));
    const std::vector<OrthostaticRow> rows = OrthostaticRows(view, sep);
    QTableWidget* table = orthostaticWindow_->Table;
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const OrthostaticRow& row = rows[static_cast<std::size_t>(r)];
        const QString cells[] = {row.measure, row.lying, row.standing, row.change};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The table owns the item and deletes the one it replaces, so the window can be filled
            // again for each test.
            table->setItem(r, c, item);
        }
    }
    orthostaticWindow_->Reactions->setPlainText(
        OrthostaticReactionLines(view, sep).join(QLatin1Char('\n')).replace(QStringLiteral("\t = "), QStringLiteral(": ")));

    // The report gains the test's block, after the record's analysis; the block is no user edit.
    if (!session_.IsAnalysed()) {
        mmAnalysisRRClick();
    }
    // The flag is saved and put back, not simply cleared, so a report the user had edited before
    // stays marked as edited.
    const bool edited = Memo->document()->isModified();
    Memo->appendPlainText(QString());
    for (const QString& line : OrthostaticReportLines(view, sep)) {
        Memo->appendPlainText(line);
    }
    Memo->document()->setModified(edited);

    orthostaticWindow_->show();
    orthostaticWindow_->raise();
    return true;
}

}  // namespace kest::app
