// Station and settings changes on a disk that is full. The data folder and
// the settings file lie on a small tmpfs, mounted in a mount namespace of
// this test's own (the program runs under `unshare -m`), filled up to the
// last page. A change the file did not take says so, naming the file and the
// reason, and is never reported as done: no offer to call a link's station,
// the list and the file as they were, the settings dialog left open. With
// room again the same change goes through.
#include "engine/phonebook/phonebookcsv.h"
#include "host/credentials/credentials.h"
#include "host/credentials/machinekey.h"
#include "stations/choosestation.h"
#include "stations/machineidentifier.h"
#include "stations/options.h"
#include "support/smalldisk.h"
#include "ui_options.h"
#include "windowbase/messagebox.h"
#include "windowbase/processvalues.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const QString kFullDisk = QStringLiteral("the disk is full");

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        disk = scratch.path() + "/disk";
        const std::string notHere = testsupport::MountSmallDisk(disk, "size=1m");
        if (!notHere.empty())
            GTEST_SKIP() << notHere;
        mounted = true;
        MachineKeySource source;
        // A fixed machine identifier keeps the per-machine key the same for every run, so the
        // scrambled password the settings test stores can be unscrambled again at its end.
        source.machineId = "78563412785634127856341278563412";
        source.configFolder = scratch.path() + "/config";
        SetMachineIdentifier(source);
        DataDirectory = disk + "/data/";
        ASSERT_TRUE(QDir().mkpath(DataDirectory));
        // The settings file lies on the small disk too, so filling the disk makes its writes fail
        // as well as the phonebooks'.
        settings = std::make_unique<QSettings>(disk + "/settings.ini", QSettings::IniFormat);
        settings->setValue("Services/EchoTestHost", "echo.test");
        settings->setValue("Services/OfficeCodecHost", "office.test");
        // Every message box is answered Ok at once and only its text is kept, so a test can
        // compare the exact boxes a change raised and no modal dialog waits for input.
        SetMessageBoxRunner([this](QMessageBox* box) {
            boxes << box->text();
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        SetMessageBoxRunner({});
        // The store is destroyed while the disk is still mounted, since QSettings may write
        // pending values on destruction.
        settings.reset();
        DataDirectory.clear();
        // TearDown also runs after GTEST_SKIP, so the disk is unmounted only when SetUp got as far
        // as mounting it.
        if (mounted)
            testsupport::UnmountSmallDisk(disk);
    }

    // Fills the disk to its last page.
    void Fill()
    {
        QFile filler(disk + "/filler");
        // Unbuffered, so each write reaches the file at once and the first short write shows the
        // disk has no room left.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    // Removing the filler is what gives room back; the assertion fails if Fill did not create it.
    void Unfill() { ASSERT_TRUE(QFile::remove(disk + "/filler")); }

    QByteArray Bytes(const QString& path) const
    {
        QFile file(path);
        // A missing or unreadable file reads as empty, which the snapshot check before a change
        // turns into a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Book(const char* name) const { return DataDirectory + "Phonebooks/" + QLatin1String(name); }
    // The stations of a phonebook as the list holds them: name, server and bitrate.
    static QStringList Shown(const choosestation& list, int pb)
    {
        QStringList rows;
        for (int i = 0; i < list.StationCount(pb); ++i) {
            const StationProfile* station = list.Station(pb, i);
            rows << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(station->name), QString::fromUtf8(station->server))
                        .arg(station->bitrate);
        }
        return rows;
    }

    QTemporaryDir scratch;
    QString disk;
    bool mounted = false;
    std::unique_ptr<QSettings> settings;
    QStringList boxes;
};

StationProfile Local(const char* name, const char* server, int32_t bitrate)
{
    StationProfile profile{};
    std::snprintf(profile.name, sizeof profile.name, "%s", name);
    std::snprintf(profile.server, sizeof profile.server, "%s", server);
    profile.protocol = ProtocolRtp;
    profile.codec = 9;
    profile.channels = 1;
    profile.sampleRate = 48000;
    profile.bitrate = bitrate;
    profile.extraJitterMs = 100;
    return profile;
}

} // namespace

