#include "app/form1.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextDocument>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "app/import_dialog.h"
#include "app/indices_window.h"
#include "app/reading_notes.h"
#include "app/signal_notes.h"
#include "core/signal/signal_series.h"
#include "app/record_file_reading.h"
#include "app/rr_chart.h"
#include "app/string_grid.h"
#include "app/trend_window.h"
#include "app/window_dialogs.h"
#include "app/translations.h"
#include "core/artefacts/artefact_texts.h"
#include "core/base/number_format.h"
#include "core/model/analysis.h"
#include "core/reading/rr_reader.h"
#include "core/signal/signal_reasons.h"

// The window's files: "Open RR", "Open file…" and a dropped file, the import dialog for a file
// that needs a choice, what the reader noted, and the record shown once loaded.

namespace kest::app {

namespace {

// Intervals of the first analysis window are teal, the rest black.
const QColor kFirstWindowColour(0, 128, 128);
const QColor kOtherIntervalsColour(0, 0, 0);

// The one local file a drag carries; empty when it carries anything else.
QString DraggedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile()) {
        return {};
    }
    return data->urls().first().toLocalFile();
}

// The choice of the window's that reads a refused file as an option of the terminal would.
enum class WayOut {
    None,            ///< no choice reads it
    Import,          ///< the import dialog: column, unit, what the values are (--column, --unit, ...)
    Force,           ///< analyse anyway (--force)
    ThousandsComma,  ///< a comma between digits groups thousands (--thousands-comma)
    SkipLines,       ///< leave out lines without a value (--skip-lines-without-value)
};

QString ReadFailed() { return TForm1::tr("Не удалось прочитать файл с данными RR."); }

// What reads a file refused for `p`, beyond what `tried` chose already. The refusals the import
// dialog settles open it at once (ImportDialog::Offers); these are the others.
WayOut WayOutFor(const kest::ReadProblem& p, const kest::ReadOptions& tried) {
    using K = kest::ReadErrorKind;
    if (p.skippable && !tried.skipLines) {
        return WayOut::SkipLines;
    }
    switch (p.kind) {
        case K::GroupingComma:
            return tried.groupingComma ? WayOut::None : WayOut::ThousandsComma;
        case K::ImpossibleInterval:
            return tried.force ? WayOut::None : WayOut::Force;
        case K::ColumnsDiffer:
        case K::BadOption:
            return WayOut::Import;
        case K::TooFewIntervals:  // one long line read as one series: a column may be meant
            return p.rowOrderNumbers != 0 ? WayOut::Import : WayOut::None;
        case K::NotANumber:
        case K::ZeroInterval:
            return p.rowOrder ? WayOut::Import : WayOut::None;
        default:
            return WayOut::None;
    }
}

// Asks the import dialog how to read `path`; false when the user gave up. The choices the
// dialog does not hold are kept.
bool AskImport(QWidget* parent, const QString& path, const QString& reason, kest::ReadOptions& options) {
    ImportDialog import(path, reason, options, parent);
    if (import.exec() != QDialog::Accepted) {
        return false;
    }
    kest::ReadOptions chosen = import.Options();
    chosen.groupingComma = options.groupingComma;
    chosen.skipLines = options.skipLines;
    options = chosen;
    return true;
}

