// ohmix-sim's output for every protocol and mode, read back through the frame reader and the
// meter device: the readings must show what was simulated, in the right base unit and quantity,
// to the digits the meter shows.

#include "meter/dmm.h"
#include "meter/encoders.h"
#include "meter/readerthread.h"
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

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bytes = dir.filePath(QStringLiteral("meter.bin"));
    QProcess sim;
    sim.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-sim"),
              {QStringLiteral("--protocol"), QString::number(format), QStringLiteral("--mode"), encoders::modeName(m),
               QStringLiteral("--wave"), QStringLiteral("steps"), QStringLiteral("--count"), QString::number(count),
               QStringLiteral("--rate"), QStringLiteral("0"), QStringLiteral("--output"), bytes});
    QVERIFY(sim.waitForFinished(60000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QFile file(bytes);
    QVERIFY(file.open(QIODevice::ReadOnly));

    const int perFrame = f == ReadEvent::VC870 ? 2 : 1;
    DMM dmm;
    dmm.setFormat(f);
    dmm.setNumValues(perFrame);
    dmm.setDiagnosticStream(nullptr);
    QVector<Reading> readings;
    connect(&dmm, &DMM::reading, this, [&readings](const Reading &r) { readings << r; });
    dmm.reader()->feed(file.readAll());

    QCOMPARE(readings.size(), count * perFrame);
    for (int i = 0; i < readings.size(); ++i) {
        const Reading &rec = readings.at(i);
        QCOMPARE(rec.id, i % perFrame);
        const encoders::Reading r = encoders::waveReading(f, m, encoders::Wave::Steps, 0.0, i / perFrame);
        const QString problem = readingcheck::compare(f, r, rec, rec.id == 1);
        if (!problem.isEmpty())
            QFAIL(qPrintable(QStringLiteral("reading %1: %2").arg(i).arg(problem)));
    }
}

QTEST_GUILESS_MAIN(TestSimRoundTrip)
#include "tst_simroundtrip.moc"
