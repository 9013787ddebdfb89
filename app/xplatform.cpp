#include "app/xplatform.h"

#include "app/processvalues.h"

namespace {

constexpr int kNotifyRing = 1;
constexpr int kNotifyRepeat = 2;

// GUI thread only.
int ringingFlag = 0;

} // namespace

xplatform::xplatform(QObject* parent) : QObject(parent) {}

int xplatform::ShowNotification(int type, QString caller, int protocol)
{
    Q_UNUSED(caller);
    Q_UNUSED(protocol);
    if (type == kNotifyRepeat)
        return 0;
    if (type == kNotifyRing && ringingFlag == 0) {
        ringingFlag = 1;
        return 0;
    }
    // Taken, refused, ended, or a ring while one rings: silence.
    ringingFlag = 0;
    return 0;
}

int xplatform::Ringing()
{
    return ringingFlag;
}

QString xplatform::DataPath() const
{
    return DataDirectory;
}

int xplatform::ShareFile(QString, QString)
{
    return 0;
}

void xplatform::notificationselected(QString) {}
