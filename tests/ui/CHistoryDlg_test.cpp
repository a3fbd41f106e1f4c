/*
 * Tests the history dialog and its trend chart. The dialog reads a chosen folder of trial files on
 * a thread and lists one row per trial, with unreadable files in a failure list. It filters by
 * subject, sorts columns as numbers, charts one subject's means and bests over time, and reports a
 * double-clicked trial's path. The fixture writes a generated trial folder into a temporary
 * directory, replaces the folder chooser with one returning it, and records FolderChosen.
 * ChooseFolder clicks the button and runs an event loop until HistoryShown or a timeout. The last
 * test drives CTrendChart directly with built summaries.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/model/CSaltaroQmDoc.h"
#include "app/model/IDocumentShell.h"
#include "tests/measurement/GeneratedTrialFolder.h"
#include "tests/measurement/MicrosecondSeries.h"
#include "tests/ui/ViewTestSupport.h"
#include "ui/CHistoryDlg.h"
#include "ui/CTrendChart.h"
#include "ui/HistoryTableModel.h"

namespace {

// Answers the unsaved-results question as told and counts the questions.
class AnsweringShell : public IDocumentShell {
public:
    // Records messages instead of showing them. AskYesNo counts each question and returns answer.
    void ShowMessage(const std::string& text, Icon) override { messages.push_back(text); }
    bool AskYesNo(const std::string&) override {
        ++questions;
        return answer;
    }
    bool ChooseFile(const FileDialogRequest&, std::string&) override {
        // Loading by path must not ask for a file, so any call fails the test.
        ADD_FAILURE() << "the history's load asks for no file";
        return false;
    }

    bool answer = true;
    int questions = 0;
    std::vector<std::string> messages;
};

class HistoryDialog : public testing::Test {
protected:
    // An ASSERT failing in SetUp skips the test body.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        WriteGeneratedTrialFolder(m_dir.path().toStdString());
        m_dialog.SetFolderChooser([this](QWidget*, const QString&) { return m_dir.path(); });
        QObject::connect(&m_dialog, &CHistoryDlg::FolderChosen,
                         [this](const QString& folder) { m_chosen.push_back(folder); });
        // A fixed size gives the table and chart the same geometry on every run for the saved
        // images.
        m_dialog.resize(1100, 720);
        m_dialog.show();
    }

    // Chooses the folder with the dialog's button and waits for the table.
    void ChooseFolder() {
        // The loop ends on HistoryShown or after 20 s. The read runs on a thread, so the table
        // only fills while events are processed.
        QEventLoop loop;
        QObject::connect(&m_dialog, &CHistoryDlg::HistoryShown, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        m_dialog.ChooseButton()->click();
        loop.exec();
        // IsReading still true means the timeout ended the loop.
        ASSERT_FALSE(m_dialog.IsReading()) << "the folder was not read in time";
    }

    QTableView& Table() { return *m_dialog.Table(); }
    QString Cell(int row, int column) {
        return Table().model()->index(row, column).data().toString();
    }
    std::vector<QString> Column(int column) {
        std::vector<QString> cells;
        for (int row = 0; row < Table().model()->rowCount(); ++row) {
            cells.push_back(Cell(row, column));
        }
        return cells;
    }

    // The event carries both the local and the global position, with the left button as both the
    // changed button and the held buttons.
    static void Send(QWidget* to, QEvent::Type type, const QPoint& at) {
        QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    // Press, release, double-click and release, as a real double click arrives, aimed at the
    // centre of the row's name cell.
    void DoubleClickRow(int row) {
        const QPoint at = Table().visualRect(Table().model()->index(row, 2)).center();
        QWidget* viewport = Table().viewport();
        Send(viewport, QEvent::MouseButtonPress, at);
        Send(viewport, QEvent::MouseButtonRelease, at);
        Send(viewport, QEvent::MouseButtonDblClick, at);
        Send(viewport, QEvent::MouseButtonRelease, at);
    }
    // The section's centre in header viewport coordinates; a press and a release there make the
    // header sort by that column.
    void ClickHeader(int column) {
        QHeaderView* header = Table().horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        Send(header->viewport(), QEvent::MouseButtonPress, at);
        Send(header->viewport(), QEvent::MouseButtonRelease, at);
    }

    QTemporaryDir m_dir;
    CHistoryDlg m_dialog;
    std::vector<QString> m_chosen;
};

TEST_F(HistoryDialog, ChosenFolderFillsTheTableInTimeOrderAndListsTheDamagedFile) {
    ChooseFolder();
    EXPECT_EQ(m_chosen, std::vector<QString>{m_dir.path()});
    EXPECT_EQ(m_dialog.Folder(), m_dir.path());
    // Counted over the five trials and the damaged file.
    EXPECT_EQ(m_dialog.ProgressBar()->maximum(), 6);
    // The maximum is reached, so every file was counted as read.
    EXPECT_EQ(m_dialog.ProgressBar()->value(), 6);
    const std::vector<GeneratedTrial> trials = GeneratedTrials();
    // Rows come in the order GeneratedTrials lists them.
    ASSERT_EQ(Table().model()->rowCount(), static_cast<int>(trials.size()));
    for (int row = 0; row < static_cast<int>(trials.size()); ++row) {
        const GeneratedTrial& trial = trials[static_cast<std::size_t>(row)];
        // Columns 0 to 4 hold start, subject, name, trial and jump count. Metric m then takes
        // column 5 + 2m for its mean and 6 + 2m for its best.
        EXPECT_EQ(Cell(row, 0).toStdString(), trial.startText);
        EXPECT_EQ(Cell(row, 1).toInt(), trial.subject);
        EXPECT_EQ(Cell(row, 2).toStdString(), trial.name);
        EXPECT_EQ(Cell(row, 3).toInt(), trial.trial);
        EXPECT_EQ(Cell(row, 4).toInt(), static_cast<int>(trial.contacts.size()));
        // Height: mean then best, in centimetres.
        EXPECT_NEAR(Cell(row, 5 + 2 * 3).toDouble(), trial.Mean(3), 0.0006 + 2e-5 * trial.Mean(3));
        EXPECT_NEAR(Cell(row, 6 + 2 * 3).toDouble(), trial.Best(3), 0.0006 + 2e-5 * trial.Best(3));
    }
    // The damaged file gives no row; it is listed once with its name and message.
    ASSERT_EQ(m_dialog.FailureList()->count(), 1);
    EXPECT_EQ(m_dialog.FailureList()->item(0)->text().toStdString(),
              std::string(kDamagedFileName) + ": " + kDamagedFileMessage);
    QApplication::processEvents();  // the status line's new width
    SaveRendered(m_dialog.grab().toImage(), "history-window-all.png");
}

// The table once had no file name: two trials with the same start could not be told apart.
TEST_F(HistoryDialog, TheFileNameColumnIsHiddenUntilTheHeadersMenuShowsIt) {
    // The file name is the last column.
    ChooseFolder();
    const int column = HistoryTableModel::kFileNameColumn;
    ASSERT_EQ(Table().model()->columnCount(), column + 1);
    EXPECT_EQ(Table().model()->headerData(column, Qt::Horizontal).toString().toStdString(),
              "ファイル名");
    const std::vector<GeneratedTrial> trials = GeneratedTrials();
    for (int row = 0; row < static_cast<int>(trials.size()); ++row) {
        EXPECT_EQ(Cell(row, column).toStdString(), trials[static_cast<std::size_t>(row)].fileName);
    }
    EXPECT_TRUE(Table().isColumnHidden(column)) << "it would crowd the table";
    // The action is a child of the header, found by object name, and must also be one of the
    // header's actions. Triggering it toggles the column.
    auto* show = Table().horizontalHeader()->findChild<QAction*>("ShowFileNameColumn");
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(Table().horizontalHeader()->actions().contains(show));
    show->trigger();
    EXPECT_FALSE(Table().isColumnHidden(column));
    show->trigger();
    EXPECT_TRUE(Table().isColumnHidden(column));
}

TEST_F(HistoryDialog, SubjectFilterAndColumnSortingUseNumbers) {
    ChooseFolder();
    // The filter keeps subject 12's two rows, still in time order.
    m_dialog.SelectSubject(12);
    EXPECT_EQ(Column(1), (std::vector<QString>{"12", "12"}));
    EXPECT_EQ(Column(0), (std::vector<QString>{"2005-03-01 10:00:00", "2024-05-06 07:08:09"}));
    m_dialog.SelectAllSubjects();
    EXPECT_EQ(Table().model()->rowCount(), 5);
    // Jumps 6, 9, 5, 12, 7 sort as numbers, not as texts ("12" before "5").
    ClickHeader(4);
    // The first click sorts ascending and the second descending.
    EXPECT_EQ(Column(4), (std::vector<QString>{"5", "6", "7", "9", "12"}));
    ClickHeader(4);
    EXPECT_EQ(Column(4), (std::vector<QString>{"12", "9", "7", "6", "5"}));
}

TEST_F(HistoryDialog, TrendChartShowsTheSubjectsMeansAndBestsOverTheirDates) {
    ChooseFolder();
    std::vector<GeneratedTrial> ofSeven;
    for (const GeneratedTrial& trial : GeneratedTrials()) {
        if (trial.subject == 7) {
            ofSeven.push_back(trial);
        }
    }
    // Metrics 0, 3 and 5: contact time, height and power, going by the row texts the dialog shows.
    const struct { std::size_t metric; } kCases[] = {{0}, {3}, {5}};
    m_dialog.SelectSubject(7);
    for (const auto& c : kCases) {
        m_dialog.SelectMetric(c.metric);
        // Lets the chart lay out and repaint before its points and image are read.
        QApplication::processEvents();
        const CTrendChart& chart = *m_dialog.Chart();
        const QImage image = m_dialog.Chart()->grab().toImage();
        const QRect plot = chart.PlotRect();
        ASSERT_EQ(chart.MeanPoints().size(), ofSeven.size());
        ASSERT_EQ(chart.BestPoints().size(), ofSeven.size());
        // The first and last times span the plot's width; subject 7 has three trials, so tn − t0
        // is not zero.
        const double t0 = static_cast<double>(chart.MeanPoints().front().seconds);
        const double tn = static_cast<double>(chart.MeanPoints().back().seconds);
        for (std::size_t i = 0; i < ofSeven.size(); ++i) {
            const CTrendChart::Point& mean = chart.MeanPoints()[i];
            const CTrendChart::Point& best = chart.BestPoints()[i];
            const double expectedMean = ofSeven[i].Mean(c.metric);
            const double expectedBest = ofSeven[i].Best(c.metric);
            // The file's values, to three decimals.
            EXPECT_NEAR(mean.value, expectedMean, 0.0005 + 1e-9 * std::abs(expectedMean));
            EXPECT_NEAR(best.value, expectedBest, 0.0005 + 1e-9 * std::abs(expectedBest));
            // x: the date's place between the first and the last trial.
            const double share = (static_cast<double>(mean.seconds) - t0) / (tn - t0);
            // x runs linearly from plot.left() for the first trial to plot.left() + width − 1 for
            // the last.
            EXPECT_NEAR(mean.pixel.x(), plot.left() + share * (plot.width() - 1), 1.0);
            EXPECT_EQ(best.pixel.x(), mean.pixel.x());
            // y: the value's place in the chart's range, bottom up.
            for (const auto* p : {&mean, &best}) {
                const double up =
                    (p->value - chart.LowerValue()) / (chart.UpperValue() - chart.LowerValue());
                // y runs from plot.bottom() at LowerValue up by height − 1 at UpperValue.
                EXPECT_NEAR(p->pixel.y(), plot.bottom() - up * (plot.height() - 1), 1.0);
                EXPECT_TRUE(plot.contains(p->pixel));
            }
            // The markers are painted there; the mean's lies over the best's where they meet.
            EXPECT_EQ(image.pixel(mean.pixel) & 0xFFFFFF, CTrendChart::kMeanColor);
            // The best's marker is checked only when it lies more than 8 pixels away, since the
            // mean's marker covers it otherwise.
            if ((best.pixel - mean.pixel).manhattanLength() > 8) {
                EXPECT_EQ(image.pixel(best.pixel) & 0xFFFFFF, CTrendChart::kBestColor);
            }
        }
        // Best is the lowest contact time, the highest height and power.
        const bool lower = c.metric == 0;
        for (std::size_t i = 0; i < ofSeven.size(); ++i) {
            // Only for contact time must the best be at or below the mean; for the others it must
            // lie strictly above.
            EXPECT_EQ(chart.BestPoints()[i].value <= chart.MeanPoints()[i].value, lower);
        }
    }
    m_dialog.SelectMetric(3);
    QApplication::processEvents();
    SaveRendered(m_dialog.grab().toImage(), "history-window.png");
    m_dialog.SelectAllSubjects();
    // With all subjects selected, the chart shows no series.
    EXPECT_TRUE(m_dialog.Chart()->MeanPoints().empty());
}

// The score columns and the score trend follow the rule; a new rule reads the folder again.
TEST_F(HistoryDialog, ScoreColumnsAndTrendFollowTheRule) {
    ChooseFolder();
    const std::vector<GeneratedTrial> trials = GeneratedTrials();
    const int best = HistoryTableModel::kScoreBestColumn;
    const int mean = HistoryTableModel::kScoreMeanColumn;
    const auto header = [this](int column) {
        return Table().model()->headerData(column, Qt::Horizontal).toString().toStdString();
    };
    EXPECT_EQ(header(best), "採点 ＲＪ指数 最高");
    EXPECT_EQ(header(mean), "採点 ＲＪ指数 上位5平均");
    // The best score column holds the RJ index best (metric 4) whatever the rule. The mean column
    // averages the best k RJ indices and shows "—" when the trial has fewer than k jumps.
    for (const std::size_t k : {std::size_t{5}, std::size_t{7}}) {
        for (int row = 0; row < static_cast<int>(trials.size()); ++row) {
            const GeneratedTrial& trial = trials[static_cast<std::size_t>(row)];
            EXPECT_NEAR(Cell(row, best).toDouble(), trial.Best(4), 0.0006 + 2e-5 * trial.Best(4));
            if (trial.contacts.size() < k) {
                EXPECT_EQ(Cell(row, mean).toStdString(), "—") << trial.fileName << " k " << k;
            } else {
                const double expected = trial.MeanOfBestRjIndex(k);
                EXPECT_NEAR(Cell(row, mean).toDouble(), expected, 0.0006 + 2e-5 * expected)
                    << trial.fileName << " k " << k;
            }
        }
        if (k == 5) {
            QEventLoop loop;
            QObject::connect(&m_dialog, &CHistoryDlg::HistoryShown, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            // The rule's last field becomes the k in the header. A new rule rereads the folder, so
            // the loop waits for HistoryShown again.
            m_dialog.SetScoreRule({0, 0.050, 0.100, 7});
            loop.exec();
            EXPECT_EQ(header(mean), "採点 ＲＪ指数 上位7平均");
        }
    }

    // Subject 7 jumped 6, 9 and 12 times: the score trend holds the two trials with a mean of
    // the best 7.
    m_dialog.SelectSubject(7);
    m_dialog.SelectMetric(CTrendChart::kScoreItem);
    QApplication::processEvents();
    const CTrendChart& chart = *m_dialog.Chart();
    ASSERT_EQ(chart.MeanPoints().size(), 2u);
    ASSERT_EQ(chart.BestPoints().size(), 2u);
    const QImage image = m_dialog.Chart()->grab().toImage();
    // Subject 7's trials with at least 7 jumps: the ones with 9 and 12.
    const GeneratedTrial* withSeven[] = {&trials[1], &trials[3]};
    for (std::size_t i = 0; i < 2; ++i) {
        const double expectedMean = withSeven[i]->MeanOfBestRjIndex(7);
        EXPECT_NEAR(chart.MeanPoints()[i].value, expectedMean, 2e-5 * expectedMean);
        // The file's three decimals: the written best is the best rounded.
        EXPECT_NEAR(chart.BestPoints()[i].value, withSeven[i]->Best(4), 0.0005 + 1e-9);
        EXPECT_EQ(image.pixel(chart.MeanPoints()[i].pixel) & 0xFFFFFF, CTrendChart::kMeanColor);
    }
    SaveRendered(m_dialog.grab().toImage(), "history-window-score.png");
}

TEST_F(HistoryDialog, DoubleClickLoadsTheTrialThroughTheDocumentsLoadCommand) {
    ChooseFolder();
    AnsweringShell shell;
    // The fresh document holds nothing unsaved, so the first load asks no question.
    CSaltaroQmDoc document(shell);
    QObject::connect(&m_dialog, &CHistoryDlg::TrialActivated,
                     [&document](const std::string& path) { document.LoadResultsFrom(path); });
    // Subject 12's second trial is the last row.
    DoubleClickRow(4);
    EXPECT_EQ(shell.questions, 0);
    EXPECT_EQ(document.record.subjectNumber, 12);
    EXPECT_EQ(document.record.trialNumber, 2);
    EXPECT_EQ(document.record.GetJumpCount(), 7u);
    // A loaded trial counts as unsaved, so the next load asks first.
    EXPECT_FALSE(document.resultsSaved);
    EXPECT_TRUE(shell.messages.empty());

    // Now results wait to be saved: the question comes, and No keeps them.
    shell.answer = false;
    // Answering No leaves subject 12's trial in place.
    DoubleClickRow(0);
    EXPECT_EQ(shell.questions, 1);
    EXPECT_EQ(document.record.subjectNumber, 12);
    EXPECT_EQ(document.record.GetJumpCount(), 7u);
    shell.answer = true;
    DoubleClickRow(0);
    EXPECT_EQ(shell.questions, 2);
    EXPECT_EQ(document.record.subjectNumber, 7);
    EXPECT_EQ(document.record.trialNumber, 1);
    EXPECT_EQ(document.record.GetJumpCount(), 6u);
}

TEST_F(HistoryDialog, AFolderChosenWhileAnotherIsReadReplacesThatRead) {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // The other folder holds only the fourth generated trial and no damaged file.
    GeneratedTrials()[3].WriteInto(other.path().toStdString());
    int shown = 0;
    QObject::connect(&m_dialog, &CHistoryDlg::HistoryShown, [&shown] { ++shown; });
    // SetFolder starts a read of m_dir; the chooser then returns the other folder while that read
    // runs.
    m_dialog.SetFolder(m_dir.path());
    m_dialog.SetFolderChooser([&other](QWidget*, const QString&) { return other.path(); });
    ChooseFolder();
    QApplication::processEvents();
    EXPECT_EQ(shown, 1) << "the first read is dropped";
    // The table holds only the other folder's trial, and the failure list is empty, so nothing
    // from the dropped read was shown.
    EXPECT_EQ(Column(0), std::vector<QString>{"2024-01-02 08:00:00"});
    EXPECT_EQ(m_dialog.FailureList()->count(), 0);

    // A window closed in the middle of a read waits for its thread and reports nothing.
    auto reading = std::make_unique<CHistoryDlg>();
    reading->SetFolder(m_dir.path());
    // Destroyed at once; processEvents then delivers anything the thread queued, and the test only
    // needs that nothing is reported or crashes.
    EXPECT_TRUE(reading->IsReading());
    reading.reset();
    QApplication::processEvents();
}

// Trials measured to the microsecond: the table shows the means and bests their files write, one
// series measured three times gives three equal rows, and a file edited by hand is named above
// the failures with the value that did not fit.
TEST_F(HistoryDialog, TrialsShowTheirFilesValuesAndAnEditedFileIsNamed) {
    QTemporaryDir micro;
    ASSERT_TRUE(micro.isValid());
    MicrosecondSeries::WriteTrialFolder(micro.path().toStdString());
    m_dialog.SetFolderChooser([&micro](QWidget*, const QString&) { return micro.path(); });
    ChooseFolder();
    // Three rows of the repeated series and one of the edited file.
    ASSERT_EQ(Table().model()->rowCount(), 4);
    const auto written = MicrosecondSeries::FolderMeansAndBests();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(row, 3).toInt(), row + 1);
        for (std::size_t m = 0; m < MetricCatalogue::kMetricCount; ++m) {
            const int column = 5 + 2 * static_cast<int>(m);
            // Cells are compared as the exact texts the files write, not as numbers.
            EXPECT_EQ(Cell(row, column).toStdString(), written[m].first) << row << " " << m;
            EXPECT_EQ(Cell(row, column + 1).toStdString(), written[m].second) << row << " " << m;
        }
    }
    ASSERT_EQ(m_dialog.FailureList()->count(), 1);
    const std::string item = m_dialog.FailureList()->item(0)->text().toStdString();
    // rfind at position 0 tests that the item starts with the file name and the failing value's
    // text.
    EXPECT_EQ(item.rfind("edited.csv: 5 回目のパワー ", 0), 0u) << item;
    EXPECT_NE(item.find("計算し直しました"), std::string::npos) << item;
    EXPECT_TRUE(m_dialog.FailureList()->isVisible());
}

TEST_F(HistoryDialog, AFolderThatCannotBeReadLeavesAnEmptyTable) {
    // A folder that does not exist still ends the read, so ChooseFolder returns without timing
    // out.
    m_dialog.SetFolderChooser(
        [this](QWidget*, const QString&) { return m_dir.path() + "/missing"; });
    ChooseFolder();
    EXPECT_EQ(Table().model()->rowCount(), 0);
    EXPECT_EQ(m_dialog.FailureList()->count(), 0);
}

}  // namespace

namespace {

// Builds a summary for day, hour and minute with five jumps, every metric's mean and best set to
// the given values. Per the labels below, 24 and 5 read as 2024/05.
TrialSummary TrialAt(int day, int hour, int minute, double mean, double best) {
    TrialSummary trial;
    trial.startTime = {24,
                       5,
                       static_cast<std::uint8_t>(day),
                       static_cast<std::uint8_t>(hour),
                       static_cast<std::uint8_t>(minute),
                       0};
    trial.jumpCount = 5;
    trial.mean.fill(mean);
    trial.best.fill(best);
    return trial;
}

}  // namespace

// Three trials of one day once read "2024/05/06" three times; a value under the lowest tick had
// no label below it.
TEST(TrendChart, TimesTellTrialsOfADayApartAndEveryValueLiesBetweenLabelledTicks) {
    // A fixed size, so the ticks and labels have a plot to fit.
    CTrendChart chart;
    chart.resize(640, 260);
    const struct {
        std::vector<TrialSummary> trials;
        std::vector<std::pair<std::string, std::string>> labels;  // date, time
    } cases[] = {
        {{TrialAt(6, 9, 5, 9.8, 12.0), TrialAt(6, 13, 30, 15.0, 17.5),
          TrialAt(6, 18, 15, 20.0, 21.0)},
         {{"2024/05/06", "09:05"}, {"2024/05/06", "13:30"}, {"2024/05/06", "18:15"}}},
        {{TrialAt(6, 9, 5, 0.213, 0.19), TrialAt(6, 18, 15, 0.207, 0.2),
          TrialAt(9, 10, 0, 0.251, 0.23)},
         {{"2024/05/06", "09:05"}, {"2024/05/06", "18:15"}, {"2024/05/09", ""}}},
        {{TrialAt(6, 9, 5, 31.2, 33.0), TrialAt(8, 9, 5, 29.9, 32.4),
          TrialAt(9, 10, 0, 30.4, 34.1)},
         {{"2024/05/06", ""}, {"2024/05/08", ""}, {"2024/05/09", ""}}},
        {{TrialAt(6, 9, 5, 31.2, 33.0)}, {{"2024/05/06", ""}}},
    };
    // Cases, in order: one day with three trials, where every label has a time; two trials on one
    // day and one alone, where only the shared day's labels have a time; three days; a single
    // trial.
    for (const auto& c : cases) {
        chart.SetTrials(c.trials, 0);
        std::vector<std::pair<std::string, std::string>> labels;
        for (const CTrendChart::TimeLabel& label : chart.TimeLabels()) {
            labels.emplace_back(label.date.toStdString(), label.time.toStdString());
        }
        EXPECT_EQ(labels, c.labels);
        const std::vector<double> ticks = chart.ValueTicks();
        ASSERT_GE(ticks.size(), 2u);
        for (const auto* series : {&chart.MeanPoints(), &chart.BestPoints()}) {
            for (const CTrendChart::Point& point : *series) {
                EXPECT_GE(point.value, ticks.front()) << "a label below every value";
                EXPECT_LE(point.value, ticks.back()) << "a label above every value";
            }
        }
        // The outer ticks are the chart's range itself, so every point lies between two labelled
        // ticks.
        EXPECT_NEAR(ticks.front(), chart.LowerValue(), 1e-9);
        EXPECT_NEAR(ticks.back(), chart.UpperValue(), 1e-9);
    }
}
