// SPDX-License-Identifier: GPL-3.0-or-later
// Frame assembly of every protocol, the nine-byte check, value ids, the polling request and the
// paced reads of a port.

#include "core/meter/encoders.h"
#include "core/meter/protocol.h"
#include "core/meter/readerthread.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

#include <poll.h>

Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
QByteArray repeat(char c, int n) { return QByteArray(n, c); }

// A valid nine-byte frame: mode 1 (DC volt), volt flag, digits, RS-232 flag, checksum.
QByteArray rs22812Frame(unsigned char digit3 = 0x00)
{
    QByteArray f;
    f.append(char(0x01));  // mode
    f.append(char(0x02));  // volt
    f.append(char(0x00));  // no min/max, no n/u
    f.append(char(digit3)); // digits (may hold a zero byte)
    f.append(char(0x5B));
    f.append(char(0x06));
    f.append(char(0x3F));
    f.append(char(0x02)); // RS-232 flag
    unsigned sum = 57;
    for (char c : f)
        sum += static_cast<unsigned char>(c);
    f.append(char(sum & 0xFF));
    return f;
}

QByteArray isoLine(const char *digits) // 11 bytes ending CR LF
{
    QByteArray line(digits);
    line = line.leftJustified(9, '0', true);
    return line + "\r\n";
}

encoders::Reading simulated(encoders::Mode mode, double value)
{
    encoders::Reading r;
    r.mode = mode;
    r.value = value;
    return r;
}

// What the meter sends for a reading of the protocol's finest DC volt range: with factor < 1
// a number well inside it, so that two factors give frames that differ in their digits.
QByteArray meterFrame(ReadEvent::DataFormat f, double factor)
{
    return encoders::encode(f, simulated(encoders::Mode::DcVolts,
                                         encoders::finestFullScale(f, encoders::Mode::DcVolts) * factor));
}

// The frame the reader hands on for the bytes a meter sends: PeakTech11's without its '#'.
QByteArray frameOf(ReadEvent::DataFormat f, const QByteArray &sent) { return sent.right(ReadEvent::frameLength(f)); }

// A pace no test outlives: a read deferred by it happens only when the test calls for it.
constexpr int HeldForTheTest = 3600 * 1000;
// How long a guard waits for bytes the test wrote to reach the port's side of the terminal.
constexpr int GuardMs = 5000;

// Waits (bounded) until the kernel holds bytes for the port that the port has not read.
bool kernelHolds(QSerialPort &port, int waitMs = GuardMs)
{
    pollfd p{int(port.handle()), POLLIN, 0};
    return ::poll(&p, 1, waitMs) == 1 && (p.revents & POLLIN);
}

// A few turns of the event loop: a port whose read notifier is on reads what the kernel holds.
void turnEventLoop()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

const QByteArray VoltLine = "DC  1.000  V \r";
} // namespace

class TestReaderThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<ReadEvent::DataFormat>(); }

    void frames_data();
    void frames();
    void rs22812Messages_data();
    void rs22812Messages();
    void frameOneByteShortIsDropped_data();
    void frameOneByteShortIsDropped();
    void reattachingDropsTheOldPortsBytes_data();
    void reattachingDropsTheOldPortsBytes();
    void longFrameDroppedOnlyOnceInStep_data();
    void longFrameDroppedOnlyOnceInStep();
    void idsKeepStepAfterDamage_data();
    void idsKeepStepAfterDamage();
    void pollAnswerStillArrivingKeepsItsIds();
    void idsCycleAndResetOnClose();
    void numValuesBelowOneCountsAsOne();
    void formatChangeKeepsRing();
    void pollSendsOneRequestPerRequestValue();
    void pollOnlyForPolledProtocol();
    void pollTimerRunsOnlyForARequest();
    void portNotificationWithSeveralFrames();
    void detachedReaderIgnoresBytes();
    void pacedReadLeavesBytesInTheKernel();
    void pollFramesHeldBytesBeforeTheRequest();
    void deferredReadEndsWithThePort_data();
    void deferredReadEndsWithThePort();
};

