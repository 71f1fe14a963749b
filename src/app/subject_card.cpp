/*
 * Runs a dialog that picks a known person or takes a new one, together with the date, conditions
 * and examiner of an examination. Two members carry the state: chosen_ holds a copy of the picked
 * subject and editing_ tells whether its fields were opened for changes. With no chosen_ the
 * fields describe a new subject, with chosen_ alone the stored one stands as it is, and with both
 * the fields replace its data under the same identity. List clicks and buttons move between these
 * states, and accept() checks typed data before closing. The results are then built on request
 * from the state and the widgets, so nothing here writes to a store.
 */
#include "app/subject_card.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kest::app {

namespace {

// Reads the string as UTF-8, which is what toStdString() in FieldsSubject and Details produces on
// the way back.
QString Text(const std::string& text) { return QString::fromStdString(text); }

// Hands back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression. Ownership stays with the Qt parent given to the constructor.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

// Builds the widgets, connects them, and only then fills the list and the fields from `current`.
// Filter and Choose use the widgets directly, so they must not run before all of these exist.
SubjectCard::SubjectCard(std::vector<kest::Subject> known, const std::optional<kest::Subject>& current,
                         const ExamDetails& details, QWidget* parent)
    : QDialog(parent), known_(std::move(known)), initialDate_(details.recordedAt), details_(details) {
    setObjectName(QStringLiteral("SubjectCard"));
    setWindowTitle(tr("Обследуемый"));

    auto* knownBox = new QGroupBox(tr("Известные обследуемые"), this);
    search_ = Named(new QLineEdit(knownBox), "SubjectSearch");
    search_->setPlaceholderText(tr("Поиск по фамилии или имени"));
    list_ = Named(new QListWidget(knownBox), "KnownSubjects");
    auto* fresh = Named(new QPushButton(tr("Новый обследуемый"), knownBox), "NewSubject");
    edit_ = Named(new QPushButton(tr("Изменить данные"), knownBox), "EditSubject");
    edit_->setToolTip(tr("Исправить данные выбранного обследуемого; его обследования остаются при нём"));
    edit_->setEnabled(false);
    auto* knownLayout = new QVBoxLayout(knownBox);
    knownLayout->addWidget(search_);
    knownLayout->addWidget(list_);
    knownLayout->addWidget(fresh);
    knownLayout->addWidget(edit_);

    auto* subjectBox = new QGroupBox(tr("Обследуемый"), this);
    surname_ = Named(new QLineEdit(subjectBox), "Surname");
    given_ = Named(new QLineEdit(subjectBox), "GivenName");
    patronymic_ = Named(new QLineEdit(subjectBox), "Patronymic");
    birth_ = Named(new QDateEdit(subjectBox), "BirthDate");
    birth_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    birth_->setCalendarPopup(true);
    birth_->setDate(QDate(1990, 1, 1));
    sex_ = Named(new QComboBox(subjectBox), "Sex");
    // The order matters: Choose and the code below select male by index 1, while FieldsSubject
    // reads the item data "f" or "m". A new or moved entry has to be matched in all these places.
    sex_->addItem(tr("женский"), QStringLiteral("f"));
    sex_->addItem(tr("мужской"), QStringLiteral("m"));
    group_ = Named(new QLineEdit(subjectBox), "Group");
    notes_ = Named(new QPlainTextEdit(subjectBox), "SubjectNotes");
    notes_->setMaximumHeight(60);
    auto* form = new QFormLayout(subjectBox);
    form->addRow(tr("Фамилия:"), surname_);
    form->addRow(tr("Имя:"), given_);
    form->addRow(tr("Отчество:"), patronymic_);
    form->addRow(tr("Дата рождения:"), birth_);
    form->addRow(tr("Пол:"), sex_);
    form->addRow(tr("Группа, команда:"), group_);
    form->addRow(tr("Примечания:"), notes_);

    auto* examBox = new QGroupBox(tr("Обследование"), this);
    date_ = Named(new QDateTimeEdit(details.recordedAt, examBox), "ExamDate");
    date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    date_->setCalendarPopup(true);
    initialDate_ = date_->dateTime();  // as the editor holds it: whole seconds
    conditions_ = Named(new QComboBox(examBox), "Conditions");
    conditions_->setEditable(true);
    // The blank entry lets the user go back to no conditions after picking one.
    conditions_->addItem(QString());
    for (const KnownConditions& c : kKnownConditions) {
        // The texts are looked up in the translation context of StoreSession; tr() would search
        // under this class and miss translations filed there.
        conditions_->addItem(QCoreApplication::translate("kest::app::StoreSession", c.russian));
    }
    // Because the box is editable, a text that is not among the entries is still shown and kept.
    conditions_->setCurrentText(ConditionsRu(details.conditions.toStdString()));
    examiner_ = Named(new QLineEdit(details.examiner, examBox), "Examiner");
    auto* examForm = new QFormLayout(examBox);
    examForm->addRow(tr("Дата и время записи:"), date_);
    examForm->addRow(tr("Условия:"), conditions_);
    examForm->addRow(tr("Исследователь:"), examiner_);

    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "CardButtons");
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Готово"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));

