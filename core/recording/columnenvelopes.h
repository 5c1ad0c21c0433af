#pragma once

#include "core/recording/samplestore.h"

#include <vector>

namespace ohmix {

// The samples of each pixel column of the recorder's plot, reduced to what the curve needs:
// the first and the last of them and their extremes. They are kept from one repaint to the
// next, by the serial numbers of the samples, so that a repaint asks the store only about
// what changed: a column whose samples are the same is taken as it was, and one whose run of
// samples moved by a few (the whole window slides by one sample when a full store takes the
// next) is updated from the samples that left and came instead of from all of them. Only a
// sample leaving that was one of the extremes sends the column back to SampleStore::minMax.
// Widget-free: the view keeps one of these per curve.
class ColumnEnvelopes
{
public:
    struct Column {
        int x = 0;              // pixel column
        int begin = 0;          // store indexes of its first and last sample
        int end = 0;
        double first = kGap;    // the series at begin and end (SampleStore::series)
        double last = kGap;
        SampleStore::Extremes extremes; // empty when every sample is a gap
        qint64 beginSerial = 0; // SampleStore::serial of begin and end
        qint64 endSerial = 0;
    };

    // The columns of the samples `first` .. store.count() - 1 of the value or the integral,
    // split as forEachColumn splits them for a plot whose first sample is at column `left`
    // and which ends at column `maxX`. Valid until the next call.
    const std::vector<Column> &update(const SampleStore &store, bool ofIntegral, int first, int left, int maxX,
                                      double samplesPerPixel);

    // At most this many samples leave or come per column for an update in place.
    static constexpr int kMaxMoved = 64;

private:
    // The extremes of the kept column `c` moved to the samples begin .. end; false when
    // the store has to be asked instead.
    bool updateInPlace(const SampleStore &store, Column &c, int begin, int end) const;

    std::vector<Column> m_columns;
    std::vector<Column> m_kept; // the columns of the call before
    quint64 m_revision = 0;
    bool m_ofIntegral = false;
};

} // namespace ohmix
