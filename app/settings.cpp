#include "app/settings.h"

#include "resources/resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>

#include <cstring>

Settings::Settings(QObject *parent)
    : QObject(parent)
    , m_settings(new QSettings(this))
{
    m_fileName = m_settings->fileName();
    m_existed = QFile::exists(m_fileName);
}

Settings::Settings(QObject *parent, const QString &oldFilePath)
    : Settings(parent)
{
    convertOldFile(oldFilePath);
}

void Settings::convertOldFile(const QString &oldFilePath)
{
    if (oldFilePath.isEmpty() || !QFile::exists(oldFilePath))
        return;
    auto *old = new QSettings(oldFilePath, QSettings::IniFormat, this);
    // Copied straight into the store: the old values must survive even if the
    // first preferences apply is cancelled.
    const QStringList keys = old->allKeys();
    for (const QString &key : keys)
        m_settings->setValue(key, old->value(key));
    old->deleteLater();
    m_existed = true;

    const QString renamed = oldFilePath + QLatin1String(".old");
    // Failures here are not reported: the user is told about the rename either way.
    if (QFile::exists(renamed))
        QFile::remove(renamed);
    QFile::rename(oldFilePath, renamed);
    m_converted = true;
}

int Settings::getInt(const QString &key, int defaultValue) const
{
    return m_settings->value(key, QVariant(defaultValue)).toInt();
}

bool Settings::getBool(const QString &key, bool defaultValue) const
{
    return m_settings->value(key, QVariant(defaultValue)).toBool();
}

QString Settings::getString(const QString &key, const QString &defaultValue) const
{
    return m_settings->value(key, QVariant(defaultValue)).toString();
}

namespace {
// The framework reads a stored colour's model number without checking it, so a damaged
// file can leave a number that names no model; every use of such a colour (even a copy)
// is undefined. The number is looked at in the stored bytes (a QColor starts with its
// colour model, an int-sized enumeration) before the colour is taken out of the variant.
bool hasKnownColorModel(const QVariant &color)
{
    using ColorModel = decltype(QColor::Rgb);
    static_assert(sizeof(ColorModel) == sizeof(int), "the colour model is int-sized");
    int model;
    std::memcpy(&model, color.constData(), sizeof model);
    return model >= QColor::Invalid && model <= QColor::ExtendedRgb;
}
} // namespace

QColor Settings::getColor(const QString &key, const QColor &defaultValue) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return defaultValue;
    if (value.userType() == QMetaType::QColor)
        return hasKnownColorModel(value) ? value.value<QColor>() : QColor();
    // A stored brush converts to its colour, which the framework read just as unchecked.
    QVariant converted = value;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const bool convertible = converted.convert(QMetaType(QMetaType::QColor));
#else
    const bool convertible = converted.convert(QMetaType::QColor);
#endif
    if (!convertible || !hasKnownColorModel(converted))
        return QColor();
    return converted.value<QColor>();
}

void Settings::set(const QString &key, int value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, bool value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, const QString &value) { m_pending.insert(key, QVariant(value)); }

void Settings::set(const QString &key, const QColor &value) { m_pending.insert(key, QVariant(value)); }

void Settings::flush()
{
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_pending.clear();
}

void Settings::discardPending() { m_pending.clear(); }

namespace welcome {

QVector<Notice> notices(const Settings &settings)
{
    QVector<Notice> list;
    if (!settings.existed()) {
        list.append(FirstRun);
        return list;
    }
    const int version = settings.getInt(QStringLiteral("Ohmix/version"), 0);
    const int revision = settings.getInt(QStringLiteral("Ohmix/revision"), 0);
    // Layouts before 0.84, or from a version this program does not know yet.
    if ((revision <= 83 && version <= 0) || version > 6)
        list.append(Upgrade);
    if (settings.converted())
        list.append(Conversion);
    return list;
}

QMessageBox *createBox(Notice notice, const Settings &settings, QWidget *parent)
{
    ohmix::initResources();
    const QString title = Settings::tr("Ohmix: Welcome!");
    QMessageBox *box = nullptr;
    switch (notice) {
    case FirstRun:
        box = new QMessageBox(QMessageBox::Information, title,
                              Settings::tr("<font size=+2><b>Welcome!</b></font><p>This seems to be your first invocation of "
                                           "Ohmix (Or you have deleted it's configuration file).<p>Ohmix has created the file "
                                           "%1 in your home directory to save its settings.")
                                            .arg(settings.fileName()),
                              QMessageBox::NoButton, parent);
        break;
    case Upgrade:
        box = new QMessageBox(QMessageBox::Information, title,
                              Settings::tr("<font size=+2><b>Welcome!</b></font><p>You seem to have upgraded <b>Ohmix</b> from "
                                           "a version prior to 0.8.4 Please check your configuration. There are some new "
                                           "parameter to be configured.")
                                            + Settings::tr("<p>Thank you for choosing <b>Ohmix</b>."),
                              QMessageBox::NoButton, parent);
        break;
    case Conversion:
        return new QMessageBox(QMessageBox::Information, title,
                               Settings::tr("Your config file has convertet to the new format.\nPlease check your color "
                                            "settings, because it can't be converted automatic.\nYour old config ~/.ohmixrc "
                                            "was remaned to ~/.ohmixrc.old."),
                               QMessageBox::Ok, parent);
    }
    // The first two notices show the program icon instead of the information icon.
    box->setIconPixmap(QPixmap(QStringLiteral(":/Symbols/icon.xpm")));
    QPushButton *proceed = box->addButton(Settings::tr("Continue"), QMessageBox::AcceptRole);
    box->setDefaultButton(proceed);
    return box;
}

void show(const Settings &settings)
{
    for (Notice notice : notices(settings)) {
        QMessageBox *box = createBox(notice, settings);
        box->exec();
        delete box;
    }
}
} // namespace welcome
