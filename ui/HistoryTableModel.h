#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "measurement/MetricCatalogue.h"
#include "measurement/TrialSummary.h"

// The trials of a history folder as a table: start time, subject number and name, trial number,
// jumps, each metric's mean and best, then the file name. Sorting uses the numbers behind the
// texts.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kSubjectColumn = 1;
    static constexpr int kFirstMetricColumn = 5;
    static constexpr int kFileNameColumn =
        kFirstMetricColumn + 2 * int{MetricCatalogue::kMetricCount};

    explicit HistoryTableModel(QObject* parent = nullptr);

    void SetTrials(std::vector<TrialSummary> trials);
    const std::vector<TrialSummary>& Trials() const { return m_trials; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant Text(const TrialSummary& trial, int column) const;
    QVariant SortValue(const TrialSummary& trial, int column) const;

    std::vector<TrialSummary> m_trials;
};
