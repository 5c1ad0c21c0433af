// SPDX-License-Identifier: GPL-3.0-or-later
// Every protocol through the frame reader and its decoder, with frames made by the simulated
// meter's encoders: joining a meter in the middle of a frame, steady streams, line noise, and
// frames whose fields are not what the protocol allows.

#include "core/meter/decoderhelpers.h"
#include "core/meter/decoders.h"
#include "core/meter/detector.h"
#include "core/meter/encoders.h"
#include "core/meter/metermodels.h"
#include "core/meter/protocol.h"
#include "core/meter/readerthread.h"
#include "tests/support/readingcheck.h"

#include <QtTest>

namespace {
using Simulated = encoders::Reading;

Simulated dcVolts(double value)
{
    Simulated r;
    r.mode = encoders::Mode::DcVolts;
    r.value = value;
    return r;
}

// The readings (main values only) the reader and decoder make of a byte stream.
QVector<Reading> readAll(ReadEvent::DataFormat f, const QByteArray &bytes)
{
    ReaderThread reader;
    reader.setFormat(f);
    reader.setDiagnosticStream(nullptr);
    QVector<Reading> readings;
    QObject::connect(&reader, &ReaderThread::readEvent, &reader,
                     [&](const QByteArray &frame, int id, ReadEvent::DataFormat df) {
                         for (const Reading &r : decoders::decode(frame, id, df).records)
                             if (r.id == 0)
                                 readings << r;
                     });
    reader.feed(bytes);
    return readings;
}

// A value in the finest range and one in the next: the two displays differ in every digit field.
QVector<Simulated> twoRanges(ReadEvent::DataFormat f)
{
    const QVector<double> scales = encoders::rangeFullScales(f, encoders::Mode::DcVolts);
    return {dcVolts(scales.at(0) * 0.3141), dcVolts((scales.at(0) + scales.at(1)) / 2.0 * 1.07)};
}

void addFormats()
{
    QTest::addColumn<int>("format");
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        QTest::newRow(qPrintable(ReadEvent::formatName(f))) << f;
}

QByteArray replaced(QByteArray frame, int at, const QByteArray &bytes)
{
    frame.replace(at, bytes.size(), bytes);
    return frame;
}
} // namespace

class TestProtocols : public QObject
{
    Q_OBJECT
private slots:
    void descriptorOfEachFormat_data() { addFormats(); }
    void descriptorOfEachFormat();
    void descriptorComplete_data() { addFormats(); }
    void descriptorComplete();
    void onlyTheEndByteEndsAFrame_data() { addFormats(); }
    void onlyTheEndByteEndsAFrame();
    void joinMidFrame_data();
    void joinMidFrame();
    void steadyStreamArrivesWhole_data() { addFormats(); }
    void steadyStreamArrivesWhole();
    void lineNoise_data() { addFormats(); }
    void lineNoise();
    void invalidFramesDropped_data();
    void invalidFramesDropped();
};

// The table lists the descriptors in the order of ReadEvent::DataFormat: a row out of place would
// read one protocol's frames with another's decoder.
void TestProtocols::descriptorOfEachFormat()
{
    QFETCH(int, format);
    const protocol::Descriptor *d = protocol::descriptor(format);
    QVERIFY(d);
    QCOMPARE(int(d->format), format);
    QVERIFY(d->ranges && d->ranges->count > 0);
    QVERIFY(!protocol::descriptor(-1));
    QVERIFY(!protocol::descriptor(ReadEvent::FormatCount));
}