void TestReaderThread::frames_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("expected");

    const QByteArray vc14 = "AC  12.34 mV \r";
    QTest::newRow("Voltcraft14: the 14 bytes ending with CR")
        << int(ReadEvent::Voltcraft14) << vc14 << QList<QByteArray>{vc14};
    QTest::newRow("Voltcraft14: two frames in a row") << int(ReadEvent::Voltcraft14) << vc14 + vc14
                                                      << QList<QByteArray>{vc14, vc14};
    QTest::newRow("Voltcraft14: a short first frame is dropped, the next one whole")
        << int(ReadEvent::Voltcraft14) << QByteArray("12.3\r") + vc14 << QList<QByteArray>{vc14};
    QTest::newRow("Voltcraft14: garbage before the first line stays outside the frame")
        << int(ReadEvent::Voltcraft14) << QByteArray("xyz") + vc14 << QList<QByteArray>{vc14};
    // The bytes before a frame end belong to that frame: a short frame after it takes none of them.
    QTest::newRow("Voltcraft14: a short frame after a long one is dropped")
        << int(ReadEvent::Voltcraft14) << repeat('x', 99) + "\r" + "ab\r"
        << QList<QByteArray>{repeat('x', 14 - 1) + "\r"};
    QTest::newRow("Metex14Polling: CR ends a frame")
        << int(ReadEvent::Metex14Polling) << QByteArray("DC  1.234  V \r") << QList<QByteArray>{"DC  1.234  V \r"};
    const QByteArray qm = QByteArray("\n+1234 4") + QByteArray("\x00\x00\x80\x00\x00", 5) + "\r";
    QTest::newRow("QM1537: CR ends a frame, zero bytes included")
        << int(ReadEvent::QM1537) << QByteArray("\r") + qm << QList<QByteArray>{qm};

    const QByteArray peak = "-1.234 mV \r";
    QTest::newRow("PeakTech11: the 11 bytes after '#', without it")
        << int(ReadEvent::PeakTech11) << QByteArray("#") + peak << QList<QByteArray>{peak};
    QTest::newRow("PeakTech11: after leading garbage")
        << int(ReadEvent::PeakTech11) << QByteArray("ab#") + peak + "#" + peak
        << QList<QByteArray>{peak, peak};
    QTest::newRow("PeakTech11: fewer than eleven bytes after the '#' are no frame")
        << int(ReadEvent::PeakTech11) << QByteArray("#") + peak.left(10) << QList<QByteArray>{};
    QTest::newRow("PeakTech11: a long stream keeps its frames")
        << int(ReadEvent::PeakTech11) << repeat('x', 92) + "#" + peak << QList<QByteArray>{peak};

    const QByteArray vc15 = "DC  1.234  V \r\n";
    QTest::newRow("Voltcraft15: CR LF ends 15 bytes") << int(ReadEvent::Voltcraft15) << vc15
                                                      << QList<QByteArray>{vc15};
    // The kept bytes move within the reader's buffer once no frame ended for a while; a frame
    // whose bytes arrive across that move comes out whole.
    for (const int noise : {2 * ReaderThread::RingSize - 5, 2 * ReaderThread::RingSize + 1, 5 * ReaderThread::RingSize})
        QTest::newRow(qPrintable(QStringLiteral("Voltcraft15: a frame after %1 bytes without a frame end").arg(noise)))
            << int(ReadEvent::Voltcraft15) << repeat('x', noise) + vc15 + vc15 << QList<QByteArray>{vc15, vc15};
    QTest::newRow("Voltcraft15: CR in slot 99 and LF in slot 0 end a frame")
        << int(ReadEvent::Voltcraft15) << repeat('x', 99) + "\r" + "\n"
        << QList<QByteArray>{repeat('x', 13) + "\r\n"};

    const QByteArray m98 = QByteArray("\x00\x04\x03\x02\x01\x00\x00\x00\x00\r\n", 11);
    QTest::newRow("M9803R: CR LF after at least 11 bytes") << int(ReadEvent::M9803R) << m98
                                                           << QList<QByteArray>{m98};
    QTest::newRow("M9803R: CR LF too early is no frame")
        << int(ReadEvent::M9803R) << QByteArray("\x01\x02\r\n", 4) << QList<QByteArray>{};

    QByteArray vc820;
    for (int i = 0; i < 14; ++i)
        vc820.append(char(((i + 1) << 4) | (i & 0x0F)));
    QTest::newRow("VC820: a byte 0xE? ends 14 bytes") << int(ReadEvent::VC820) << vc820
                                                      << QList<QByteArray>{vc820};
    QTest::newRow("VC820: a 0xE? byte after fewer than 14 bytes ends a partial frame, dropped")
        << int(ReadEvent::VC820) << QByteArray("\x11\x22\xEF", 3) + vc820 << QList<QByteArray>{vc820};

    const QByteArray lineA = isoLine("123456789");
    const QByteArray lineB = isoLine("987654321");
    QTest::newRow("IsoTech22: two different lines give nothing")
        << int(ReadEvent::IsoTech22) << lineA + lineB + "x" << QList<QByteArray>{};
    QTest::newRow("IsoTech22: the same line twice is one frame")
        << int(ReadEvent::IsoTech22) << lineA + lineA << QList<QByteArray>{lineA + lineA};
    QTest::newRow("IsoTech22: a steady stream gives a frame for every pair")
        << int(ReadEvent::IsoTech22) << lineA + lineA + lineA + lineA + lineB + lineB
        << QList<QByteArray>{lineA + lineA, lineA + lineA, lineB + lineB};

    const QByteArray l1 = QByteArray("111111111\r\n"), l2 = QByteArray("222222222\r\n"),
                     l3 = QByteArray("333333333\r\n"), l4 = QByteArray("444444444\r\n");
    QTest::newRow("VC940: every line of a steady stream") << int(ReadEvent::VC940) << l1 + l2 + l3 + l4
                                                          << QList<QByteArray>{l1, l2, l3, l4};

    const QByteArray vc870 = QByteArray("0123456789012345678901\r\n").right(23);
    QTest::newRow("VC870: CR LF ends 23 bytes") << int(ReadEvent::VC870) << vc870 << QList<QByteArray>{vc870};

    QTest::newRow("RS22812: a valid frame with a zero byte, all nine bytes")
        << int(ReadEvent::RS22812) << rs22812Frame(0x00) << QList<QByteArray>{rs22812Frame(0x00)};
    QByteArray badSum = rs22812Frame();
    badSum[8] = char(badSum.at(8) + 1);
    QTest::newRow("RS22812: a bad checksum is not a frame") << int(ReadEvent::RS22812) << badSum
                                                            << QList<QByteArray>{};
    QTest::newRow("RS22812: back in step after garbage")
        << int(ReadEvent::RS22812) << QByteArray("\x7F\x33", 2) + rs22812Frame() << QList<QByteArray>{rs22812Frame()};

    QTest::newRow("a format outside the protocol list never completes")
        << int(ReadEvent::FormatCount) << vc14 + vc15 + l1 << QList<QByteArray>{};
}

