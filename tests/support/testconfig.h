// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include "core/settings/settings.h"

#include <memory>

// Widget tests of the preference pages and the dialog work on a configuration of
// their own: the configuration directory and the home directory (where an old
// ".ohmixrc" would be looked for) point into a temporary directory. Call isolate()
// before the first QSettings is made, since QSettings fixes its paths then.
namespace testconfig {

inline void isolate(const QTemporaryDir &dir)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QLatin1String("/config")));
    qputenv("HOME", QFile::encodeName(dir.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("Ohmix"));
    QCoreApplication::setApplicationName(QStringLiteral("Ohmix"));
}

// Empties the configuration so that the next test sees only missing keys.
inline void clear()
{
    QSettings settings;
    settings.clear();
    settings.sync();
}

// Writes values straight into the store, as a previous run would have left them.
inline void store(const QVariantMap &values)
{
    QSettings settings;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
}

inline QVariant stored(const QString &key)
{
    QSettings settings;
    return settings.value(key);
}

// One preference page over a fresh store, for the page tests: reload() builds both anew
// and shows what is stored now; w<T>(name) finds a widget of the page's form.
template <typename Page> class PageUnderTest
{
protected:
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Page> m_page;

    template <typename T> T *w(const char *name) const
    {
        T *widget = m_page->template findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

    void reload()
    {
        m_page.reset();
        m_settings.reset(new Settings(nullptr));
        m_page.reset(new Page);
        m_page->setConfig(m_settings.get());
        m_page->defaultsSLOT();
    }
};

} // namespace testconfig
