#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The values a graph has plotted, kept so that the graph can be drawn again for another range in
// time that does not grow with the series: one entry per pixel column the jumps start from.
//
// A graph plots jump after jump as a polyline; when many jumps share a column, their vertical
// steps there cover every row between the lowest and the highest value once a later jump has
// stepped on to the next column. So a column that was left needs only its lowest and highest
// value, the value it was entered with and the one it was left from, whatever the range the
// values are mapped with (the mapping only keeps or merges their order). The column of the latest
// jump is not left yet: its values are kept to be walked one by one.
class JumpSeriesColumns {
public:
    struct Column {
        int xAdvance = 0;     // from the plot's first column
        double entry = 0.0;   // the value the step into the column ended on
        double lowest = 0.0;  // over entry and the column's vertical steps; NaN as -infinity
        double highest = 0.0;
        double exit = 0.0;  // the value the step out of the column starts from
    };

    // Empties the series for a plot of plotWidth columns scaled to plannedCount jumps.
    void Reset(int plotWidth, int plannedCount);
    // Keeps the values and lays the columns out again for another width or planned count: one
    // pass over the values. Nothing when both are as they were.
    void SetScale(int plotWidth, int plannedCount);
    void Append(double value);

    std::size_t Count() const { return m_values.size(); }
    int PlotWidth() const { return m_plotWidth; }
    int PlannedCount() const { return m_plannedCount; }
    // False for a planned count below 1 or no width: nothing can be plotted then.
    bool HasColumns() const { return m_plannedCount >= 1 && m_plotWidth >= 1; }
    const std::vector<Column>& Columns() const { return m_columns; }
    // The values of the last column in plotting order, the one that entered it first.
    std::span<const double> OpenValues() const;
    // Where the next jump starts and the fraction of a pixel carried to it.
    int XAdvance() const { return m_xAdvance; }
    double Carry() const { return m_carry; }

private:
    void Place(std::size_t index);

    std::vector<double> m_values;
    std::vector<Column> m_columns;
    std::size_t m_openStart = 0;
    int m_plotWidth = 0;
    int m_plannedCount = 0;
    int m_xAdvance = 0;
    double m_carry = 0.0;
};
