// SPDX-License-Identifier: GPL-3.0-or-later
// Frame assembly of every protocol, the nine-byte check, value ids and the polling request.

#include "meter/readerthread.h"
#include "tests/support/process.h"
#include "tests/support/pty.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

// Lets a QVariant hold this list type, which the "expected" column in frames_data() needs.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {
QByteArray repeat(char c, int n) { return QByteArray(n, c); }

// A valid nine-byte frame: mode 1 (DC volt), volt flag, digits, RS-232 flag, checksum.
QByteArray rs22812Frame(unsigned char digit3 = 0x00)
{
    // Nine bytes in fixed order, with the checksum at index 8. With the default digit the sum is
    // 57 + 1 + 2 + 0 + 0 + 91 + 6 + 63 + 2 = 222, so the last byte is 0xDE.
    QByteArray f;
    f.append(char(0x01));  // mode
    f.append(char(0x02));  // volt
    f.append(char(0x00));  // no min/max, no n/u
    f.append(char(digit3)); // digits (may hold a zero byte)
    f.append(char(0x5B));
    f.append(char(0x06));
    f.append(char(0x3F));
    f.append(char(0x02)); // RS-232 flag
    // Each byte is added as unsigned, since a plain char may be signed and a byte of 0x80 or more
    // would then lower the sum. Only the low eight bits are kept.
    unsigned sum = 57;
    for (char c : f)
        sum += static_cast<unsigned char>(c);
    f.append(char(sum & 0xFF));
    return f;
}

QByteArray isoLine(const char *digits) // 11 bytes ending CR LF
{
    QByteArray line(digits);
    // Pads with '0' or cuts to exactly nine characters, so the line is 11 bytes whatever text
    // comes in.
    line = line.leftJustified(9, '0', true);
    return line + "\r\n";
}

} // namespace

class TestReaderThread : public QObject
{
    Q_OBJECT
private slots:
    // Registers the enum type at run time before the first test, so that QSignalSpy can record it
    // as an argument of readEvent.
    void initTestCase() { qRegisterMetaType<ReadEvent::DataFormat>(); }

    void frames_data();
    void frames();
    void rs22812Messages_data();
    void rs22812Messages();
    void idsCycleAndResetOnClose();
    void numValuesBelowOneCountsAsOne();
    void formatChangeKeepsRing();
    void pollSendsOneRequestPerRequestValue();
    void pollOnlyForPolledProtocol();
    void pollTimerRunsOnlyForARequest();
    void portNotificationWithSeveralFrames();
    void detachedReaderIgnoresBytes();
};