namespace {
// The rows of the protocol list, read here on their own: the registry must hold each row's
// descriptor under the row's number and name.
struct ListedProtocol {
    const char *name;
    int number;
};
const ListedProtocol listed[] = {
#define OHMIX_PROTOCOL(name, number) {#name, number},
#include "core/meter/protocols/protocollist.h"
#undef OHMIX_PROTOCOL
};

// A problem with one range row of the protocol's table, or an empty text.
QString rangeRowProblem(const encoders::RangeRow &row)
{
    BaseUnit unit = BaseUnit::None;
    int exponent = 0;
    if (!decoders::helpers::parseShownUnit(QLatin1String(row.unit), &unit, &exponent))
        return QStringLiteral("unit '%1' is no unit").arg(QLatin1String(row.unit));
    if (exponent != row.unitExponent)
        return QStringLiteral("unit '%1' has the exponent %2, the row says %3")
            .arg(QLatin1String(row.unit))
            .arg(exponent)
            .arg(row.unitExponent);
    if ((row.digits != 4 && row.digits != 5) || row.decimals >= row.digits)
        return QStringLiteral("%1 digits with %2 after the point").arg(row.digits).arg(row.decimals);
    return QString();
}
} // namespace

// Everything the reader, the device, the detector and the simulated meter take from a descriptor
// is there and fits together: its row in the list, its texts, its poll request and line, its
// range table, and its encoder's frames, which its own end test, validity test and decoder
// read back as the reading that was encoded.
void TestProtocols::descriptorComplete()
{
    QFETCH(int, format);
    const auto f = ReadEvent::DataFormat(format);
    const protocol::Descriptor *d = protocol::descriptor(format);
    QVERIFY(d);
    QCOMPARE(listed[format].number, format);
    QCOMPARE(QLatin1String(d->name), QLatin1String(listed[format].name));
    QCOMPARE(ReadEvent::formatFromString(QLatin1String(d->name)), format);

    // The protocol list's text starts with the frame length, and says whether the meter is polled.
    const QString text = QLatin1String(d->text);
    QVERIFY2(text.startsWith(QStringLiteral("%1 bytes ").arg(d->length)), qPrintable(text));
    QCOMPARE(text.contains(QLatin1String("polling")), d->polled());
    QCOMPARE(text.contains(QLatin1String("continuous")), !d->polled());
    QVERIFY(d->length > 0 && d->length <= ReaderThread::RingSize);
    QVERIFY(d->intervalMs > 0);

    // A poll request and its delay, or neither; the request is asked for well within the interval.
    if (d->polled()) {
        QVERIFY(d->poll.delayMs > 0 && d->poll.delayMs < d->intervalMs);
        QVERIFY(d->poll.request.size() <= size_t(d->length));
    } else {
        QCOMPARE(d->poll.delayMs, 0);
    }

    // The usual line is one the meter page offers, and the one most of the protocol's table rows use.
    QVERIFY2(metermodels::indexForBaudRate(d->line.baud) >= 0, qPrintable(QString::number(d->line.baud)));
    QVERIFY(metermodels::parityIndexForLetter(d->line.parity) >= 0);
    QVERIFY(d->line.dataBits == 7 || d->line.dataBits == 8);
    QVERIFY(d->line.stopBits == 1 || d->line.stopBits == 2);
    bool rowNamesIt = false;
    for (int row = 0; row < metermodels::count(); ++row)
        rowNamesIt = rowNamesIt || metermodels::at(row).protocol == f;
    if (rowNamesIt)
        QVERIFY(detection::descriptorSetting(f).sameLine(detection::usualSetting(f)));

    QVERIFY(d->frameEnds && d->validity && d->decode && d->encode);
    QVERIFY(d->ranges && d->ranges->count > 0);
    for (int i = 0; i < d->ranges->count; ++i) {
        const QString problem = rangeRowProblem(d->ranges->rows[i]);
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("range row %1: %2").arg(i).arg(problem)));
    }

    // One reading in the middle of the finest range of every mode: the encoder's frame ends where
    // the protocol says, passes its validity test and decodes to the reading.
    const QVector<encoders::Mode> modes = encoders::modes(f);
    QVERIFY(!modes.isEmpty());
    for (encoders::Mode m : modes) {
        Simulated reading;
        reading.mode = m;
        reading.value = encoders::finestFullScale(f, m) / 2.0;
        const QByteArray frame = d->encode(reading, encoders::displayOf(f, reading));
        const QString where = encoders::modeName(m);
        QVERIFY2(frame.size() >= d->length, qPrintable(where));
        const QByteArray last = frame.right(d->length);
        QVERIFY2(d->endByte.mayEnd(last.back()), qPrintable(where));
        QVERIFY2(d->frameEnds(std::string_view(frame.constData(), size_t(frame.size())), nullptr), qPrintable(where));
        QVERIFY2(d->validity(last).isEmpty(), qPrintable(where + QLatin1String(": ") + d->validity(last)));
        const decoders::Result result = d->decode(last, 0);
        QVERIFY2(!result.records.isEmpty(),
                 qPrintable(where + QLatin1String(": ") + result.diagnostics.join(QLatin1Char(' '))));
        const QString problem = readingcheck::compare(f, reading, result.records.first(), false);
        QVERIFY2(problem.isEmpty(), qPrintable(where + QLatin1String(": ") + problem));
    }
}