void TestReaderThread::frames()
{
    QFETCH(int, format);
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, expected);

    std::FILE *diagnostics = std::tmpfile();
    QVERIFY(diagnostics);
    ReaderThread reader;
    reader.start();
    reader.setDiagnosticStream(diagnostics);
    reader.setFormat(ReadEvent::DataFormat(format));
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    reader.feed(input);
    std::fclose(diagnostics);

    QList<QByteArray> frames;
    for (const QList<QVariant> &args : spy) {
        frames << args.at(0).toByteArray();
        QCOMPARE(args.at(2).value<ReadEvent::DataFormat>(), ReadEvent::DataFormat(format));
    }
    QCOMPARE(frames, expected);
}

void TestReaderThread::rs22812Messages_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("messages");

    QTest::newRow("a byte above 0x7f is no mode, printed sign-extended")
        << QByteArray("\xF0", 1) << QByteArray("bad mode 0xfffffff0\n");
    QTest::newRow("mode above 25") << QByteArray("\x1A", 1) << QByteArray("bad mode 0x1a\n");
    QTest::newRow("volt flag in a current mode") << QByteArray("\x02\x02", 2)
                                                 << QByteArray("mode vs. units mismatch: mode 0x2, units 0x2\n");
    QTest::newRow("mode without its unit") << QByteArray("\x08\x02", 2)
                                           << QByteArray("mode vs. units mismatch: mode 0x8, units 0x2\n");
    QTest::newRow("two units in the 2nd byte") << QByteArray("\x02\x84", 2)
                                               << QByteArray("too many units in 2nd byte 0x84\n");
    QTest::newRow("two multipliers in the 2nd byte") << QByteArray("\x02\x15", 2)
                                                     << QByteArray("too many multipliers in 2nd byte 0x15\n");
    QTest::newRow("3rd byte flag of another mode") << QByteArray("\x0D\x00\x04", 3)
                                                   << QByteArray("mode vs. units mismatch: mode 0xd, units 0x4\n");
    QTest::newRow("units across 2nd and 3rd byte") << QByteArray("\x02\x04\x10", 3)
                                                   << QByteArray("too many units in 3rd byte 0x10\n");
    QTest::newRow("multipliers across 2nd and 3rd byte") << QByteArray("\x02\x05\x40", 3)
                                                         << QByteArray("too many multipliers in 3rd byte 0x40\n");
    QTest::newRow("min and max at once") << QByteArray("\x02\x04\x03", 3)
                                         << QByteArray("too many min/max/rel indications in 3rd byte 0x3\n");
    QTest::newRow("two decimal points: no message") << QByteArray("\x02\x04\x00\x08\x08", 5) << QByteArray();
    QTest::newRow("rel with min in the 7th byte") << QByteArray("\x02\x04\x01\x00\x00\x00\x08", 7)
                                                  << QByteArray("too many min/max/rel indications in 7th byte 0x8\n");
    QTest::newRow("no RS-232 flag") << QByteArray("\x02\x04\x00\x00\x00\x00\x00\x00", 8)
                                    << QByteArray("rs232 flag not set in 8th byte 0\n");
    QByteArray bad = rs22812Frame();
    bad[8] = char(0x10);
    QTest::newRow("bad checksum") << bad
                                  << QByteArray("bad checksum byte 0x10 should be 0x")
                                         + QByteArray::number(static_cast<unsigned char>(rs22812Frame().at(8)), 16)
                                         + "\n";
    QTest::newRow("a valid frame prints nothing") << rs22812Frame() << QByteArray();
}

