#include "measurement/DeviationAccumulator.h"

#include <cmath>

namespace {

using Wide = DeviationAccumulator::Wide;

// a + b exactly, as the rounded sum and its error.
Wide TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// For |a| >= |b|.
Wide QuickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

Wide Sum(Wide x, Wide y) {
    Wide s = TwoSum(x.hi, y.hi);
    const Wide t = TwoSum(x.lo, y.lo);
    s.lo += t.hi;
    s = QuickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return QuickTwoSum(s.hi, s.lo);
}

Wide Negate(Wide x) {
    return {-x.hi, -x.lo};
}

Wide Multiply(Wide x, Wide y) {
    const double p = x.hi * y.hi;
    double e = std::fma(x.hi, y.hi, -p);
    e += x.hi * y.lo + x.lo * y.hi;
    return QuickTwoSum(p, e);
}

Wide Divide(Wide x, double d) {
    const double q1 = x.hi / d;
    const double p = q1 * d;
    const double pe = std::fma(q1, d, -p);
    const double r = ((x.hi - p) - pe) + x.lo;
    return QuickTwoSum(q1, r / d);
}

// The square root rounded to a double, with one correction step taking lo into account.
double SquareRoot(Wide x) {
    if (!(x.hi > 0.0)) {
        return 0.0;
    }
    const double s = std::sqrt(x.hi);
    const double residual = std::fma(-s, s, x.hi) + x.lo;
    return s + residual / (2.0 * s);
}

}  // namespace

void DeviationAccumulator::Add(double value) {
    if (m_count == 0) {
        m_shift = value;
    }
    ++m_count;
    // The difference from the first value, exact as two doubles.
    const Wide difference = TwoSum(value, -m_shift);
    m_sum = Sum(m_sum, difference);
    m_squares = Sum(m_squares, Multiply(difference, difference));
}

double DeviationAccumulator::StandardDeviation() const {
    if (m_count == 0) {
        return 0.0;
    }
    const auto n = static_cast<double>(m_count);
    // Sum of squared deviations from the mean: sum(d^2) - (sum d)^2 / n, d from the first value.
    const Wide squaresAboutMean =
        Sum(m_squares, Negate(Divide(Multiply(m_sum, m_sum), n)));
    return SquareRoot(Divide(squaresAboutMean, n));
}
