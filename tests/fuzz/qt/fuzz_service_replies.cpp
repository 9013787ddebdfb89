// The AFT and DIRA services' replies: the streaming XML reader and the DIRA
// JSON readers, on the same bytes.
#include "upload/dirareply.h"
#include "upload/xmlreply.h"

#include <cstddef>
#include <cstdint>

// Qt 5's JSON reader leaves the values of a key given twice behind inside
// QtCore, and Qt keeps a few objects of its own for the whole process: not
// the readers' allocations.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    int found = 0;
    ReadXmlReply(bytes, {QStringLiteral("Id"), QStringLiteral("string")}, {QStringLiteral("UploadHistory")},
                 [&found](const QString&, const QString& text) { found += text.size() >= 0; });
    found += XmlReplyTexts(bytes, QStringLiteral("TransactionId")).size();
    found += DiraReplyId(bytes).size() + int(DiraReplyResult(bytes));
    found += DiraDestinations(bytes).size() + DiraHistory(bytes).size();
    return found < 0;
}
