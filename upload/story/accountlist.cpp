/*
 * Reads the story service's JSON account list: its limits, its accounts and the targets listed for
 * each account. It also picks the targets offered to an organisation, combining the public targets
 * with those of the account whose name matches it.
 */
#include "upload/story/accountlist.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// A number member of the account list, or fallback when absent, not a
// number or outside 0..limit.
int BoundedNumber(const QJsonObject& object, const char* name, int fallback, int limit)
{
    // The limit is inclusive, and a fractional value is truncated by the int conversion, so 2.7
    // gives 2.
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number < 0 || number > limit)
        return fallback;
    return int(number);
}

} // namespace

AccountList ReadAccountList(const QByteArray& reply)
{
    // Anything before the first '{' is skipped. A reply with no brace or no JSON object gives an
    // AccountList left at its defaults.
    const int start = reply.indexOf('{');
    if (start < 0)
        return AccountList{};
    const QJsonDocument document = QJsonDocument::fromJson(reply.mid(start));
    if (document.isNull() || document.isEmpty() || !document.isObject())
        return AccountList{};
    return ReadAccountList(document.object());
}

AccountList ReadAccountList(const QJsonObject& object)
{
    AccountList list;
    list.valid = true;
    list.maxTotalSizeGb = BoundedNumber(object, "MaxTotalSizeInGb", 0, 1 << 20);
    list.expirationDays = BoundedNumber(object, "ExpirationInDays", kDefaultStoryExpiryDays, 100000);
    list.chunkSize = BoundedNumber(object, "ChunksizeInBytes", kDefaultStoryChunkSize, kMaxStoryChunkSize);
    // BoundedNumber accepts 0, and a chunk size of 0 is replaced by the default here.
    if (list.chunkSize <= 0)
        list.chunkSize = kDefaultStoryChunkSize;
    for (const QJsonValue& value : object.value(QLatin1String("accounts")).toArray()) {
        const QJsonObject account = value.toObject();
        // Entries lacking name or account are skipped, and a value that is not a string reads as
        // empty.
        if (account.contains(QLatin1String("name")) && account.contains(QLatin1String("account")))
            list.accounts.append({account.value(QLatin1String("name")).toString(),
                                  account.value(QLatin1String("account")).toString()});
    }
    for (const QJsonValue& value : object.value(QLatin1String("lra")).toArray()) {
        const QJsonObject lra = value.toObject();
        // An lra entry needs both account and targets, or it is skipped.
        if (!lra.contains(QLatin1String("account")) || !lra.contains(QLatin1String("targets")))
            continue;
        StoryTargets targets;
        targets.account = lra.value(QLatin1String("account")).toString();
        for (const QJsonValue& target : lra.value(QLatin1String("targets")).toArray())
            targets.targets.append(target.toString());
        list.targets.append(targets);
    }
    return list;
}

QStringList TargetsFor(const AccountList& list, const QString& organisation)
{
    QString accountId;
    for (const StoryAccount& account : list.accounts) {
        QString name = account.name;
        const int at = name.lastIndexOf(QLatin1Char('@'));
        if (at >= 0)
            name = name.mid(at + 1);
        if (name.compare(organisation, Qt::CaseInsensitive) == 0)
            accountId = account.account;
    }
    QStringList offered;
    // Targets of the "public" entry (case-sensitive) are always offered, followed by those of the
    // matched account, compared ignoring case, in list order with duplicates kept. If no account
    // matched, accountId stays empty and only entries with an empty account join the public ones.
    for (const StoryTargets& targets : list.targets)
        if (targets.account == QLatin1String("public") ||
            targets.account.compare(accountId, Qt::CaseInsensitive) == 0)
            offered += targets.targets;
    return offered;
}
