// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated meter's encoders against the project's frame reader and decoders, in-process:
// every protocol and mode over a spread of values across its ranges, the auto-range choice,
// and the waves.

#include "core/meter/decoders.h"
#include "core/meter/encoders.h"
#include "core/meter/readerthread.h"
#include "tests/support/readingcheck.h"

#include <QtTest>

using encoders::Mode;
using Simulated = encoders::Reading;

namespace {

// Runs the bytes of the readings through a frame reader, as bytes from a port, and decodes
// every frame it completes.
QVector<::Reading> readAndDecode(ReadEvent::DataFormat f, const QVector<Simulated> &readings, int *frames)
{
    // The reader is never started as a thread: feed() is called directly and no event loop runs.
    // The reader also lives in the calling thread, so the connected lambda runs inside feed(), and
    // all records are in place when the loop below ends.
    ReaderThread reader;
    reader.setFormat(f);
    reader.setDiagnosticStream(nullptr);
    QVector<::Reading> records;
    *frames = 0;
    // The lambda captures the locals and the frames pointer by reference, which is sound because
    // the reader sending the signal does not outlive this function.
    QObject::connect(&reader, &ReaderThread::readEvent, &reader,
                     [&](const QByteArray &frame, int id, ReadEvent::DataFormat df) {
                         ++*frames;
                         // The loop variable binds to the records member of a temporary, which
                         // keeps the whole decode result alive for the loop. Going through an
                         // accessor function instead could leave it dangling.
                         for (const ::Reading &r : decoders::decode(frame, id, df).records)
                             records << r;
                     });
    for (const Simulated &r : readings)
        reader.feed(encoders::encode(f, r));
    return records;
}

// Compares the decoded records one by one with the readings (two records a reading for VC870).
void compareAll(ReadEvent::DataFormat f, const QVector<Simulated> &readings)
{
    int frames = 0;
    const QVector<::Reading> records = readAndDecode(f, readings, &frames);
    QCOMPARE(frames, readings.size()); // the reader completes one frame per reading
    // A VC870 frame decodes to two records, so reading i owns records 2i and 2i + 1: reading 3 is
    // checked against records 6 and 7. The size check that follows keeps these indexes in bounds.
    const int perFrame = f == ReadEvent::VC870 ? 2 : 1;
    QCOMPARE(records.size(), readings.size() * perFrame);
    for (int i = 0; i < readings.size(); ++i) {
        for (int k = 0; k < perFrame; ++k) {
            // The last argument tells the comparison that this is the second record of a frame,
            // which is true only for VC870.
            const QString problem = readingcheck::compare(f, readings.at(i), records.at(i * perFrame + k), k == 1);
            if (!problem.isEmpty())
                QFAIL(qPrintable(QStringLiteral("reading %1, record %2: %3").arg(i).arg(k).arg(problem)));
        }
    }
}

// One row per pair of format and mode the encoder offers, shared by two tests. Both enums travel
// as int, which QTest can store without a metatype declaration, and the tests cast them back.
void addFormatModeRows()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        for (Mode m : encoders::modes(ReadEvent::DataFormat(f)))
            QTest::newRow(qPrintable(ReadEvent::formatName(f) + QLatin1Char(' ') + encoders::modeName(m)))
                << f << int(m);
}
} // namespace

// QTest runs each private slot as a test. A slot ending in _data fills the table first, then the
// slot of the same name runs once per row and picks up the columns with QFETCH, by name and exact
// type.
class TestEncoders : public QObject
{
    Q_OBJECT
private slots:
    void modesOfEachProtocol_data();
    void modesOfEachProtocol();
    void valuesAcrossTheRanges_data();
    void valuesAcrossTheRanges();
    void autoRange_data();
    void autoRange();
    void wavesVisitEveryRange_data();
    void wavesVisitEveryRange();
    void rs22812FramesPassTheNineByteCheck();
};

void TestEncoders::modesOfEachProtocol_data()
{
    QTest::addColumn<int>("format");
    for (int f = 0; f < ReadEvent::FormatCount; ++f)
        QTest::newRow(qPrintable(ReadEvent::formatName(f))) << f;
}

