/*
 * Shows a team session as a heading and a read-only table, rebuilt in full on each Show call. The
 * heading gives the folder, the trials done against all planned, the state or the next athlete and
 * trial, and the session best. Each table row is one entry with its trials' RJ indices, the
 * entry's best, and a highlight on the current athlete while the session is open.
 */
#include "ui/CSessionPane.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/model/TeamSession.h"
#include "measurement/FormatText.h"

namespace {

// RJ indices are shown with three decimals everywhere in the pane.
QString RjText(double value) {
    return QString::fromStdString(FormatText("%.3f", value));
}

}  // namespace

CSessionPane::CSessionPane(QWidget* parent) : QWidget(parent) {
    setObjectName("SessionPane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_heading = new QLabel(this);
    m_heading->setObjectName("SessionHeading");
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);
    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setObjectName("SessionQueue");
    m_table->setHorizontalHeaderLabels(
        {tr("番号"), tr("氏名"), tr("試技"), tr("各試技のRJ指数"), tr("最高")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table);
}

QString CSessionPane::Heading() const {
    return m_heading->text();
}

void CSessionPane::Show(const TeamSession& session, bool open) {
    const auto& entries = session.Entries();
    // Counts the trials of all entries; with 3 athletes at 2 trials each and 4 trials done, the
    // heading reads "試技 4 / 6".
    std::size_t done = 0;
    for (const TeamSession::Entry& entry : entries) {
        done += entry.trials.size();
    }
    QString heading = QString::fromUtf8(
        FormatText(tr("セッション：%s\n試技 %zu / %zu").toStdString(), session.Folder().c_str(),
                   done, entries.size() * static_cast<std::size_t>(session.TrialsPerAthlete())));
    // A closed session is reported first, then a finished one; only otherwise is the current
    // athlete dereferenced.
    if (!open) {
        heading += tr("（終了）");
    } else if (session.IsFinished()) {
        heading += tr("（すべての試技が終わりました）");
    } else {
        const Roster::Athlete& athlete = *session.CurrentAthlete();
        heading += QString::fromStdString(FormatText(tr("\n次：%d %s 試技%d").toStdString(),
                                                     athlete.number, athlete.name.c_str(),
                                                     session.CurrentTrialNumber()));
    }
    // The best line is added only when the session reports a best, with its value and athlete's
    // name.
    if (const auto best = session.SessionBest()) {
        heading += tr("\n最高 RJ指数：") + RjText(best->first) + " " +
                   QString::fromStdString(best->second->athlete.name);
    }
    m_heading->setText(heading);
    // setRowCount adds or drops rows to match the entries, and setItem replaces each cell's item,
    // the table taking ownership.
    m_table->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const TeamSession::Entry& entry = entries[static_cast<std::size_t>(row)];
        QStringList trials;
        std::optional<double> best;
        for (const TeamSession::Trial& trial : entry.trials) {
            trials << QString::number(trial.trialNumber) + tr("：") + RjText(trial.bestRjIndex);
            // value_or seeds the maximum with the first trial; an entry without trials keeps best
            // empty and its best cell blank.
            best = std::max(best.value_or(trial.bestRjIndex), trial.bestRjIndex);
        }
        const QString texts[kColumnCount] = {QString::number(entry.athlete.number),
                                             QString::fromStdString(entry.athlete.name),
                                             QString::number(entry.trials.size()) + "/" +
                                                 QString::number(session.TrialsPerAthlete()),
                                             trials.join("  "), best ? RjText(*best) : QString()};
        // The current row is highlighted only while the session is open.
        const bool current = open && static_cast<std::size_t>(row) == session.CurrentIndex();
        for (int column = 0; column < kColumnCount; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            if (current) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(palette().highlight());
                item->setForeground(palette().highlightedText());
            }
            m_table->setItem(row, column, item);
        }
    }
    // Scrolls to the current athlete only in the case where the heading names one.
    if (open && !session.IsFinished()) {
        m_table->scrollToItem(m_table->item(static_cast<int>(session.CurrentIndex()), 0));
    }
}