void TestReaderThread::rs22812Messages()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, messages);

    std::FILE *diagnostics = std::tmpfile();
    QVERIFY(diagnostics);
    ReaderThread reader;
    reader.setDiagnosticStream(diagnostics);
    reader.setFormat(ReadEvent::RS22812);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    // The candidate grows from slot 0; every byte re-runs the checks, and only the last
    // byte of each input breaks a rule.
    reader.feed(input);
    const QByteArray written = streamContents(diagnostics);
    std::fclose(diagnostics);
    QCOMPARE(written, messages);
    QCOMPARE(spy.size(), input == rs22812Frame() ? 1 : 0);
}

// A frame exactly one byte short, after a whole one: its end comes with one byte fewer than a
// frame has, so it is dropped; taking the frame's length back from its end would start one byte
// before the bytes it came with.
void TestReaderThread::frameOneByteShortIsDropped_data()
{
    QTest::addColumn<int>("format");
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        QTest::newRow(qPrintable(ReadEvent::formatName(f))) << f;
}

void TestReaderThread::frameOneByteShortIsDropped()
{
    QFETCH(int, format);
    const auto f = ReadEvent::DataFormat(format);
    const QByteArray whole = meterFrame(f, 0.3141);
    // The byte lost is the frame's first (after PeakTech11's '#').
    QByteArray shortFrame = meterFrame(f, 0.2718);
    shortFrame.remove(shortFrame.size() - ReadEvent::frameLength(f), 1);
    ReaderThread reader;
    reader.setDiagnosticStream(nullptr);
    reader.setFormat(f);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    reader.feed(whole + shortFrame);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), frameOf(f, whole));
}

// A port attached again (a reconnect) starts with no bytes kept: the head of a frame from the
// old port and the tail of another from the new one never make a frame.
void TestReaderThread::reattachingDropsTheOldPortsBytes_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("samePort"); // detached and attached again, else another port at once
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        for (const bool same : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(ReadEvent::formatName(f),
                                                                  same ? QStringLiteral("the same port after detaching")
                                                                       : QStringLiteral("another port"))))
                << f << same;
}

void TestReaderThread::reattachingDropsTheOldPortsBytes()
{
    QFETCH(int, format);
    QFETCH(bool, samePort);
    const auto f = ReadEvent::DataFormat(format);
    const QByteArray before = meterFrame(f, 0.3141);
    const QByteArray after = meterFrame(f, 0.2718);
    const QByteArray next = meterFrame(f, 0.1414);
    const int cut = before.size() / 2;
    QSerialPort oldPort;
    QSerialPort newPort;
    ReaderThread reader;
    reader.setDiagnosticStream(nullptr);
    reader.setFormat(f);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    reader.setHandle(&oldPort);
    reader.feed(before.left(cut));
    if (samePort) {
        reader.setHandle(nullptr);
        reader.setHandle(&oldPort);
    } else {
        reader.setHandle(&newPort);
    }
    reader.feed(after.mid(cut) + next);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), frameOf(f, next));
}

// More bytes than a frame before a frame end: before the first frame end they are the rest of
// a frame the reader joined, and the frame is taken; once in step they are a byte added inside
// the frame, which is dropped, and the frames after it come whole.
void TestReaderThread::longFrameDroppedOnlyOnceInStep_data()
{
    QTest::addColumn<int>("format");
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        QTest::newRow(qPrintable(ReadEvent::formatName(f))) << f;
}