void TestEncoders::modesOfEachProtocol()
{
    QFETCH(int, format);
    const auto f = ReadEvent::DataFormat(format);
    const QVector<Mode> modes = encoders::modes(f);
    // The modes every meter has; then diode, temperature and duty cycle where the protocol has them.
    for (Mode m : {Mode::DcVolts, Mode::AcVolts, Mode::Ohms, Mode::Capacitance, Mode::Frequency, Mode::Current,
                   Mode::Diode})
        QVERIFY2(modes.contains(m), qPrintable(encoders::modeName(m)));
    // Checks both directions over the whole enum: a mode must be offered exactly when the expected
    // special text is something other than "-", so a missing mode fails as well as one too many.
    for (int m = 0; m < encoders::ModeCount; ++m)
        QCOMPARE(modes.contains(Mode(m)), readingcheck::expectedSpecial(f, Mode(m)) != QLatin1String("-"));
}

void TestEncoders::valuesAcrossTheRanges_data() { addFormatModeRows(); }

void TestEncoders::valuesAcrossTheRanges()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    const auto f = ReadEvent::DataFormat(format);
    const auto m = Mode(mode);
    QVector<Simulated> readings;
    // Appends the value and, where the mode can go below zero, its mirror image. Zero is left out
    // of the mirroring, as it would only add a negative zero.
    const auto add = [&](double v) {
        Simulated r;
        r.mode = m;
        r.value = v;
        readings << r;
        if (encoders::canBeNegative(m) && v != 0.0) {
            r.value = -v;
            readings << r;
        }
    };
    // Overload asked for by the flag, with no value set. The last reading of the list reaches
    // overload through its value instead.
    Simulated overload;
    overload.mode = m;
    overload.overload = true;
    readings << overload;
    add(0.0);
    // For a full scale of 4 the values are 0.0492, 0.44, 2, 3.88 and 4. The small parts may be
    // encoded in a lower range, and 1.0 sits right on the range limit.
    for (double scale : encoders::rangeFullScales(f, m))
        for (double part : {0.0123, 0.11, 0.5, 0.97, 1.0})
            add(scale * part);
    add(encoders::fullScale(f, m) * 1.2); // beyond the top range: overload
    compareAll(f, readings);
}

