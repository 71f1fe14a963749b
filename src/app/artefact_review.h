#pragma once

#include <QDialog>
#include <cstddef>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kest::app {

class EditSession;

/// The list of the automatic corrections offered for a record, for review: each with its time, its
/// kind and the intervals before and after it, accepted or rejected one by one, all of one kind, or
/// all ("Исправить артефакты" and "Оставить как есть"). A row chosen is shown on the chart.
class ArtefactReview : public QDialog {
    Q_OBJECT
public:
    ArtefactReview(EditSession& edits, QWidget* parent = nullptr);

    /// Fills the list again from the edit session.
    void Refresh();

    QTableWidget* Table = nullptr;
    QComboBox* Kind = nullptr;
    QPushButton* Accept = nullptr;
    QPushButton* Reject = nullptr;
    QPushButton* AcceptKind = nullptr;
    QPushButton* RejectKind = nullptr;
    QPushButton* AcceptRest = nullptr;
    QPushButton* AcceptAll = nullptr;
    QPushButton* RejectAll = nullptr;
    QLabel* Problem = nullptr;

signals:
    /// A decision was made: the series changed.
    void Changed();
    /// Correction `proposal` was chosen in the list.
    void Chosen(std::size_t proposal);

private:
    void Decide(bool accept);
    void DecideKind(bool accept, bool all);

    EditSession& edits_;
};

}  // namespace kest::app