void TestReaderThread::frames_data()
{
    // The format is kept as an int because the last row needs a number that is no protocol.
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("expected");

    // Fourteen bytes with the CR counted. The Voltcraft14 rows depend on this length.
    const QByteArray vc14 = "AC  12.34 mV \r";
    QTest::newRow("Voltcraft14: the 14 bytes ending with CR")
        << int(ReadEvent::Voltcraft14) << vc14 << QList<QByteArray>{vc14};
    QTest::newRow("Voltcraft14: two frames in a row") << int(ReadEvent::Voltcraft14) << vc14 + vc14
                                                      << QList<QByteArray>{vc14, vc14};
    // The first CR comes after five bytes, too few for a frame. Those bytes must not be joined to
    // the line that follows.
    QTest::newRow("Voltcraft14: a short first frame is dropped, the next one whole")
        << int(ReadEvent::Voltcraft14) << QByteArray("12.3\r") + vc14 << QList<QByteArray>{vc14};
    // The CR arrives as byte 17, and the frame is the last 14 bytes up to it, which leaves "xyz"
    // out.
    QTest::newRow("Voltcraft14: garbage before the first line stays outside the frame")
        << int(ReadEvent::Voltcraft14) << QByteArray("xyz") + vc14 << QList<QByteArray>{vc14};
    // The bytes before a frame end belong to that frame: a short frame after it takes none of them.
    QTest::newRow("Voltcraft14: a short frame after a long one is dropped")
        << int(ReadEvent::Voltcraft14) << repeat('x', 99) + "\r" + "ab\r"
        << QList<QByteArray>{repeat('x', 14 - 1) + "\r"};
    QTest::newRow("Metex14Polling: CR ends a frame")
        << int(ReadEvent::Metex14Polling) << QByteArray("DC  1.234  V \r") << QList<QByteArray>{"DC  1.234  V \r"};
    // The five data bytes need an explicit length, because a plain string would end at the first
    // zero byte. 8 + 5 + 1 gives 14 bytes. The extra CR in front ends an empty line, which must
    // give no frame.
    const QByteArray qm = QByteArray("\n+1234 4") + QByteArray("\x00\x00\x80\x00\x00", 5) + "\r";
    QTest::newRow("QM1537: CR ends a frame, zero bytes included")
        << int(ReadEvent::QM1537) << QByteArray("\r") + qm << QList<QByteArray>{qm};

    // Eleven bytes with the CR counted. The '#' starts a frame but is not part of it.
    const QByteArray peak = "-1.234 mV \r";
    QTest::newRow("PeakTech11: the 11 bytes after '#', without it")
        << int(ReadEvent::PeakTech11) << QByteArray("#") + peak << QList<QByteArray>{peak};
    // A second '#' right after a complete frame starts the next one, so nothing between frames is
    // needed.
    QTest::newRow("PeakTech11: after leading garbage")
        << int(ReadEvent::PeakTech11) << QByteArray("ab#") + peak + "#" + peak
        << QList<QByteArray>{peak, peak};
    // One byte is missing, so the reader is still waiting when the input ends, and it must not
    // emit what it has.
    QTest::newRow("PeakTech11: fewer than eleven bytes after the '#' are no frame")
        << int(ReadEvent::PeakTech11) << QByteArray("#") + peak.left(10) << QList<QByteArray>{};
    QTest::newRow("PeakTech11: a long stream keeps its frames")
        << int(ReadEvent::PeakTech11) << repeat('x', 92) + "#" + peak << QList<QByteArray>{peak};

    // Fifteen bytes, ending with both CR and LF.
    const QByteArray vc15 = "DC  1.234  V \r\n";
    QTest::newRow("Voltcraft15: CR LF ends 15 bytes") << int(ReadEvent::Voltcraft15) << vc15
                                                      << QList<QByteArray>{vc15};
    // The kept bytes move within the reader's buffer once no frame ended for a while; a frame
    // whose bytes arrive across that move comes out whole.
    for (const int noise : {2 * ReaderThread::RingSize - 5, 2 * ReaderThread::RingSize + 1, 5 * ReaderThread::RingSize})
        QTest::newRow(qPrintable(QStringLiteral("Voltcraft15: a frame after %1 bytes without a frame end").arg(noise)))
            << int(ReadEvent::Voltcraft15) << repeat('x', noise) + vc15 + vc15 << QList<QByteArray>{vc15, vc15};
    // The two end bytes are split across the wrap: 99 fillers take slots 0 to 98, CR takes 99 and
    // LF takes 0. The frame reaches back over the wrap for 13 fillers, and 13 + 2 is 15.
    QTest::newRow("Voltcraft15: CR in slot 99 and LF in slot 0 end a frame")
        << int(ReadEvent::Voltcraft15) << repeat('x', 99) + "\r" + "\n"
        << QList<QByteArray>{repeat('x', 13) + "\r\n"};

    // The explicit length keeps the zero bytes; the frame even begins with one.
    const QByteArray m98 = QByteArray("\x00\x04\x03\x02\x01\x00\x00\x00\x00\r\n", 11);
    QTest::newRow("M9803R: CR LF after at least 11 bytes") << int(ReadEvent::M9803R) << m98
                                                           << QList<QByteArray>{m98};
    // The line end comes after four bytes, so it cannot close an 11-byte frame.
    QTest::newRow("M9803R: CR LF too early is no frame")
        << int(ReadEvent::M9803R) << QByteArray("\x01\x02\r\n", 4) << QList<QByteArray>{};

    // Byte i has i + 1 in its high half and i in its low half, so the bytes run 0x10, 0x21 and so
    // on up to 0xED. Only the last has 0xE in the high half, which is what ends a frame.
    QByteArray vc820;
    for (int i = 0; i < 14; ++i)
        vc820.append(char(((i + 1) << 4) | (i & 0x0F)));
    QTest::newRow("VC820: a byte 0xE? ends 14 bytes") << int(ReadEvent::VC820) << vc820
                                                      << QList<QByteArray>{vc820};
    // 0xEF is the third byte: it looks like a frame end but has too few bytes before it. The whole
    // frame after it must still come out.
    QTest::newRow("VC820: a 0xE? byte after fewer than 14 bytes ends a partial frame, dropped")
        << int(ReadEvent::VC820) << QByteArray("\x11\x22\xEF", 3) + vc820 << QList<QByteArray>{vc820};

    const QByteArray lineA = isoLine("123456789");
    const QByteArray lineB = isoLine("987654321");
    // Both lines are complete and well formed, so it is the comparison of the two that holds the
    // frame back.
    QTest::newRow("IsoTech22: two different lines give nothing")
        << int(ReadEvent::IsoTech22) << lineA + lineB + "x" << QList<QByteArray>{};
    QTest::newRow("IsoTech22: the same line twice is one frame")
        << int(ReadEvent::IsoTech22) << lineA + lineA << QList<QByteArray>{lineA + lineA};
    // Lines are used up in pairs. Six lines give three frames; if a line could also pair with the
    // one after it, the four equal lines alone would give three.
    QTest::newRow("IsoTech22: a steady stream gives a frame for every pair")
        << int(ReadEvent::IsoTech22) << lineA + lineA + lineA + lineA + lineB + lineB
        << QList<QByteArray>{lineA + lineA, lineA + lineA, lineB + lineB};

    // Each line is 11 bytes like those of IsoTech22, but here a single line is a frame and no
    // repeat is needed.
    const QByteArray l1 = QByteArray("111111111\r\n"), l2 = QByteArray("222222222\r\n"),
                     l3 = QByteArray("333333333\r\n"), l4 = QByteArray("444444444\r\n");
    QTest::newRow("VC940: every line of a steady stream") << int(ReadEvent::VC940) << l1 + l2 + l3 + l4
                                                          << QList<QByteArray>{l1, l2, l3, l4};

    // The literal has 24 bytes; right(23) drops the first, leaving 21 characters and CR LF.
    const QByteArray vc870 = QByteArray("0123456789012345678901\r\n").right(23);
    QTest::newRow("VC870: CR LF ends 23 bytes") << int(ReadEvent::VC870) << vc870 << QList<QByteArray>{vc870};

    // The zero bytes inside show that the frame's length does not come from a string end.
    QTest::newRow("RS22812: a valid frame with a zero byte, all nine bytes")
        << int(ReadEvent::RS22812) << rs22812Frame(0x00) << QList<QByteArray>{rs22812Frame(0x00)};
    // Only the checksum is changed, from 0xDE to 0xDF. The other eight bytes would pass.
    QByteArray badSum = rs22812Frame();
    badSum[8] = char(badSum.at(8) + 1);
    QTest::newRow("RS22812: a bad checksum is not a frame") << int(ReadEvent::RS22812) << badSum
                                                            << QList<QByteArray>{};
    // Both garbage bytes are above 25, the highest mode accepted, so the reader must drop them and
    // start a new candidate at the real first byte.
    QTest::newRow("RS22812: back in step after garbage")
        << int(ReadEvent::RS22812) << QByteArray("\x7F\x33", 2) + rs22812Frame() << QList<QByteArray>{rs22812Frame()};

    // The input holds lone CRs and CR LF pairs that would end frames in other formats, so an empty
    // result comes from the format.
    QTest::newRow("a format outside 0..10 never completes") << 11 << vc14 + vc15 + l1 << QList<QByteArray>{};
}