void TestReaderThread::longFrameDroppedOnlyOnceInStep()
{
    QFETCH(int, format);
    const auto f = ReadEvent::DataFormat(format);
    const QByteArray first = meterFrame(f, 0.3141);
    const QByteArray third = meterFrame(f, 0.1414);
    const QByteArray fourth = meterFrame(f, 0.1732);
    // A byte doubled in the middle of the frame; where a frame starts with a '#', a byte before
    // it, which is no part of the frame (one after it only the decoder can tell).
    const QByteArray second = meterFrame(f, 0.2718);
    const bool startMarker = f == ReadEvent::PeakTech11;
    QByteArray added = second;
    if (startMarker)
        added.prepend('x');
    else
        added.insert(added.size() / 2, added.at(added.size() / 2));

    ReaderThread reader;
    reader.setDiagnosticStream(nullptr);
    reader.setFormat(f);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    const QByteArray noise("\x01\x02\x03", 3);
    reader.feed(noise + first + added + third + fourth);
    QList<QByteArray> frames;
    for (const QList<QVariant> &args : spy)
        frames << args.at(0).toByteArray();
    QVERIFY(frames.size() >= 2);
    QCOMPARE(frames.first(), frameOf(f, first));
    QCOMPARE(frames.last(), frameOf(f, fourth));
    // No frame is made of the damaged bytes. Where the end test finds frames by their contents
    // (a repeated line, a checksum), the damaged bytes are part of the window when the next frame
    // ends, which goes with them; where it finds an end marker, the next frame is in step.
    for (const QByteArray &frame : std::as_const(frames))
        QVERIFY2(frame == frameOf(f, first) || frame == frameOf(f, third) || frame == frameOf(f, fourth)
                     || (startMarker && frame == frameOf(f, second)),
                 frame.toHex(' ').constData());
    if (f != ReadEvent::IsoTech22 && f != ReadEvent::RS22812)
        QCOMPARE(frames.size(), startMarker ? 4 : 3);
}

// Meters that send several values per measurement: a frame dropped for a byte lost or added
// still counts its place, so the lines after it keep their ids. The polled protocol counts the
// answer to each request from 0; the continuous one by its lines alone.
void TestReaderThread::idsKeepStepAfterDamage_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("line");         // the damaged line of the third measurement
    QTest::addColumn<int>("at");           // where in that line (negative: from its end)
    QTest::addColumn<int>("lost");         // bytes lost there
    QTest::addColumn<QByteArray>("added"); // bytes added there
    QTest::addColumn<int>("spoiled");      // lines that do not arrive
    QTest::addColumn<bool>("ownIds");      // whether the damaged measurement's other lines keep their ids

    const int polled = int(ReadEvent::Metex14Polling);
    const int iso = int(ReadEvent::IsoTech22);
    QTest::newRow("polled: a byte lost in the second line") << polled << 1 << 5 << 1 << QByteArray() << 1 << true;
    QTest::newRow("polled: the first byte lost") << polled << 1 << 0 << 1 << QByteArray() << 1 << true;
    QTest::newRow("polled: a byte added") << polled << 1 << 5 << 0 << QByteArray("7") << 1 << true;
    QTest::newRow("polled: a CR added, two short pieces") << polled << 1 << 5 << 0 << QByteArray("\r") << 1 << true;
    QTest::newRow("polled: the CR lost, the line runs into the next") << polled << 1 << -1 << 1 << QByteArray() << 2 << true;
    QTest::newRow("polled: the first five bytes of the answer lost") << polled << 0 << 0 << 5 << QByteArray() << 1 << true;
    // Nothing shows which line is missing; the next request puts the count right again.
    QTest::newRow("polled: the second line lost whole") << polled << 1 << 0 << 14 << QByteArray() << 1 << false;
    QTest::newRow("polled: three bytes lost in the last line") << polled << 3 << 4 << 3 << QByteArray() << 1 << true;
    // The two copies of a line find the frame: the window of the pair after a damaged one holds
    // the damaged bytes too, and that pair goes with it.
    QTest::newRow("continuous: a byte lost in the first copy") << iso << 1 << 3 << 1 << QByteArray() << 2 << true;
    QTest::newRow("continuous: a byte lost in the second copy") << iso << 1 << 14 << 1 << QByteArray() << 2 << true;
    QTest::newRow("continuous: a byte added") << iso << 1 << 14 << 0 << QByteArray("5") << 2 << true;
    QTest::newRow("continuous: the main line damaged") << iso << 0 << 3 << 1 << QByteArray() << 2 << true;
    QTest::newRow("continuous: noise before the second line") << iso << 1 << 0 << 0 << QByteArray("\x01\x02\x03\x04\x05") << 1 << true;
}

