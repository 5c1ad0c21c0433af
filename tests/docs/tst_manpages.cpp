// SPDX-License-Identifier: GPL-3.0-or-later
// Each program's man page names every option that its --help lists, and lists no option
// that the program does not take; the README names each of them too.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The long options of a --help text: the first word of each line of its option list.
QSet<QString> helpOptions(const QString &help)
{
    QSet<QString> options;
    const QRegularExpression line(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z][a-z0-9-]*)"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(help); it.hasNext();)
        options.insert(it.next().captured(1));
    return options;
}

// The long options that a man page's OPTIONS section describes (its .B, .BI and .BR lines),
// with the roff escapes of the hyphens taken out.
QSet<QString> manOptions(const QString &page)
{
    QSet<QString> options;
    const int from = page.indexOf(QLatin1String("\n.SH OPTIONS"));
    const int to = page.indexOf(QLatin1String("\n.SH "), from + 1);
    const QString section = page.mid(from, to < 0 ? -1 : to - from);
    const QRegularExpression term(QStringLiteral("^\\.B[IR]? .*$"), QRegularExpression::MultilineOption);
    const QRegularExpression option(QStringLiteral("\\\\-\\\\-[a-z](?:[a-z0-9]|\\\\-)*"));
    for (auto it = term.globalMatch(section); it.hasNext();) {
        const QString text = it.next().captured(0);
        for (auto o = option.globalMatch(text); o.hasNext();)
            options.insert(o.next().captured(0).remove(QLatin1Char('\\')));
    }
    return options;
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

} // namespace

class TestManPages : public QObject
{
    Q_OBJECT

private slots:
    void optionsMatchTheHelp_data();
    void optionsMatchTheHelp();
    void parsersFindEachKindOfLine();
};

void TestManPages::optionsMatchTheHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("ohmix") << "ohmix";
    QTest::newRow("ohmix-log") << "ohmix-log";
    QTest::newRow("ohmix-sim") << "ohmix-sim";
}

void TestManPages::optionsMatchTheHelp()
{
    QFETCH(QString, program);
    // The window program answers --help without a window, its settings or a journal; the
    // folders are private all the same.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(OHMIX_BIN_DIR "/") + program, {QStringLiteral("--help")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    const QSet<QString> help = helpOptions(QString::fromUtf8(p.readAllStandardOutput()));
    QVERIFY(help.contains(QStringLiteral("--help")));
    // Nothing written for --help.
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("state"))));

    QFile page(QStringLiteral(OHMIX_SOURCE_DIR "/docs/man/%1.1").arg(program));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    const QSet<QString> man = manOptions(QString::fromUtf8(page.readAll()));
    const QStringList undescribed = sorted(help - man);
    QVERIFY2(undescribed.isEmpty(), qPrintable(QStringLiteral("not in the man page: ") + undescribed.join(QLatin1Char(' '))));
    const QStringList unknown = sorted(man - help);
    QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("not an option of the program: ") + unknown.join(QLatin1Char(' '))));

    // The README names each as a word of its own (`--count N`, an example's `--port /dev/...`).
    QFile readme(QStringLiteral(OHMIX_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    QStringList unmentioned;
    for (const QString &o : sorted(help))
        if (!QRegularExpression(QStringLiteral("(?<![\\w-])%1(?![\\w-])").arg(o)).match(text).hasMatch())
            unmentioned << o;
    QVERIFY2(unmentioned.isEmpty(), qPrintable(QStringLiteral("not in the README: ") + unmentioned.join(QLatin1Char(' '))));
}

// The two readers on lines of each form the pages and the help texts use.
void TestManPages::parsersFindEachKindOfLine()
{
    const QString help = QStringLiteral("Usage: x [options]\nSays --not-this in prose.\n\nOptions:\n"
                                        "  -h, --help     Help.\n  --stop-bits <N>  Bits.\n  --utc   Time\n"
                                        "                   wrapped text naming --neither.\n");
    QCOMPARE(sorted(helpOptions(help)),
             (QStringList{QStringLiteral("--help"), QStringLiteral("--stop-bits"), QStringLiteral("--utc")}));
    const QString page = QStringLiteral(".SH SYNOPSIS\n.B x \\-\\-synopsis\n.SH OPTIONS\n.TP\n.B \\-\\-console\n"
                                        "Text about \\fB\\-\\-prose\\fR.\n.TP\n.BI \\-\\-stop\\-bits \" N\"\n.TP\n"
                                        ".BR \\-h \", \" \\-\\-help\n.SH FILES\n.B \\-\\-files\n");
    QCOMPARE(sorted(manOptions(page)), (QStringList{QStringLiteral("--console"), QStringLiteral("--help"),
                                                    QStringLiteral("--stop-bits")}));
}

QTEST_GUILESS_MAIN(TestManPages)
#include "tst_manpages.moc"
