/*
 * Shows the trials of a folder of result files. HistoryFolderReader reads the folder in the
 * background, reporting Progress and then Finished. OnReadFinished replaces m_history, hands its
 * trials to HistoryTableModel, lists notices and failures, rebuilds the subject list and applies
 * the filter. The table views the model through a QSortFilterProxyModel that sorts by the model's
 * sort role and filters the subject column with an exact-match expression. The chart gets the
 * chosen subject's trials and the metric chooser's index. m_history always points at a history (an
 * empty one before the first read or after a failed read), so History() and the slots can
 * dereference it.
 */
#include "ui/CHistoryDlg.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

#include "measurement/MetricCatalogue.h"
#include "platform/UserText.h"
#include "ui/CTrendChart.h"
#include "ui/HistoryFolderReader.h"
#include "ui/HistoryTableModel.h"

namespace {

// The default folder question; SetFolderChooser replaces it.
QString AskForFolder(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, CHistoryDlg::tr("履歴フォルダの指定"), start);
}

}  // namespace

CHistoryDlg::CHistoryDlg(QWidget* parent)
    : QDialog(parent), m_chooseFolder(&AskForFolder), m_history(std::make_shared<TrialHistory>()) {
    setObjectName("HistoryDialog");
    setWindowTitle(tr(kTitle));
    m_reader = new HistoryFolderReader(this);
    m_model = new HistoryTableModel(this);
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    // Sorting uses the model's sort role rather than the shown text, and the filter looks at the
    // subject column alone.
    m_filter->setSortRole(HistoryTableModel::kSortRole);
    m_filter->setFilterKeyColumn(HistoryTableModel::kSubjectColumn);
    BuildLayout();
    // Setting the maximum before the value keeps each new value inside the range it belongs to.
    connect(m_reader, &HistoryFolderReader::Progress, this, [this](int done, int total) {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
    });
    connect(m_reader, &HistoryFolderReader::Finished, this, &CHistoryDlg::OnReadFinished);
    resize(960, 640);
}

CHistoryDlg::~CHistoryDlg() = default;

void CHistoryDlg::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setReadOnly(true);
    m_chooseButton = new QPushButton(tr("フォルダの選択(&F)..."), this);
    m_reloadButton = new QPushButton(tr("再読み込み(&R)"), this);
    folderRow->addWidget(new QLabel(tr("フォルダ:"), this));
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_chooseButton);
    folderRow->addWidget(m_reloadButton);
    layout->addLayout(folderRow);
    connect(m_chooseButton, &QPushButton::clicked, this, &CHistoryDlg::OnChooseFolder);
    // Reload reads the shown folder again; with no folder shown, SetFolder starts no read.
    connect(m_reloadButton, &QPushButton::clicked, this, [this] { SetFolder(Folder()); });

    m_progress = new QProgressBar(this);
    // A 0..1 range at 0 shows an idle, empty bar until SetFolder makes it busy.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto* choiceRow = new QHBoxLayout;
    m_subjects = new QComboBox(this);
    m_subjects->setObjectName("SubjectFilter");
    m_subjects->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_metrics = new QComboBox(this);
    m_metrics->setObjectName("MetricChooser");
    // The combo's index goes straight to CTrendChart::SetTrials as the metric: the catalogue's
    // metrics in their order, then the score as the last item.
    for (const MetricCatalogue::MetricInfo& info : MetricCatalogue::kMetrics) {
        m_metrics->addItem(QString::fromStdString(UserText("MetricCatalogue", info.title)));
    }
    m_metrics->addItem(CTrendChart::tr(CTrendChart::kScoreTitle));
    m_status = new QLabel(this);
    choiceRow->addWidget(new QLabel(tr("被験者:"), this));
    choiceRow->addWidget(m_subjects);
    choiceRow->addSpacing(16);
    choiceRow->addWidget(new QLabel(tr("項目:"), this));
    choiceRow->addWidget(m_metrics);
    choiceRow->addStretch(1);
    choiceRow->addWidget(m_status);
    layout->addLayout(choiceRow);
    // A new subject goes through ApplyFilter, which also redraws the chart.
    connect(m_subjects, &QComboBox::currentIndexChanged, this, &CHistoryDlg::ApplyFilter);
    connect(m_metrics, &QComboBox::currentIndexChanged, this, &CHistoryDlg::UpdateChart);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_table = new QTableView(splitter);
    m_table->setObjectName("HistoryTable");
    m_table->setModel(m_filter);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The switch is added after setModel, so hiding the column applies to the model the table
    // shows.
    AddFileNameColumnSwitch();
    connect(m_table, &QTableView::doubleClicked, this, &CHistoryDlg::OnRowActivated);
    m_chart = new CTrendChart(splitter);
    splitter->addWidget(m_table);
    splitter->addWidget(m_chart);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    m_failures = new QListWidget(this);
    m_failures->setObjectName("FailureList");
    m_failures->setMaximumHeight(72);
    // Hidden until a read reports notices or failures.
    m_failures->hide();
    layout->addWidget(m_failures);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CHistoryDlg::OnChooseFolder() {
    const QString folder = m_chooseFolder(this, Folder());
    // An empty answer is a cancel: the folder stays and nothing is emitted.
    if (folder.isEmpty()) {
        return;
    }
    SetFolder(folder);
    // FolderChosen comes only from the user's own choice, not from SetFolder called by code or
    // from Reload.
    emit FolderChosen(folder);
}

