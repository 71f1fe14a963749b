#include "app/artefact_review.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "app/edit_session.h"
#include "app/edits_messages_ru.h"
#include "app/translations.h"
#include "core/artefacts/artefact_texts.h"

namespace kest::app {

namespace {

QString FromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString Intervals(std::span<const double> values) {
    QStringList texts;
    for (double v : values) {
        texts << QString::number(v, 'f', 0);
    }
    return texts.join(QStringLiteral(" "));
}

QString DecisionText(const std::optional<bool>& d) {
    if (!d) {
        return ArtefactReview::tr("не рассмотрено");
    }
    return *d ? ArtefactReview::tr("принято") : ArtefactReview::tr("отклонено");
}

}  // namespace

ArtefactReview::ArtefactReview(EditSession& edits, QWidget* parent) : QDialog(parent), edits_(edits) {
    setObjectName(QStringLiteral("ArtefactReview"));
    setWindowTitle(tr("Проверка артефактов"));
    Table = new QTableWidget(0, 5, this);
    Table->setObjectName(QStringLiteral("ReviewTable"));
    Table->setHorizontalHeaderLabels({tr("Время, с"), tr("Вид"), tr("До, мс"),
                                      tr("После, мс"), tr("Решение")});
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->verticalHeader()->hide();
    Kind = new QComboBox(this);
    Kind->setObjectName(QStringLiteral("ReviewKind"));
    // The kinds the method finds; an annotated record's other beats are added by Refresh when it
    // has some.
    for (std::size_t k = 0; k < kest::kArtefactKinds; ++k) {
        if (static_cast<kest::ArtefactKind>(k) != kest::ArtefactKind::OtherBeat) {
            Kind->addItem(FromUtf8(kest::ArtefactKindName(static_cast<kest::ArtefactKind>(k), WindowLanguage())), int(k));
        }
    }
    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Accept = button(tr("Принять"), "ReviewAccept");
    Reject = button(tr("Отклонить"), "ReviewReject");
    AcceptKind = button(tr("Принять все этого вида"), "ReviewAcceptKind");
    RejectKind = button(tr("Отклонить все этого вида"), "ReviewRejectKind");
    AcceptRest = button(tr("Принять остальные"), "ReviewAcceptRest");
    AcceptAll = button(tr("Исправить артефакты"), "ReviewAcceptAll");
    RejectAll = button(tr("Оставить как есть"), "ReviewRejectAll");
    Problem = new QLabel(this);
    Problem->setObjectName(QStringLiteral("ReviewProblem"));
    Problem->setWordWrap(true);

    auto* one = new QHBoxLayout;
    one->addWidget(Accept);
    one->addWidget(Reject);
    one->addWidget(AcceptRest);
    one->addStretch();
    one->addWidget(AcceptAll);
    one->addWidget(RejectAll);
    auto* kind = new QHBoxLayout;
    kind->addWidget(Kind, 1);
    kind->addWidget(AcceptKind);
    kind->addWidget(RejectKind);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Table, 1);
    layout->addLayout(one);
    layout->addLayout(kind);
    layout->addWidget(Problem);
    resize(640, 480);

    connect(Accept, &QPushButton::clicked, this, [this] { Decide(true); });
    connect(Reject, &QPushButton::clicked, this, [this] { Decide(false); });
    connect(AcceptKind, &QPushButton::clicked, this, [this] { DecideKind(true, false); });
    connect(RejectKind, &QPushButton::clicked, this, [this] { DecideKind(false, false); });
    connect(AcceptRest, &QPushButton::clicked, this, [this] {
        const std::optional<kest::BeatEditProblem> problem = edits_.AcceptTheRest();
        Problem->setText(problem ? tr("Не все исправления приняты: правка %1 невозможна.").arg(problem->edit + 1)
                                 : QString());
        Refresh();
        emit Changed();
    });
    connect(AcceptAll, &QPushButton::clicked, this, [this] { DecideKind(true, true); });
    connect(RejectAll, &QPushButton::clicked, this, [this] { DecideKind(false, true); });
    connect(Table, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0) {
            emit Chosen(static_cast<std::size_t>(row));
        }
    });
}

void ArtefactReview::Refresh() {
    const auto& proposals = edits_.Proposals();
    const kest::RRSeries& record = edits_.Record();
    const int current = Table->currentRow();
    const int otherBeat = int(kest::ArtefactKind::OtherBeat);
    const bool anyOther = std::any_of(proposals.begin(), proposals.end(), [](const kest::CorrectionProposal& c) {
        return c.kind == kest::ArtefactKind::OtherBeat;
    });
    const int otherItem = Kind->findData(otherBeat);
    if (anyOther && otherItem < 0) {
        Kind->addItem(tr("иное сокращение по разметке"), otherBeat);
    } else if (!anyOther && otherItem >= 0) {
        Kind->removeItem(otherItem);
    }
    Table->setRowCount(static_cast<int>(proposals.size()));
    for (std::size_t p = 0; p < proposals.size(); ++p) {
        const kest::CorrectionProposal& c = proposals[p];
        const int row = static_cast<int>(p);
        const std::span<const double> before(record.intervals.data() + c.first, c.last - c.first + 1);
        // An other beat with the code its annotation gives it (a stored one may have lost it).
        const QString kind = c.kind != kest::ArtefactKind::OtherBeat ? FromUtf8(kest::ArtefactKindName(c.kind, WindowLanguage()))
                             : c.code != 0 ? tr("иное сокращение по разметке (%1)").arg(QChar::fromLatin1(c.code))
                                           : tr("иное сокращение по разметке");
        const QStringList texts = {QString::number(c.time, 'f', 3), kind,
                                   Intervals(before), Intervals(c.intervals), DecisionText(edits_.Decision(p))};
        for (int col = 0; col < texts.size(); ++col) {
            auto* item = Table->item(row, col);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                Table->setItem(row, col, item);
            }
            item->setText(texts[col]);
        }
    }
    Table->resizeColumnsToContents();
    if (current >= 0 && current < Table->rowCount()) {
        Table->setCurrentCell(current, 0);
    }
}

void ArtefactReview::Decide(bool accept) {
    const int row = Table->currentRow();
    if (row < 0) {
        return;
    }
    const std::optional<kest::BeatEditProblem> problem = edits_.Review(static_cast<std::size_t>(row), accept);
    const kest::BeatEdit edit{accept ? kest::BeatEditOp::Accept : kest::BeatEditOp::Reject,
                              edits_.Proposals()[static_cast<std::size_t>(row)].time, 0};
    Problem->setText(problem ? BeatEditProblemRu(*problem, edit) : QString());
    Refresh();
    if (!problem) {
        // On to the next, as a review goes.
        if (row + 1 < Table->rowCount()) {
            Table->setCurrentCell(row + 1, 0);
        }
        emit Changed();
    }
}

void ArtefactReview::DecideKind(bool accept, bool all) {
    std::optional<kest::ArtefactKind> kind;
    if (!all) {
        kind = static_cast<kest::ArtefactKind>(Kind->currentData().toInt());
    }
    const std::optional<kest::BeatEditProblem> problem = edits_.ReviewAll(kind, accept);
    Problem->setText(problem ? tr("Не все решения приняты: правка %1 невозможна.").arg(problem->edit + 1)
                             : QString());
    Refresh();
    emit Changed();
}

}  // namespace kest::app