TEST_F(FullDisk, AStationTheFileDidNotTakeIsNeitherListedNorOffered)
{
    struct Case {
        const char* what;
        int phonebook;
        const char* file;
        const char* station; // the name the box gives
        // live is handed to setLiveActive after prepare, and offersCall is whether AskToCall fires
        // once when the change succeeds: yes for links, no for the station editor's changes.
        bool live;
        std::function<void(choosestation&)> prepare; // with room
        std::function<void(choosestation&)> change;
        bool offersCall;
    };
    const Case cases[] = {
        {"a new link", kLinkPhonebook, "URI.csv", "Studio", false, [](choosestation&) {},
         [](choosestation& list) { list.AddStationFromURI("zuvo:studio.test:5004?Name=Studio"); }, true},
        {"a link that replaces its station", kLinkPhonebook, "URI.csv", "Studio", false,
         [](choosestation& list) { list.AddStationFromURI("zuvo:studio.test:5004?Name=Studio"); },
         [](choosestation& list) { list.AddStationFromURI("zuvo:studio.test:5004?Name=Studio&Bitrate=64000"); },
         true},
        {"a new link while live", kLinkPhonebook, "URI.csv", "Desk", true, [](choosestation&) {},
         [](choosestation& list) { list.AddStationFromURI("zuvo:desk.test:5004?Name=Desk"); }, true},
        {"a link that replaces its station while live", kLinkPhonebook, "URI.csv", "Desk", true,
         [](choosestation& list) { list.AddStationFromURI("zuvo:desk.test:5004?Name=Desk"); },
         [](choosestation& list) { list.AddStationFromURI("zuvo:desk.test:5004?Name=Desk&Bitrate=64000"); }, true},
        {"a new station from the station editor", kLocalPhonebook, "local.csv", "Remote", false,
         [](choosestation&) {},
         [](choosestation& list) { list.AddLocalStation(Local("Remote", "remote.test:5004", 48000), -1, -1); },
         false},
        {"an edited station", kLocalPhonebook, "local.csv", "Echo edited", false, [](choosestation&) {},
         [](choosestation& list) {
             list.AddStation(kLocalPhonebook, Local("Echo edited", "echo.test:5042", 96000), 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty data folder so files from the case before cannot stand in
        // for this one's.
        QDir(DataDirectory).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(DataDirectory));
        auto list = std::make_unique<choosestation>(*settings);
        // The spy is made before prepare but cleared after it, so only offers raised by the change
        // itself are counted.
        QSignalSpy asked(list.get(), &choosestation::AskToCall);
        c.prepare(*list);
        list->setLiveActive(c.live);
        const QStringList before = Shown(*list, c.phonebook);
        const QByteArray fileBefore = Bytes(Book(c.file));
        // The file must already exist with content while there is room; otherwise an unchanged
        // file would prove nothing.
        ASSERT_FALSE(fileBefore.isEmpty());
        asked.clear();
        boxes.clear();

        // The disk is filled only after prepare and the snapshots, so the set-up writes themselves
        // succeed.
        Fill();
        c.change(*list);
        // Exactly one box is expected, naming the station, the phonebook's full path and the
        // reason; any extra box, such as a success message, fails the test.
        EXPECT_EQ(boxes, QStringList{QStringLiteral("The station \"%1\" was not saved to %2: %3.")
                                         .arg(QLatin1String(c.station), Book(c.file), kFullDisk)});
        EXPECT_EQ(asked.count(), 0) << "a station that is not saved is not offered for a call";
        EXPECT_EQ(Shown(*list, c.phonebook), before);
        EXPECT_EQ(Bytes(Book(c.file)), fileBefore);
        // Hidden files are listed too, so a leftover temporary or partial file beside the two
        // phonebooks would show up here.
        EXPECT_EQ(QDir(DataDirectory + "Phonebooks").entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"URI.csv", "local.csv"}))
            << "nothing half written stays behind";

        Unfill();
        boxes.clear();
        // The same change runs on the same list once there is room, proving the failed attempt
        // left nothing that blocks it.
        c.change(*list);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_EQ(asked.count(), c.offersCall ? 1 : 0);
        const QStringList after = Shown(*list, c.phonebook);
        // A list unchanged after the retry would mean the change never took, even without an error
        // box.
        EXPECT_NE(after, before);
        // Live mode is turned off before the list is destroyed, and a fresh list is then built
        // from the same store and data folder.
        list->setLiveActive(false);
        list.reset();
        // The next start reads what the list showed.
        choosestation next(*settings);
        EXPECT_EQ(Shown(next, c.phonebook), after);
    }
}

TEST_F(FullDisk, SettingsTheFileDidNotTakeKeepTheDialogOpen)
{
    Options options(*settings);
    options.ShowTab(-1);
    options.show();
    // Each emitted hideme counts as the dialog closing; the count carries across both rounds, so
    // each round compares against its own starting value.
    QSignalSpy hidden(&options, &Options::hideme);
    Ui::Options* form = options.form();
    const QString notSaved =
        QStringLiteral("The settings were not saved to %1: %2.\nThey apply until the program ends.")
            .arg(settings->fileName(), kFullDisk);
    // The second round fails after a successful write: the store's first
    // error must not decide it.
    for (const char* server : {"new.sip.test", "third.sip.test"}) {
        SCOPED_TRACE(server);
        // The previous round ends with hide, so the dialog is shown again before the form is
        // edited.
        if (!options.isVisible())
            options.show();
        form->sipserveredit->setText(QString::fromLatin1(server));
        form->Password->setText(QStringLiteral("n3w-%1").arg(server));
        const QByteArray fileBefore = Bytes(settings->fileName());
        const int closesBefore = int(hidden.count());
        boxes.clear();

        Fill();
        form->OK->click();
        EXPECT_EQ(boxes, QStringList{notSaved});
        EXPECT_EQ(hidden.count(), closesBefore) << "the dialog stays open";
        // The settings file keeps its bytes from before the click, so a failed save does not
        // truncate it.
        EXPECT_EQ(Bytes(settings->fileName()), fileBefore);
        // Nothing else of the store's is lost: they apply for this run.
        EXPECT_EQ(options.defaultSipServer, QLatin1String(server));

        Unfill();
        boxes.clear();
        form->OK->click();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        // With room, one more click closes the dialog exactly once and leaves no box.
        EXPECT_EQ(hidden.count(), closesBefore + 1);
        // The raw INI text is searched, confirming the value reached the file and not just the
        // in-memory store.
        EXPECT_TRUE(Bytes(settings->fileName()).contains("DefaultSipServer=" + QByteArray(server)));
        options.hide();
    }
    // Read as the next start reads it.
    QSettings next(settings->fileName(), QSettings::IniFormat);
    // The last round's server wins, since both rounds saved successfully once room was back.
    EXPECT_EQ(next.value("Options/DefaultSipServer").toString(), "third.sip.test");
    // The password is stored scrambled under its own key and only reads back as the typed text
    // through UnscrambleCredential with the same machine key.
    EXPECT_EQ(UnscrambleCredential(next.value("Options/eDefaultPassword").toString()), "n3w-third.sip.test");
}
