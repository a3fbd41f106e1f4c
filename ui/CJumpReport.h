#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "app/model/SaltaroSettings.h"
#include "measurement/JumpMetrics.h"
#include "measurement/JumpStatistics.h"
#include "measurement/TrialScore.h"

class CJumpResultIo;
class QPainter;

// The printable report of one measurement: an A4 PDF with the subject line and start time, the
// six graphs at their configured ranges, the statistics table, the score by the rule in force
// (written out in words) and the full jump list, continued
// on further pages, each page numbered. Text is vector text in the settings' face (the Japanese
// substitute where that face is missing); the graphs are the view's own pixel graphs.
class CJumpReport {
public:
    // Takes what it shows from the record at once; the graph ranges and the face come from the
    // settings, the x axis from the planned jump count (as in the view).
    CJumpReport(const CJumpResultIo& record, const SaltaroSettings& settings,
                std::uint32_t plannedJumps, const TrialScoreRule& scoreRule = {});

    // The whole PDF; false only when the PDF could not be produced.
    bool RenderPdf(std::string& pdf) const;
    int PageCount() const;

private:
    // A graph as the view draws it (frame, grid and plot), without the labels, which the report
    // writes as text; metric 0..5.
    QImage GraphImage(int metric) const;
    void PaintPage(QPainter& painter, int page) const;
    void PaintHeader(QPainter& painter) const;
    void PaintRunningHead(QPainter& painter) const;
    void PaintGraph(QPainter& painter, int metric) const;
    void PaintGraphLabels(QPainter& painter, int metric) const;
    void PaintStatistics(QPainter& painter) const;
    void PaintScore(QPainter& painter) const;
    void PaintJumpList(QPainter& painter, int page) const;
    void PaintPageNumber(QPainter& painter, int page) const;
    QFont TextFont(double points) const;
    QString TitleLine() const;
    QString StartTimeText() const;

    std::string m_subjectName;
    std::int32_t m_subjectNumber = 0;
    float m_bodyWeight = 0.0f;
    std::int32_t m_trialNumber = 0;
    std::uint8_t m_startTime[6] = {};
    std::vector<JumpMetrics> m_jumps;
    JumpStatisticsSet m_statistics{};
    TrialScore m_score;
    SaltaroSettings m_settings;
    std::uint32_t m_plannedJumps = 0;
    QString m_face;
};
