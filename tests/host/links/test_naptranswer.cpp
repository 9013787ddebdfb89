// The NAPTR records of a DNS answer as the SIP server look-up reads them:
// every field of a well-formed record, and an answer whose lengths run past
// the record that holds them refused whole.
#include "host/links/sipserverresolve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace naptranswer {

using Bytes = std::vector<uint8_t>;

void Append(Bytes* out, const Bytes& more)
{
    out->insert(out->end(), more.begin(), more.end());
}

Bytes Text(const std::string& text)
{
    Bytes out{uint8_t(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// "a.test" as DNS labels.
Bytes Name(const std::vector<std::string>& labels)
{
    Bytes out;
    for (const std::string& label : labels)
        Append(&out, Text(label));
    out.push_back(0);
    return out;
}

// An answer with one NAPTR record of `rdata` (its length field as given, or
// the true one when -1).
Bytes Answer(const Bytes& rdata, int rdlength = -1)
{
    // Id, flags (a response), no question, one answer.
    Bytes out{0x12, 0x34, 0x81, 0x80, 0, 0, 0, 1, 0, 0, 0, 0};
    Append(&out, Name({"a", "test"}));
    const int length = rdlength < 0 ? int(rdata.size()) : rdlength;
    Append(&out, {0, 35, 0, 1, 0, 0, 0x0E, 0x10, uint8_t(length >> 8), uint8_t(length)});
    Append(&out, rdata);
    return out;
}

Bytes Rdata(const Bytes& service)
{
    Bytes out{0, 20, 0, 10};
    Append(&out, Text("S"));
    Append(&out, service);
    Append(&out, Text(""));
    Append(&out, Name({"_sip", "_udp", "a", "test"}));
    return out;
}

} // namespace naptranswer

TEST(NaptrAnswer, AWellFormedRecordIsReadFieldByField)
{
    const naptranswer::Bytes answer = naptranswer::Answer(naptranswer::Rdata(naptranswer::Text("SIP+D2U")));
    QList<NaptrRecord> records;
    ASSERT_TRUE(ReadNaptrAnswer(answer.data(), int(answer.size()), &records));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].order, 20);
    EXPECT_EQ(records[0].preference, 10);
    EXPECT_EQ(records[0].flags, QByteArray("S"));
    EXPECT_EQ(records[0].service, QByteArray("SIP+D2U"));
    EXPECT_EQ(records[0].replacement, QByteArray("_sip._udp.a.test"));
}

TEST(NaptrAnswer, LengthsThatRunPastTheirRecordAreRefused)
{
    using naptranswer::Bytes;
    Bytes overlongService{40};
    overlongService.insert(overlongService.end(), {'S', 'I', 'P'});
    const Bytes wellFormed = naptranswer::Rdata(naptranswer::Text("SIP+D2U"));
    struct Case {
        const char* name;
        Bytes answer;
    };
    const Case cases[] = {
        // A character-string longer than what is left of the record.
        {"service past the record", naptranswer::Answer(naptranswer::Rdata(overlongService))},
        // The record says it is longer than the answer.
        {"record past the answer", naptranswer::Answer(wellFormed, int(wellFormed.size()) + 20)},
        // Too short for its fixed fields.
        {"no strings", naptranswer::Answer(Bytes{0, 20, 0, 10, 0})},
        // The strings end where the replacement should begin.
        {"no replacement", naptranswer::Answer(Bytes{0, 20, 0, 10, 1, 'S', 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<NaptrRecord> records;
        EXPECT_FALSE(ReadNaptrAnswer(c.answer.data(), int(c.answer.size()), &records));
    }
    QList<NaptrRecord> records;
    EXPECT_FALSE(ReadNaptrAnswer(nullptr, 0, &records));
}