    auto* right = new QVBoxLayout;
    right->addWidget(subjectBox);
    right->addWidget(examBox);
    auto* columns = new QHBoxLayout;
    columns->addWidget(knownBox);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, &SubjectCard::Filter);
    // The row number is ignored because a filtered list numbers its rows anew: if only known_[4]
    // matches, it sits in row 0 but its item data is 4. No item is current after the list is
    // emptied, hence the test.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int) {
        if (QListWidgetItem* item = list_->currentItem()) {
            Choose(item->data(Qt::UserRole).toInt());
        }
    });
    connect(fresh, &QPushButton::clicked, this, &SubjectCard::StartNew);
    connect(edit_, &QPushButton::clicked, this, &SubjectCard::EditChosen);
    connect(buttons, &QDialogButtonBox::accepted, this, &SubjectCard::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SubjectCard::reject);

    Filter(QString());
    if (current) {
        // A subject with id 0 matches no entry, so it takes the branch that only fills the fields.
        const auto at = std::find_if(known_.begin(), known_.end(),
                                     [&](const kest::Subject& s) { return current->id != 0 && s.id == current->id; });
        if (at != known_.end()) {
            Choose(static_cast<int>(at - known_.begin()));
        } else {
            // chosen_ stays empty here, so the fields remain editable and ChosenSubject builds a
            // new subject from them, without the id of `current`.
            surname_->setText(Text(current->surname));
            given_->setText(Text(current->givenName));
            patronymic_->setText(Text(current->patronymic.value_or(std::string())));
            birth_->setDate(QDate::fromString(Text(current->birthDate), Qt::ISODate));
            sex_->setCurrentIndex(current->sex == kest::Sex::Male ? 1 : 0);
            group_->setText(Text(current->group.value_or(std::string())));
            notes_->setPlainText(Text(current->notes));
        }
    }
}

// Rebuilds the list from known_, keeping entries whose full name contains the trimmed text in any
// case; blank text keeps them all. The chosen subject stays chosen even when the filter hides it,
// and is marked again once it reappears.
void SubjectCard::Filter(const QString& text) {
    // Without the block, marking the chosen item would raise currentRowChanged and call Choose,
    // which would overwrite the fields and end an edit in progress while the user merely searches.
    const QSignalBlocker block(list_);
    list_->clear();
    const QString wanted = text.trimmed();
    for (std::size_t i = 0; i < known_.size(); ++i) {
        const kest::Subject& s = known_[i];
        const QString name = FullName(s);
        if (!wanted.isEmpty() && !name.contains(wanted, Qt::CaseInsensitive)) {
            continue;
        }
        const QDate born = QDate::fromString(Text(s.birthDate), Qt::ISODate);
        // Passing list_ as parent both appends the item and makes the list its owner, so clear()
        // deletes it.
        auto* item = new QListWidgetItem(name + QStringLiteral(", ") + born.toString(QStringLiteral("dd.MM.yyyy")), list_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        if (chosen_ && chosen_->id == s.id) {
            list_->setCurrentItem(item);
        }
    }
}

// Replaces whatever is in the fields with the stored data and locks them, dropping unfinished
// edits. An index outside known_ changes nothing.
void SubjectCard::Choose(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= known_.size()) {
        return;
    }
    const kest::Subject& s = known_[static_cast<std::size_t>(index)];
    chosen_ = s;
    editing_ = false;
    edit_->setEnabled(true);
    surname_->setText(Text(s.surname));
    given_->setText(Text(s.givenName));
    patronymic_->setText(Text(s.patronymic.value_or(std::string())));
    birth_->setDate(QDate::fromString(Text(s.birthDate), Qt::ISODate));
    sex_->setCurrentIndex(s.sex == kest::Sex::Male ? 1 : 0);
    group_->setText(Text(s.group.value_or(std::string())));
    notes_->setPlainText(Text(s.notes));
    SetFieldsEditable(false);
}

