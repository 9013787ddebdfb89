// The story tests' own story service (storyservice.py) on 127.0.0.1: HTTPS
// with a certificate authority the test makes with openssl and trusts in
// this process alone, and a plain-HTTP twin. Started once per test program,
// stopped by its process id.
#pragma once
#include "storyfixture.h"
#include "tests/support/loopbackservice.h"

#include <QByteArray>
#include <QString>

namespace storyfixture {

constexpr char kServicePassword[] = "pa ss+w&rd=1";

class StoryServer : public testsupport::LoopbackService {
public:
    bool Start()
    {
        return LoopbackService::Start(ZUVO_STORY_SERVICE, QStringLiteral("Zuvo story test CA"),
                                      {"--password", kServicePassword});
    }

    QString Root() const { return QStringLiteral("https://127.0.0.1:%1//upload/api/").arg(SecurePort()); }
    QString PlainRoot() const { return QStringLiteral("http://127.0.0.1:%1//upload/api/").arg(PlainPort()); }

    void SetAccounts(const QByteArray& document) const { SetControl(QStringLiteral("accounts"), document); }
    // The accounts stay: only the failures and paddings set are forgotten.
    void Forget() const { LoopbackService::Forget({QStringLiteral("fail_*"), QStringLiteral("pad_*")}); }
    // That many spaces go before the route's answers from now on.
    void PadAnswers(const char* route, int spaces) const
    {
        SetControl(QStringLiteral("pad_") + route, QByteArray::number(spaces));
    }
    QByteArray Uploaded(const QString& fileId) const { return Stored(fileId); }
};

} // namespace storyfixture
