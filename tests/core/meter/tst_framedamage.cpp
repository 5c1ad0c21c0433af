// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged frames through the frame reader and the decoders: a byte that a glitch adds to a frame
// or takes from it must never give a reading the meter did not show. Every protocol, each of its
// modes, every position, each of the 256 values for an added byte.

#include "core/meter/decoders.h"
#include "core/meter/encoders.h"
#include "core/meter/protocol.h"
#include "core/meter/readerthread.h"

#include <QtTest>

#include <utility>

namespace {

// Two readings of a mode whose displays differ in every field: one in the finest range and one
// further up (negative where the mode can be).
QVector<encoders::Reading> readingsOf(ReadEvent::DataFormat f, encoders::Mode mode)
{
    const QVector<double> scales = encoders::rangeFullScales(f, mode);
    encoders::Reading fine;
    fine.mode = mode;
    fine.value = scales.first() * 0.3141;
    encoders::Reading coarse;
    coarse.mode = mode;
    coarse.value = scales.at(scales.size() > 1 ? 1 : 0) * 0.7182 * (encoders::canBeNegative(mode) ? -1.0 : 1.0);
    return {fine, coarse};
}

// What a reading says: a different one in any of these is a wrong reading.
bool sameReading(const Reading &a, const Reading &b)
{
    return a.kind == b.kind && (a.kind != Reading::Kind::Number || a.value == b.value) && a.unit == b.unit
           && a.quantity == b.quantity && a.mode == b.mode && a.id == b.id && a.display == b.display
           && a.displayUnit == b.displayUnit && a.flags == b.flags;
}

QString describe(const Reading &r)
{
    return QStringLiteral("%1 %2 %3 '%4' mode '%5' id %6")
        .arg(r.value, 0, 'g', 10)
        .arg(units::symbol(r.unit), r.display, r.displayUnit, r.mode)
        .arg(r.id);
}

// Everything the reader and the decoders make of a byte stream.
QVector<Reading> decodeStream(ReadEvent::DataFormat f, const QByteArray &stream)
{
    ReaderThread reader;
    reader.setDiagnosticStream(nullptr);
    reader.setFormat(f);
    QVector<Reading> readings;
    QObject::connect(&reader, &ReaderThread::readEvent, &reader,
                     [&readings](const QByteArray &frame, int id, ReadEvent::DataFormat df) {
                         for (const Reading &r : decoders::decode(frame, id, df).records)
                             readings << r;
                     });
    reader.feed(stream);
    return readings;
}

// The first reading of `got` that is none of `shown`, described; empty when there is none.
QString wrongReading(const QVector<Reading> &got, const QVector<Reading> &shown)
{
    for (const Reading &r : got) {
        bool known = false;
        for (const Reading &s : shown)
            known = known || sameReading(r, s);
        if (!known)
            return describe(r);
    }
    return QString();
}

// Whether the reader, in step at the damaged frame's first byte, finds a frame end exactly where
// the undamaged frame would end, with no end before it: then the frame comes with its own length
// and only its contents can show the damage (a frame counted from its start marker, or one
// whose check passes by chance). Such frames are the decoder's to reject, not the reader's: every
// byte added after PeakTech11's '#', and the one value of the byte added before RS22812's
// checksum that makes the byte it pushes on the checksum.
bool endsAtItsLength(const protocol::Descriptor *d, const QByteArray &bad, int length)
{
    QByteArray messages;
    for (int n = 1; n <= length && n <= bad.size(); ++n) {
        if (!d->endByte.mayEnd(bad.at(n - 1)))
            continue;
        if (d->frameEnds(std::string_view(bad.constData(), size_t(n)), &messages))
            return n == length;
    }
    return false;
}
} // namespace

class TestFrameDamage : public QObject
{
    Q_OBJECT
private slots:
    void damagedFrame_data();
    void damagedFrame();
};

void TestFrameDamage::damagedFrame_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("insert"); // a byte added, else one lost
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        for (const encoders::Mode m : encoders::modes(ReadEvent::DataFormat(f)))
            for (const bool insert : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2, a byte %3")
                                             .arg(ReadEvent::formatName(f), encoders::modeName(m),
                                                  insert ? QStringLiteral("added") : QStringLiteral("lost"))))
                    << f << int(m) << insert;
}

// A good frame, the damaged one, a good frame: every reading that comes out is one of the
// undamaged frames' readings. The good frames show the mode's other reading, so that a frame
// glued from parts of two frames cannot pass for either. An added byte is tried at every place
// as each of the 256 values (copies of the neighbours among them), a lost byte at every place.
void TestFrameDamage::damagedFrame()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    QFETCH(bool, insert);
    const auto f = ReadEvent::DataFormat(format);
    const protocol::Descriptor *d = protocol::descriptor(f);
    const QVector<encoders::Reading> readings = readingsOf(f, encoders::Mode(mode));
    int wrong = 0;
    int tried = 0;
    QString first;
    for (int damaged = 0; damaged < readings.size(); ++damaged) {
        const QByteArray frame = encoders::encode(f, readings.at(damaged));
        const QByteArray good = encoders::encode(f, readings.at(1 - damaged));
        QVERIFY(!frame.isEmpty() && !good.isEmpty());
        const QVector<Reading> shown = decodeStream(f, good + frame);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.size(), 2 * decoders::decode(good.right(d->length), 0, f).records.size());

        QVector<QByteArray> damages;
        if (insert) {
            // Between two bytes of the frame (0: before its first byte, size: after its last).
            for (int at = 0; at <= frame.size(); ++at)
                for (int b = 0; b < 256; ++b)
                    damages << QByteArray(frame).insert(at, char(b));
        } else {
            for (int at = 0; at < frame.size(); ++at)
                damages << QByteArray(frame).remove(at, 1);
        }
        for (const QByteArray &bad : std::as_const(damages)) {
            if (endsAtItsLength(d, bad, frame.size()))
                continue;
            ++tried;
            const QString problem = wrongReading(decodeStream(f, good + bad + good), shown);
            if (!problem.isEmpty() && wrong++ == 0)
                first = QStringLiteral("%1 (for %2): %3")
                            .arg(QString::fromLatin1(bad.toHex(' ')), QString::fromLatin1(frame.toHex(' ')), problem);
        }
    }
    QVERIFY2(wrong == 0,
             qPrintable(QStringLiteral("%1 wrong readings of %2 frames; the first: %3").arg(wrong).arg(tried).arg(first)));
}

QTEST_GUILESS_MAIN(TestFrameDamage)
#include "tst_framedamage.moc"