// The reader runs a protocol's end test only after a byte that its descriptor says may end a
// frame: the test must never see a frame end after any other byte. Tried after every stretch of
// a stream of the protocol's own frames, with each of the 256 bytes as the newest.
void TestProtocols::onlyTheEndByteEndsAFrame()
{
    QFETCH(int, format);
    const auto f = ReadEvent::DataFormat(format);
    const protocol::Descriptor *d = protocol::descriptor(f);
    const QVector<Simulated> readings = twoRanges(f);
    const QByteArray stream = encoders::encode(f, readings.at(0)) + encoders::encode(f, readings.at(1));
    QVERIFY(d->endByte.mayEnd(stream.back()));
    QByteArray messages;
    for (int from = 0; from < stream.size(); ++from) {
        for (int to = from; to <= stream.size() && to - from < ReaderThread::RingSize; ++to) {
            QByteArray tail = stream.mid(from, to - from) + '\0';
            for (int b = 0; b < 256; ++b) {
                tail[tail.size() - 1] = char(b);
                if (d->frameEnds(std::string_view(tail.constData(), size_t(tail.size())), &messages))
                    QVERIFY2(d->endByte.mayEnd(char(b)),
                             qPrintable(QStringLiteral("ends after byte %1 at %2..%3").arg(b).arg(from).arg(to)));
            }
        }
    }
}

void TestProtocols::joinMidFrame_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("joined"); // which of the two readings is cut
    QTest::addColumn<int>("offset");
    for (int f = 0; f < ReadEvent::FormatCount; ++f) {
        const int length = encoders::encode(ReadEvent::DataFormat(f), twoRanges(ReadEvent::DataFormat(f)).at(0)).size();
        for (int joined = 0; joined < 2; ++joined)
            for (int offset = 1; offset < length; ++offset)
                QTest::newRow(qPrintable(QStringLiteral("%1 range %2 from byte %3")
                                             .arg(ReadEvent::formatName(f))
                                             .arg(joined)
                                             .arg(offset)))
                    << f << joined << offset;
    }
}

void TestProtocols::joinMidFrame()
{
    QFETCH(int, format);
    QFETCH(int, joined);
    QFETCH(int, offset);
    const auto f = ReadEvent::DataFormat(format);
    const QVector<Simulated> readings = twoRanges(f);
    const Simulated cut = readings.at(joined);
    const Simulated whole = readings.at(1 - joined);
    // The tail of a frame of one reading, then whole frames of the other.
    const QByteArray stream = encoders::encode(f, cut).mid(offset) + encoders::encode(f, whole)
                              + encoders::encode(f, whole);
    const QVector<Reading> got = readAll(f, stream);
    QVERIFY(!got.isEmpty());
    QVERIFY(got.size() <= 2);
    for (const Reading &r : got) {
        const QString problem = readingcheck::compare(f, whole, r);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestProtocols::steadyStreamArrivesWhole()
{
    QFETCH(int, format);
    const auto f = ReadEvent::DataFormat(format);
    const double step = encoders::finestFullScale(f, encoders::Mode::DcVolts) / 10.0;
    QVector<Simulated> sent;
    QByteArray stream;
    for (int i = 1; i <= 7; ++i) {
        sent << dcVolts(step * i);
        stream += encoders::encode(f, sent.last());
    }
    const QVector<Reading> got = readAll(f, stream);
    QCOMPARE(got.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        const QString problem = readingcheck::compare(f, sent.at(i), got.at(i));
        QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("reading %1: %2").arg(i + 1).arg(problem)));
    }
}