// The val column is the exact display text, with leading blanks and zeros, so a row fixes the
// chosen range through the position of the decimal point as well as the number.
void TestEncoders::autoRange_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("val");
    QTest::addColumn<QString>("unit");

    QTest::newRow("VC820 12.3 mV") << int(ReadEvent::VC820) << int(Mode::DcVolts) << 0.0123 << "  012.3" << "mV";
    QTest::newRow("VC820 0.5 V leaves the mV range")
        << int(ReadEvent::VC820) << int(Mode::DcVolts) << 0.5 << "  0.500" << "V";
    // In steps of 0.001 V this is 3999.6 counts, which rounds to 4000. The range has to be chosen
    // by the rounded count, not the raw value, to give 04.00.
    QTest::newRow("VC820 3.9996 V rounds into the next range")
        << int(ReadEvent::VC820) << int(Mode::DcVolts) << 3.9996 << "  04.00" << "V";
    QTest::newRow("VC820 33 nF") << int(ReadEvent::VC820) << int(Mode::Capacitance) << 33e-9 << "  33.00" << "nF";
    // In the 0.01 nF steps of the row above this would be 4700 counts, against 3300 for 33 nF, so
    // it moves to steps of 0.1 nF.
    QTest::newRow("VC820 47 nF needs the next range")
        << int(ReadEvent::VC820) << int(Mode::Capacitance) << 47e-9 << "  047.0" << "nF";
    QTest::newRow("VC820 -1.5 mA") << int(ReadEvent::VC820) << int(Mode::Current) << -1.5e-3 << " -1.500" << "mA";
    QTest::newRow("QM1537 4.7 MOhm") << int(ReadEvent::QM1537) << int(Mode::Ohms) << 4.7e6 << "  04.70" << "MOhm";
    QTest::newRow("QM1537 overload") << int(ReadEvent::QM1537) << int(Mode::Ohms) << 1e9 << "    0L" << "MOhm";
    QTest::newRow("RS22812 duty cycle") << int(ReadEvent::RS22812) << int(Mode::DutyCycle) << 50.0 << "  050.0"
                                        << "%";
    QTest::newRow("RS22812 120 uA") << int(ReadEvent::RS22812) << int(Mode::Current) << 120e-6 << "  120.0"
                                    << "uA";
    QTest::newRow("RS22812 overload") << int(ReadEvent::RS22812) << int(Mode::Ohms) << 1e9 << "   0.L " << "MOhm";
    // Far beyond every range the count has no integer value at all; still the overload frame.
    QTest::newRow("VC820 1e308 V is overload") << int(ReadEvent::VC820) << int(Mode::DcVolts) << 1e308 << "    0L"
                                               << "V";
    QTest::newRow("RS22812 -1e308 Ohm is overload")
        << int(ReadEvent::RS22812) << int(Mode::Ohms) << -1e308 << "   0.L " << "MOhm";
    QTest::newRow("M9803R 47 kOhm") << int(ReadEvent::M9803R) << int(Mode::Ohms) << 47e3 << "  047.0" << "kOhm";
    QTest::newRow("M9803R 25 Hz") << int(ReadEvent::M9803R) << int(Mode::Frequency) << 25.0 << "  25.00" << "Hz";
    QTest::newRow("M9803R 5 A") << int(ReadEvent::M9803R) << int(Mode::Current) << 5.0 << "  05.00" << "A";
    QTest::newRow("IsoTech22 12 mA on the mA function")
        << int(ReadEvent::IsoTech22) << int(Mode::Current) << 0.012 << "  12.00" << "mA";
    // The display is still in mA but with three decimals, where the 12 mA row has two.
    QTest::newRow("IsoTech22 2 mA on the uA function")
        << int(ReadEvent::IsoTech22) << int(Mode::Current) << 0.002 << "  2.000" << "mA";
    QTest::newRow("IsoTech22 -100 mV") << int(ReadEvent::IsoTech22) << int(Mode::DcVolts) << -0.1 << " -100.0"
                                       << "mV";
    QTest::newRow("IsoTech22 overload") << int(ReadEvent::IsoTech22) << int(Mode::Ohms) << 1e9 << "    0L"
                                        << "MOhm";
    QTest::newRow("VC940 1 kOhm, four digits") << int(ReadEvent::VC940) << int(Mode::Ohms) << 1000.0 << " 1.000"
                                               << "kOhm";
    QTest::newRow("VC940 -1.2345 V, five digits")
        << int(ReadEvent::VC940) << int(Mode::DcVolts) << -1.2345 << "-1.2345" << "V";
    // 2.2 mF stays in uF with no decimals, and the display keeps its trailing point.
    QTest::newRow("VC940 2.2 mF") << int(ReadEvent::VC940) << int(Mode::Capacitance) << 2.2e-3 << " 2200." << "uF";
    QTest::newRow("VC940 overload") << int(ReadEvent::VC940) << int(Mode::Ohms) << 1e9 << " 0L" << "MOhm";
    QTest::newRow("VC870 25 Hz") << int(ReadEvent::VC870) << int(Mode::Frequency) << 25.0 << "  25.000" << "Hz";
    QTest::newRow("VC870 10 kOhm") << int(ReadEvent::VC870) << int(Mode::Ohms) << 10e3 << "  010.00" << "kOhm";
    QTest::newRow("Metex14Polling -1.2345 V") << int(ReadEvent::Metex14Polling) << int(Mode::DcVolts) << -1.2345
                                              << "-1.2345" << "V";
    QTest::newRow("Voltcraft15 230 V AC") << int(ReadEvent::Voltcraft15) << int(Mode::AcVolts) << 230.0
                                          << " 230.00" << "V";
    // The display has steps of 0.1 mV here, so -1.234 is rounded to -001.2.
    QTest::newRow("PeakTech11 -1.234 mV") << int(ReadEvent::PeakTech11) << int(Mode::DcVolts) << -1.234e-3
                                          << "-001.2" << "mV";
}

void TestEncoders::autoRange()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(QString, val);
    QFETCH(QString, unit);
    Simulated r;
    r.mode = Mode(mode);
    r.value = value;
    int frames = 0;
    const QVector<::Reading> records = readAndDecode(ReadEvent::DataFormat(format), {r}, &frames);
    QCOMPARE(frames, 1);
    QVERIFY(!records.isEmpty());
    // Only the first record is compared, so for VC870 the second record of the frame is not looked
    // at here.
    QCOMPARE(records.first().display, val);
    QCOMPARE(records.first().displayUnit, unit);
}

