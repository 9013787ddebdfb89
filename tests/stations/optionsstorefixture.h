// The settings dialog's tests share one fixture: the settings store is an INI
// file in a scratch folder and the per-machine key is fixed, so scrambled
// keys are known texts.
#pragma once
#include "host/credentials/machinekey.h"
#include "stations/machineidentifier.h"
#include "windowbase/processvalues.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class OptionsStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MachineKeySource source;
        source.machineId = "78563412785634127856341278563412";
        source.configFolder = folder.filePath(QStringLiteral("config"));
        SetMachineIdentifier(source);
        store = std::make_unique<QSettings>(StorePath(), QSettings::IniFormat);
        PortableMode = false;
        DataDirectory = folder.path() + QStringLiteral("/data/");
    }
    void TearDown() override
    {
        PortableMode = false;
    }
    QString StorePath() const { return folder.filePath(QStringLiteral("settings.ini")); }

    QTemporaryDir folder;
    std::unique_ptr<QSettings> store;
};