void TestProtocols::lineNoise()
{
    QFETCH(int, format);
    const auto f = ReadEvent::DataFormat(format);
    const Simulated steady = dcVolts(twoRanges(f).at(1).value);
    const QByteArray frame = encoders::encode(f, steady);
    constexpr int Frames = 400;
    constexpr int Every = 10;
    QByteArray stream;
    for (int i = 0; i < Frames; ++i) {
        QByteArray bytes = frame;
        if (i % Every == 0) // a noisy cable: one byte lost, at a different place each time
            bytes.remove((i / Every) % bytes.size(), 1);
        stream += bytes;
    }
    const QVector<Reading> got = readAll(f, stream);
    for (const Reading &r : got) {
        const QString problem = readingcheck::compare(f, steady, r);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    // A lost byte spoils its own frame and at most the one after it.
    QVERIFY2(got.size() >= Frames - 2 * Frames / Every, qPrintable(QString::number(got.size())));
}

void TestProtocols::invalidFramesDropped_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("frame");

    const auto frameOf = [](ReadEvent::DataFormat f, double value) { return encoders::encode(f, dcVolts(value)); };
    struct TextRow {
        ReadEvent::DataFormat format;
        int digitsAt; // first column of the reading
        const char *name;
    };
    const TextRow texts[] = {{ReadEvent::Metex14Polling, 2, "Metex14Polling"},
                             {ReadEvent::Voltcraft14, 2, "Voltcraft14"},
                             {ReadEvent::Voltcraft15, 2, "Voltcraft15"},
                             {ReadEvent::PeakTech11, 1, "PeakTech11"}};
    for (const TextRow &t : texts) {
        // PeakTech11's frame is the encoded line without its '#'.
        QByteArray line = frameOf(t.format, 1.5);
        if (t.format == ReadEvent::PeakTech11)
            line.remove(0, 1);
        const QString n = QLatin1String(t.name);
        QTest::newRow(qPrintable(n + QStringLiteral(": inf"))) << int(t.format) << replaced(line, t.digitsAt, "   inf");
        QTest::newRow(qPrintable(n + QStringLiteral(": nan"))) << int(t.format) << replaced(line, t.digitsAt, "   nan");
        QTest::newRow(qPrintable(n + QStringLiteral(": 9e307 with a prefix")))
            << int(t.format) << replaced(replaced(line, t.digitsAt, " 9e307"), t.digitsAt + 6 + (t.format != ReadEvent::PeakTech11), "kV");
        QTest::newRow(qPrintable(n + QStringLiteral(": a letter among the digits")))
            << int(t.format) << replaced(line, t.digitsAt + 2, "x");
        QTest::newRow(qPrintable(n + QStringLiteral(": a control character in the unit")))
            << int(t.format) << replaced(line, t.digitsAt + 6 + (t.format != ReadEvent::PeakTech11), " K\aV");
        QTest::newRow(qPrintable(n + QStringLiteral(": a zero byte"))) << int(t.format) << replaced(line, 0, QByteArray(1, '\0'));
    }

    const QByteArray qm = frameOf(ReadEvent::QM1537, 1.5);
    QTest::newRow("QM1537: inf") << int(ReadEvent::QM1537) << replaced(qm, 2, "inf ");
    QTest::newRow("QM1537: nan") << int(ReadEvent::QM1537) << replaced(qm, 2, "nan0");
    QTest::newRow("QM1537: no unit flag") << int(ReadEvent::QM1537) << replaced(qm, 11, QByteArray(1, '\0'));

    const QByteArray iso = frameOf(ReadEvent::IsoTech22, 1.5);
    QTest::newRow("IsoTech22: inf in both copies")
        << int(ReadEvent::IsoTech22) << replaced(replaced(iso, 1, "inf0"), 12, "inf0");
    QTest::newRow("IsoTech22: copies that differ") << int(ReadEvent::IsoTech22) << replaced(iso, 2, "9");
    QTest::newRow("IsoTech22: unknown function")
        << int(ReadEvent::IsoTech22) << replaced(replaced(iso, 5, "9"), 16, "9");

    const QByteArray vc940 = frameOf(ReadEvent::VC940, 1.5);
    QTest::newRow("VC940: inf") << int(ReadEvent::VC940) << replaced(vc940, 0, "inf00");
    QTest::newRow("VC940: nan") << int(ReadEvent::VC940) << replaced(vc940, 0, "nan00");
    QTest::newRow("VC940: unknown function") << int(ReadEvent::VC940) << replaced(vc940, 6, ">");

    const QByteArray vc870 = frameOf(ReadEvent::VC870, 1.5);
    QTest::newRow("VC870: inf on the main display") << int(ReadEvent::VC870) << replaced(vc870, 3, "inf00");
    QTest::newRow("VC870: 9e307 on the secondary display") << int(ReadEvent::VC870) << replaced(vc870, 8, "9e307");

    const QByteArray m98 = frameOf(ReadEvent::M9803R, 1.5);
    QTest::newRow("M9803R: a digit byte above 9") << int(ReadEvent::M9803R) << replaced(m98, 2, "\x0A");
    QTest::newRow("M9803R: function 7 has no ranges") << int(ReadEvent::M9803R) << replaced(m98, 5, "\x07");
    QTest::newRow("M9803R: a volt range not listed") << int(ReadEvent::M9803R) << replaced(m98, 6, "\x07");

    const QByteArray vc820 = frameOf(ReadEvent::VC820, 1.5);
    QTest::newRow("VC820: a byte out of place") << int(ReadEvent::VC820) << replaced(vc820, 4, "\x44");
    QTest::newRow("VC820: a segment pattern that is no digit")
        << int(ReadEvent::VC820) << replaced(vc820, 2, QByteArray(1, char(0x20 | 0x01)));
    QTest::newRow("VC820: no unit annunciator")
        << int(ReadEvent::VC820) << replaced(vc820, 12, QByteArray(1, char(0xD0)));

    QByteArray rs = frameOf(ReadEvent::RS22812, 1.5);
    rs[6] = char(0x01); // one segment: no digit
    unsigned sum = 57;
    for (int i = 0; i < 8; ++i)
        sum += static_cast<unsigned char>(rs.at(i));
    rs[8] = char(sum & 0xFF);
    QTest::newRow("RS22812: a segment pattern that is no digit") << int(ReadEvent::RS22812) << rs;
}

void TestProtocols::invalidFramesDropped()
{
    QFETCH(int, format);
    QFETCH(QByteArray, frame);
    const auto f = ReadEvent::DataFormat(format);
    QCOMPARE(frame.size(), ReadEvent::frameLength(f));
    const decoders::Result r = decoders::decode(frame, 0, f);
    QVERIFY2(r.records.isEmpty(), qPrintable(r.records.isEmpty() ? QString() : r.records.first().display));
    QVERIFY(!r.diagnostics.isEmpty());
    QVERIFY(r.status != decoders::Status::Connected);
}

QTEST_GUILESS_MAIN(TestProtocols)
#include "tst_protocols.moc"