void TestReaderThread::idsKeepStepAfterDamage()
{
    QFETCH(int, format);
    QFETCH(int, line);
    QFETCH(int, at);
    QFETCH(int, lost);
    QFETCH(QByteArray, added);
    QFETCH(int, spoiled);
    QFETCH(bool, ownIds);
    const auto f = ReadEvent::DataFormat(format);
    const bool polled = protocol::descriptor(f)->polled();
    // The main value and the others a four-value (polled) or two-value meter sends with it.
    const QVector<encoders::Mode> modes =
        polled ? QVector<encoders::Mode>{encoders::Mode::DcVolts, encoders::Mode::AcVolts, encoders::Mode::Ohms,
                                         encoders::Mode::Frequency}
               : QVector<encoders::Mode>{encoders::Mode::DcVolts, encoders::Mode::Frequency};
    constexpr int Measurements = 6;
    constexpr int Damaged = 2;
    // Every line differs from the others, so that a frame tells which one it is.
    QVector<QVector<QByteArray>> sent(Measurements);
    for (int m = 0; m < Measurements; ++m)
        for (int v = 0; v < modes.size(); ++v)
            sent[m] << encoders::encode(f, simulated(modes.at(v), encoders::finestFullScale(f, modes.at(v))
                                                                       * (0.1 + 0.1 * m + 0.01 * v)));

    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setDiagnosticStream(nullptr);
    reader.setFormat(f);
    reader.setNumValues(modes.size());
    reader.setHandle(&port);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    for (int m = 0; m < Measurements; ++m) {
        if (polled) {
            reader.requestValue();
            QMetaObject::invokeMethod(&reader, "timer");
        }
        for (int v = 0; v < modes.size(); ++v) {
            QByteArray bytes = sent.at(m).at(v);
            if (m == Damaged && v == line) {
                const int from = at < 0 ? bytes.size() + at : at;
                bytes.remove(from, lost);
                bytes.insert(from, added);
            }
            reader.feed(bytes);
        }
    }

    int arrived = 0;
    for (const QList<QVariant> &args : spy) {
        const QByteArray frame = args.at(0).toByteArray();
        int measurement = -1;
        int value = -1;
        for (int m = 0; m < Measurements; ++m)
            for (int v = 0; v < modes.size(); ++v)
                if (frame == frameOf(f, sent.at(m).at(v))) {
                    measurement = m;
                    value = v;
                }
        QVERIFY2(measurement >= 0, qPrintable(QStringLiteral("a damaged frame: %1").arg(QString::fromLatin1(frame.toHex(' ')))));
        QVERIFY2(args.at(1).toInt() == value || (measurement == Damaged && !ownIds), qPrintable(QStringLiteral("measurement %1, line %2 has id %3")
                                                             .arg(measurement)
                                                             .arg(value)
                                                             .arg(args.at(1).toInt())));
        ++arrived;
    }
    QCOMPARE(arrived, Measurements * modes.size() - spoiled);
}

namespace {
// A value request and the poll tick that sends it, without waiting for the tick's timer.
void requestNow(ReaderThread &reader)
{
    reader.requestValue();
    QMetaObject::invokeMethod(&reader, "timer");
}
} // namespace

// The request goes out while the last line of the previous answer is still coming: that line
// began before the request and keeps its place; the answer after it starts at 0.
void TestReaderThread::pollAnswerStillArrivingKeepsItsIds()
{
    const auto f = ReadEvent::Metex14Polling;
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setFormat(f);
    reader.setNumValues(2);
    reader.setHandle(&port);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    const QByteArray main = meterFrame(f, 0.3141);
    const QByteArray second = meterFrame(f, 0.2718);
    requestNow(reader);
    reader.feed(main + second.left(3));
    requestNow(reader);
    reader.feed(second.mid(3) + main + second);
    // A request with no answer, another one: its answer counts from 0 all the same.
    requestNow(reader);
    requestNow(reader);
    reader.feed(main + second);
    QList<int> ids;
    for (const QList<QVariant> &args : spy)
        ids << args.at(1).toInt();
    QCOMPARE(ids, (QList<int>{0, 1, 0, 1, 0, 1}));
}

void TestReaderThread::idsCycleAndResetOnClose()
{
    ReaderThread reader;
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.setNumValues(4);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    const QByteArray line = "DC  1.234  V \r";
    for (int i = 0; i < 6; ++i)
        reader.feed(line);
    QList<int> ids;
    for (const auto &args : spy)
        ids << args.at(1).toInt();
    QCOMPARE(ids, (QList<int>{0, 1, 2, 3, 0, 1}));

    // The port closing restarts the count, even after the reader was detached first.
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    reader.setHandle(&port);
    reader.setHandle(nullptr);
    port.close();
    spy.clear();
    reader.feed(line);
    QCOMPARE(spy.at(0).at(1).toInt(), 0);
}

