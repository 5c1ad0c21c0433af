// SPDX-License-Identifier: GPL-3.0-or-later
// The program's translations: where they are looked up, that the German one is complete and
// current, and that the main window speaks German under a German locale.
#include "app/mainwin.h"
#include "core/settings/settings.h"
#include "app/translations.h"
#include "core/meter/readevent.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <memory>

namespace {

const QString sourceTs = QStringLiteral(OHMIX_SOURCE_DIR "/translations/ohmix_de.ts");

struct Message {
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// The messages of a .ts file, in file order; false on a file that does not parse.
bool readTs(const QString &path, QVector<Message> *messages)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            m = Message();
            m.context = context;
        } else if (xml.name() == QLatin1String("source")) {
            m.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const auto type = xml.attributes().value(QLatin1String("type"));
            m.unfinished = type == QLatin1String("unfinished");
            // Obsolete entries are texts the code no longer has; they do not count.
            const bool obsolete = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            m.translation = xml.readElementText();
            if (!obsolete)
                messages->append(m);
        }
    }
    return !xml.hasError();
}

// The placeholders %1 .. %99 of a text, as a sorted list (a repeated one counts once).
QStringList placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%[1-9][0-9]?"));
    QSet<QString> found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    QStringList list = found.values();
    list.sort();
    return list;
}

// Whether a text has a keyboard mnemonic: an "&" that is not doubled ("&&" is a literal one).
bool hasMnemonic(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (text.at(i + 1) != QLatin1Char(' '))
            return true;
    }
    return false;
}

// A current configuration in the test's own configuration directory: no welcome box, no tips.
void writeQuietConfig()
{
    QSettings s;
    s.clear();
    s.setValue(QStringLiteral("Ohmix/version"), 0);
    s.setValue(QStringLiteral("Ohmix/revision"), 84);
    s.setValue(QStringLiteral("Ohmix/show-tip"), false);
    s.setValue(QStringLiteral("DMM/model"), QStringLiteral("Manual"));
    s.sync();
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void buildTreeHoldsTheCompiledTranslation();
    void lookupOrder_data();
    void lookupOrder();
    void germanIsCompleteAndConsistent();
    void germanCoversEveryTextOfTheSources();
    void mainWindowSpeaksGermanUnderAGermanLocale();

private:
    QString m_startDir;
};

void TestTranslations::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("Ohmix"));
    QApplication::setOrganizationName(QStringLiteral("Ohmix"));
    m_startDir = QDir::currentPath();
}

void TestTranslations::cleanup() { QDir::setCurrent(m_startDir); }

void TestTranslations::buildTreeHoldsTheCompiledTranslation()
{
    // The test binary lives in build/bin like the program, so it finds the same directory.
    QCOMPARE(ohmix::installedTranslationsDir(), QDir::cleanPath(QStringLiteral(OHMIX_BINARY_DIR "/share/ohmix/translations")));
    QVERIFY(QFile::exists(ohmix::installedTranslationsDir() + QStringLiteral("/ohmix_de.qm")));
}

void TestTranslations::lookupOrder_data()
{
    QTest::addColumn<QString>("inWorkingDir"); // file placed in "./": none, a copy of the .qm, or junk
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("fromWorkingDir");

    QTest::newRow("nothing in ./: the installed translation") << QString() << "de_DE" << true << false;
    QTest::newRow("a translation in ./ wins over the installed one") << "ohmix_de.qm" << "de_DE" << true << true;
    QTest::newRow("another country's file in ./ does not fit") << "ohmix_de_DE.qm" << "de_AT" << true << false;
    QTest::newRow("exact locale name in ./") << "ohmix_de_DE.qm" << "de_DE" << true << true;
    // QTranslator also tries the bare name: a program named "ohmix" in ./ must not hide the installed file.
    QTest::newRow("the executable ohmix in ./ is skipped") << "ohmix" << "de_DE" << true << false;
    QTest::newRow("a broken file in ./ is skipped") << "ohmix_de.qm:junk" << "de_DE" << true << false;
    QTest::newRow("a language without translation") << QString() << "xx_YY" << false << false;
}

void TestTranslations::lookupOrder()
{
    QFETCH(QString, inWorkingDir);
    QFETCH(QString, locale);
    QFETCH(bool, loads);
    QFETCH(bool, fromWorkingDir);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString installed = ohmix::installedTranslationsDir() + QStringLiteral("/ohmix_de.qm");
    if (inWorkingDir == QLatin1String("ohmix")) {
        QVERIFY(QFile::copy(QStringLiteral(OHMIX_BIN_DIR "/ohmix"), dir.filePath(inWorkingDir)));
    } else if (inWorkingDir.endsWith(QLatin1String(":junk"))) {
        QFile junk(dir.filePath(inWorkingDir.chopped(5)));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a translation");
    } else if (!inWorkingDir.isEmpty()) {
        QVERIFY(QFile::copy(installed, dir.filePath(inWorkingDir)));
    }
    QVERIFY(QDir::setCurrent(dir.path()));

    QTranslator translator;
    QCOMPARE(ohmix::loadProgramTranslation(translator, locale), loads);
    if (!loads)
        return;
    QVERIFY(!translator.isEmpty());
    const QString loadedDir = QFileInfo(translator.filePath()).absolutePath();
    QCOMPARE(QDir(loadedDir).canonicalPath(),
             QDir(fromWorkingDir ? dir.path() : ohmix::installedTranslationsDir()).canonicalPath());
}

