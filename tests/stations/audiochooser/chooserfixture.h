// What the audio chooser's server tests share: a private PulseAudio server
// (the standard set-up of the host's audio tests), settings in a scratch
// store, an engine host, every box answered and logged as "title: text",
// and the chooser's widgets driven as a user drives them.
#pragma once
#include "app/livewindow.h"
#include "host/livehost.h"
#include "hostfixture.h"
#include "pulseserver.h"
#include "stations/chooseaudioio.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"
#include "tests/support/qtprint.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace choosertest {

constexpr int kDeadlineMs = 20000;

template <class Widget>
Widget* Find(const chooseaudioio& chooser, const char* name)
{
    return chooser.findChild<Widget*>(QLatin1String(name));
}

inline QTreeWidget* Tree(const chooseaudioio& chooser, const char* name)
{
    return Find<QTreeWidget>(chooser, name);
}

// The texts of a tree's rows in `column` (0 device names, 1 channel names).
inline QStringList Rows(const QTreeWidget* tree, int column)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rows << tree->topLevelItem(i)->text(column);
    return rows;
}

// The rows of `tree` that are disabled, by their text in `column`.
inline QStringList DisabledRows(const QTreeWidget* tree, int column)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isDisabled())
            rows << tree->topLevelItem(i)->text(column);
    return rows;
}

// Makes the row whose text in `column` is `text` current, as a click does.
inline bool Pick(QTreeWidget* tree, const QString& text, int column = 0)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        if (row->text(column) == text && !row->isDisabled()) {
            tree->setCurrentItem(row);
            return true;
        }
    }
    return false;
}

inline QString Current(const QTreeWidget* tree, int column)
{
    return tree->currentItem() ? tree->currentItem()->text(column) : QString();
}

// Clicks a radio button on its indicator (a click beside its text misses).
inline void ClickRadio(QRadioButton* radio)
{
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(6, radio->height() / 2));
}

// Chooses an interface entry by its shown text.
inline bool ChooseInterface(const chooseaudioio& chooser, const QString& text)
{
    QComboBox* box = Find<QComboBox>(chooser, "asio");
    const int index = box->findText(text);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

inline QStringList Channels(const ZuvoAudioDevice& device)
{
    QStringList names;
    for (const AudioChannel& channel : device.channels)
        names.append(QString::number(channel.index) + QLatin1Char(':') + channel.name);
    return names;
}

// The id of the loaded module whose arguments hold `argument`; empty when none.
inline std::string ModuleWith(const testaudio::PulseServer& server, const std::string& argument)
{
    std::string list;
    if (!server.pactl("list short modules", &list))
        return std::string();
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(argument) != std::string::npos)
            return line.substr(0, line.find('\t'));
    return std::string();
}

// A live panel on an RTP station towards a UDP peer on loopback, given to
// the host, and the chooser's Cue test connected to it as the main window
// connects them.
struct CuePanel {
    hosttest::PeerSocket peer;
    StationProfile station{};
    LiveWindow panel;
    CuePanel(CLiveLib* host, chooseaudioio* chooser, QSettings& store) : panel(*host, store)
    {
        char address[64];
        snprintf(address, sizeof address, "127.0.0.1:%d", int(peer.Port()));
        station = hosttest::Station(ProtocolRtp, address);
        host->NewProfile(&station);
        panel.show();
        panel.NewProfile(&station, 1);
        QObject::connect(chooser, SIGNAL(live_cue(bool)), &panel, SLOT(on_MicAndCue(bool)), Qt::DirectConnection);
    }
};

class ChooserOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.ok()) << server.logText();
        ASSERT_TRUE(scratch.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        store = std::make_unique<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
        host = std::make_unique<CLiveLib>();
        SetMessageBoxRunner([this](QMessageBox* box) {
            if (answerBox)
                answerBox(box);
            boxes << box->windowTitle() + ": " + box->text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        chooseaudioio::SetProgramFolders({});
        SetMessageBoxRunner({});
        host.reset();
    }
    // The stored choice a chooser starts with.
    void Store(const char* interface, const char* input, const char* output)
    {
        store->setValue("Audio/Interface", interface);
        store->setValue("Audio/Input", input);
        store->setValue("Audio/Output", output);
    }
    // Waits until the toolkit, which learns the server's devices on a
    // thread of its own, lists `name` for `output`.
    bool WaitForToolkitDevice(bool output, const QString& name)
    {
        return hosttest::WaitFor(
            [&] {
                for (const ZuvoAudioDevice& device : host->GetAudioDevices(output ? 1 : 0, "Standard Windows", 0))
                    if (device.name == name)
                        return true;
                return false;
            },
            kDeadlineMs);
    }
    bool WaitForBoxes(int count) { return hosttest::WaitFor([&] { return boxes.size() >= count; }, kDeadlineMs); }

    testaudio::PulseServer server;
    testaudio::PulseEnvironment environment{server};
    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<CLiveLib> host;
    QStringList boxes;
    // Runs inside the box runner before the box is logged (as the user
    // looking at it).
    std::function<void(QMessageBox*)> answerBox;
};

} // namespace choosertest