void TestReaderThread::numValuesBelowOneCountsAsOne()
{
    ReaderThread reader;
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.setNumValues(0);
    QCOMPARE(reader.numValues(), 1);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    reader.feed("DC  1.234  V \rDC  1.234  V \r");
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(1).toInt(), 0);
}

void TestReaderThread::formatChangeKeepsRing()
{
    ReaderThread reader;
    reader.setFormat(ReadEvent::VC870); // never ends on a lone CR
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    reader.feed("DC  1.234  V ");
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.feed("\r");
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("DC  1.234  V \r"));
}

void TestReaderThread::pollSendsOneRequestPerRequestValue()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setFormat(ReadEvent::Metex14Polling);
    reader.setHandle(&port);

    reader.requestValue();
    QByteArray sent;
    QTRY_VERIFY_WITH_TIMEOUT((sent += pty.readAvailable()).size() >= 2, 5000);
    QCOMPARE(sent, QByteArray("D\n"));
    // Ticks without a new request send nothing.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(&reader, "timer");
    port.waitForBytesWritten(100);
    QCOMPARE(pty.readAvailable(), QByteArray());

    // A new request is sent once, however many ticks follow.
    reader.requestValue();
    QMetaObject::invokeMethod(&reader, "timer");
    QMetaObject::invokeMethod(&reader, "timer");
    sent.clear();
    QTRY_VERIFY_WITH_TIMEOUT((sent += pty.readAvailable()).size() >= 2, 5000);
    port.waitForBytesWritten(100);
    sent += pty.readAvailable();
    QCOMPARE(sent, QByteArray("D\n"));
}

void TestReaderThread::pollOnlyForPolledProtocol()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.setHandle(&port);
    reader.requestValue();
    QMetaObject::invokeMethod(&reader, "timer");
    port.waitForBytesWritten(100);
    QCOMPARE(port.bytesToWrite(), 0);
    QCOMPARE(pty.readAvailable(), QByteArray());
    // Switching to the polled protocol later: the consumed request is not sent late.
    reader.setFormat(ReadEvent::Metex14Polling);
    QMetaObject::invokeMethod(&reader, "timer");
    QCOMPARE(port.bytesToWrite(), 0);
}

void TestReaderThread::pollTimerRunsOnlyForARequest()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setFormat(ReadEvent::Metex14Polling);
    reader.requestValue(); // no port: nothing to send
    QVERIFY(!reader.pollTimerActive());
    reader.setHandle(&port);
    QVERIFY(!reader.pollTimerActive());
    reader.requestValue();
    QVERIFY(reader.pollTimerActive());
    reader.setHandle(nullptr); // detaching drops the request
    QVERIFY(!reader.pollTimerActive());

    // A protocol that sends on its own is never asked.
    reader.setHandle(&port);
    reader.setFormat(ReadEvent::VC820);
    reader.requestValue();
    QVERIFY(!reader.pollTimerActive());
}

void TestReaderThread::portNotificationWithSeveralFrames()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.setNumValues(2);
    reader.setHandle(&port);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    QVERIFY(pty.write("DC  1.000  V \rDC  2.000  V \rDC  3.000  V \r"));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 5000);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("DC  1.000  V \r"));
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("DC  2.000  V \r"));
    QCOMPARE(spy.at(2).at(0).toByteArray(), QByteArray("DC  3.000  V \r"));
    QCOMPARE(spy.at(1).at(1).toInt(), 1);
    QCOMPARE(spy.at(2).at(1).toInt(), 0);
}

void TestReaderThread::detachedReaderIgnoresBytes()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.setHandle(&port);
    reader.setHandle(nullptr);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    QVERIFY(pty.write("DC  1.000  V \r"));
    QVERIFY(port.waitForReadyRead(5000));
    QCOMPARE(spy.size(), 0);
    // Dropped, not piled up in the port's buffer.
    QCOMPARE(port.bytesAvailable(), 0);
}

