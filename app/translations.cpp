// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace ohmix {

QString installedTranslationsDir()
{
    // OHMIX_TRANSLATIONS_FROM_BIN is the path from the programs' directory to the
    // translations directory, the same in the build tree and in an installed tree.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(OHMIX_TRANSLATIONS_FROM_BIN));
}

QString frameworkTranslationsDir()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

bool loadProgramTranslation(QTranslator &translator, const QString &locale)
{
    const QString name = QStringLiteral("ohmix_%1").arg(locale);
    // QTranslator::load also tries the shorter locale forms (ohmix_de for ohmix_de_DE) and, as
    // the last of them, the bare name "ohmix": in the programs' own directory that is the
    // executable, which fails to load as a translation. Trying the next directory on any
    // failure keeps such a file from hiding the installed translation.
    return translator.load(name, QStringLiteral("./")) || translator.load(name, installedTranslationsDir());
}

} // namespace ohmix