void CHistoryDlg::SetFolder(const QString& folder) {
    // The text is set even when empty: an empty folder clears the shown path, starts no read, and
    // leaves the table as it was.
    m_folder->setText(folder);
    if (folder.isEmpty()) {
        return;
    }
    // A 0..0 range shows the bar as busy until the first Progress sets a maximum.
    m_progress->setRange(0, 0);  // busy until the files are counted
    m_status->setText(tr("読み込み中..."));
    m_reader->Start(QFile::encodeName(folder).toStdString(), m_scoreRule);
}

void CHistoryDlg::SetScoreRule(const TrialScoreRule& rule) {
    // An equal rule starts no read.
    if (rule == m_scoreRule) {
        return;
    }
    m_scoreRule = rule;
    // The model's best count follows the new rule at once, before the folder is read again.
    m_model->SetBestCount(rule.bestCount);
    if (!Folder().isEmpty()) {
        SetFolder(Folder());
    }
}

QString CHistoryDlg::Folder() const {
    return m_folder->text();
}

bool CHistoryDlg::IsReading() const {
    return m_reader->IsReading();
}

void CHistoryDlg::OnReadFinished(bool ok, const QString& errorText,
                                 std::shared_ptr<TrialHistory> history) {
    // A maximum still at 0 means no Progress arrived; the 0..1 range lets the bar end full instead
    // of busy.
    if (m_progress->maximum() == 0) {
        m_progress->setRange(0, 1);  // nothing was counted: an empty or unreadable folder
    }
    m_progress->setValue(m_progress->maximum());
    // A failed read shows an empty history, and the reader's history is dropped.
    m_history = ok ? std::move(history) : std::make_shared<TrialHistory>();
    m_model->SetTrials(m_history->Trials());
    m_failures->clear();
    // Trials shown from their times first: they are in the table, with other values than their
    // files write.
    const std::vector<TrialSummary> noticed = m_history->TrialsWithNotice();
    for (const TrialSummary& trial : noticed) {
        m_failures->addItem(QString::fromStdString(trial.fileName + ": " + trial.notice));
    }
    for (const TrialReadFailure& failure : m_history->Failures()) {
        m_failures->addItem(QString::fromStdString(failure.fileName + ": " + failure.message));
    }
    m_failures->setVisible(m_failures->count() > 0);
    QString status = QString(tr("%1 件の試技、読み込めなかったファイル %2 件"))
                         .arg(m_history->Trials().size())
                         .arg(m_history->Failures().size());
    if (!noticed.empty()) {
        status += QString(tr("、時間から計算し直した試技 %1 件")).arg(noticed.size());
    }
    // On failure the status shows the reader's error text instead of the counts.
    m_status->setText(ok ? status : tr("フォルダを読めません: ") + errorText);
    // FillSubjects comes before ApplyFilter, so the filter uses the subject kept across the read.
    FillSubjects();
    ApplyFilter();
    emit HistoryShown();
}

