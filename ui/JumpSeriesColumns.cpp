/*
 * Keeps every plotted value and folds the values into one summary per pixel column as they arrive.
 * Reset and SetScale empty the columns, the x cursor and the carried fraction. SetScale then feeds
 * the kept values through Place again, so the columns depend only on the values and the current
 * scale. Place asks JumpGraphMath::AdvanceX for each value's horizontal step and carries the pixel
 * fraction in m_carry. A positive step opens a new column; a zero step widens the open one, whose
 * values start at m_openStart.
 */
#include "ui/JumpSeriesColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/JumpGraphMath.h"

namespace {

// NaN is plotted on the lowest row, as -infinity is.
double Ordered(double value) {
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

}  // namespace

void JumpSeriesColumns::Reset(int plotWidth, int plannedCount) {
    m_values.clear();
    m_columns.clear();
    m_openStart = 0;
    m_plotWidth = plotWidth;
    m_plannedCount = plannedCount;
    m_xAdvance = 0;
    m_carry = 0.0;
}

void JumpSeriesColumns::SetScale(int plotWidth, int plannedCount) {
    if (plotWidth == m_plotWidth && plannedCount == m_plannedCount) {
        return;
    }
    m_plotWidth = plotWidth;
    m_plannedCount = plannedCount;
    m_columns.clear();
    m_openStart = 0;
    m_xAdvance = 0;
    m_carry = 0.0;
    // Replayed in order, since each step's carry depends on the steps before it.
    for (std::size_t index = 0; index < m_values.size(); ++index) {
        Place(index);
    }
}

void JumpSeriesColumns::Append(double value) {
    m_values.push_back(value);
    Place(m_values.size() - 1);
}

// The graph starts its first jump from the jump's own value, so the first column is entered
// with it.
void JumpSeriesColumns::Place(std::size_t index) {
    // Values are still kept when nothing can be plotted, so a later SetScale can lay them out.
    if (!HasColumns()) {
        return;
    }
    const double value = m_values[index];
    if (m_columns.empty()) {
        m_columns.push_back({0, value, Ordered(value), Ordered(value), value});
        m_openStart = index;
    }
    const JumpGraphMath::XStep step = JumpGraphMath::AdvanceX(m_plotWidth, m_plannedCount, m_carry);
    m_carry = step.carry;
    m_xAdvance += step.dx;
    if (step.dx > 0) {
        m_columns.push_back({m_xAdvance, value, Ordered(value), Ordered(value), value});
        m_openStart = index;
        return;
    }
    // A zero step keeps the value in the open column. The range uses the ordered value, while exit
    // keeps the raw value, NaN included.
    Column& open = m_columns.back();
    open.lowest = std::min(open.lowest, Ordered(value));
    open.highest = std::max(open.highest, Ordered(value));
    open.exit = value;
}

std::span<const double> JumpSeriesColumns::OpenValues() const {
    if (m_columns.empty()) {
        return {};
    }
    // The span starts at the value that opened the column.
    return std::span<const double>(m_values).subspan(m_openStart);
}
