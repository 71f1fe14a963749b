#include "app/import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/reading_messages_ru.h"
#include "app/reading_notes.h"
#include "app/translations.h"
#include "core/reading/decimal_value.h"

namespace kest::app {

namespace {

// The start of the file the preview reads, and the lines of it shown.
constexpr qint64 kHeadBytes = 64 * 1024;
constexpr int kLinesShown = 20;
constexpr std::size_t kValuesShown = 30;

QString Number(double v) { return QString::fromStdString(kest::FormatShortest(v)); }

}  // namespace

bool ImportDialog::Offers(kest::ReadErrorKind kind) {
    using K = kest::ReadErrorKind;
    switch (kind) {
        case K::NoSuchColumn:
        case K::RowDoesNotFitHeader:
        case K::SeveralRRColumns:
        case K::NoRRColumn:
        case K::MixedLine:
        case K::ColumnNameNotFound:
        case K::ColumnsChanged:
        case K::AmbiguousComma:
        case K::DecimalCommaNotRead:
        case K::NeedSampleRate:
        case K::BadSampleRate:
        case K::Implausible:
        case K::RisingValues:
        case K::BeatsNotRising:
            return true;
        default:
            return false;
    }
}

ImportDialog::ImportDialog(const QString& path, const QString& reason,
                           const kest::ReadOptions& options, QWidget* parent)
    : QDialog(parent),
      reason_(new QLabel(this)),
      lines_(new QPlainTextEdit(this)),
      column_(new QSpinBox(this)),
      unit_(new QComboBox(this)),
      input_(new QComboBox(this)),
      sampleRate_(new QDoubleSpinBox(this)),
      decimalComma_(new QComboBox(this)),
      separator_(new QComboBox(this)),
      force_(new QCheckBox(tr("анализировать, даже если много значений вне 250–2500 мс"), this)),
      values_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(tr("Импорт записи — %1").arg(QFileInfo(path).fileName()));

    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(kHeadBytes);
        head_.assign(head.constData(), static_cast<std::size_t>(head.size()));
        wholeFile_ = file.atEnd();
    }
    QStringList shown = QString::fromUtf8(head_.data(), static_cast<qsizetype>(head_.size()))
                            .split(QLatin1Char('\n'))
                            .mid(0, kLinesShown);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        shown[i] = QStringLiteral("%1: %2").arg(i + 1, 3).arg(shown[i].chopped(shown[i].endsWith('\r') ? 1 : 0));
    }

    reason_->setObjectName(QStringLiteral("ImportReason"));
    reason_->setWordWrap(true);
    reason_->setText(tr("Файл не прочитан: %1\nВыберите, как его читать.").arg(reason));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QPlainTextEdit* text : {lines_, values_}) {
        text->setReadOnly(true);
        text->setFont(fixed);
    }
    // The file's lines stay as they are; what would be read, a sentence or a row of values,
    // wraps so that all of it is in view.
    lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
    values_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    lines_->setObjectName(QStringLiteral("ImportLines"));
    lines_->setPlainText(shown.join(QLatin1Char('\n')));
    values_->setObjectName(QStringLiteral("ImportPreview"));

    column_->setObjectName(QStringLiteral("ImportColumn"));
    column_->setRange(0, 999);
    column_->setSpecialValueText(tr("выбрать самой программе"));
    column_->setValue(options.column ? static_cast<int>(*options.column) : 0);
    unit_->setObjectName(QStringLiteral("ImportUnit"));
    // In the order of kest::RRUnit.
    unit_->addItems({tr("определить самой программе"), tr("мс"), tr("с"),
                     tr("мкс")});
    unit_->setCurrentIndex(static_cast<int>(options.unit));
    input_->setObjectName(QStringLiteral("ImportInput"));
    input_->addItems({tr("RR-интервалы"), tr("моменты ударов"),
                      tr("номера отсчётов R-зубцов")});
    input_->setCurrentIndex(static_cast<int>(options.input));
    sampleRate_->setObjectName(QStringLiteral("ImportSampleRate"));
    sampleRate_->setRange(0, 100000);
    sampleRate_->setDecimals(1);
    sampleRate_->setSuffix(tr(" Гц"));
    sampleRate_->setSpecialValueText(tr("из заголовка"));
    sampleRate_->setValue(options.sampleRate.value_or(0));
    decimalComma_->setObjectName(QStringLiteral("ImportDecimalComma"));
    decimalComma_->addItems({tr("определить самой программе"), tr("да"),
                             tr("нет")});
    decimalComma_->setCurrentIndex(!options.decimalComma ? 0 : *options.decimalComma ? 1 : 2);
    separator_->setObjectName(QStringLiteral("ImportSeparator"));
    separator_->addItems({tr("определить самой программе"), tr("пробелы"),
                          tr("запятая"), tr("точка с запятой"),
                          tr("табуляция")});
    separator_->setCurrentIndex(options.separator ? static_cast<int>(*options.separator) + 1 : 0);
    force_->setObjectName(QStringLiteral("ImportForce"));
    force_->setChecked(options.force);

    auto* choices = new QFormLayout;
    choices->addRow(tr("Столбец RR (номер):"), column_);
    choices->addRow(tr("Единицы:"), unit_);
    choices->addRow(tr("В файле:"), input_);
    choices->addRow(tr("Частота дискретизации:"), sampleRate_);
    choices->addRow(tr("Десятичная запятая:"), decimalComma_);
    choices->addRow(tr("Разделитель полей:"), separator_);
    choices->addRow(QString(), force_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reason_);
    layout->addWidget(new QLabel(tr("Первые строки файла:"), this));
    layout->addWidget(lines_, 2);
    layout->addLayout(choices);
    layout->addWidget(new QLabel(tr("Что будет прочитано:"), this));
    layout->addWidget(values_, 1);
    layout->addWidget(buttons);
    // As large as the preview wants, but within the screen, so that its buttons stay in view on
    // a low screen or at 125 %.
    QSize size(760, 640);
    if (const QScreen* screen = parent != nullptr ? parent->screen() : nullptr) {
        size = size.boundedTo(screen->availableSize() * 0.9);
    }
    resize(size);

    const auto update = [this] { UpdatePreview(); };
    connect(column_, &QSpinBox::valueChanged, this, update);
    connect(sampleRate_, &QDoubleSpinBox::valueChanged, this, update);
    for (QComboBox* box : {unit_, input_, decimalComma_, separator_}) {
        connect(box, &QComboBox::currentIndexChanged, this, update);
    }
    connect(force_, &QCheckBox::toggled, this, update);
    UpdatePreview();
}

