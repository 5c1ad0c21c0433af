// ohmix-sim piped into ohmix-log for every protocol and mode: the records must show what was
// simulated, in the right unit and scale, to the digits the meter shows.

#include "meter/encoders.h"
#include "meter/readevent.h"
#include "tests/support/readingcheck.h"

#include <QtTest>

class TestSimRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void stepsThroughTheRanges_data();
    void stepsThroughTheRanges();
};

void TestSimRoundTrip::stepsThroughTheRanges_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        for (encoders::Mode m : encoders::modes(ReadEvent::DataFormat(f)))
            QTest::newRow(qPrintable(ReadEvent::formatName(f) + QLatin1Char(' ') + encoders::modeName(m)))
                << f << int(m);
}

void TestSimRoundTrip::stepsThroughTheRanges()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    const auto f = ReadEvent::DataFormat(format);
    const auto m = encoders::Mode(mode);
    // Two passes of the steps: the middle of every range, positive then negative, and overloads.
    const int count = 2 * (encoders::rangeFullScales(f, m).size() + 1);

    QProcess sim;
    QProcess log;
    sim.setStandardOutputProcess(&log);
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    log.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"),
              {QStringLiteral("--protocol"), ReadEvent::formatName(f), QStringLiteral("--input"), QStringLiteral("-")});
    sim.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"),
              {QStringLiteral("--protocol"), QString::number(format), QStringLiteral("--mode"), encoders::modeName(m),
               QStringLiteral("--wave"), QStringLiteral("steps"), QStringLiteral("--count"), QString::number(count),
               QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--output"), QStringLiteral("-")});
    QVERIFY(sim.waitForFinished(60000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(log.waitForFinished(60000));
    QCOMPARE(log.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(log.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const int perFrame = f == ReadEvent::VC870 ? 2 : 1;
    QCOMPARE(lines.size(), count * perFrame);
    for (int i = 0; i < lines.size(); ++i) {
        // time, id, value, unit, mode, bar, display, display_unit, flags
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 9);
        Measurement rec;
        rec.id = fields.at(1).toInt();
        rec.dval = fields.at(2).toDouble(); // empty for an overload
        rec.unit = fields.at(7);
        rec.special = fields.at(4);
        rec.val = fields.at(6);
        QCOMPARE(rec.id, i % perFrame);
        const encoders::Reading r = encoders::waveReading(f, m, encoders::Wave::Steps, 0.0, i / perFrame);
        const QString problem = readingcheck::compare(f, r, rec, rec.id == 1);
        if (!problem.isEmpty())
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(problem)));
    }
}

QTEST_GUILESS_MAIN(TestSimRoundTrip)
#include "tst_simroundtrip.moc"