// Says why `path` was refused and, where a choice reads it, offers that choice; true, with
// `options` changed, when the file is to be read again.
bool OfferWayOut(QWidget* parent, const QString& path, const kest::RRReadError& error,
                 kest::ReadOptions& options) {
    const QString reason = ReadFailure(path, error);
    if (ImportDialog::Offers(error.problem().kind)) {
        return AskImport(parent, path, reason, options);
    }
    const WayOut way = WayOutFor(error.problem(), options);
    if (way == WayOut::None) {
        ShowMessage(parent, QMessageBox::Critical, ReadFailed(), reason);
        return false;
    }
    struct Offer {
        const char* name;
        QString caption;
        QString hint;
    };
    const Offer offer = [way]() -> Offer {
        switch (way) {
            case WayOut::Import:
                return {"OfferImport", TForm1::tr("Выбрать при импорте…"),
                        TForm1::tr("Столбец, единицы и что означают значения можно выбрать в окне импорта.")};
            case WayOut::Force:
                return {"ForceAnalysis", TForm1::tr("Анализировать всё равно"),
                        TForm1::tr("Запись можно проанализировать всё равно, вместе с этим значением; "
                                       "значения вне обычного диапазона будут перечислены в замечаниях.")};
            case WayOut::ThousandsComma:
                return {"ThousandsComma", TForm1::tr("Читать запятую как разделитель тысяч"),
                        TForm1::tr("Запятую между цифрами можно читать как разделитель тысяч "
                                       "(1,012 = 1012 мс).")};
            case WayOut::SkipLines:
            case WayOut::None:
                break;
        }
        return {"SkipLines", TForm1::tr("Пропустить такие строки"),
                TForm1::tr("В строке нет значения RR. Такие строки можно пропустить; каждая будет "
                               "указана в замечаниях.")};
    }();
    QMessageBox box(QMessageBox::Critical, kProgramName, ReadFailed(), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ReadRefused"));
    box.setInformativeText(reason + QStringLiteral("\n\n") + offer.hint);
    QPushButton* choice = box.addButton(offer.caption, QMessageBox::AcceptRole);
    choice->setObjectName(QString::fromLatin1(offer.name));
    QPushButton* cancel = box.addButton(TForm1::tr("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() != choice) {
        return false;
    }
    switch (way) {
        case WayOut::Import:
            return AskImport(parent, path, reason, options);
        case WayOut::Force:
            options.force = true;
            break;
        case WayOut::ThousandsComma:
            options.groupingComma = true;
            break;
        case WayOut::SkipLines:
            options.skipLines = true;
            break;
        case WayOut::None:
            return false;
    }
    return true;
}

QString SignalReadFailed() { return QObject::tr("Не удалось прочитать запись сигнала."); }

// The channels a refusal of a signal record names ("1 'ECG I', 2 'II'"), as "1 «ECG I»".
QStringList ChannelItems(const std::vector<std::string>& labels) {
    QStringList items;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        items << QStringLiteral("%1 «%2»").arg(i + 1).arg(QString::fromStdString(labels[i]));
    }
    return items;
}

QStringList ChannelItems(const kest::SignalProblem& p) {
    QStringList items;
    if (p.kind == kest::SignalErrorKind::SeveralEcgChannels || p.kind == kest::SignalErrorKind::NoEcgChannel) {
        static const QRegularExpression named(QStringLiteral("(\\d+) '([^']*)'"));
        for (auto m = named.globalMatch(QString::fromStdString(p.text)); m.hasNext();) {
            const QRegularExpressionMatch one = m.next();
            items << QStringLiteral("%1 «%2»").arg(one.captured(1), one.captured(2));
        }
    }
    return items;
}

// Where a signal record with annotations beside it takes its beats from: an annotation file's
// extension, "" for the detector; none when the user cancels.
std::optional<std::string> AskBeatsSource(QWidget* parent, const QString& path, const QStringList& annotations) {
    QMessageBox box(QMessageBox::Question, kProgramName,
                    QObject::tr("Рядом с записью %1 есть аннотации ударов (%2). Взять удары из них или найти их "
                                "детектором?")
                        .arg(QFileInfo(path).fileName(), annotations.join(QStringLiteral(", "))),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("BeatsSource"));
    std::vector<std::pair<QPushButton*, std::string>> choices;
    for (const QString& ext : annotations) {
        QPushButton* b = box.addButton(QObject::tr("Из аннотаций (.%1)").arg(ext), QMessageBox::AcceptRole);
        b->setObjectName(QStringLiteral("Annotations_") + ext);
        choices.emplace_back(b, ext.toStdString());
    }
    QPushButton* detector = box.addButton(QObject::tr("Найти детектором"), QMessageBox::AcceptRole);
    detector->setObjectName(QStringLiteral("Detector"));
    choices.emplace_back(detector, std::string());
    box.addButton(QObject::tr("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(choices.front().first);
    box.exec();
    for (const auto& [button, ext] : choices) {
        if (box.clickedButton() == button) {
            return ext;
        }
    }
    return std::nullopt;
}

// Says why the signal record `path` was refused and, where another channel may read it, offers
// to choose one (from `items`, the one after `failed` (1-based) first, or typed as a number or a
// label); true, with `channel` set, when it is to be read again.
bool OfferChannel(QWidget* parent, const QString& reason, bool offer, const QStringList& items, std::size_t failed,
                  std::optional<std::string>& channel) {
    if (!offer) {
        ShowMessage(parent, QMessageBox::Critical, SignalReadFailed(), reason);
        return false;
    }
    QMessageBox box(QMessageBox::Critical, kProgramName, SignalReadFailed(), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ReadRefused"));
    box.setInformativeText(reason);
    QPushButton* choose = box.addButton(QObject::tr("Выбрать канал…"), QMessageBox::AcceptRole);
    choose->setObjectName(QStringLiteral("ChooseChannel"));
    QPushButton* cancel = box.addButton(QObject::tr("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() != choose) {
        return false;
    }
    QInputDialog ask(parent);
    ask.setObjectName(QStringLiteral("ChannelChoice"));
    ask.setWindowTitle(kProgramName);
    ask.setLabelText(QObject::tr("Канал ЭКГ (номер с 1 или метка):"));
    ask.setComboBoxItems(items);
    ask.setComboBoxEditable(true);
    if (!items.isEmpty()) {
        ask.setTextValue(items.at(static_cast<qsizetype>(failed % static_cast<std::size_t>(items.size()))));
    }
    if (ask.exec() != QDialog::Accepted) {
        return false;
    }
    QString chosen = ask.textValue().trimmed();
    // "2 «ECG II»" is channel 2; anything else is a number or a label typed.
    if (const qsizetype space = chosen.indexOf(QStringLiteral(" «")); space > 0 && items.contains(chosen)) {
        chosen = chosen.left(space);
    }
    if (chosen.isEmpty()) {
        return false;
    }
    channel = chosen.toStdString();
    return true;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DraggedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString file = DraggedFile(event->mimeData());
    if (file.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The drag's source waits for the drop to return; the file opens right after.
    QMetaObject::invokeMethod(this, [this, file] { OpenFile(file); }, Qt::QueuedConnection);
}

bool TForm1::LoadRecordFile(const QString& path) {
    // One file at a time: a drop or a queued command that arrives while a file is read changes
    // nothing.
    if (reading_) {
        return false;
    }
    if (const QString special = SpecialFileProblem(path); !special.isEmpty()) {
        ShowMessage(this, QMessageBox::Critical, ReadFailed(), special);
        return false;
    }
    readFiles_.Add(path);
    kest::ReadOptions options;
    std::optional<std::string> channel;  // a signal record's, when one was chosen
    std::string annotations;             // a signal record's annotation file, when its beats come from one
    if (!ecgText_) {
        QStringList beside;
        for (const std::string& ext : kest::AnnotationsBeside(QFile::encodeName(path).toStdString())) {
            beside << QString::fromStdString(ext);
        }
        if (!beside.isEmpty()) {
            const std::optional<std::string> source = AskBeatsSource(this, path, beside);
            if (!source) {
                return false;
            }
            annotations = *source;
        }
    }
    try {
        for (;;) {
            RecordFileRead read;
            {
                const QScopedValueRollback<bool> busy(reading_, true);
                read = ReadRecordFileAside(this, path, options,
                                           [channel, ecg = ecgText_, annotations](const QString& p, const kest::ReadOptions& o) {
                                               return RecordSession::ReadFileOnChannel(p, o, channel, ecg, annotations);
                                           });
            }
            if (read.cancelled) {
                return false;
            }
            if (!read.error) {
                session_.LoadFile(std::move(*read.record));
                edits_.Stop();
                ForgetParts();
                return true;
            }
            try {
                std::rethrow_exception(read.error);
            } catch (const kest::RRReadError& error) {
                if (!OfferWayOut(this, path, error, options)) {
                    return false;
                }
            } catch (const kest::SignalReadError& error) {
                using K = kest::SignalErrorKind;
                const K kind = error.problem().kind;
                const bool another = kind == K::SeveralEcgChannels || kind == K::NoEcgChannel ||
                                     kind == K::NoBeatsDetected || kind == K::ChannelEmpty;
                if (!OfferChannel(this, QString::fromStdString(SignalProblemMessageIn(error.problem(), WindowLanguage())), another,
                                  ChannelItems(error.problem()),
                                  kind == K::NoBeatsDetected || kind == K::ChannelEmpty ? error.problem().count : 0,
                                  channel)) {
                    return false;
                }
            } catch (const ShortSignalRecord& error) {
                const QString reason = QStringLiteral("%1: %2").arg(
                    path, QString::fromStdString(TooFewSignalIntervalsIn(error.intervals, error.beats, error.badSignal, WindowLanguage())));
                // A record too short has no more beats on another channel.
                if (!OfferChannel(this, reason, error.badSignal > 0 && error.labels.size() > 1, ChannelItems(error.labels),
                                  error.channel, channel)) {
                    return false;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        ShowOutOfMemory(this, path);
    } catch (const std::exception& error) {
        ShowMessage(this, QMessageBox::Critical, ReadFailed(),
                    QStringLiteral("%1: %2").arg(path, QString::fromUtf8(error.what())));
    }
    return false;
}

void TForm1::ReviewReading() {
    if (session_.RecordSource() != RecordSession::Source::File) {
        return;
    }
    const bool signal = session_.Signal() != nullptr;
    QString notes = signal ? QString::fromStdString(SignalReadingNotesIn(session_.FilePath().toStdString(), *session_.Signal(), WindowLanguage()))
                           : ReadingNotes(session_.FilePath(), *session_.Reading());
    // With edits read back, their own decisions answer the question on the artefacts.
    const std::vector<kest::Artefact> none;
    const std::vector<kest::Artefact>& artefacts = edits_.Engaged() ? none : session_.Artefacts();
    if (notes.isEmpty() && artefacts.empty()) {
        return;
    }
    // A signal record's notes always say how it was read: a warning only with something to heed.
    const bool plain = signal && artefacts.empty() && session_.Signal()->notes.empty() &&
                       session_.Signal()->badSignal.empty();
    QMessageBox box(plain ? QMessageBox::Information : QMessageBox::Warning, kProgramName,
                    signal ? tr("Запись сигнала прочитана, удары найдены.")
                           : tr("Файл с данными RR прочитан, но в нём есть замечания."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ReadingNotes"));
    QPushButton* correct = nullptr;
    if (!artefacts.empty()) {
        const kest::ArtefactCounts counts = kest::CountArtefacts(artefacts);
        QStringList kinds;
        for (std::size_t k = 0; k < kest::kArtefactKinds; ++k) {
            if (counts.byKind[k] > 0) {
                kinds << QStringLiteral("%1: %2").arg(FromUtf8(kest::ArtefactKindName(static_cast<kest::ArtefactKind>(k), WindowLanguage()))).arg(counts.byKind[k]);
            }
        }
        notes += (notes.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                 tr("Найдены артефакты: %1 (%2 % интервалов; отмечены на графике):\n%3\n\n"
                                "Исправить их перед анализом или оставить запись как есть?")
                     .arg(artefacts.size())
                     .arg(FromUtf8(kest::ShareText(artefacts.size(), session_.Intervals().size(),
                                                   kest::LocaleDecimalSeparator())))
                     .arg(kinds.join(QStringLiteral("; ")));
        correct = box.addButton(tr("Исправить артефакты"), QMessageBox::AcceptRole);
        correct->setObjectName(QStringLiteral("CorrectArtefacts"));
        QPushButton* keep = box.addButton(tr("Оставить как есть"), QMessageBox::RejectRole);
        keep->setObjectName(QStringLiteral("KeepRecord"));
        box.setDefaultButton(keep);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setInformativeText(notes);
    box.exec();
    // Closed any other way, the record stays as it was read.
    if (correct != nullptr && box.clickedButton() == correct) {
        session_.CorrectArtefacts();
        ShowRecord();
    }
}

bool TForm1::LoadStartRecord() {
    if (recordFile_.isEmpty()) {
        session_.LoadBuiltIn();
        edits_.Stop();
        ForgetParts();
        return true;
    }
    return LoadRecordFile(recordFile_);
}

bool TForm1::ShowRecord() {
    for (QDialog* shown : {static_cast<QDialog*>(trend_), static_cast<QDialog*>(indices_)}) {
        if (shown != nullptr) {
            shown->close();
        }
    }
    cells_->ClearBelowFixedRows();
    Memo->clear();
    ARR->Clear();
    const std::vector<double>& record = session_.Intervals();
    try {
        ARR->Reserve(static_cast<int>(record.size()));
        for (std::size_t i = 0; i < record.size(); ++i) {
            ARR->AddPoint(static_cast<double>(i + 1), record[i],
                          i < kest::kWindowLength ? kFirstWindowColour : kOtherIntervalsColour);
        }
    } catch (const std::bad_alloc&) {
        ARR->Clear();
        ARR->Squeeze();
        const QString file = session_.FilePath();
        session_ = RecordSession();
        ForgetParts();
        Chart1->FitPoints(*ARR);
        Chart1->MarkPoints(*ARR, {});
        Chart1->MarkGaps({});
        ShowLane();
        UpdateTitle();
        UpdateCommands();
        mmAnalysisRR->setEnabled(false);
        ShowOutOfMemory(this, file);
        return false;
    }
    // The built-in record shows its first page only, as designed: nothing pages to its last
    // five intervals.
    Chart1->FitPoints(*ARR, session_.RecordSource() != RecordSession::Source::BuiltIn);
    Chart1->MarkPoints(*ARR, session_.MarkedIntervals());
    Chart1->MarkGaps(session_.AnalysedRecordGaps());
    Chart1->SetClockStart(session_.StartOfDay());
    Chart1->ShowSelection(0, 0);
    Chart1->ShadeRanges({});
    Memo->document()->setModified(false);
    StartGridAtTop();
    UpdateTitle();
    mmAnalysisRR->setEnabled(true);
    UpdateCommands();
    MarkEditedBeats();
    ShowLane();
    return true;
}

void TForm1::StartGridAtTop() {
    StrGridAv->selectionModel()->clear();
    StrGridAv->verticalScrollBar()->setValue(0);
}

bool TForm1::SettleReportEdits() {
    if (!session_.IsAnalysed() || !Memo->document()->isModified()) {
        return true;
    }
    QMessageBox box(QMessageBox::Question, kProgramName, tr("Сохранить изменения в отчёте?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("UnsavedReport"));
    box.setInformativeText(tr("Отчёт изменён после последнего сохранения; без сохранения "
                                          "изменения будут потеряны."));
    QPushButton* save = box.addButton(tr("Сохранить…"), QMessageBox::AcceptRole);
    save->setObjectName(QStringLiteral("SaveEdits"));
    QPushButton* drop = box.addButton(tr("Не сохранять"), QMessageBox::DestructiveRole);
    drop->setObjectName(QStringLiteral("DropEdits"));
    QPushButton* stay = box.addButton(tr("Отмена"), QMessageBox::RejectRole);
    stay->setObjectName(QStringLiteral("KeepEditing"));
    box.setDefaultButton(save);
    box.setEscapeButton(stay);
    box.exec();
    if (box.clickedButton() == drop) {
        return true;
    }
    // Saved, the report may go; a save given up, or one of the grid alone, keeps it.
    return box.clickedButton() == save && AskAndSaveReport() && !Memo->document()->isModified();
}

void TForm1::mmOpenRRClick() {
    if (!mmOpenRR->isEnabled() || !SettleReportEdits() || !LoadStartRecord()) {
        return;
    }
    if (ShowRecord()) {
        mmOpenRR->setEnabled(false);
        LoadEditsBeside();
        // Asked once the record is in view, as its marks are.
        ReviewReading();
    }
}

bool TForm1::OpenFile(const QString& path) {
    if (!SettleReportEdits() || !LoadRecordFile(path) || !ShowRecord()) {
        return false;
    }
    LoadEditsBeside();
    ReviewReading();
    return true;
}

bool TForm1::OpenEcgText(const QString& path, double sampleRate) {
    kest::EcgTextOptions ecg;
    if (sampleRate > 0) {
        ecg.sampleRate = sampleRate;
    }
    ecgText_ = ecg;
    const bool opened = OpenFile(path);
    ecgText_.reset();
    return opened;
}

void TForm1::mmOpenFileClick() {
    // ECG samples in text are read as such only when asked for: their values are no intervals.
    const QString ecgText = tr("Отсчёты ЭКГ в тексте (*.csv *.tsv *.txt)");
    QString filter;
    const QString path = AskForFile(
        this, QFileDialog::AcceptOpen, tr("Открыть файл с записью RR-интервалов"),
        session_.FilePath().isEmpty() ? QString() : QFileInfo(session_.FilePath()).path(),
        tr("Записи RR-интервалов (*.txt *.csv *.tsv *.dat *.rr *.hrm);;") +
            tr("Записи ЭКГ (*.hea *.edf *.bdf *.ecg *.fit);;") + ecgText + QStringLiteral(";;") +
            tr("Текстовые файлы (*.txt);;CSV (*.csv *.tsv);;Все файлы (*)"),
        &filter);
    if (path.isEmpty()) {
        return;
    }
    if (filter != ecgText) {
        OpenFile(path);
        return;
    }
    QInputDialog ask(this);
    ask.setObjectName(QStringLiteral("EcgSampleRate"));
    ask.setWindowTitle(kProgramName);
    ask.setLabelText(tr("Частота дискретизации ЭКГ, Гц (0 — по столбцу времени в секундах):"));
    ask.setInputMode(QInputDialog::DoubleInput);
    ask.setDoubleRange(0, 10000);
    ask.setDoubleDecimals(3);
    ask.setDoubleValue(250);
    if (ask.exec() == QDialog::Accepted) {
        OpenEcgText(path, ask.doubleValue());
    }
}

}  // namespace kest::app
