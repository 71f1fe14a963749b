#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStyle>
#include <optional>
#include <vector>

#include "app/ecg_lane_beats.h"
#include "app/edit_session.h"
#include "core/base/language.h"
#include "app/orthostatic_view.h"
#include "app/read_files.h"
#include "app/record_parts.h"
#include "app/record_session.h"
#include "app/report_document.h"
#include "app/store_session.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPainter;
class QPlainTextEdit;
class QPagedPaintDevice;

namespace kest::app {

class EcgLane;
class FormStyle;
class RRBars;
class RRChart;
class StringGridModel;
class StringGridView;
class ArtefactReview;
class IndicesWindow;
class OrthostaticWindow;
class SegmentsWindow;
class TrendWindow;
class ExaminationsWindow;

/// What a saved report holds and how it is written.
enum class ReportFormat {
    Pdf,      ///< the whole report as a printable document
    Text,     ///< the same as plain UTF-8 text
    GridCsv,  ///< the results grid alone, comma-separated
};

/// The main window: the record's bar chart across the top, the report memo at the bottom left,
/// the per-window results grid at the bottom right and the commands on the menu bar. The window
/// only shows: the record and its analysis live in a RecordSession, every text comes from the
/// core.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    /// `recordFile` is the record that "Open RR" loads; empty for the built-in one.
    explicit TForm1(QString recordFile = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls; the window owns them.
    QMenuBar* MainMenu = nullptr;
    QAction* mmOpenRR = nullptr;
    QAction* mmAnalysisRR = nullptr;
    QWidget* Panel2 = nullptr;
    RRChart* Chart1 = nullptr;
    RRBars* ARR = nullptr;
    /// The ECG of a signal record under the chart (ecg_lane.h); hidden for every other record.
    EcgLane* Lane = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    StringGridView* StrGridAv = nullptr;
    // The commands after the two.
    QAction* mmOpenFile = nullptr;
    QAction* mmSaveReport = nullptr;
    QAction* mmPrint = nullptr;
    QAction* mmTrend = nullptr;
    QAction* mmIndices = nullptr;
    // The parts of a record file; hidden until one is open.
    QAction* mmSegment = nullptr;
    QAction* mmOrthostatic = nullptr;
    // The examinations' commands, after those (form1_store.cpp).
    QAction* mmSubject = nullptr;
    QAction* mmSaveExam = nullptr;
    QAction* mmExams = nullptr;
    QAction* mmDatabase = nullptr;
    // The window's language, the menu right of all the commands (form1_language.cpp).
    QAction* mmLanguage = nullptr;
    QAction* mmRussian = nullptr;
    QAction* mmEnglish = nullptr;

    // The hand edits of a record file's beats (form1_edits.cpp); hidden until one is open.
    QAction* mmEdits = nullptr;
    QAction* mmUndo = nullptr;
    QAction* mmRedo = nullptr;
    QAction* mmReview = nullptr;
    QAction* mmSaveEdits = nullptr;
    QAction* mmExportRR = nullptr;
    QAction* mmExportBeats = nullptr;
    void mmReviewClick();
    /// Saves the edits in force beside the record, FILE.kest-edits.json.
    bool SaveEdits();
    /// Writes the edited series to `path` as an RR file.
    bool ExportEditedRR(const QString& path);
    void UndoEdit();
    void RedoEdit();
    /// Does `group` on the record shown and shows the result; false (and a status message) when
    /// it cannot be done.
    bool DoEdits(std::vector<kest::BeatEdit> group);
    const EditSession& Edits() const { return edits_; }
    ArtefactReview* Review() const { return review_; }

    // The window itself (form1.cpp).
    /// Runs once, when the controls exist and carry their settings: fixes the bar width.
    void FormCreate();
    /// Runs when the window becomes visible: writes the column headers.
    void FormShow();
    /// Paints one cell of the results grid on `canvas`: fixed cells on the button colour, the
    /// others white, the text black, right-aligned 2 px from the cell's right edge at its top;
    /// a selected cell in the grid palette's highlight colours.
    void StrGridAvDrawCell(QPainter& canvas, int ACol, int ARow, const QRect& Rect,
                           QStyle::State State);

    // Files (form1_files.cpp).
    /// "Open RR": loads the record into the working array and the chart, clears the results and
    /// hands over to "Analysis RR". A record file that cannot be read is reported in an error
    /// dialog and changes nothing; what the reader noticed in a file it could read is reported
    /// in a warning dialog.
    void mmOpenRRClick();
    /// "Open file…": asks for a record file and opens it as OpenFile() does.
    void mmOpenFileClick();
    /// Loads the record file `path` as "Open RR" loads a record, and leaves "Open RR" as it was.
    /// Errors and reading notes are reported in dialogs; returns false when nothing was loaded.
    bool OpenFile(const QString& path);
    /// Opens `path` as OpenFile() does, read as ECG samples in text at `sampleRate` Hz (0: from
    /// its time column), the beats found by the detector.
    bool OpenEcgText(const QString& path, double sampleRate);

    // Exports (form1_exports.cpp).
    /// Writes every beat of the record shown (with its edits) to `path` as CSV "time_s,rr_ms,kind",
    /// as the terminal's --export-beats does; false, after an error dialog, when it cannot.
    bool ExportBeats(const QString& path);
    /// "Save report…": asks where, and in which form, and saves the report there.
    void mmSaveReportClick();
    /// "Print…": prints the report through the print dialog.
    void mmPrintClick();
    /// Writes the report of the analysed record to `path`; false, after an error dialog, when it
    /// cannot be written or `path` is a file the window has read (the record itself, say).
    bool SaveReport(const QString& path, ReportFormat format);
    /// Paints the report on a printer or PDF writer, page by page.
    void PaintReport(QPagedPaintDevice& device);

    // The analysis views (form1_views.cpp).
    /// "Analysis RR": analyses the loaded record into the grid and the memo, then disables itself.
    void mmAnalysisRRClick();
    /// "Trend": shows the analysed record's windows against time.
    void mmTrendClick();
    /// Centres the ECG lane on intervals [first, end) (0-based) of the record shown and
    /// highlights their beats; nothing without a lane.
    void ShowLaneAt(std::size_t first, std::size_t end);
    /// "Indices": shows the standard HRV indices of the loaded record in a table.
    void mmIndicesClick();
    /// Selects window `number` (1-based) in the grid and shows the chart page where it starts.
    void ShowWindow(int number);

    // The parts of a record (form1_parts.cpp).
    /// "Анализ фрагмента": shows the segments' window and analyses the selection, if any.
    void mmSegmentClick();
    /// Makes intervals [first, end) of the record shown (0-based) the selection.
    void SelectIntervals(std::size_t first, std::size_t end);
    /// Makes the intervals of the record shown that lie wholly within `fromSeconds` to
    /// `toSeconds` (s from its first beat, as the trend counts) the selection.
    void SelectTimes(double fromSeconds, double toSeconds);
    /// Makes the typed times of the segments' window the selection; false, after a dialog, when
    /// they name no part of the record.
    bool SelectTypedTimes();
    /// Analyses `choice` (of the whole record) as a record of its own: its chart, grid and report.
    /// A part too short for a window is refused in a dialog; false then.
    bool AnalyseSegment(const SegmentChoice& choice);
    /// Shows the whole record again after a segment.
    void ShowWholeRecord();
    /// "Ортостатическая проба": finds the moment of standing (or asks for it), asks to confirm,
    /// shades the phases and shows them side by side; the report gains the test's block.
    void mmOrthostaticClick();
    /// Shows the test at the moment `standSeconds` given, or found when none; false, after a
    /// dialog, when it cannot be evaluated.
    bool ShowOrthostatic(std::optional<double> standSeconds, bool confirm);
    /// The selection, in the whole record; none before one is made.
    const std::optional<SegmentChoice>& Selection() const { return selection_; }
    /// The named segments.
    const SegmentList& Segments() const { return segments_; }
    /// The whole record, whether a segment of it is shown or not.
    const RecordSession& WholeRecord() const { return whole_ ? *whole_ : session_; }
    SegmentsWindow* SegmentsPanel() const { return segmentsWindow_; }
    OrthostaticWindow* OrthostaticPanel() const { return orthostaticWindow_; }
    // The examinations (form1_store.cpp).
    /// "Обследуемый…": the subject card; false when it was cancelled.
    bool mmSubjectClick();
    /// "Сохранить обследование": stores the analysed record as an examination of the subject
    /// (asked for first when none is chosen); false when nothing was saved.
    bool mmSaveExamClick();
    /// "Обследования": the subjects and their examinations.
    void mmExamsClick();
    /// "База данных…": asks for the database file and uses it from now on.
    void mmDatabaseClick();
    /// Uses the database file `path` from now on (remembered).
    void UseDatabase(const QString& path);
    /// Shows stored examination `id` as it was saved: chart, grid and report; false, after an
    /// error dialog, when it cannot be read.
    bool OpenExamination(std::int64_t id);
    /// The report header naming the subject; empty when no subject is chosen.
    QStringList SubjectHeaderLines() const;
    /// The examinations window, once opened; null before.
    ExaminationsWindow* Examinations() const { return exams_; }
    /// The subject and examination details chosen.
    const StoreSession& Store() const { return store_; }

    /// What the window works on.
    const RecordSession& Session() const { return session_; }
    /// The texts of the results grid.
    StringGridModel* Cells() const { return cells_; }
    /// The loaded record (ms); empty before a record is loaded.
    const std::vector<double>& RRData() const { return session_.Intervals(); }
    /// Total duration of the loaded record (s); 0 before a record is loaded.
    double RecordDuration() const { return session_.Duration(); }
    /// The trend window, once "Trend" has been chosen; null before.
    TrendWindow* Trend() const { return trend_; }

    /// The window's caption.
    static QString Caption();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Asks first when the report holds edits not saved (see SettleReportEdits).
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window itself (form1.cpp).
    void CreateControls();
    void CreateMenu(FormStyle* style);
    void CreateCommands();
    void CreateChartPanel();
    void CreateReportBox();
    void CreateResultsBox(FormStyle* style);
    void CreateKeyboard();
    void ArrangeClient();
    /// Takes the keyboard to the menu bar, its first enabled command highlighted (F10, Alt).
    void EnterMenuBar();
    /// Gives the keyboard back to where it was before EnterMenuBar (a second Alt).
    void LeaveMenuBar();
    /// Follows the keys and clicks of this window for a lone press and release of Alt.
    void WatchForLoneAlt(QObject* watched, QEvent* event);
    void UpdateTitle();
    void UpdateCommands();
    void CreateStoreCommands();
    void CreateLanguageMenu();
    /// Remembers `language` for the next start and says that the window will speak it then.
    void ChooseLanguage(kest::Language language);
    /// The examination's details: as entered for the record shown, else from the record.
    ExamDetails CurrentDetails() const;
    /// Writes (again) the subject's lines at the top of the report.
    void ShowSubjectHeader();
    // Loads stored examination `exam` into the session, with its hand edits done again where they can be.
    void RestoreEdited(const kest::Examination& exam);

    // Files (form1_files.cpp).
    /// Loads the record "Open RR" loads into the session; false, after the error dialog, when it
    /// cannot be read.
    bool LoadStartRecord();
    /// Reads `path` into the session; false, after the error dialog, when it cannot be read.
    bool LoadRecordFile(const QString& path);
    /// Shows the session's record as "Open RR" does: results cleared, chart drawn, "Analysis RR"
    /// enabled. False, after an error dialog, when the chart does not fit in memory.
    bool ShowRecord();
    /// Shows what the reader noted in the record file shown and the artefacts found, offering to
    /// correct them; a corrected record is shown again.
    void ReviewReading();
    /// Before the report is dropped (another record, the window closed): when it was edited
    /// after the last save, asks whether to save the edits, drop them, or stay. False to stay.
    bool SettleReportEdits();
    /// The grid of a new record or analysis starts at its first row, nothing selected.
    void StartGridAtTop();
    /// A new record forgets the parts of the one before: its selection, segments and test.
    void ForgetParts();

    // The parts of a record (form1_parts.cpp).
    void CreatePartsCommands();
    void OpenSegmentsWindow();
    void ShowSelectionText();
    void RefreshSegmentList();
    /// Asks for the moment of standing as a time; none when the user gives up.
    std::optional<double> AskStandMoment();

    // The hand edits (form1_edits.cpp).
    void CreateEditCommands();
    void UpdateEditCommands();
    bool StartEditing();
    void ShowEdited();
    void MarkEditedBeats();
    void EditOnChart(int mode, double fromKey, double toKey);
    void EditOnLane(int mode, double from, double to);
    bool LoadEditsBeside();

    // The ECG lane (form1_views.cpp).
    /// Shows the lane for a signal record with its beats, or hides it.
    void ShowLane();

    // Exports (form1_exports.cpp).
    /// "Сохранить удары (CSV)…" in `menu`.
    void CreateBeatsExport(QMenu* menu);
    void SaveGridAsCsv();
    /// Asks where and in which form, and saves the report there; false when nothing was saved.
    bool AskAndSaveReport();
    /// Refuses, in an error dialog, to write `path` when it is a file the window has read.
    bool MayWrite(const QString& path, const QString& failure);
    /// What a saved or printed report of the session holds.
    ReportDocument Document() const;

    QString recordFile_;
    QWidget* client_ = nullptr;
    StringGridModel* cells_ = nullptr;
    RecordSession session_;
    TrendWindow* trend_ = nullptr;  // a child of the window, made on first use
    IndicesWindow* indices_ = nullptr;  // likewise
    QPointer<QWidget> menuReturnFocus_;  // where the focus was when F10 took it to the menu bar
    bool altAlone_ = false;  // Alt is down, and no other key or button has been pressed since
    bool menuHadFocus_ = false;  // whether the menu bar had the focus when Alt went down
    QPointer<QWidget> altFocus_;  // and which widget had it
    bool reading_ = false;  // a record file is being read off the window's thread
    ReadFiles readFiles_;  // every file read since start, which no save may write over
    std::optional<bool> gridAppendix_;
    std::optional<RecordSession> whole_;  // the whole record while a segment of it is shown
    std::optional<SegmentChoice> shown_;  // that segment
    std::optional<SegmentChoice> selection_;
    SegmentList segments_;
    SegmentsWindow* segmentsWindow_ = nullptr;  // made on first use
    OrthostaticWindow* orthostaticWindow_ = nullptr;
    EditSession edits_;
    LaneTimeline laneTimeline_;  // of the signal record the lane shows
    std::optional<kest::EcgTextOptions> ecgText_;  // while OpenEcgText reads a file
    ArtefactReview* review_ = nullptr;  // made on first use
    std::string recordSha256_;  // of the record file, when it was opened
    QLabel* selectionLabel_ = nullptr;  // in the status bar, shown with a selection  // the save dialog's choice of the grid appendix, while saving
    StoreSession store_;
    ExaminationsWindow* exams_ = nullptr;  // a child of the window, made on first use
    QString enteredFor_;  // the record the examination's details were entered for
    bool entryPending_ = false;  // entered before an analysis: for the record analysed next
    int headerLines_ = 0;  // the report's first lines that name the subject
};

}  // namespace kest::app
