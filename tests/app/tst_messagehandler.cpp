// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/messagehandler.h"

#include <QProcess>
#include <QTest>

// The handler writes through the framework's own stderr path, so each case runs in a
// child copy of this test (argument "emit <type> <text>") and its stderr is checked.
class TestMessageHandler : public QObject
{
    Q_OBJECT
private slots:
    // Supplies a message type, its text and the exact stderr bytes for each run of lines().
    void lines_data();
    void lines();
};

void TestMessageHandler::lines_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // The debug row expects empty stderr, since that type must produce no output at all.
    QTest::newRow("debug is dropped") << "debug" << "quiet" << QByteArray();
    QTest::newRow("info") << "info" << "hello" << QByteArray("Info:  \"hello\"\n");
    QTest::newRow("warning") << "warning" << "port busy" << QByteArray("Warning:  \"port busy\"\n");
    QTest::newRow("critical keeps its spelling") << "critical" << "bad" << QByteArray("Critial:  \"bad\"\n");
    // The text has two quotes and a line feed; each quote gains a backslash and the line feed
    // becomes a backslash and an n, so one message stays one line.
    QTest::newRow("quotes and line feeds are escaped")
        << "warning" << "say \"hi\"\nbye" << QByteArray("Warning:  \"say \\\"hi\\\"\\nbye\"\n");
}

void TestMessageHandler::lines()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"emit", type, text});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitCode(), 0);
    // The whole stream is compared, so a stray extra line fails the row too.
    QCOMPARE(child.readAllStandardError(), expected);
}

int main(int argc, char **argv)
{
    // Child mode has four arguments: program, "emit", type and text. It is checked first, so the
    // test runner does not take them for its own options.
    if (argc == 4 && qstrcmp(argv[1], "emit") == 0) {
        qInstallMessageHandler(ohmixMessageHandler);
        const QByteArray type = argv[2];
        const QString text = QString::fromLocal8Bit(argv[3]);
        // noquote() below turns off QDebug's own quoting, so the quotes in the expected bytes come
        // from the handler.
        if (type == "debug")
            qDebug() << text;
        else if (type == "info")
            qInfo().noquote() << text;
        else if (type == "warning")
            qWarning().noquote() << text;
        else if (type == "critical")
            qCritical().noquote() << text;
        return 0;
    }
    // lines() needs this object, because applicationFilePath() relies on it.
    QCoreApplication app(argc, argv);
    TestMessageHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagehandler.moc"