void SubjectCard::StartNew() {
    chosen_.reset();
    editing_ = false;
    edit_->setEnabled(false);
    {
        const QSignalBlocker block(list_);
        // With no current row left, clicking the same subject again counts as a change and chooses
        // it anew.
        list_->setCurrentRow(-1);
        list_->clearSelection();
    }
    for (QLineEdit* field : {surname_, given_, patronymic_, group_}) {
        field->clear();
    }
    notes_->clear();
    SetFieldsEditable(true);
    surname_->setFocus();
}

// The fields already show the chosen subject, so unlocking them is enough; chosen_ is kept because
// ChosenSubject takes the identity from it.
void SubjectCard::EditChosen() {
    if (!chosen_) {
        return;
    }
    editing_ = true;
    SetFieldsEditable(true);
    surname_->setFocus();
}

void SubjectCard::SetFieldsEditable(bool editable) {
    // A known subject is taken as stored; "Новый обследуемый" starts a new one.
    for (QLineEdit* field : {surname_, given_, patronymic_, group_}) {
        field->setReadOnly(!editable);
    }
    notes_->setReadOnly(!editable);
    birth_->setReadOnly(!editable);
    // A combo box has no read-only mode, so it is disabled instead.
    sex_->setEnabled(editable);
}

kest::Subject SubjectCard::ChosenSubject() const {
    // An unedited subject is returned from the copy, not from the fields, so trimming and date
    // formatting cannot alter it.
    if (chosen_ && !editing_) {
        return *chosen_;
    }
    kest::Subject s = FieldsSubject();
    if (chosen_) {
        // The same person, changed: the store keeps its id, uid and examinations.
        s.id = chosen_->id;
        s.uid = chosen_->uid;
        s.createdAt = chosen_->createdAt;
        s.changedAt = chosen_->changedAt;
    }
    return s;
}

// Compares the values as they would be returned, not the keystrokes: "Anna " typed over a stored
// "Anna" is trimmed and counts as unchanged.
bool SubjectCard::SubjectChanged() const {
    if (!chosen_ || !editing_) {
        return false;
    }
    const kest::Subject s = FieldsSubject();
    const kest::Subject& c = *chosen_;
    return s.surname != c.surname || s.givenName != c.givenName || s.patronymic != c.patronymic ||
           s.birthDate != c.birthDate || s.sex != c.sex || s.group != c.group || s.notes != c.notes;
}

// Names and group are trimmed, and a blank patronymic or group becomes an absent value instead of
// an empty string. Notes keep their blanks. The birth date is written in ISO form, so 1 January
// 1990 gives "1990-01-01". Identity members are left at their defaults for ChosenSubject to fill.
kest::Subject SubjectCard::FieldsSubject() const {
    kest::Subject s;
    s.surname = surname_->text().trimmed().toStdString();
    s.givenName = given_->text().trimmed().toStdString();
    if (const QString p = patronymic_->text().trimmed(); !p.isEmpty()) {
        s.patronymic = p.toStdString();
    }
    s.birthDate = birth_->date().toString(Qt::ISODate).toStdString();
    s.sex = sex_->currentData().toString() == QStringLiteral("m") ? kest::Sex::Male : kest::Sex::Female;
    if (const QString g = group_->text().trimmed(); !g.isEmpty()) {
        s.group = g.toStdString();
    }
    s.notes = notes_->toPlainText().toStdString();
    return s;
}

// Starts from the details passed in, so members without a field here come back untouched. The time
// source becomes Entered only if the date differs; otherwise the original time and its source are
// both kept.
ExamDetails SubjectCard::Details() const {
    ExamDetails d = details_;
    if (DateChanged()) {
        d.recordedAt = date_->dateTime();
        d.source = kest::TimeSource::Entered;
    }
    d.conditions = QString::fromStdString(ConditionsWord(conditions_->currentText()));
    d.examiner = examiner_->text().trimmed();
    return d;
}

// Compares with the value read back from the editor, so a part of the time that the editor does
// not hold is not taken for a change by the user.
bool SubjectCard::DateChanged() const { return date_->dateTime() != initialDate_; }

// Only typed data is checked; a known subject taken as stored passes at once. Each early return
// leaves the dialog open with the input intact.
void SubjectCard::accept() {
    const bool entered = !chosen_ || editing_;
    if (entered && (surname_->text().trimmed().isEmpty() || given_->text().trimmed().isEmpty())) {
        QMessageBox::warning(this, windowTitle(),
                             tr("Введите фамилию и имя обследуемого или выберите его из списка."));
        return;
    }
    // Today itself is allowed as a birth date.
    if (entered && birth_->date() > QDate::currentDate()) {
        QMessageBox::warning(this, windowTitle(), tr("Дата рождения позже сегодняшней."));
        return;
    }
    QDialog::accept();
}

}  // namespace kest::app