void CHistoryDlg::FillSubjects() {
    std::int32_t kept = 0;
    // The choice made before the read is kept; the all-subjects item has no data, so keep is false
    // for it.
    const bool keep = SelectedSubject(kept);
    std::map<std::int32_t, std::string> names;  // the latest trial's name
    // The map also orders the subjects by number.
    for (const TrialSummary& trial : m_history->Trials()) {
        names[trial.subjectNumber] = trial.subjectName;
    }
    // Signals are blocked while the items change, so clearing and refilling do not trigger
    // ApplyFilter; OnReadFinished calls it once afterwards.
    const QSignalBlocker blocker(m_subjects);
    m_subjects->clear();
    m_subjects->addItem(tr(kAllSubjects));
    for (const auto& [number, name] : names) {
        m_subjects->addItem(QString::number(number) + " " + QString::fromStdString(name), number);
    }
    // A kept subject missing from the new history gives findData -1, and max turns that into 0,
    // the all-subjects item.
    const int index = keep ? m_subjects->findData(kept) : 0;
    m_subjects->setCurrentIndex(std::max(index, 0));
}

bool CHistoryDlg::SelectedSubject(std::int32_t& subject) const {
    const QVariant data = m_subjects->currentData();
    // The all-subjects item carries no data, and neither does an empty combo, so both read as no
    // subject.
    if (!data.isValid()) {
        return false;
    }
    subject = data.toInt();
    return true;
}

void CHistoryDlg::SelectSubject(std::int32_t subject) {
    const int index = m_subjects->findData(subject);
    // A number not in the list leaves the current choice as it is.
    if (index >= 0) {
        m_subjects->setCurrentIndex(index);
    }
}

void CHistoryDlg::SelectAllSubjects() {
    m_subjects->setCurrentIndex(0);
}

void CHistoryDlg::SelectMetric(std::size_t metric) {
    m_metrics->setCurrentIndex(static_cast<int>(metric));
}

void CHistoryDlg::ApplyFilter() {
    std::int32_t subject = 0;
    if (SelectedSubject(subject)) {
        // The anchored, escaped number matches the subject column exactly, so subject 1 does not
        // also match 12 or 21.
        m_filter->setFilterRegularExpression(
            QRegularExpression("^" + QRegularExpression::escape(QString::number(subject)) + "$"));
    } else {
        // An empty expression lets every row through.
        m_filter->setFilterRegularExpression(QRegularExpression());
    }
    UpdateChart();
}

void CHistoryDlg::AddFileNameColumnSwitch() {
    QHeaderView* header = m_table->horizontalHeader();
    auto* show = new QAction(tr("ファイル名を表示"), header);
    show->setObjectName("ShowFileNameColumn");
    show->setCheckable(true);
    // The action sits in the header's context menu, and its check state decides whether the file
    // name column is shown; the column starts hidden, matching the unchecked action.
    connect(show, &QAction::toggled, this,
            [this](bool on) { m_table->setColumnHidden(HistoryTableModel::kFileNameColumn, !on); });
    header->addAction(show);
    header->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->setColumnHidden(HistoryTableModel::kFileNameColumn, true);
}

void CHistoryDlg::UpdateChart() {
    std::int32_t subject = 0;
    if (!SelectedSubject(subject)) {
        m_chart->Clear();
        return;
    }
    // max with 0 turns the -1 of a combo with no current item into metric 0.
    m_chart->SetTrials(m_history->TrialsOfSubject(subject),
                       static_cast<std::size_t>(std::max(0, m_metrics->currentIndex())));
}

void CHistoryDlg::OnRowActivated(const QModelIndex& index) {
    // The view's row is in the proxy's sorted and filtered order; mapToSource gives the model's
    // row, which indexes m_model->Trials().
    const QModelIndex source = m_filter->mapToSource(index);
    if (!source.isValid()) {
        return;
    }
    emit TrialActivated(m_model->Trials()[static_cast<std::size_t>(source.row())].path);
}
