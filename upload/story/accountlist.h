// The story service's account list: one JSON object, possibly after other
// bytes (everything before the first "{" is dropped), with the size limit,
// the expiry days, the chunk size, the accounts and the notification targets
// ("lra") of each account. Read where it enters: numbers outside their range
// fall back to their defaults.
//
// Threads: any; nothing here keeps state.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QByteArray;
class QJsonObject;

constexpr int kDefaultStoryChunkSize = 16384;
constexpr int kDefaultStoryExpiryDays = 7;
// A chunk size from the account list above this is refused (it sizes the
// buffer of every chunk read).
constexpr int kMaxStoryChunkSize = 64 * 1024 * 1024;

// The account-list document: everything before its first "{" is dropped.
struct StoryAccount {
    QString name;
    QString account;
};
struct StoryTargets {
    QString account;
    QStringList targets;
};
struct AccountList {
    bool valid = false; // the document held a JSON object
    int maxTotalSizeGb = 0;
    int expirationDays = kDefaultStoryExpiryDays;
    int chunkSize = kDefaultStoryChunkSize;
    QList<StoryAccount> accounts;  // objects with both members
    QList<StoryTargets> targets;   // "lra" objects with both members
};
AccountList ReadAccountList(const QByteArray& reply);
// The members of a document already parsed.
AccountList ReadAccountList(const QJsonObject& document);
// The targets offered to organisation: those of "public" and of the account
// whose name (after its last "@") is the organisation, letter case ignored.
QStringList TargetsFor(const AccountList& list, const QString& organisation);
