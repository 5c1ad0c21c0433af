// SPDX-License-Identifier: GPL-3.0-or-later
// ohmix-sim's output for every protocol and mode, piped into ohmix-log: the logged records must
// show what was simulated, in the right base unit, to the digits the meter shows. Both programs
// run as a user runs them, so the simulator's bytes, the reader, the decoders and the log's
// record format are all on the way.

#include "core/meter/encoders.h"
#include "core/meter/readevent.h"
#include "core/meter/siprefix.h"
#include "tests/support/readingcheck.h"

#include <QtTest>

class TestSimRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void stepsThroughTheRanges_data();
    void stepsThroughTheRanges();
};

namespace {
// The reading a logged record describes: time, id, value, unit, mode, bar, display,
// display_unit, flags.
bool readingOfRecord(const QString &line, Reading *r)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() != 9)
        return false;
    r->id = fields.at(1).toInt();
    const QStringList flags = fields.at(8).split(QLatin1Char(','), Qt::SkipEmptyParts);
    r->kind = flags.contains(QLatin1String("overload")) ? Reading::Kind::Overload : Reading::Kind::Number;
    bool ok = true;
    r->value = r->kind == Reading::Kind::Number ? fields.at(2).toDouble(&ok) : 0.0;
    if (!ok)
        return false;
    r->unit = BaseUnit::None;
    for (int u = 0; u <= int(BaseUnit::CosPhi); ++u)
        if (units::symbol(BaseUnit(u)) == fields.at(3))
            r->unit = BaseUnit(u);
    r->quantity = units::quantityOf(r->unit);
    r->mode = fields.at(4);
    r->display = fields.at(6);
    r->displayUnit = fields.at(7);
    // The prefix the meter shows: what stands before the unit's own symbol.
    const QString shown = units::shownSymbol(r->unit);
    r->exponent = 0;
    if (r->displayUnit.size() == shown.size() + 1 && r->displayUnit.endsWith(shown))
        siprefix::exponentOf(r->displayUnit.at(0), &r->exponent);
    return true;
}
} // namespace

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
    const int perFrame = f == ReadEvent::VC870 ? 2 : 1;

    QProcess sim;
    QProcess log;
    sim.setStandardOutputProcess(&log);
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    log.start(QStringLiteral(OHMIX_BIN_DIR "/ohmix-log"),
              {QStringLiteral("--protocol"), ReadEvent::formatName(f), QStringLiteral("--values"),
               QString::number(perFrame), QStringLiteral("--input"), QStringLiteral("-")});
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
    QCOMPARE(lines.size(), count * perFrame);
    for (int i = 0; i < lines.size(); ++i) {
        Reading rec;
        QVERIFY2(readingOfRecord(lines.at(i), &rec), qPrintable(lines.at(i)));
        QCOMPARE(rec.id, i % perFrame);
        const encoders::Reading r = encoders::waveReading(f, m, encoders::Wave::Steps, 0.0, i / perFrame);
        const QString problem = readingcheck::compare(f, r, rec, rec.id == 1);
        if (!problem.isEmpty())
            QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(i).arg(problem)));
    }
}

QTEST_GUILESS_MAIN(TestSimRoundTrip)
#include "tst_simroundtrip.moc"