// A fast source: the first bytes are read at once, the next ones within the interval wait, and
// while they wait the port reads nothing more (the rest stays in the kernel, not in the port's
// buffer). The deferred read takes the held bytes, and what waited in the kernel is read with
// the next notification at once, all in order.
void TestReaderThread::pacedReadLeavesBytesInTheKernel()
{
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setReadIntervalMs(HeldForTheTest);
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.setHandle(&port);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);

    constexpr int Lines = 40;
    QVector<QByteArray> lines;
    for (int i = 0; i < Lines; ++i)
        lines << QByteArray("DC  ") + QByteArray::number(1.0 + i / 100.0, 'f', 3) + "  V \r";
    QVERIFY(pty.write(lines.at(0)));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, GuardMs); // after a quiet spell: at once
    QVERIFY(!reader.readDeferred());

    QVERIFY(pty.write(lines.at(1)));
    QTRY_VERIFY_WITH_TIMEOUT(reader.readDeferred(), GuardMs);
    const qint64 held = port.bytesAvailable();
    QByteArray rest;
    for (int i = 2; i < Lines; ++i)
        rest += lines.at(i);
    QVERIFY(pty.write(rest));
    QVERIFY(kernelHolds(port));
    turnEventLoop();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(port.bytesAvailable(), held);
    QVERIFY(kernelHolds(port));

    QMetaObject::invokeMethod(&reader, "deferredRead");
    QVERIFY(!reader.readDeferred());
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), Lines, GuardMs);
    for (int i = 0; i < Lines; ++i)
        QCOMPARE(spy.at(i).at(0).toByteArray(), lines.at(i));
}

// Bytes of the previous answer held back by the pace (a part in the port's buffer, a part in
// the kernel) when the next request goes out are framed before it and keep their ids; the new
// answer starts at 0.
void TestReaderThread::pollFramesHeldBytesBeforeTheRequest()
{
    const auto f = ReadEvent::Metex14Polling;
    Pty pty;
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setReadIntervalMs(HeldForTheTest);
    reader.setFormat(f);
    reader.setNumValues(2);
    reader.setHandle(&port);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    const QByteArray main = meterFrame(f, 0.3141);
    const QByteArray second = meterFrame(f, 0.2718);
    constexpr int InPort = 5; // of the second line: in the port's buffer, the rest in the kernel

    requestNow(reader);
    QVERIFY(pty.write(main));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, GuardMs);
    QVERIFY(pty.write(second.left(InPort)));
    QTRY_VERIFY_WITH_TIMEOUT(reader.readDeferred(), GuardMs);
    QVERIFY(pty.write(second.mid(InPort)));
    QVERIFY(kernelHolds(port));

    requestNow(reader);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toByteArray(), second);
    QVERIFY(!reader.readDeferred());
    QVERIFY(pty.write(main + second));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 4, GuardMs);
    QList<int> ids;
    for (const QList<QVariant> &args : spy)
        ids << args.at(1).toInt();
    QCOMPARE(ids, (QList<int>{0, 1, 0, 1}));
    QByteArray sent;
    QTRY_VERIFY_WITH_TIMEOUT((sent += pty.readAvailable()).size() >= 4, GuardMs);
    QCOMPARE(sent, QByteArray("D\nD\n"));
}

void TestReaderThread::deferredReadEndsWithThePort_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("detached") << QStringLiteral("detach");
    QTest::newRow("port closed") << QStringLiteral("close");
    QTest::newRow("port deleted") << QStringLiteral("delete");
}

// A read deferred when the port goes away (detached, closed, deleted) is dropped with it: no
// timer stays, the deferred read reads nothing, and a port kept open is no longer capped.
void TestReaderThread::deferredReadEndsWithThePort()
{
    QFETCH(QString, end);
    Pty pty;
    QVERIFY(pty.isValid());
    auto *port = new QSerialPort(pty.slaveName());
    QVERIFY(port->open(QIODevice::ReadWrite));
    ReaderThread reader;
    reader.start();
    reader.setReadIntervalMs(HeldForTheTest);
    reader.setFormat(ReadEvent::Voltcraft14);
    reader.setHandle(port);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    QVERIFY(pty.write(VoltLine));
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, GuardMs);
    QVERIFY(pty.write(VoltLine));
    QTRY_VERIFY_WITH_TIMEOUT(reader.readDeferred(), GuardMs);

    if (end == QLatin1String("detach")) {
        reader.setHandle(nullptr);
        QCOMPARE(port->readBufferSize(), qint64(0));
    } else if (end == QLatin1String("close")) {
        port->close();
    } else {
        delete port;
        port = nullptr;
    }
    QVERIFY(!reader.readDeferred());
    QMetaObject::invokeMethod(&reader, "deferredRead");
    QCOMPARE(spy.size(), 1);
    if (port && port->isOpen()) {
        // Kept open after detaching: the held bytes and new ones are dropped, not kept.
        QVERIFY(port->bytesAvailable() > 0);
        QVERIFY(pty.write(VoltLine));
        QTRY_VERIFY_WITH_TIMEOUT(port->bytesAvailable() == 0 && !kernelHolds(*port, 0), GuardMs);
        QCOMPARE(spy.size(), 1);
    }
    delete port;
}

QTEST_GUILESS_MAIN(TestReaderThread)
#include "tst_readerthread.moc"
