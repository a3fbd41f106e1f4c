#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "measurement/TrialScore.h"
#include "ui/FramePacer.h"
#include "ui/SingleLineText.h"

class CJumpResultIo;

// The live score of the trial in the window: a band of its own below the measurement view, two
// lines (scored jumps and the best jump; the mean of the best k, fatigue and variation). The
// score is carried from jump to jump, so a jump costs the same at the end of a long series. Its
// texts go to the screen with the view's frames (OnFrame), at most every kRefreshIntervalMs: a
// score is read, not followed like a curve, and laying out its long lines again with every frame
// of a fast series would cost more than the view's own texts.
class CScoreBand : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLines = 2;
    static constexpr int kPadding = 3;  // above, below and beside the text
    static constexpr int kRefreshIntervalMs = 100;

    explicit CScoreBand(const CJumpResultIo& record, QWidget* parent = nullptr);

    // For tests: refreshes paced on a clock that moves when the test moves it.
    void SetRefreshClock(FramePacer::Clock clock) { m_pacer.SetClock(std::move(clock)); }

    // Scores the record again from its first jump by a new rule.
    void SetRule(const TrialScoreRule& rule);
    // The record was replaced or emptied: scored again from its first jump.
    void OnRecordReset();
    // Jumps were added to the record: scored now, shown with the next frame.
    void OnJumpsAdded();
    // A frame of the view goes out: a line whose text changed is repainted with it, or with
    // the first frame (or the timer) after the refresh interval.
    void OnFrame();

    const TrialScore& Score() const { return m_score; }
    // The lines as the next paint draws them.
    std::array<QString, kLines> Lines() const;
    // Where line 0..kLines-1 is drawn.
    QRect LineRect(int line) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr Qt::Alignment kLineAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    void Refresh();
    std::array<QString, kLines> Format() const;

    const CJumpResultIo& m_record;
    TrialScore m_score;
    std::array<QString, kLines> m_lines;
    // Most of a line is the same from jump to jump: its glyphs are shaped once.
    SingleLineText m_text;
    // Jumps scored since the lines were last formatted.
    bool m_stale = false;
    FramePacer m_pacer;
};
