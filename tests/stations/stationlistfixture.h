// The station list's test fixture: settings and the data folder in a
// temporary folder, the locale fixed, the built-in stations' service hosts
// set, a real engine host, and message boxes answered with boxAnswer and
// kept as "title: text".
#pragma once
#include "engine/phonebook/phonebookcsv.h"
#include "host/livehost.h"
#include "stations/choosestation.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace stationtest {

class StationList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        DataDirectory = data.path() + "/";
        settings = std::make_unique<QSettings>(data.path() + "/settings.ini", QSettings::IniFormat);
        settings->setValue("Services/EchoTestHost", "echo.test");
        settings->setValue("Services/OfficeCodecHost", "office.test");
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->windowTitle() + ": " + box->text();
            return int(boxAnswer);
        });
    }
    void TearDown() override
    {
        SetMessageBoxRunner({});
        DataDirectory.clear();
    }
    QString Book(const QString& name) const { return data.path() + "/Phonebooks/" + name; }
    QByteArray Read(const QString& name) const
    {
        QFile file(Book(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The stations of a file as the engine's reader sees them.
    QList<StationProfile> ReadBack(const QString& name) const
    {
        const QByteArray text = Read(name);
        const std::unique_ptr<PhonebookResults, void (*)(PhonebookResults*)> results(PhonebookResultsCreate(),
                                                                                     &PhonebookResultsDestroy);
        int32_t count = 0;
        StationProfile** table = LoadPhonebookCsv(results.get(), text.constData(), int32_t(text.size()), &count, 0, 0);
        QList<StationProfile> stations;
        for (int32_t i = 0; table && i < count; ++i)
            stations << *table[i];
        return stations;
    }
    // A list wired to the engine host as the main window wires it.
    std::unique_ptr<choosestation> MakeList()
    {
        auto list = std::make_unique<choosestation>(*settings);
        QObject::connect(list.get(), &choosestation::NewProfile, &host,
                         [this](StationProfile* profile, int) { host.NewProfile(profile); });
        // The main window hands the start's station over once the panel is made.
        list->SelectStation(list->currentPhonebook, list->currentStation);
        return list;
    }

    QTemporaryDir data;
    std::unique_ptr<QSettings> settings;
    CLiveLib host;
    QStringList boxes;
    QMessageBox::StandardButton boxAnswer = QMessageBox::Ok;
};

} // namespace stationtest