void TestEncoders::wavesVisitEveryRange_data() { addFormatModeRows(); }

void TestEncoders::wavesVisitEveryRange()
{
    QFETCH(int, format);
    QFETCH(int, mode);
    const auto f = ReadEvent::DataFormat(format);
    const auto m = Mode(mode);
    const int ranges = encoders::rangeFullScales(f, m).size();
    for (encoders::Wave wave : {encoders::Wave::Ramp, encoders::Wave::Steps}) {
        QVector<Simulated> readings;
        for (int i = 0; i < 2 * 41; ++i) // two sweeps of the ramp, many passes of the steps
            readings << encoders::waveReading(f, m, wave, 0.0, i);
        compareAll(f, readings);

        // The same readings are decoded again because compareAll keeps its records to itself.
        int frames = 0;
        const QVector<::Reading> records = readAndDecode(f, readings, &frames);
        // A range is identified by unit plus the characters from the point to the end: "  0.500"
        // in V gives V/4 and "  04.00" gives V/3. A display without a point gives 0.
        QSet<QString> shownRanges; // unit and resolution of the display
        bool negative = false;
        bool overload = false;
        for (const ::Reading &rec : records) {
            // Records with another id would add units and resolutions of their own and upset the
            // range count.
            if (rec.id != 0)
                continue;
            const int point = rec.display.indexOf(QLatin1Char('.'));
            // Overload texts stay out of the set, since one such as "   0.L " has a point and
            // would pass for a range.
            if (rec.kind == ::Reading::Kind::Overload)
                overload = true;
            else
                shownRanges << rec.displayUnit + QLatin1Char('/')
                                   + QString::number(point < 0 ? 0 : rec.display.size() - point);
            negative = negative || (rec.isNumber() && rec.value < 0);
        }
        const QString wname = encoders::waveName(wave);
        // The count must match exactly, so this relies on no two ranges of a mode sharing both
        // unit and resolution.
        QVERIFY2(shownRanges.size() == ranges, qPrintable(wname + QStringLiteral(": ranges shown: ")
                                                          + QStringList(shownRanges.values()).join(QLatin1Char(' '))));
        QVERIFY2(overload, qPrintable(wname));
        // Negative values must turn up where the mode allows them and must not where it does not.
        QCOMPARE(negative, encoders::canBeNegative(m));
    }
}

void TestEncoders::rs22812FramesPassTheNineByteCheck()
{
    // Every mode and range, positive and negative, through the reader's check with its messages on.
    QTemporaryFile messages;
    QVERIFY(messages.open());
    // The reader writes through its own C stream, while the QTemporaryFile handle stays at the
    // start of the same file for reading back.
    std::FILE *stream = std::fopen(QFile::encodeName(messages.fileName()).constData(), "w");
    QVERIFY(stream);
    ReaderThread reader;
    reader.setFormat(ReadEvent::RS22812);
    reader.setDiagnosticStream(stream);
    int frames = 0;
    QObject::connect(&reader, &ReaderThread::readEvent, &reader, [&frames] { ++frames; });
    int sent = 0;
    for (Mode m : encoders::modes(ReadEvent::RS22812)) {
        for (double scale : encoders::rangeFullScales(ReadEvent::RS22812, m)) {
            // Half scale in both signs, here without asking canBeNegative, then 2000 times the
            // full scale, which for the top range is far beyond anything the meter can show.
            for (double v : {scale * 0.5, -scale * 0.5, scale * 2e3}) {
                Simulated r;
                r.mode = m;
                r.value = v;
                reader.feed(encoders::encode(ReadEvent::RS22812, r));
                ++sent;
            }
        }
    }
    // Closing flushes the stream's buffer. Without it a message could still be in memory when the
    // file is read, and the comparison with empty text would pass wrongly.
    std::fclose(stream);
    // A lost frame shows up in the count, a complaint from the reader in the text.
    QCOMPARE(frames, sent);
    QCOMPARE(messages.readAll(), QByteArray());
}

// Runs the tests under a QCoreApplication, so no display is needed. The class is declared in a
// source file, hence the moc output included after it.
QTEST_GUILESS_MAIN(TestEncoders)
#include "tst_encoders.moc"