kest::ReadOptions ImportDialog::Options() const {
    kest::ReadOptions options;
    if (column_->value() > 0) {
        options.column = static_cast<std::size_t>(column_->value());
    }
    options.unit = static_cast<kest::RRUnit>(unit_->currentIndex());
    options.input = static_cast<kest::InputKind>(input_->currentIndex());
    if (sampleRate_->value() > 0) {
        options.sampleRate = sampleRate_->value();
    }
    if (decimalComma_->currentIndex() > 0) {
        options.decimalComma = decimalComma_->currentIndex() == 1;
    }
    if (separator_->currentIndex() > 0) {
        options.separator = static_cast<kest::FieldSeparator>(separator_->currentIndex() - 1);
    }
    options.force = force_->isChecked();
    return options;
}

void ImportDialog::UpdatePreview() {
    sampleRate_->setEnabled(input_->currentIndex() == static_cast<int>(kest::InputKind::Peaks));
    const kest::ReadPreview preview = kest::PreviewRRText(head_, Options());
    if (preview.problem) {
        const QString where = preview.problem->line > 0
                                  ? tr("строка %1: ").arg(preview.problem->line)
                                  : QString();
        values_->setPlainText(tr("Не будет прочитано: ") + where +
                              ReadProblemWords(*preview.problem));
        return;
    }
    if (!preview.series) {
        values_->clear();
        return;
    }
    const kest::RRSeries& s = *preview.series;
    QStringList numbers;
    for (std::size_t i = 0; i < std::min(kValuesShown, s.intervals.size()); ++i) {
        numbers << Number(s.intervals[i]);
    }
    const QString column = s.rowOrder ? tr("все числа строк подряд")
                           : s.columnName.empty()
                               ? tr("столбец %1").arg(s.column)
                               : tr("столбец %1 «%2»").arg(s.column).arg(QString::fromStdString(s.columnName));
    // The preview reads the start of a long file only: its count is of that start, and the
    // reason above, which the reader gave for the whole file, may count more.
    const QString where =
        wholeFile_ ? tr("Из файла")
                   : tr("Из начала файла (первые %1 КБ, строки %2–%3; весь файл читается при "
                                    "открытии, и значений в нём больше)")
                         .arg(kHeadBytes / 1024)
                         .arg(s.firstDataLine)
                         .arg(s.lastDataLine);
    values_->setPlainText(
        QStringLiteral("%6: %1 (%2, %3):\n%4%5")
            .arg(CountWords(s.intervals.size(), "значение", "значения", "значений", "value", "values"), column,
                 s.unit == kest::RRUnit::Seconds        ? tr("в с, переведены в мс")
                 : s.unit == kest::RRUnit::Microseconds ? tr("в мкс, переведены в мс")
                                                        : tr("в мс"),
                 numbers.join(QStringLiteral("  ")),
                 s.intervals.size() > kValuesShown ? QStringLiteral("  …") : QString(), where));
}

}  // namespace kest::app
