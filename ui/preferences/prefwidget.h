// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class Settings;

// Base of every preference page. A page edits a copy of its value struct
// (core/settings/settingsvalues.h): setValues() shows one, values() hands back what the
// widgets hold now. The preferences dialog creates a page, gives it its number and the
// configuration store (setConfig), and drives it only through the three slots below, as
// the page tests and the settings fuzz target do; a page never talks to the dialog.
class PrefWidget : public QWidget
{
    Q_OBJECT

public:
    // Leaves label and description empty; the concrete page sets label, description
    // and pixmap in its constructor, and deletes its pixmap in its destructor.
    explicit PrefWidget(QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString description() const { return m_description; }
    QPixmap *pixmap() const { return m_pixmap; }
    int id() const { return m_id; }
    Settings *config() const { return m_config; }

    void setConfig(Settings *config) { m_config = config; }
    void setId(int id) { m_id = id; }

public slots:
    // Show the values in force: the store's (every change in force is stored at once),
    // read defaults for missing keys; writes nothing. The dialog's construction and its
    // Cancel.
    virtual void defaultsSLOT() = 0;
    // Show the page's factory values; neither reads nor writes the store. The dialog's
    // Factory defaults button, for the page shown.
    virtual void factoryDefaultsSLOT() = 0;
    // Hand the page's values back: queued in the store (set only; flush() writes them).
    // The dialog's OK and Apply, for every page.
    virtual void applySLOT() = 0;

protected:
    Settings *m_config = nullptr; // not owned
    QString m_label;
    QString m_description;
    QPixmap *m_pixmap = nullptr; // owned by the concrete page
    int m_id = 0;
};
