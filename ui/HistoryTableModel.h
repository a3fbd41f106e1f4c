#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "measurement/MetricCatalogue.h"
#include "measurement/TrialScoreRule.h"
#include "measurement/TrialSummary.h"

// The trials of a history folder as a table: start time, subject number and name, trial number,
// jumps, each metric's mean and best, the score (the best scored jump's RJ index and the mean RJ
// index of the best k), then the file name. Sorting uses the numbers behind the texts.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kSubjectColumn = 1;
    static constexpr int kFirstMetricColumn = 5;
    static constexpr int kScoreBestColumn =
        kFirstMetricColumn + 2 * static_cast<int>(MetricCatalogue::kMetricCount);
    static constexpr int kScoreMeanColumn = kScoreBestColumn + 1;
    static constexpr int kFileNameColumn = kScoreMeanColumn + 1;

    explicit HistoryTableModel(QObject* parent = nullptr);

    void SetTrials(std::vector<TrialSummary> trials);
    const std::vector<TrialSummary>& Trials() const { return m_trials; }
    // k of the rule the trials were scored by, for the heading of the mean of the best k.
    void SetBestCount(std::uint32_t bestCount);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant Text(const TrialSummary& trial, int column) const;
    QVariant SortValue(const TrialSummary& trial, int column) const;

    std::vector<TrialSummary> m_trials;
    std::uint32_t m_bestCount = TrialScoreRule::kDefaultBestCount;
};
