// What goes over the wire to the story-upload service: its addresses, the
// signing of chunks and of the completion, the form bodies and the device
// text (the account list has its own file). Plain functions; the story (FTransfer) and
// the dialog (uploadFT) build their requests with them.
//
// The service signs with the transfer key the token request hands out:
//   chunk       X-VINDO-MAC = hex(HMAC-SHA256(key, chunk id + file id + hex(SHA-256(body))))
//   completion  X-VINDO-MAC = hex(HMAC-SHA256(key, hex(SHA-256(body))))
//
// Threads: any; nothing here keeps state.
#pragma once
#include "stations/optionkeynames.h"
#include "upload/story/accountlist.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QNetworkRequest;
class QSettings;

// The service's API root: the path keeps its two slashes after the host.
constexpr char kStoryServiceRoot[] = "https://story.morvansquellith.com//upload/api/";
constexpr char kStoryServicePlainRoot[] = "http://story.morvansquellith.com//upload/api/";
// The settings UploadKey::FtServiceRoot and UploadKey::FtPlainRoot point the
// story upload at another service (a site's own, or a test's); neither is
// provisioned nor shown in a dialog.

// The service's paths below the root.
constexpr char kStoryTokenPath[] = "token";
constexpr char kStoryChunkPath[] = "auth/upload";
constexpr char kStoryDonePath[] = "auth/done";
constexpr char kStoryAccountListPath[] = "lra";

// The request headers of the signed requests.
constexpr char kStoryTokenHeader[] = "X-VINDO-TOKEN";
constexpr char kStoryChunkIdHeader[] = "X-VINDO-CHUNK-ID";
constexpr char kStoryFileIdHeader[] = "X-VINDO-FILE-ID";
constexpr char kStoryMacHeader[] = "X-VINDO-MAC";


// Where the requests go, and what every request carries.
struct StoryService {
    QString root;      // HTTPS, ends with "/"
    QString plainRoot; // the plain-HTTP twin for chunks, ends with "/"
    QByteArray userAgent;
    QString device;    // the installation's device text
    // The root is plain HTTP (set so on purpose): the password would travel
    // in the clear.
    bool RootIsPlain() const;
};

// The roots from the settings (the build constants when unset).
StoryService ReadStoryService(QSettings& store);

// A stable text naming this installation to the service: a hash of the
// per-machine key, never the key or the machine id itself.
QString StoryDeviceText();

// "name=value&..." with every byte outside the unreserved set percent-encoded.
QByteArray FormBody(const QList<QPair<QString, QString>>& items);

// Lower-case hex of SHA-256(bytes).
QByteArray Sha256Hex(const QByteArray& bytes);
// Lower-case hex of HMAC-SHA256(key, message).
QByteArray StoryMac(const QByteArray& key, const QByteArray& message);
// The MAC of one chunk.
QByteArray ChunkMac(const QString& key, int chunkId, const QString& fileLocator, const QByteArray& body);
// The MAC of the completion body.
QByteArray DoneMac(const QString& key, const QByteArray& body);

// A POST to address with the user agent and the content type set.
QNetworkRequest StoryRequest(const QString& address, const QByteArray& userAgent, const QByteArray& contentType);