void TestReaderThread::frames()
{
    QFETCH(int, format);
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, expected);

    // The nine-byte check prints its complaints. A temporary file keeps them out of the test
    // output.
    std::FILE *diagnostics = std::tmpfile();
    QVERIFY(diagnostics);
    ReaderThread reader;
    reader.start();
    reader.setDiagnosticStream(diagnostics);
    reader.setFormat(ReadEvent::DataFormat(format));
    // The spy must exist before the bytes are fed, since it records only signals sent after it was
    // made.
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    reader.feed(input);
    // Closed only after feed() has returned, because the reader may write to the stream during the
    // check. Nothing is fed after this.
    std::fclose(diagnostics);

    QList<QByteArray> frames;
    for (const QList<QVariant> &args : spy) {
        frames << args.at(0).toByteArray();
        // The signal carries the frame, the value id and the format in that order. The format must
        // be the one set on this reader.
        QCOMPARE(args.at(2).value<ReadEvent::DataFormat>(), ReadEvent::DataFormat(format));
    }
    QCOMPARE(frames, expected);
}

void TestReaderThread::rs22812Messages_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("messages");

    // The byte 0xF0 is -16 as a signed char, and printing it as a wider unsigned number gives
    // 0xfffffff0. The message comes with the second byte, when there are units to compare.
    QTest::newRow("negative mode, printed sign-extended")
        << QByteArray("\xF0\x00", 2) << QByteArray("mode vs. units mismatch: mode 0xfffffff0, units 0\n");
    // 0x1A is 26, the first value above the limit, and this one byte is enough to be refused.
    QTest::newRow("mode above 25") << QByteArray("\x1A", 1) << QByteArray("bad mode 0x1a\n");
    // 0x02 is the volt flag that mode 1 carries in rs22812Frame(). Mode 2 must not accept it.
    QTest::newRow("volt flag in a current mode") << QByteArray("\x02\x02", 2)
                                                 << QByteArray("mode vs. units mismatch: mode 0x2, units 0x2\n");
    QTest::newRow("mode without its unit") << QByteArray("\x08\x02", 2)
                                           << QByteArray("mode vs. units mismatch: mode 0x8, units 0x2\n");
    // 0x84 sets bits 0x80 and 0x04, two units in one byte.
    QTest::newRow("two units in the 2nd byte") << QByteArray("\x02\x84", 2)
                                               << QByteArray("too many units in 2nd byte 0x84\n");
    // 0x15 is 0x10, 0x04 and 0x01. The unit 0x04 fits mode 2, so the complaint is about the two
    // multiplier bits.
    QTest::newRow("two multipliers in the 2nd byte") << QByteArray("\x02\x15", 2)
                                                     << QByteArray("too many multipliers in 2nd byte 0x15\n");
    QTest::newRow("3rd byte flag of another mode") << QByteArray("\x0D\x00\x04", 3)
                                                   << QByteArray("mode vs. units mismatch: mode 0xd, units 0x4\n");
    // The unit 0x04 passes in the second byte, and the clash appears only with 0x10 in the third.
    // The check has to look at both bytes together.
    QTest::newRow("units across 2nd and 3rd byte") << QByteArray("\x02\x04\x10", 3)
                                                   << QByteArray("too many units in 3rd byte 0x10\n");
    // The second byte 0x05 is the unit 0x04 with one multiplier, which is accepted. The third byte
    // then adds another multiplier.
    QTest::newRow("multipliers across 2nd and 3rd byte") << QByteArray("\x02\x05\x40", 3)
                                                         << QByteArray("too many multipliers in 3rd byte 0x40\n");
    QTest::newRow("min and max at once") << QByteArray("\x02\x04\x03", 3)
                                         << QByteArray("too many min/max/rel indications in 3rd byte 0x3\n");
    // This candidate is refused without a word, so the expected text is empty just as for a valid
    // frame. The number of signals tells the two cases apart.
    QTest::newRow("two decimal points: no message") << QByteArray("\x02\x04\x00\x08\x08", 5) << QByteArray();
    // The flag 0x01 was accepted in the third byte. 0x08 in the seventh conflicts with it, so the
    // earlier flag has to be remembered across the digit bytes.
    QTest::newRow("rel with min in the 7th byte") << QByteArray("\x02\x04\x01\x00\x00\x00\x08", 7)
                                                  << QByteArray("too many min/max/rel indications in 7th byte 0x8\n");
    QTest::newRow("no RS-232 flag") << QByteArray("\x02\x04\x00\x00\x00\x00\x00\x00", 8)
                                    << QByteArray("rs232 flag not set in 8th byte 0\n");
    // The expected number is taken from a valid frame instead of being written out. It is 0xDE,
    // printed in lower case as "de".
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
    // Set before the bytes are fed, or the messages of this row would go elsewhere.
    reader.setDiagnosticStream(diagnostics);
    reader.setFormat(ReadEvent::RS22812);
    QSignalSpy spy(&reader, &ReaderThread::readEvent);
    // The candidate grows from slot 0; every byte re-runs the checks, and only the last
    // byte of each input breaks a rule.
    reader.feed(input);
    // The stream has to be read while it is still open, and after feed() has done its checks.
    const QByteArray written = streamContents(diagnostics);
    std::fclose(diagnostics);
    QCOMPARE(written, messages);
    // Only the complete valid frame may be emitted. A refused candidate gives none, even where
    // nothing was printed.
    QCOMPARE(spy.size(), input == rs22812Frame() ? 1 : 0);
}

