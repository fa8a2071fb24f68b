#pragma once

// The main window on a fresh database file, shown offscreen, driven through
// the window driver, with its error handler recording and today's date fixed.

#include "DateTime.h"
#include "ErrorHandler.h"
#include "FormSupport.h"
#include "StoreFixture.h"
#include "WindowDriver.h"
#include "WindowPlace.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>

class MainWindowFixture : public calvora::support::WindowDriver
{
public:
    explicit MainWindowFixture(calvora::DateTime today = calvora::encodeDate(2024, 5, 17)) : m_today(today)
    {
        // Where the window is remembered: beside the test's file, never the person's settings.
        calvora::platform::useSettingsFile(settingsFile());
    }
    ~MainWindowFixture()
    {
        // The window goes first: it remembers its place as it goes, and reads the store's file.
        window.reset();
        calvora::platform::useSettingsFile(QString());
    }

    // Creates and shows the window on the fixture's file (or on a folder of
    // the test's choosing).
    TfrmMain &show(const QString &folder = QString())
    {
        return WindowDriver::show(settings, folder.isEmpty() ? store.folder() : folder,
                                  [this] { return m_today; });
    }

    // The settings file the window remembers its place in.
    QString settingsFile() const { return store.folder() + QStringLiteral("/settings.ini"); }

    StoreFixture store;
    // The regional settings the window is made with.
    calvora::RegionalSettings settings = calvora::RegionalSettings::usEnglish();

private:
    calvora::DateTime m_today;
};
