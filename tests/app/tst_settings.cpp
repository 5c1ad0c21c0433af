// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/welcome.h"
#include "core/settings/settings.h"

#include <QAbstractButton>
#include <QBrush>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Every test gets a configuration directory of its own, so no test sees the user's
// configuration or another test's file.
class TstSettings : public QObject
{
    Q_OBJECT

private:
    // Resetting the pointer deletes the previous test's directory along with its files.
    std::unique_ptr<QTemporaryDir> m_dir;

    // The path QSettings derives from the user-scope directory set in init() and the two names set
    // in initTestCase(), organization first and application second.
    QString configFile() const { return m_dir->path() + QLatin1String("/Ohmix/Ohmix.conf"); }
    // Writes keys into the store as an earlier run of the program would have.
    void writeStore(const QVariantMap &values)
    {
        // The default constructor finds the file through the application names, and the destructor
        // writes it to disk. A test must therefore call this before it builds the Settings object
        // that should see the values.
        QSettings store;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.setValue(it.key(), it.value());
    }


    // A value of the key's type that is not its default; the custom colours' count asks
    // for all of them, so that each colour key is read.
    static QVariant otherValue(const Settings::KeyRow &row, int salt)
    {
        if (row.key == QLatin1String("Custom colors/count"))
            return Settings::MaxCustomColors;
        switch (row.defaultValue.userType()) {
        case QMetaType::Bool:
            return !row.defaultValue.toBool();
        case QMetaType::Int:
            return row.defaultValue.toInt() + 3 + salt;
        case QMetaType::QString:
            return row.defaultValue.toString() + QStringLiteral("x%1").arg(salt);
        case QMetaType::QColor:
            return QColor(salt % 256, 7, 200 - salt % 100);
        }
        qFatal("key %s has a type the test does not know", qPrintable(row.key));
        return QVariant();
    }
    // A stored value as its key's type, so that an INI file's text compares with a number.
    static QVariant asType(const QVariant &value, const QVariant &like)
    {
        QVariant converted = value;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        converted.convert(QMetaType(like.userType()));
#else
        converted.convert(like.userType());
#endif
        return converted;
    }
    // Reads every struct from the store that holds `stored`, writes them all into an empty
    // store and gives back what that one holds for every key of the table.
    QVariantMap throughTheStructs(const QVariantMap &stored)
    {
        writeStore(stored);
        ProgramSettings program;
        SessionSettings session;
        PrinterSettings printer;
        RecentFiles recent;
        FormatStamp stamp;
        QVector<QColor> colors;
        {
            Settings settings;
            program = settings.all();
            session = settings.session();
            printer = settings.printer();
            recent = settings.recent();
            stamp = settings.stamp();
            colors = settings.customColors();
        }
        QTemporaryDir second;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, second.path());
        {
            Settings settings;
            settings.setAreas(program, ProgramSettings::all());
            settings.setSession(session);
            settings.setPrinter(printer);
            settings.setRecent(recent);
            settings.setStamp(stamp); // after setAreas, which stamps this program's format
            settings.setCustomColors(colors);
            settings.flush();
        }
        QVariantMap written;
        QSettings store;
        for (const Settings::KeyRow &row : Settings::keyTable())
            if (store.contains(row.key))
                written.insert(row.key, asType(store.value(row.key), row.defaultValue));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        return written;
    }

