// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Test fixture of the preference pages: a configuration directory of its own for every
// test function, values written as an earlier run of the program would have, and a
// store that has just converted an old-format file.

#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

#include <memory>

class PageFixture
{
public:
    // Call from initTestCase.
    static void setUpApplication()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
        QCoreApplication::setApplicationName(QStringLiteral("Ohmix"));
    }

    // Call from init: an empty configuration directory, nothing stored.
    bool reset()
    {
        m_dir.reset(new QTemporaryDir);
        if (!m_dir->isValid())
            return false;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        return true;
    }

    // Writes keys straight into the store, as an earlier run would have left them.
    static void write(const QVariantMap &values)
    {
        QSettings store;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            store.setValue(it.key(), it.value());
    }

    // What the store holds for a key (after the page applied and the store was flushed).
    static QVariant stored(const QString &key) { return QSettings().value(key); }
    static bool isStored(const QString &key) { return QSettings().contains(key); }

    // A store of a run that has converted an old-format file holding oldValues.
    std::unique_ptr<Settings> convertedStore(const QVariantMap &oldValues)
    {
        const QString oldPath = m_dir->path() + QLatin1String("/.ohmixrc");
        {
            QSettings old(oldPath, QSettings::IniFormat);
            for (auto it = oldValues.cbegin(); it != oldValues.cend(); ++it)
                old.setValue(it.key(), it.value());
        }
        std::unique_ptr<Settings> settings(new Settings(nullptr, oldPath));
        return settings;
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The help every engineering-number field appends to its own first sentence.
inline QString engineeringHelp()
{
    return QStringLiteral("<p>\nYou can enter your values with a suffix like m, u, n, p, k, M, G, T<br>Example:<br>\n"
                          "10k - 10000<br>100m - 0.1");
}
