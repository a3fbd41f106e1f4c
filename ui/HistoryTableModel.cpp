/*
 * Presents trial summaries as a flat Qt table: five leading columns, a mean and a best column per
 * metric, two score columns, then the file name. data answers display text, a numeric value under
 * kSortRole, alignment, and the trial's path as the tooltip of every cell. Text and SortValue
 * follow the same column layout, so sorting uses the numbers behind the texts. SetTrials resets
 * the whole model, while SetBestCount only refreshes the heading of the mean-of-best column.
 */
#include "ui/HistoryTableModel.h"

#include <limits>

#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"

namespace {

constexpr int kLeadingColumns = HistoryTableModel::kFirstMetricColumn;
// Titles are only marked for extraction here; headerData translates them through tr when asked.
const char* const kLeadingTitles[kLeadingColumns] = {
    QT_TRANSLATE_NOOP("HistoryTableModel", "開始時刻"),
    QT_TRANSLATE_NOOP("HistoryTableModel", "被験者番号"),
    QT_TRANSLATE_NOOP("HistoryTableModel", "被験者名"),
    QT_TRANSLATE_NOOP("HistoryTableModel", "試技番号"),
    QT_TRANSLATE_NOOP("HistoryTableModel", "跳躍数")};
constexpr const char* kFileNameTitle = QT_TRANSLATE_NOOP("HistoryTableModel", "ファイル名");

// Column of a metric's mean or best: which metric, and whether it is the best.
std::size_t MetricOf(int column) {
    // Metric columns come in pairs, mean then best: column 8 gives 8 - 5 = 3, metric 3 / 2 = 1,
    // and since 3 is odd it is that metric's best.
    return static_cast<std::size_t>(column - kLeadingColumns) / 2;
}
bool IsBest(int column) {
    return (column - kLeadingColumns) % 2 == 1;
}

}  // namespace

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryTableModel::SetTrials(std::vector<TrialSummary> trials) {
    beginResetModel();
    m_trials = std::move(trials);
    endResetModel();
}

void HistoryTableModel::SetBestCount(std::uint32_t bestCount) {
    m_bestCount = bestCount;
    // Only the heading depends on the count, so no cell data change is signalled.
    emit headerDataChanged(Qt::Horizontal, kScoreMeanColumn, kScoreMeanColumn);
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_trials.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    // The file name column is the last, so the count is its index plus one.
    return parent.isValid() ? 0 : kFileNameColumn + 1;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty variant; isValid already excludes negative rows.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const TrialSummary& trial = m_trials[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return Text(trial, index.column());
        case kSortRole:
            return SortValue(trial, index.column());
        case Qt::TextAlignmentRole:
            // Start time, subject name and file name are left-aligned; every other column is
            // right-aligned.
            return index.column() == 0 || index.column() == 2 || index.column() == kFileNameColumn
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ToolTipRole:
            return QString::fromStdString(trial.path);
        default:
            return {};
    }
}

QVariant HistoryTableModel::Text(const TrialSummary& trial, int column) const {
    switch (column) {
        case 0:
            return QString::fromStdString(trial.StartTimeText());
        case 1:
            return QString::number(trial.subjectNumber);
        case 2:
            return QString::fromStdString(trial.subjectName);
        case 3:
            return QString::number(trial.trialNumber);
        case 4:
            return QString::number(trial.jumpCount);
        case kScoreBestColumn:
        case kScoreMeanColumn: {
            const std::optional<double>& score =
                column == kScoreBestColumn ? trial.scoreBestRjIndex : trial.scoreMeanOfBest;
            // A missing score shows a dash instead of a number.
            return score ? QString::number(*score, 'f', 3) : QString::fromUtf8("—");
        }
        case kFileNameColumn:
            return QString::fromStdString(trial.fileName);
        default:
            // Only metric columns reach here; a trial with no jumps shows them empty.
            if (trial.jumpCount == 0) {
                return QString();  // no jump, no mean and no best
            }
            return QString::number(
                IsBest(column) ? trial.best[MetricOf(column)] : trial.mean[MetricOf(column)], 'f',
                3);
    }
}

QVariant HistoryTableModel::SortValue(const TrialSummary& trial, int column) const {
    switch (column) {
        case 0:
            // Start time sorts by its seconds as a 64-bit integer rather than by its text.
            return QVariant::fromValue<qint64>(trial.StartSeconds());
        case 1:
            return trial.subjectNumber;
        case 2:
            return QString::fromStdString(trial.subjectName);
        case 3:
            return trial.trialNumber;
        case 4:
            return trial.jumpCount;
        case kScoreBestColumn:
        case kScoreMeanColumn: {
            // Undefined scores sort below every value.
            const std::optional<double>& score =
                column == kScoreBestColumn ? trial.scoreBestRjIndex : trial.scoreMeanOfBest;
            // Placing missing scores at minus infinity keeps the order total when they are mixed
            // with real scores.
            return score.value_or(-std::numeric_limits<double>::infinity());
        }
        case kFileNameColumn:
            return QString::fromStdString(trial.fileName);
        default:
            // Metric sort values are the stored doubles even for a trial with no jumps, whose
            // cells show empty text.
            return IsBest(column) ? trial.best[MetricOf(column)] : trial.mean[MetricOf(column)];
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Anything but a horizontal display heading within the columns is left to the base class.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section < kLeadingColumns) {
        return tr(kLeadingTitles[section]);
    }
    if (section == kScoreBestColumn) {
        return tr("採点 ＲＪ指数 最高");
    }
    if (section == kScoreMeanColumn) {
        // The best count set by SetBestCount fills the placeholder, so the heading tracks the
        // scoring rule.
        return tr("採点 ＲＪ指数 上位%1平均").arg(m_bestCount);
    }
    if (section == kFileNameColumn) {
        return tr(kFileNameTitle);
    }
    const MetricCatalogue::MetricInfo& info = MetricCatalogue::Info(MetricOf(section));
    const QString title = QString::fromStdString(UserText("MetricCatalogue", info.title));
    // A metric heading joins its translated title with the best or mean wording and appends the
    // catalogue's fileUnit with no separator.
    return (IsBest(section) ? tr("%1 最良") : tr("%1 平均")).arg(title) +
           QString::fromUtf8(info.fileUnit);
}
