// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/metermodels.h"

#include <QtTest>

#include <iterator>

namespace {
// The published settings of every known model, as a user reads them in the manual:
// resolved values, not combo indices. Rows 1 and 38 send 14-byte segment frames and
// therefore use VC820.
struct Expected {
    // The name doubles as the key for find(). A leading '*' belongs to the name and marks an
    // unconfirmed model.
    const char *name;
    // The rate itself, as in 2400. The table under test stores an index, which the test turns into
    // a rate before comparing.
    int baud;
    const char *protocol;
    int bits;
    int stopBits;
    // Compared with the row's numValues; 1, 2 and 4 occur in the list.
    int values;
    // The name that parityName() gives for the row's index, here "None", "Even" or "Odd".
    const char *parity;
    int displayCounts;
    bool ctsDsr; // CTS and DSR on; only the UT61D has both off
};

// The order is part of the test: entry i is compared with metermodels::at(i), so a model added to
// the table needs its entry at the same position here. The unconfirmed "*" rows stand together at
// the end, after the last confirmed Voltcraft row.
const Expected expectedModels[] = {
        {"Digitek DT4000ZC", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Digitek DT-9062", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Digitek INO2513", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Digitech QM1350", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Digitech QM1462", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Digitech QM1538", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Digitech QM1537", 2400, "QM1537", 8, 1, 1, "None", 4000, true},
        {"ELV M9803R", 9600, "M9803R", 7, 1, 1, "Even", 4000, true},
        {"HoldPeak HP-90EPC", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Iso-Tech IDM 73", 19200, "IsoTech22", 7, 1, 1, "Odd", 6000, true},
        {"MASTECH MAS-343", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"MASTECH MAS-345", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"MASTECH M9803R", 9600, "M9803R", 7, 1, 1, "Even", 4000, true},
        {"McVoice M-345pro", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"McVoice M-980T", 9600, "M9803R", 7, 1, 1, "None", 4000, true},
        {"Metex M-3660D", 1200, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Metex M-3830D", 1200, "Metex14Polling", 7, 2, 4, "None", 4000, true},
        {"Metex M-3840D", 1200, "Metex14Polling", 7, 2, 4, "None", 4000, true},
        {"Metex M-3850D", 1200, "Metex14Polling", 7, 2, 4, "None", 4000, true},
        {"Metex M-3850M", 9600, "Metex14Polling", 7, 2, 4, "None", 4000, true},
        {"Metex M-3870D", 1200, "Metex14Polling", 7, 1, 1, "None", 4000, true},
        {"Metex M-4650C", 1200, "Metex14Polling", 7, 2, 4, "None", 20000, true},
        {"Metex ME-11", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Metex ME-22", 2400, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Metex ME-32", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Metex ME-42", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Metex universal system 9160", 1200, "Metex14Polling", 7, 2, 4, "None", 4000, true},
        {"PeakTech 3330", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"PeakTech 3430", 19200, "QM1537", 7, 2, 1, "None", 4000, true},
        {"PeakTech 4010", 9600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"PeakTech 4015A", 9600, "Metex14Polling", 7, 2, 4, "None", 100000, true},
        {"PeakTech 4360", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"PeakTech 4390", 9600, "Metex14Polling", 7, 2, 4, "None", 4000, true},
        {"PeakTech 451", 600, "PeakTech11", 7, 2, 1, "None", 4000, true},
        {"Radioshack 22-805 DMM", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Radioshack RS22-168A", 1200, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Radioshack 22-812", 4800, "RS22812", 8, 1, 1, "None", 4000, true},
        {"TekPower TP4000ZC", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Tenma 72-7745", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Tenma 72-1016", 19200, "IsoTech22", 7, 1, 2, "Odd", 6000, true},
        {"Sinometer MAS-343", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Uni-Trend UT30A", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Uni-Trend UT30E", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Uni-Trend UT61B", 2400, "QM1537", 8, 1, 1, "None", 4000, true},
        {"Uni-Trend UT61D", 2400, "QM1537", 8, 1, 1, "None", 6000, false},
        {"Voltcraft M-3610D", 1200, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Voltcraft M-3650D", 1200, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Voltcraft M-3860", 9600, "Metex14Polling", 7, 2, 4, "None", 20000, true},
        {"Voltcraft M-4650CR", 1200, "Voltcraft14", 7, 2, 1, "None", 20000, true},
        {"Voltcraft M-4660", 1200, "Metex14Polling", 7, 2, 4, "None", 50000, true},
        {"Voltcraft ME-11", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Voltcraft ME-22T", 2400, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Voltcraft ME-32", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"Voltcraft VC 670", 4800, "Voltcraft14", 7, 1, 1, "None", 50000, true},
        {"Voltcraft VC 820", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Voltcraft VC 840", 2400, "VC820", 8, 1, 1, "None", 4000, true},
        {"Voltcraft VC 870", 9600, "VC870", 8, 1, 2, "None", 40000, true},
        {"Voltcraft VC 920", 2400, "VC940", 7, 1, 1, "Odd", 40000, true},
        {"Voltcraft VC 940", 2400, "VC940", 7, 1, 1, "Odd", 40000, true},
        {"*Voltcraft ME-42", 600, "Metex14Polling", 7, 2, 1, "None", 4000, true},
        {"*Voltcraft M-4660A", 9600, "Metex14Polling", 7, 2, 4, "None", 50000, true},
        {"*Voltcraft M-4660M", 9600, "Metex14Polling", 7, 2, 4, "None", 50000, true},
        {"*Voltcraft MXD-4660A", 9600, "Metex14Polling", 7, 2, 4, "None", 50000, true},
        {"*Voltcraft VC 630", 4800, "Voltcraft14", 7, 1, 1, "None", 50000, true},
        {"*Voltcraft VC 650", 4800, "Voltcraft14", 7, 1, 1, "None", 50000, true},
        {"*Voltcraft VC 635", 2400, "Voltcraft15", 7, 1, 1, "None", 50000, true},
        {"*Voltcraft VC 655", 2400, "Voltcraft15", 7, 1, 1, "None", 50000, true},
};
} // namespace

// Checks the model table row by row against the list above, then the functions that work on it:
// the search by name, the text of confirmed models and the index helpers.
class TstMeterModels : public QObject
{
    Q_OBJECT

private slots:
    // The row test below walks the expected list only, so a model that exists just in the table
    // under test would go unnoticed without this count.
    void tableHasEveryModel() { QCOMPARE(metermodels::count(), int(std::size(expectedModels))); }

    // Gives each model its own test row, so one wrong model does not hide the others. The data is
    // only the index; the test looks up both sides with it.
    void rowMatchesPublishedSettings_data()
    {
        QTest::addColumn<int>("row");
        // The label counts from 1: index 37 appears as "38 TekPower TP4000ZC", the numbering that
        // the comment on the expected list uses.
        for (int i = 0; i < int(std::size(expectedModels)); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(i + 1).arg(QLatin1String(expectedModels[i].name))))
                << i;
    }

    // Resolves the stored indices through the same helpers that other code can call, so a wrong
    // index in the row and a shifted helper list both show up. The first comparison that fails
    // ends the test for that model, and later fields are then not reported.
    void rowMatchesPublishedSettings()
    {
        QFETCH(int, row);
        const Expected &e = expectedModels[row];
        // Must stay a reference: the last check compares its address with what find() returns.
        const MeterModel &m = metermodels::at(row);
        QCOMPARE(QLatin1String(m.name), QLatin1String(e.name));
        QCOMPARE(metermodels::baudRateForIndex(m.baudIndex), e.baud);
        QCOMPARE(ReadEvent::formatName(m.protocol), QLatin1String(e.protocol));
        QCOMPARE(m.dataBits, e.bits);
        QCOMPARE(m.stopBits, e.stopBits);
        QCOMPARE(m.numValues, e.values);
        QCOMPARE(metermodels::parityName(m.parityIndex), QLatin1String(e.parity));
        QCOMPARE(metermodels::displayCountsForIndex(m.displayIndex), e.displayCounts);
        // This and the checks of rts and dtr expect the same value for every model, so Expected
        // has no column for them. A model that needs another value there needs a new column first.
        QCOMPARE(m.externalSetup, false);
        QCOMPARE(m.rts, false);
        // One expected flag covers both lines, CTS here and DSR next. A model with only one of
        // them on could not be described by it.
        QCOMPARE(m.cts, e.ctsDsr);
        QCOMPARE(m.dsr, e.ctsDsr);
        QCOMPARE(m.dtr, true);
        // Compares addresses, not contents: the search has to end at this very row. Two rows with
        // the same name would fail for one of them, because one name leads to one row only.
        QCOMPARE(metermodels::find(QLatin1String(e.name)), &m);
    }

    // The name has to match as a whole, including upper and lower case and a leading '*'. A name
    // that is not in the table gives a null pointer, not a default model.
    void findIsExactAndCaseSensitive()
    {
        QVERIFY(metermodels::find(QStringLiteral("Radioshack 22-812")));
        QVERIFY(!metermodels::find(QStringLiteral("radioshack 22-812")));
        QVERIFY(!metermodels::find(QStringLiteral("Voltcraft ME-42"))); // only the unconfirmed "*" row exists
        QVERIFY(metermodels::find(QStringLiteral("*Voltcraft ME-42")));
        QVERIFY(!metermodels::find(QString())); // the terminator is not a model
        QVERIFY(!metermodels::find(QStringLiteral("Manual")));
    }

    // The text is a run of HTML table rows, one for each maker, with the maker in bold and its
    // models separated by commas. Makers and models keep the order of the table.
    void confirmedModelsText()
    {
        const QString text = metermodels::confirmedModelsText();
        // The first word of a name is the maker and the rest is the model: "Digitek DT4000ZC",
        // "Digitek DT-9062" and "Digitek INO2513" become one row with three models, which is
        // closed when "Digitech" begins.
        QVERIFY(text.startsWith(QStringLiteral(
            "<tr><td><b>Digitek</b></td><td>DT4000ZC, DT-9062, INO2513</td></tr><tr><td><b>Digitech</b></td><td>QM1350, ")));
        QVERIFY(!text.contains(QLatin1Char('*')));
        // Looks for the name without its '*', to show that an unconfirmed model is left out and
        // not merely stripped of its mark.
        QVERIFY(!text.contains(QStringLiteral("VC 630")));
        // The last table row stays open: the text stops right after the last model name, and the
        // closing tags are not part of it.
        QVERIFY(!text.endsWith(QStringLiteral("</td></tr>")));
        // These are the last two rows before the "*" models begin.
        QVERIFY(text.endsWith(QStringLiteral("VC 920, VC 940")));
        // Consecutive rows of one maker share one table row.
        QCOMPARE(text.count(QStringLiteral("<b>Voltcraft</b>")), 1);
        QCOMPARE(text.count(QStringLiteral("<b>Radioshack</b>")), 1);
        // Covers a change of maker after one model as well as after several. "22-805 DMM" keeps
        // its blank, since only the first blank separates maker and model.
        QVERIFY(text.contains(QStringLiteral("<b>Radioshack</b></td><td>22-805 DMM, RS22-168A, 22-812</td></tr>"
                                             "<tr><td><b>TekPower</b></td><td>TP4000ZC</td></tr>"
                                             "<tr><td><b>Tenma</b></td><td>72-7745, 72-1016</td></tr>"
                                             "<tr><td><b>Sinometer</b></td><td>MAS-343</td></tr>")));
    }

    // An index outside a list is answered with a fallback. For the baud rate that is 600, a rate
    // that real models use, so the caller cannot tell a bad index from the result; the other
    // helpers answer with -1, an empty text or 0.
    void comboHelpersOutsideTheLists()
    {
        QCOMPARE(metermodels::baudRateForIndex(-1), 600);
        QCOMPARE(metermodels::baudRateForIndex(7), 600);
        QCOMPARE(metermodels::parityCodeForIndex(3), -1);
        // QString() equals any empty string here, so a null and an empty text both pass.
        QCOMPARE(metermodels::parityName(3), QString());
        QCOMPARE(metermodels::displayCountsForIndex(10), 0);
    }
};

QTEST_APPLESS_MAIN(TstMeterModels)
#include "tst_metermodels.moc"
