#include "windowbase/replysize.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Kept on a reply given up for its size.
constexpr char kTooLargeProperty[] = "zuvoTooLarge";
// The reply may hold a little more than the limit (its network thread stops
// reading when the buffer is full, and the margin lets it pass the limit
// before that): a fast server is not read on while the limit is seen.
constexpr qint64 kReadMargin = 1024 * 1024;

} // namespace

void LimitReplySize(QNetworkReply* reply, qint64 limit)
{
    reply->setReadBufferSize(limit + kReadMargin);
    auto giveUp = [reply] {
        reply->setProperty(kTooLargeProperty, true);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, giveUp] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > limit)
            giveUp();
    });
    // Seen at each arrival: the download progress is reported at most every
    // so often, and a fast server fills the buffer in between, after which
    // nothing more arrives to report.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, giveUp] {
        if (reply->bytesAvailable() > limit)
            giveUp();
    });
}

bool ReplyTooLarge(const QNetworkReply* reply, qint64 limit)
{
    return reply->property(kTooLargeProperty).toBool() || reply->bytesAvailable() > limit;
}