void TestReaderThread::idsCycleAndResetOnClose()
{
    ReaderThread reader;
    reader.setFormat(ReadEvent::Voltcraft14);
    // With four values per cycle the ids run 0, 1, 2, 3 and start over, so six frames end at id 1.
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
    // The pseudo terminal stands in for a real serial device, so the port can be opened and closed
    // in the test.
    QVERIFY(pty.isValid());
    QSerialPort port(pty.slaveName());
    QVERIFY(port.open(QIODevice::ReadWrite));
    reader.setHandle(&port);
    // Detached before the port closes, so the reader must notice the closing of a port it no
    // longer reads from.
    reader.setHandle(nullptr);
    port.close();
    // Drops the six earlier signals, so index 0 below is the new frame. Without a restart its id
    // would be 2.
    spy.clear();
    reader.feed(line);
    QCOMPARE(spy.at(0).at(1).toInt(), 0);
}

void TestReaderThread::numValuesBelowOneCountsAsOne()
{
    ReaderThread reader;
    reader.setFormat(ReadEvent::Voltcraft14);
    // Zero is raised to one. Both frames below must then get id 0, as a cycle of one value has no
    // other id.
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
    // These 13 bytes lack only the CR. They must survive the change of format, and the single byte
    // fed afterwards completes the 14-byte frame.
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
    // Declared after the port, so it is destroyed first and never outlives the port it was given.
    ReaderThread reader;
    reader.start();
    reader.setFormat(ReadEvent::Metex14Polling);
    reader.setHandle(&port);

    reader.requestValue();
    QByteArray sent;
    // The macro repeats the expression while it runs the event loop, and += collects the bytes of
    // each try, since the two may not arrive together.
    QTRY_VERIFY_WITH_TIMEOUT((sent += pty.readAvailable()).size() >= 2, 5000);
    QCOMPARE(sent, QByteArray("D\n"));
    // Ticks without a new request send nothing.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(&reader, "timer");
    // Gives bytes still waiting in the port time to go out, so that an empty read afterwards means
    // nothing was sent.
    port.waitForBytesWritten(100);
    QCOMPARE(pty.readAvailable(), QByteArray());

    // A new request is sent once, however many ticks follow.
    reader.requestValue();
    QMetaObject::invokeMethod(&reader, "timer");
    QMetaObject::invokeMethod(&reader, "timer");
    // Clears the first request, which would otherwise satisfy the size condition at once.
    sent.clear();
    QTRY_VERIFY_WITH_TIMEOUT((sent += pty.readAvailable()).size() >= 2, 5000);
    // Two bytes have arrived by now, but a second request could still be on its way. After this
    // wait and one more read it would show up as "D\nD\n".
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
    // The port is attached and the request is made, so the format alone has to stop the sending.
    reader.requestValue();
    QMetaObject::invokeMethod(&reader, "timer");
    port.waitForBytesWritten(100);
    // Looks at both ends: nothing waits in the port's write buffer, and nothing has reached the
    // other side.
    QCOMPARE(port.bytesToWrite(), 0);
    QCOMPARE(pty.readAvailable(), QByteArray());
    // Switching to the polled protocol later: the consumed request is not sent late.
    reader.setFormat(ReadEvent::Metex14Polling);
    // If the request had been kept, this tick would send it now that the format is the polled one.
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
    // The request made without a port is not remembered, so attaching one must not start the
    // timer.
    QVERIFY(!reader.pollTimerActive());
    reader.requestValue();
    QVERIFY(reader.pollTimerActive());
    reader.setHandle(nullptr); // detaching drops the request
    QVERIFY(!reader.pollTimerActive());

    // A protocol that sends on its own is never asked.
    reader.setHandle(&port);
    // The port is attached again, so only the change of protocol can keep the timer from starting.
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
    // Three frames are written in one go, so one notification may bring more than one. The reader
    // must emit each of them.
    QVERIFY(pty.write("DC  1.000  V \rDC  2.000  V \rDC  3.000  V \r"));
    // Bytes from the port arrive through the event loop, so the test has to wait here, unlike
    // after a direct feed().
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 5000);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("DC  1.000  V \r"));
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("DC  2.000  V \r"));
    QCOMPARE(spy.at(2).at(0).toByteArray(), QByteArray("DC  3.000  V \r"));
    // With two values per cycle the three frames get the ids 0, 1 and 0, even when they come in
    // together.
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
    // Waits until the bytes have really arrived. Without this an empty spy could just mean that
    // they were still on the way.
    QVERIFY(port.waitForReadyRead(5000));
    QCOMPARE(spy.size(), 0);
    // Dropped, not piled up in the port's buffer.
    QCOMPARE(port.bytesAvailable(), 0);
}

// Creates a core application without a GUI. The port notifications and the poll timer need its
// event loop, but no display.
QTEST_GUILESS_MAIN(TestReaderThread)
#include "tst_readerthread.moc"