void TestTranslations::germanIsCompleteAndConsistent()
{
    QVector<Message> messages;
    QVERIFY(readTs(sourceTs, &messages));
    QVERIFY(!messages.isEmpty());
    QStringList problems;
    for (const Message &m : messages) {
        const QString where = m.context + QStringLiteral(": ") + m.source.left(60);
        if (m.unfinished || m.translation.isEmpty())
            problems << QStringLiteral("untranslated: ") + where;
        else if (placeholders(m.source) != placeholders(m.translation))
            problems << QStringLiteral("placeholders differ: ") + where;
        else if (hasMnemonic(m.source) != hasMnemonic(m.translation))
            problems << QStringLiteral("mnemonic lost or added: ") + where;
        else if (m.source.count(QLatin1Char('<')) > 0 && m.source.count(QLatin1Char('<')) != m.translation.count(QLatin1Char('<')))
            problems << QStringLiteral("markup differs: ") + where;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestTranslations::germanCoversEveryTextOfTheSources()
{
    // lupdate over the sources as the ohmix_lupdate target runs it, into a fresh file: every text
    // it finds must be in the committed translation. Otherwise: build the target ohmix_lupdate
    // and translate what it adds.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fresh = dir.filePath(QStringLiteral("ohmix_de.ts"));
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(OHMIX_SOURCE_DIR));
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(OHMIX_LUPDATE),
                  {QStringLiteral("-I"), QStringLiteral(OHMIX_SOURCE_DIR), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-extensions"),
                   QStringLiteral("cpp,h,ui"), QStringLiteral("app"), QStringLiteral("core"), QStringLiteral("ui"),
                   QStringLiteral("-ts"), fresh});
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

    QVector<Message> found;
    QVector<Message> committed;
    QVERIFY(readTs(fresh, &found));
    QVERIFY(readTs(sourceTs, &committed));
    QSet<QString> have;
    for (const Message &m : committed)
        have.insert(m.context + QLatin1Char('\x1f') + m.source);
    QStringList missing;
    for (const Message &m : found)
        if (!have.contains(m.context + QLatin1Char('\x1f') + m.source))
            missing << m.context + QStringLiteral(": ") + m.source.left(80);
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in translations/ohmix_de.ts (build ohmix_lupdate):\n")
                                           + missing.join(QLatin1Char('\n'))));
}

void TestTranslations::mainWindowSpeaksGermanUnderAGermanLocale()
{
    // The test runs with LC_ALL=de_DE.UTF-8; the program derives the file names from it.
    const QString locale = QLocale::system().name();
    QCOMPARE(locale, QStringLiteral("de_DE"));
    writeQuietConfig();

    // As the program entry does it: the framework's translation and the program's.
    QTranslator qt;
    QTranslator program;
    QVERIFY2(qt.load(QStringLiteral("qt_%1").arg(locale), ohmix::frameworkTranslationsDir()),
             "qt_de.qm is missing (Debian package qt6-translations-l10n or qttranslations5-l10n)");
    QVERIFY(ohmix::loadProgramTranslation(program, locale));
    QVERIFY(QApplication::installTranslator(&qt));
    QVERIFY(QApplication::installTranslator(&program));

    {
        Settings windowSettings;
        MainWin window(windowSettings);
        const QMenu *file = window.findChild<QMenu *>(QStringLiteral("menu_File"));
        QVERIFY(file);
        QCOMPARE(file->title(), QStringLiteral("&Datei"));
        QCOMPARE(window.findChild<QMenu *>(QStringLiteral("menu_Help"))->title(), QStringLiteral("&Hilfe"));
        QCOMPARE(window.action("action_Connect")->text(), QStringLiteral("&Verbinden"));
        QCOMPARE(window.action("action_Quit")->text(), QStringLiteral("&Beenden"));
        // A text of the controller and one of the meter, from code rather than a form.
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("ui_graph"))->whatsThis().startsWith(QStringLiteral("Dies ist")));
        // The framework's own texts: the standard buttons of the preferences dialog.
        const QDialogButtonBox *buttons = window.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        const QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Abbrechen"));
    }
    // The core library's protocol names are found by lupdate as well.
    QCOMPARE(ReadEvent::formatText(ReadEvent::VC820), QStringLiteral("14 Byte binär, fortlaufend (VC820)"));

    QApplication::removeTranslator(&program);
    QApplication::removeTranslator(&qt);
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
