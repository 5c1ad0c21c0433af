#include "recorder/samplestore.h"

#include <algorithm>

namespace ohmix {

SampleStore::SampleStore(int capacity)
    : m_values(qMax(capacity, 1), 0.0), m_integral(qMax(capacity, 1), 0.0)
{
}

void SampleStore::append(double value, double integral)
{
    Q_ASSERT(!isFull());
    const int p = physical(m_count);
    m_values[p] = value;
    m_integral[p] = integral;
    ++m_count;
}

void SampleStore::discardOldest()
{
    if (m_count == 0)
        return;
    m_head = physical(1);
    --m_count;
}

void SampleStore::clear()
{
    m_head = 0;
    m_count = 0;
}

void SampleStore::linearise()
{
    if (m_head == 0)
        return;
    std::rotate(m_values.begin(), m_values.begin() + m_head, m_values.end());
    std::rotate(m_integral.begin(), m_integral.begin() + m_head, m_integral.end());
    m_head = 0;
}

int SampleStore::resize(int capacity)
{
    capacity = qMax(capacity, 1);
    const int dropped = qMax(m_count - capacity, 0);
    for (int i = 0; i < dropped; ++i)
        discardOldest();
    linearise();
    if (capacity != m_values.size()) {
        m_values.resize(capacity);
        m_integral.resize(capacity);
        m_values.squeeze();
        m_integral.squeeze();
    }
    return dropped;
}

void SampleStore::replace(const QVector<double> &values)
{
    m_head = 0;
    m_count = qMin(values.size(), capacity());
    std::copy(values.cbegin(), values.cbegin() + m_count, m_values.begin());
    std::fill(m_integral.begin(), m_integral.begin() + m_count, 0.0);
}

bool SampleStore::minMax(int begin, int end, bool ofIntegral, double &lo, double &hi,
                         bool &lowFirst) const
{
    const double *values = m_values.constData();
    const double *data = ofIntegral ? m_integral.constData() : values;
    double low = 0.0, high = 0.0;
    int loAt = -1, hiAt = -1; // positions counted from begin; -1 while only gaps were seen
    // The run is at most two contiguous pieces of the ring; each is a tight loop. Whether a
    // sample is a gap is told by its value. Among the values a gap needs no test of its own
    // once the first value is found: it fails both comparisons.
    auto scan = [&](int from, int to, int offset) {
        int p = from;
        if (loAt < 0) {
            while (p < to && isGap(values[p]))
                ++p;
            if (p == to)
                return;
            low = high = data[p];
            loAt = hiAt = p - from + offset;
            ++p;
        }
        auto visit = [&](int q) {
            const double v = data[q];
            if (v < low) {
                low = v;
                loAt = q - from + offset;
            }
            if (v > high) {
                high = v;
                hiAt = q - from + offset;
            }
        };
        if (ofIntegral) {
            for (; p < to; ++p) {
                if (!isGap(values[p]))
                    visit(p);
            }
        } else {
            for (; p < to; ++p)
                visit(p);
        }
    };
    const int pb = physical(begin);
    const int n = end - begin + 1;
    const int firstPiece = qMin(n, capacity() - pb);
    scan(pb, pb + firstPiece, 0);
    scan(0, n - firstPiece, firstPiece);
    if (loAt < 0)
        return false;
    lo = low;
    hi = high;
    lowFirst = loAt <= hiAt;
    return true;
}

} // namespace ohmix
