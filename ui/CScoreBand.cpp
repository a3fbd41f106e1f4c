/*
 * Keeps a running trial score of the record and shows it as two text lines in a white band under a
 * one-pixel grey rule. OnRecordReset scores the record from its first jump and redraws at once,
 * while OnJumpsAdded only scores and marks the lines stale. OnFrame then asks the pacer for a
 * Refresh, which formats the lines and invalidates only the pixels that differ from the lines
 * shown. paintEvent redraws just the lines the update region touches.
 */
#include "ui/CScoreBand.h"

#include <QPaintEvent>
#include <QPainter>

#include "measurement/CJumpResultIo.h"
#include "ui/TrialScoreText.h"

// The pacer runs Refresh when a requested refresh is due, timed on the steady clock with
// kRefreshIntervalMs as its interval.
CScoreBand::CScoreBand(const CJumpResultIo& record, QWidget* parent)
    : QWidget(parent),
      m_record(record),
      m_pacer(
          this, [this] { Refresh(); }, &std::chrono::steady_clock::now, kRefreshIntervalMs) {
    setObjectName("ScoreBand");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    // Scoring the record as it stands here means the first paint already has lines to show.
    OnRecordReset();
}

void CScoreBand::SetRule(const TrialScoreRule& rule) {
    // The score carried from jump to jump belongs to the old rule, so it is replaced and the
    // record is scored again from its first jump.
    m_score = TrialScore(rule);
    OnRecordReset();
}

void CScoreBand::OnRecordReset() {
    m_score.Reset();
    m_score.Update(m_record);
    Refresh();
}

void CScoreBand::OnJumpsAdded() {
    const std::uint32_t before = m_score.Jumps();
    m_score.Update(m_record);
    // When Jumps() is unchanged the added jumps did not change the score and no refresh is needed;
    // a stale flag set earlier stays set until Refresh clears it.
    m_stale = m_stale || m_score.Jumps() != before;
}

void CScoreBand::OnFrame() {
    if (m_stale) {
        m_pacer.Request();
    }
}

std::array<QString, CScoreBand::kLines> CScoreBand::Format() const {
    return {QString::fromStdString(TrialScoreText::BestLine(m_score)),
            QString::fromStdString(TrialScoreText::SummaryLine(m_score))};
}

void CScoreBand::Refresh() {
    // Cleared before formatting, so Lines() returns m_lines from here on.
    m_stale = false;
    m_pacer.FrameSent();
    const std::array<QString, kLines> lines = Format();
    for (int line = 0; line < kLines; ++line) {
        const auto k = static_cast<std::size_t>(line);
        if (lines[k] != m_lines[k]) {
            // Most of a line stays when a number in it changes: the rest is repainted alone.
            const QRect area = LineRect(line);
            update(m_text.Changes(font(), area, kLineAlignment, layoutDirection(), m_lines[k],
                                  lines[k], area));
            m_lines[k] = lines[k];
        }
    }
}

std::array<QString, CScoreBand::kLines> CScoreBand::Lines() const {
    // While stale, the next paint will show freshly formatted lines, so those are returned rather
    // than the lines drawn last.
    return m_stale ? Format() : m_lines;
}

QSize CScoreBand::sizeHint() const {
    // One font height per line, padding above and below, and one pixel for the rule; with a
    // 16-pixel font that is 2*16+6+1 = 39.
    return {400, kLines * fontMetrics().height() + 2 * kPadding + 1};
}

QRect CScoreBand::LineRect(int line) const {
    const int height = fontMetrics().height();
    // Lines start below the one-pixel rule; the width is clamped at 0 for a band narrower than its
    // side padding.
    return {kPadding, 1 + kPadding + line * height, std::max(0, width() - 2 * kPadding), height};
}

void CScoreBand::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The line that parts the band from the view above it.
    painter.fillRect(0, 0, width(), 1, QColor(0x80, 0x80, 0x80));
    painter.setPen(Qt::black);
    for (int line = 0; line < kLines; ++line) {
        const QRect area = LineRect(line);
        // Only the line whose text changed is drawn again; cut at its rectangle, as drawText
        // cuts a line too long for it.
        if (event->region().intersects(area)) {
            painter.setClipRect(area);
            m_text.Draw(painter, area, kLineAlignment, m_lines[static_cast<std::size_t>(line)],
                        &event->region());
        }
    }
}
