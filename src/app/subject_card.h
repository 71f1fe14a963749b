#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "app/store_session.h"

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kest::app {

/// "Обследуемый…": who is examined and how. A subject is chosen from the known ones (searched by
/// name) or entered as new; the examination's date and time, conditions and examiner beside.
class SubjectCard : public QDialog {
    Q_OBJECT
public:
    SubjectCard(std::vector<kest::Subject> known, const std::optional<kest::Subject>& current,
                const ExamDetails& details, QWidget* parent = nullptr);

    /// The subject chosen (its id) or entered (id 0), after the card was accepted; a known subject
    /// changed in the card ("Изменить данные") comes with its id and the fields as changed.
    kest::Subject ChosenSubject() const;
    /// Whether a known subject's fields were changed in the card: the store is to be told.
    bool SubjectChanged() const;
    ExamDetails Details() const;
    /// Whether the date and time were changed in the card.
    bool DateChanged() const;

    void accept() override;

private:
    void Filter(const QString& text);
    void Choose(int row);
    void StartNew();
    void EditChosen();
    kest::Subject FieldsSubject() const;
    void SetFieldsEditable(bool editable);

    std::vector<kest::Subject> known_;
    std::optional<kest::Subject> chosen_;  // a known subject
    bool editing_ = false;                 // its fields are being changed
    QPushButton* edit_ = nullptr;
    QDateTime initialDate_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QLineEdit* surname_ = nullptr;
    QLineEdit* given_ = nullptr;
    QLineEdit* patronymic_ = nullptr;
    QDateEdit* birth_ = nullptr;
    QComboBox* sex_ = nullptr;
    QLineEdit* group_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QDateTimeEdit* date_ = nullptr;
    QComboBox* conditions_ = nullptr;
    QLineEdit* examiner_ = nullptr;
    ExamDetails details_;
};

}  // namespace kest::app
