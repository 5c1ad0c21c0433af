// SPDX-License-Identifier: GPL-3.0-or-later
// The bit-level serial line: equal rates pass bytes through, other rates give what a UART at
// the receiver's rate reads, framing errors included.

#include "core/meter/uartline.h"

#include <QtTest>

Q_DECLARE_METATYPE(uart::Format)

class TstUartLine : public QObject
{
    Q_OBJECT
private slots:
    void resample_data();
    void resample();
    void wrongRateNeverGivesTheFrame_data();
    void wrongRateNeverGivesTheFrame();
};

void TstUartLine::resample_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("senderBaud");
    QTest::addColumn<int>("receiverBaud");
    QTest::addColumn<uart::Format>("format");
    QTest::addColumn<QByteArray>("received");

    const uart::Format f8n1;
    const uart::Format f7o1{7, uart::Parity::Odd, 1};
    const uart::Format f7n2{7, uart::Parity::None, 2};
    const QByteArray text("DC 1.5000 V  \r");
    QTest::newRow("same rate 8N1") << QByteArray("\x11\x2f\xe0", 3) << 2400 << 2400 << f8n1 << QByteArray("\x11\x2f\xe0", 3);
    QTest::newRow("same rate 7O1 keeps text") << text << 19200 << 19200 << f7o1 << text;
    QTest::newRow("same rate 7 bits drop the top bit") << QByteArray("\xc1", 1) << 600 << 600 << f7n2
                                                       << QByteArray("\x41", 1);
    // 0xFF at 1200 read at 2400: the start bit lasts two receiver bits, the second is data bit 0.
    QTest::newRow("receiver twice as fast") << QByteArray("\xff", 1) << 1200 << 2400 << f8n1 << QByteArray("\xfe", 1);
    // 0xF0 at 2400 read at 1200: the receiver samples sender bits 1, 3, 5, ... : d0, d2, d4, d6,
    // the stop bit and idle.
    QTest::newRow("receiver half as fast") << QByteArray("\xf0", 1) << 2400 << 1200 << f8n1 << QByteArray("\xfe", 1);
    // 0x00 at 600 read at 2400: the line is still low at the stop bit; one byte, then the
    // receiver waits for the line to go idle instead of reading the low line as more starts.
    QTest::newRow("framing error, then wait for idle") << QByteArray("\x00", 1) << 600 << 2400 << f8n1
                                                       << QByteArray(1, uart::FramingErrorByte);
}

void TstUartLine::resample()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, senderBaud);
    QFETCH(int, receiverBaud);
    QFETCH(uart::Format, format);
    QFETCH(QByteArray, received);
    QCOMPARE(uart::resample(sent, senderBaud, receiverBaud, format).toHex(' '), received.toHex(' '));
}

void TstUartLine::wrongRateNeverGivesTheFrame_data()
{
    QTest::addColumn<int>("receiverBaud");
    for (int baud : {600, 1200, 1800, 4800, 9600, 19200})
        QTest::newRow(qPrintable(QString::number(baud))) << baud;
}

// A text frame sent at 2400 baud 7N2 and read at any other rate of the meter page is garbage:
// another length, or other bytes.
void TstUartLine::wrongRateNeverGivesTheFrame()
{
    QFETCH(int, receiverBaud);
    const QByteArray frame("DC 1.5000 V  \r");
    const QByteArray got = uart::resample(frame, 2400, receiverBaud, {7, uart::Parity::None, 2});
    QVERIFY(!got.isEmpty());
    QVERIFY2(got != frame, got.toHex(' ').constData());
    QVERIFY(!got.contains("1.5000"));
}

QTEST_GUILESS_MAIN(TstUartLine)
#include "tst_uartline.moc"
