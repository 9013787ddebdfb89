// What the AFT and DIRA dialogs' tests share: the tests' own upload service
// (uploadservice.py) on 127.0.0.1 over HTTPS, its authority trusted in this
// process alone, and plain HTTP; a settings store in a scratch folder with a
// fixed per-machine key, the settings dialog answering the account questions
// as a caller wires it, and recordings to send.
#pragma once
#include "engine/base/codectable.h"
#include "host/credentials/credentials.h"
#include "host/credentials/machinekey.h"
#include "stations/machineidentifier.h"
#include "stations/options.h"
#include "tests/support/loopbackservice.h"
#include "tests/support/waitfor.h"
#include "tests/editor/wavfiles.h"
#include "windowbase/processvalues.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QLabel>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace servicetest {

constexpr int kDeadlineMs = 30000;
constexpr char kUser[] = "reporter one";
constexpr char kPassword[] = "p&ss<w>rd:1";

inline bool WaitFor(const std::function<bool()>& condition, int deadlineMs = kDeadlineMs)
{
    return testsupport::WaitUntil(condition, deadlineMs, 5);
}

// The codec box both ways, for a dialog that `open` makes anew (the last one
// gone) and that keeps its codec under `codecKey` of `store`: a stored codec
// shows its entry (any codec the box does not offer shows WAVE), and each
// entry keeps its codec: its bitrates, and the BWF choice for MP2 alone.
template <typename Dialog>
void ExpectCodecBoxBothWays(QSettings& store, const char* codecKey, const std::function<Dialog*()>& open)
{
    const struct {
        int32_t stored;
        int shown;
    } stored[] = {{CodecAacHe, 0}, {CodecMp2, 1}, {CodecL16, 2}, {CodecAacHeV2, 2}, {CodecAacLc, 2}, {99, 2}};
    for (const auto& c : stored) {
        store.setValue(codecKey, c.stored);
        const QComboBox* codec = open()->template findChild<QComboBox*>(QStringLiteral("codec"));
        ASSERT_NE(codec, nullptr);
        EXPECT_EQ(codec->currentIndex(), c.shown) << c.stored;
    }
    const int32_t entries[] = {CodecAacHe, CodecMp2, CodecL16};
    Dialog* dialog = open();
    const QComboBox* bitrate = dialog->template findChild<QComboBox*>(QStringLiteral("bitrate"));
    const QCheckBox* bwf = dialog->template findChild<QCheckBox*>(QStringLiteral("bwf"));
    ASSERT_NE(bitrate, nullptr);
    ASSERT_NE(bwf, nullptr);
    for (int row = 0; row < 3; ++row) {
        dialog->on_codec_activated(row);
        QStringList offered;
        for (const int32_t* rate = GetBitrateList(entries[row], 1, 48000); rate && *rate != 0; ++rate)
            offered << QString::number(*rate);
        QStringList shown;
        for (int i = 0; i < bitrate->count(); ++i)
            shown << bitrate->itemText(i);
        EXPECT_EQ(shown, offered) << row;
        EXPECT_EQ(bwf->isHidden(), entries[row] != CodecMp2) << row;
    }
}

class UploadService : public testsupport::LoopbackService {
public:
    bool Start()
    {
        return LoopbackService::Start(ZUVO_UPLOAD_SERVICE, QStringLiteral("Zuvo upload test CA"),
                                      {"--user", kUser, "--password", kPassword});
    }

    // Trusts the test's authority in this process, or no authority at all.
    void Trust(bool trusted) const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(trusted ? QSslCertificate::fromPath(Ca()) : QList<QSslCertificate>());
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // host:port/service/ without a scheme: the dialogs make it https.
    QString Address(const char* service) const
    {
        return QStringLiteral("127.0.0.1:%1/%2/").arg(SecurePort()).arg(QLatin1String(service));
    }
    QString PlainAddress(const char* service) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2/").arg(PlainPort()).arg(QLatin1String(service));
    }

    void Set(const QString& name, const QByteArray& bytes) const { SetControl(name, bytes); }
};

// The one service of the test program, started at first use and stopped by
// its process id when the program's tests end.
UploadService* Service();

// A 16-bit PCM WAV of a 440 Hz tone.
inline bool WriteRecording(const QString& path, double seconds, int32_t rate = 48000, int32_t channels = 1)
{
    const int32_t frames = int32_t(seconds * rate);
    std::vector<int16_t> samples;
    samples.reserve(size_t(frames * channels));
    for (int32_t i = 0; i < frames; ++i)
        for (int32_t c = 0; c < channels; ++c)
            samples.push_back(int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate)));
    return wavtest::WriteWav(path, samples, rate, channels);
}

// The settings store with a fixed per-machine key (so stored credentials are
// scrambled as the program stores them), and the settings dialog.
class ServiceStore {
public:
    ServiceStore()
    {
        MachineKeySource source;
        source.machineId = "78563412785634127856341278563412";
        source.configFolder = scratch.filePath(QStringLiteral("config"));
        SetMachineIdentifier(source);
        store = std::make_unique<QSettings>(scratch.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        DataDirectory = scratch.path() + QStringLiteral("/data/");
        QDir().mkpath(Folder(QStringLiteral("transfer")));
        QDir().mkpath(Folder(QStringLiteral("recordings")));
    }
    ~ServiceStore()
    {
        options.reset();
    }
    QString Folder(const QString& name) const { return scratch.filePath(name); }
    QString Recording(const QString& name) const { return Folder(QStringLiteral("recordings/") + name); }
    // The settings dialog as it starts with the store as it is now.
    Options* Settings()
    {
        if (!options)
            options = std::make_unique<Options>(*store);
        return options.get();
    }
    QStringList TransferEntries() const
    {
        return QDir(Folder(QStringLiteral("transfer"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir scratch;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<Options> options;
};

// Every text the window shows: its title, labels, buttons, line edits, boxes, tree rows.
inline QString ShownTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QLabel* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        texts << button->text();
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        texts << field->text();
    for (QComboBox* box : window->findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    for (QTreeWidget* tree : window->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (int c = 0; c < tree->columnCount(); ++c)
                texts << (*it)->text(c);
    return texts.join('\n');
}

// Writes size bytes of a counting pattern over path (a transfer file made to measure).
inline void Reshape(const QString& path, qint64 size)
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[int(i)] = char((i * 7 + i / 251) & 0xff);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace servicetest