private slots:
    void initTestCase()
    {
        // Without these names a default-constructed QSettings has no file to work on and
        // configFile() would not match.
        QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
        QCoreApplication::setApplicationName(QStringLiteral("Ohmix"));
    }

    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        // setPath() affects only QSettings objects built afterwards, so it has to run here, before
        // the test body creates its first store.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
    }

    // A profile name is taken only when every file named after it can be made: its
    // configuration, the lock and temporary file of its last journal. The limit counts the
    // bytes of the file name, not the characters.
    void profileNamesFitEveryFileNamedAfterThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        const QString twoBytes = QStringLiteral("\u00e9"); // é, two bytes in UTF-8
        const QString threeBytes = QStringLiteral("\u20ac"); // €, three bytes
        const int limit = Settings::MaxProfileNameBytes;
        QTest::newRow("the longest in ASCII") << QString(limit, QLatin1Char('v')) << true;
        QTest::newRow("one ASCII byte too long") << QString(limit + 1, QLatin1Char('v')) << false;
        // The limit is odd: one ASCII byte fills it up after the two-byte characters.
        QTest::newRow("two-byte characters up to the limit")
            << QStringLiteral("v") + twoBytes.repeated((limit - 1) / 2) << true;
        QTest::newRow("two-byte characters one byte too long")
            << QStringLiteral("vv") + twoBytes.repeated((limit - 1) / 2) << false;
        QTest::newRow("fewer characters than the limit, more bytes")
            << threeBytes.repeated(limit / 3 + 1) << false;
        QTest::newRow("300 characters") << QString(300, QLatin1Char('v')) << false;
    }

    void profileNamesFitEveryFileNamedAfterThem()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(Settings::validProfileName(name), valid);
        // Every name the profile gives a file, the longest last: a name that is accepted
        // makes each of them; the shortest refused one fails at the longest.
        const QStringList files{name + QStringLiteral(".conf"), name + QStringLiteral("-99.journal.new"),
                                name + QStringLiteral("-99.journal.lock")};
        bool made = true;
        for (const QString &file : files) {
            QFile f(m_dir->filePath(file));
            made = made && f.open(QIODevice::WriteOnly);
        }
        if (valid)
            QVERIFY(made);
        else if (QFile::encodeName(name).size() == Settings::MaxProfileNameBytes + 1)
            QVERIFY(!made);
    }

    void firstStartShowsWelcomeAndWritesNothing()
    {
        {
            // The block ends the object's life before the file check below, so a write made by its
            // destructor would be caught as well.
            Settings settings;
            QVERIFY(!settings.existed());
            QVERIFY(!settings.converted());
            QCOMPARE(settings.fileName(), configFile());
            // No key is stored yet, so each typed getter hands back the fallback it was given.
            QCOMPARE(settings.getInt(QStringLiteral("Port settings/baud"), 5), 5);
            QCOMPARE(settings.getString(QStringLiteral("DMM/model"), QStringLiteral("x")), QStringLiteral("x"));
            QCOMPARE(welcome::notices(settings), QVector<welcome::Notice>{welcome::FirstRun});

            // The box is returned without a parent, as checked below, so the caller owns it and
            // must delete it.
            std::unique_ptr<QMessageBox> box(welcome::createBox(welcome::FirstRun, settings));
            QCOMPARE(box->windowTitle(), QStringLiteral("Ohmix: Welcome!"));
            QVERIFY(box->text().contains(configFile()));
            QVERIFY(box->text().startsWith(QStringLiteral("<font size=+2><b>Welcome!</b></font><p>This seems to be "
                                                          "your first invocation of Ohmix (Or you have deleted it's "
                                                          "configuration file).")));
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().first()->text(), QStringLiteral("Continue"));
            // defaultButton() returns a QPushButton pointer and the list holds QAbstractButton
            // pointers; the cast gives QCOMPARE one type on both sides.
            QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()), box->buttons().first());
            QVERIFY(box->parent() == nullptr);

            // This only queues the value. The object is then destroyed without flush(), and the
            // queued value must be lost.
            settings.set(QStringLiteral("DMM/model"), QStringLiteral("Manual"));
        }
        QVERIFY2(!QFile::exists(configFile()), "a queued value reached the file without flush");
    }

    // The first-run notice says the file has been created: it exists when the box shows,
    // and only then.
    void firstRunNoticeWritesTheFileItNames()
    {
        Settings settings;
        // Building the Settings object must not create the file; present() does that.
        QVERIFY(!QFile::exists(configFile()));
        int shown = 0;
        // The callback receives the box at the point where the file must already exist. A failing
        // QVERIFY inside it returns from the lambda only, so the test carries on to the checks
        // below.
        welcome::present(settings, [&](QMessageBox &box) {
            ++shown;
            QVERIFY(box.text().contains(configFile()));
            QVERIFY(QFile::exists(configFile()));
        });
        QCOMPARE(shown, 1);
        // A plain QSettings reads the store itself, which shows that the revision was written and
        // not just queued.
        QSettings stored;
        QCOMPARE(stored.value(QStringLiteral("Ohmix/revision")).toInt(), Settings::ConfigRevision);
        // With the file there, the next start greets no one.
        Settings next;
        QVERIFY(welcome::notices(next).isEmpty());
    }

    // A configuration file that cannot be written is not reported as written: writeFile()
    // says no and why, the log names file and reason, and the first-run notice tells the
    // user instead of claiming the file. Each row puts something in the store's way that
    // stops root too, except the read-only folder.
    void failedWriteIsReported_data()
    {
        QTest::addColumn<QString>("base");    // the configuration directory, below the test's folder
        QTest::addColumn<QString>("blocker"); // made first: a file, or a folder when it ends in '/'
        QTest::addColumn<QString>("reason");  // %1: the test's folder
        QTest::newRow("a file where the program's folder belongs")
            << "" << "Ohmix" << "%1/Ohmix is not a folder";
        QTest::newRow("a file where a folder further up belongs")
            << "home/.config" << "home" << "%1/home is not a folder";
        QTest::newRow("a read-only folder") << "" << "Ohmix/" << "the folder %1/Ohmix cannot be written";
    }

    void failedWriteIsReported()
    {
        QFETCH(QString, base);
        QFETCH(QString, blocker);
        QFETCH(QString, reason);
        const QString root = m_dir->path();
        const QString blockerPath = root + QLatin1Char('/') + blocker;
        if (blocker.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(blockerPath));
        } else {
            QFile file(blockerPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const bool readOnly = blocker == QLatin1String("Ohmix/");
        if (readOnly) {
            QVERIFY(QFile::setPermissions(blockerPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            if (QFileInfo(blockerPath).isWritable()) {
                QFile::setPermissions(blockerPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("this user writes into read-only folders (root)");
            }
        }
        const QString configBase = base.isEmpty() ? root : root + QLatin1Char('/') + base;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configBase);
        const QString file = configBase + QLatin1String("/Ohmix/Ohmix.conf");
        reason = reason.arg(root);

        Settings settings;
        QCOMPARE(settings.fileName(), file);
        QVERIFY(!settings.existed());
        QVERIFY(!settings.writeFile());
        QCOMPARE(settings.writeError(), reason);

        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Could not write %1: %2").arg(file, reason)));
        QString text;
        welcome::present(settings, [&](QMessageBox &box) { text = box.text(); });
        if (readOnly)
            QFile::setPermissions(blockerPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY2(text.contains(QStringLiteral("Ohmix could not create the file %1 to save its settings: %2.").arg(file, reason)),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("has created")), qPrintable(text));
        QVERIFY(!QFileInfo(file).isFile());

        // Once the way is clear, the next write succeeds and forgets the reason.
        QVERIFY(blocker.endsWith(QLatin1Char('/')) ? QDir(blockerPath).removeRecursively() : QFile::remove(blockerPath));
        Settings next;
        QVERIFY(next.writeFile());
        QVERIFY(next.writeError().isEmpty());
        QVERIFY(QFileInfo(file).isFile());
    }

    void upgradeNotice_data()
    {
        // Both numbers are QVariant so that an invalid one can stand for a key that is absent from
        // the file.
        QTest::addColumn<QVariant>("version");
        QTest::addColumn<QVariant>("revision");
        QTest::addColumn<bool>("upgrade");
        QTest::newRow("written by this program (0, 84)") << QVariant(0) << QVariant(84) << false;
        // With version 0 the revision decides: 83 brings the notice, while 84 and 85 do not.
        QTest::newRow("revision 83, version 0") << QVariant(0) << QVariant(83) << true;
        QTest::newRow("later revision 85") << QVariant(0) << QVariant(85) << false;
        // Versions up to 6 pass whatever the revision, here even 0, but version 7 brings the
        // notice although its revision is the current 84.
        QTest::newRow("version 6 is still known") << QVariant(6) << QVariant(0) << false;
        QTest::newRow("version 7 is unknown") << QVariant(7) << QVariant(84) << true;
        QTest::newRow("no version keys at all") << QVariant() << QVariant() << true;
        QTest::newRow("negative version, old revision") << QVariant(-1) << QVariant(10) << true;
    }

    void upgradeNotice()
    {
        QFETCH(QVariant, version);
        QFETCH(QVariant, revision);
        QFETCH(bool, upgrade);
        // One unrelated key is stored in every row. Otherwise the row without version keys would
        // leave no file, and existed() would be false.
        QVariantMap values{{QStringLiteral("DMM/model"), QStringLiteral("Manual")}};
        if (version.isValid())
            values.insert(QStringLiteral("Ohmix/version"), version);
        if (revision.isValid())
            values.insert(QStringLiteral("Ohmix/revision"), revision);
        writeStore(values);

        Settings settings;
        QVERIFY(settings.existed());
        const QVector<welcome::Notice> expected =
            upgrade ? QVector<welcome::Notice>{welcome::Upgrade} : QVector<welcome::Notice>{};
        QCOMPARE(welcome::notices(settings), expected);
        if (upgrade) {
            // The box is built directly from the notice value, so its text can be checked without
            // opening a dialog.
            std::unique_ptr<QMessageBox> box(welcome::createBox(welcome::Upgrade, settings));
            QCOMPARE(box->windowTitle(), QStringLiteral("Ohmix: Welcome!"));
            QVERIFY(box->text().startsWith(QStringLiteral(
                "<font size=+2><b>Welcome!</b></font><p>You seem to have upgraded <b>Ohmix</b> from a version prior "
                "to 0.8.4 Please check your configuration. There are some new parameter to be configured.<p>")));
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().first()->text(), QStringLiteral("Continue"));
        }
    }

    void oldFileIsConvertedAndRenamed()
    {
        // The old file's path is handed to the constructor below, which keeps the test inside its
        // temporary directory and away from the real home directory.
        const QString oldPath = m_dir->path() + QLatin1String("/.ohmixrc");
        {
            // The block closes the old store, so its keys are on disk before the conversion looks
            // for them.
            QSettings old(oldPath, QSettings::IniFormat);
            old.setValue(QStringLiteral("Port settings/device"), QStringLiteral("/dev/ttyUSB3"));
            old.setValue(QStringLiteral("DMM/data-format"), 5);
        }
        {
            // A leftover .old file stands in the way of the rename. QFile::rename() does not
            // overwrite an existing file, so the conversion has to replace the leftover
            // explicitly.
            QFile stale(oldPath + QLatin1String(".old"));
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("stale leftover\n");
        }

        {
            // Conversion happens in the constructor: the getters below see the old values at once,
            // with no flush() in between.
            Settings settings(nullptr, oldPath);
            QVERIFY(settings.existed());
            QVERIFY(settings.converted());
            QCOMPARE(settings.getString(QStringLiteral("Port settings/device"), QString()),
                     QStringLiteral("/dev/ttyUSB3"));
            QCOMPARE(settings.getInt(QStringLiteral("DMM/data-format"), 0), 5);
            QVERIFY(!QFile::exists(oldPath));
            // Finding 5 under the new name proves that the .old file now holds the converted
            // configuration and not the stale text.
            QSettings renamed(oldPath + QLatin1String(".old"), QSettings::IniFormat);
            QCOMPARE(renamed.value(QStringLiteral("DMM/data-format")).toInt(), 5);
            // The old file had no version keys, so the upgrade notice applies too, and it has to
            // come before the conversion notice.
            QCOMPARE(welcome::notices(settings),
                     (QVector<welcome::Notice>{welcome::Upgrade, welcome::Conversion}));

            std::unique_ptr<QMessageBox> box(welcome::createBox(welcome::Conversion, settings));
            QCOMPARE(box->windowTitle(), QStringLiteral("Ohmix: Welcome!"));
            QCOMPARE(box->text(), QStringLiteral("Your config file has convertet to the new format.\nPlease check "
                                                 "your color settings, because it can't be converted automatic.\n"
                                                 "Your old config ~/.ohmixrc was remaned to ~/.ohmixrc.old."));
            QCOMPARE(box->icon(), QMessageBox::Information);
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));

            // What the GUI page writes with the first accept of the preferences dialog.
            settings.set(QStringLiteral("Ohmix/version"), 0);
            // Version 0 with revision 84 is the pair that counts as current, which silences the
            // upgrade notice on the next start.
            settings.set(QStringLiteral("Ohmix/revision"), 84);
            settings.flush();
        }

        // The same old path is passed again. The file was renamed, so there is nothing left to
        // convert, and the stored version keys leave no notice to show.
        Settings next(nullptr, oldPath);
        QVERIFY(next.existed());
        QVERIFY(!next.converted());
        QCOMPARE(welcome::notices(next), QVector<welcome::Notice>{});
    }

    void pendingValuesAreInvisibleUntilFlush()
    {
        // Stores 2 first, so the reads below can tell a stored value from a queued one.
        writeStore({{QStringLiteral("Graph/line-width"), 2}});
        Settings settings;
        settings.set(QStringLiteral("Graph/line-width"), 5);
        settings.set(QStringLiteral("Graph/crosshair"), true);
        // Getters look at the store and not at the queue: the width is still 2 instead of 5, and
        // the crosshair key, not stored yet, gives its fallback.
        QCOMPARE(settings.getInt(QStringLiteral("Graph/line-width"), 0), 2);
        QCOMPARE(settings.getBool(QStringLiteral("Graph/crosshair"), false), false);

        settings.set(QStringLiteral("Graph/line-width"), 3); // replaces the queued 5
        settings.flush();
        QCOMPARE(settings.getInt(QStringLiteral("Graph/line-width"), 0), 3);
        QCOMPARE(settings.getBool(QStringLiteral("Graph/crosshair"), false), true);

        settings.set(QStringLiteral("Graph/line-width"), 9);
        // Drops the queued 9, so the flush() that follows has nothing to write and the stored 3
        // stays.
        settings.discardPending();
        settings.flush();
        QCOMPARE(settings.getInt(QStringLiteral("Graph/line-width"), 0), 3);
    }

    void typedReadsConvertStoredValues()
    {
        writeStore({{QStringLiteral("A/text-as-int"), QStringLiteral("abc")},
                    {QStringLiteral("A/number-text"), QStringLiteral("42")},
                    {QStringLiteral("A/colour"), QColor(10, 20, 30)},
                    {QStringLiteral("A/colour-name"), QStringLiteral("#ff0000")},
                    {QStringLiteral("A/not-a-colour"), QStringLiteral("definitely no colour")}});
        Settings settings;
        // The fallback is for missing keys only. Text that is no number converts to 0, not to the
        // given 7.
        QCOMPARE(settings.getInt(QStringLiteral("A/text-as-int"), 7), 0);
        QCOMPARE(settings.getInt(QStringLiteral("A/number-text"), 7), 42);
        QCOMPARE(settings.getString(QStringLiteral("A/number-text"), QString()), QStringLiteral("42"));
        // Colours follow the same rule: a missing key gives green, while a stored text that names
        // no colour gives an invalid QColor, as the last check shows.
        QCOMPARE(settings.getColor(QStringLiteral("A/missing"), Qt::green), QColor(Qt::green));
        QCOMPARE(settings.getColor(QStringLiteral("A/colour"), Qt::green), QColor(10, 20, 30));
        QCOMPARE(settings.getColor(QStringLiteral("A/colour-name"), Qt::green), QColor(Qt::red));
        QVERIFY(!settings.getColor(QStringLiteral("A/not-a-colour"), Qt::green).isValid());
    }

    // A stored colour whose colour-model number names no model (a damaged file) is no
    // colour; stored colours of every model still read back as they were.
    void damagedColourIsNoColour()
    {
        // One colour for each model. QColor's equality compares the model as well as the
        // components, so a read that turned them all into RGB would fail below.
        const QColor rgb(10, 20, 30);
        const QColor hsv = QColor::fromHsv(120, 200, 100);
        const QColor cmyk = QColor::fromCmyk(10, 20, 30, 40);
        const QColor hsl = QColor::fromHsl(300, 100, 50);
        const QColor extended = QColor::fromRgbF(0.25, 0.5, 0.75).toExtendedRgb();
        writeStore({{QStringLiteral("C/rgb"), rgb},
                    {QStringLiteral("C/hsv"), hsv},
                    {QStringLiteral("C/cmyk"), cmyk},
                    {QStringLiteral("C/hsl"), hsl},
                    {QStringLiteral("C/extended"), extended},
                    {QStringLiteral("C/invalid"), QColor()},
                    {QStringLiteral("C/brush"), QBrush(QColor(40, 50, 60))}});
        {
            // The damaged entries are appended as raw text, because QColor offers no way to build
            // a colour with such a model number. writeStore() has already closed its store, and
            // this block closes the file before Settings reads it.
            QFile file(configFile());
            QVERIFY(file.open(QIODevice::Append));
            // Colour model 9 in the stored bytes, then alpha, red, green, blue and padding.
            file.write("\n[Damaged]\nmodel9=@Variant(\\0\\0\\0\\x43\\t\\xff\\xff\\xff\\xff\\xff\\xff\\xff"
                       "\\xff\\0\\0)\nmodel-2=@Variant(\\0\\0\\0\\x43\\xfe\\xff\\xff\\xff\\xff\\xff\\xff"
                       "\\xff\\xff\\0\\0)\n"
                       // A brush (style 1) whose colour has model -1.
                       "brush=@Variant(\\0\\0\\0\\x42\\x1\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\0\\0)\n");
        }
        Settings settings;
        QCOMPARE(settings.getColor(QStringLiteral("C/rgb"), Qt::green), rgb);
        QCOMPARE(settings.getColor(QStringLiteral("C/hsv"), Qt::green), hsv);
        QCOMPARE(settings.getColor(QStringLiteral("C/cmyk"), Qt::green), cmyk);
        QCOMPARE(settings.getColor(QStringLiteral("C/hsl"), Qt::green), hsl);
        QCOMPARE(settings.getColor(QStringLiteral("C/extended"), Qt::green), extended);
        // An invalid colour that was stored on purpose also stays invalid; the key exists, so
        // green is not used.
        QVERIFY(!settings.getColor(QStringLiteral("C/invalid"), Qt::green).isValid());
        // Confirms that the appended section was parsed, so a failure in the next checks concerns
        // the colour and not a missing key.
        QVERIFY(QSettings().contains(QStringLiteral("Damaged/model9")));
        QVERIFY(!settings.getColor(QStringLiteral("Damaged/model9"), Qt::green).isValid());
        QVERIFY(!settings.getColor(QStringLiteral("Damaged/model-2"), Qt::green).isValid());
        // A stored brush is accepted as well and yields its colour, so the check for damage has to
        // cover the colour inside a brush too.
        QCOMPARE(settings.getColor(QStringLiteral("C/brush"), Qt::green), QColor(40, 50, 60));
        QVERIFY(!settings.getColor(QStringLiteral("Damaged/brush"), Qt::green).isValid());
    }

    // Two rows of one key would fill two members from one value and write one of them back.
    void everyKeyHasOneRow()
    {
        QSet<QString> keys;
        for (const Settings::KeyRow &row : Settings::keyTable()) {
            QVERIFY2(!keys.contains(row.key), qPrintable(row.key));
            keys.insert(row.key);
        }
    }

    // Every key of the table, stored with a value other than its default, comes back out of
    // the structs as it went in: each key is read into a member and written from the same one.
    void everyKeyReadsBackAsWritten()
    {
        QVariantMap stored;
        int salt = 0;
        for (const Settings::KeyRow &row : Settings::keyTable())
            stored.insert(row.key, otherValue(row, ++salt));
        const QVariantMap written = throughTheStructs(stored);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            QVERIFY2(written.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(written.value(it.key()), it.value());
        }
    }

    // A key the file lacks reads as the table's default, whatever the other keys hold.
    void missingKeyReadsItsDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("defaultValue");
        for (const Settings::KeyRow &row : Settings::keyTable())
            QTest::newRow(qPrintable(row.key)) << row.key << row.defaultValue;
    }

    void missingKeyReadsItsDefault()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, defaultValue);
        QVariantMap stored;
        int salt = 0;
        for (const Settings::KeyRow &row : Settings::keyTable())
            if (row.key != key)
                stored.insert(row.key, otherValue(row, ++salt));
        const QVariantMap written = throughTheStructs(stored);
        QVERIFY2(written.contains(key), qPrintable(key));
        QCOMPARE(written.value(key), defaultValue);
    }

    // A struct's comparison sees every one of its keys, so that a change of any setting
    // reaches the areas that the controller applies.
    void everyKeyTellsItsStructApart_data()
    {
        QTest::addColumn<int>("row");
        const QVector<Settings::KeyRow> table = Settings::keyTable();
        for (int n = 0; n < table.size(); ++n) {
            const QString &key = table.at(n).key;
            // Without a comparison: the colour dialog's, the last file's and the format stamp.
            if (key.startsWith(QLatin1String("Custom colors/")) || key == QLatin1String("Ohmix/LastUsesPath")
                || key == QLatin1String("Ohmix/version") || key == QLatin1String("Ohmix/revision"))
                continue;
            QTest::newRow(qPrintable(key)) << n;
        }
    }

    void everyKeyTellsItsStructApart()
    {
        QFETCH(int, row);
        const Settings::KeyRow key = Settings::keyTable().at(row);
        writeStore({{key.key, otherValue(key, 1)}});
        Settings settings;
        QVERIFY(ProgramSettings().changedIn(settings.all()) || settings.session() != SessionSettings()
                || settings.printer() != PrinterSettings());
    }

    // The structs' read defaults are what an empty file gives.
    void emptyFileGivesTheStructDefaults()
    {
        Settings settings;
        const ProgramSettings program = settings.all();
        QVERIFY(!ProgramSettings().changedIn(program));
        QCOMPARE(settings.session(), SessionSettings());
        QCOMPARE(settings.printer(), PrinterSettings());
        QVERIFY(settings.recent().lastPath.isEmpty());
        QVERIFY(settings.customColors().isEmpty());
        QCOMPARE(settings.stamp().revision, 0);
    }

    // A custom-colour count larger than the colour dialog's reads only the dialog's colours.
    void damagedCustomColorCountIsBounded()
    {
        writeStore({{QStringLiteral("Custom colors/count"), 1000000},
                    {QStringLiteral("Custom colors/color_2"), QColor(Qt::red)}});
        Settings settings;
        const QVector<QColor> colors = settings.customColors();
        QCOMPARE(colors.size(), int(Settings::MaxCustomColors));
        QCOMPARE(colors.at(2), QColor(Qt::red));
        QCOMPARE(colors.at(3), QColor(Qt::white));
    }

    void queuedColoursAndStringsRoundTrip()
    {
        Settings settings;
        settings.set(QStringLiteral("GUI/display-bg"), QColor(1, 2, 3));
        // In C++ a string literal converts to bool more readily than to QString, so an overload
        // taking bool could otherwise win and store true.
        settings.set(QStringLiteral("External/command"), "beep"); // a literal must stay a string
        settings.flush();
        QCOMPARE(settings.getColor(QStringLiteral("GUI/display-bg"), Qt::white), QColor(1, 2, 3));
        QCOMPARE(settings.getString(QStringLiteral("External/command"), QString()), QStringLiteral("beep"));
    }
};

// The tests create message boxes, which are widgets and need a full application object.
QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
