#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "app/store_session.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace kest::app {

class HistoryWindow;

/// A number as the window shows it: `decimals` places, the locale's separator.
QString StoreNumber(double value, int decimals);

/// "Обследования": the subjects in the store and the examinations of the one chosen (date,
/// conditions, class, %, Mean, SDNN, b1). An examination opens in the main window, two are
/// compared, one is deleted after a question, and the subject's history is shown.
class ExaminationsWindow : public QDialog {
    Q_OBJECT
public:
    ExaminationsWindow(StoreSession& store, QWidget* parent = nullptr);

    /// Reads the subjects and examinations again; false, after an error dialog, when the store
    /// cannot be read.
    bool Refresh();
    /// Chooses the subject `id` in the list.
    void ChooseSubject(std::int64_t id);
    /// The examinations listed, in their rows' order.
    const std::vector<kest::ExamListing>& Listed() const { return exams_; }

signals:
    /// An examination to show in the main window.
    void OpenRequested(qint64 exam);

private:
    void ShowSubjects();
    void ShowExams();
    std::vector<std::int64_t> SelectedExams() const;
    void OpenSelected();
    void DeleteSelected();
    void CompareSelected();
    void ShowHistory();
    std::int64_t CurrentSubject() const;

    StoreSession& store_;
    std::vector<kest::Subject> subjects_;
    std::vector<kest::ExamListing> exams_;
    QLineEdit* search_ = nullptr;
    QListWidget* subjectList_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* history_ = nullptr;
    HistoryWindow* historyWindow_ = nullptr;
};

/// Two examinations side by side: class, %, the factors and their levels, the indices, each with
/// the difference of the second from the first.
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    CompareDialog(const kest::Examination& first, const kest::Examination& second, QWidget* parent = nullptr);
    /// The comparison as text lines, "name\tfirst\tsecond\tdifference".
    QStringList Lines() const;
    /// Writes the comparison as a PDF file (mode 0600); false with `problem` worded when it cannot.
    bool SavePdf(const QString& path, QString& problem) const;

private:
    QTableWidget* table_ = nullptr;
    QString title_;
};

}  // namespace kest::app
