/*
 * Maps phonebook protocol keywords to ProtocolCode values and back, using one table of pairs.
 */
#include "engine/phonebook/stationprofile.h"

#include "engine/phonebook/textscan.h"

namespace {

struct ProtocolKeywordRow {
    int32_t protocol;
    const char* keyword;
};

const ProtocolKeywordRow protocolKeywords[] = {
    {ProtocolIcecast, "icecast"}, {ProtocolShoutcast, "shoutcast"}, {ProtocolRtp, "rtp"},
    {ProtocolUdp, "udp"},         {ProtocolSip, "rovad"},           {ProtocolMcReceive, "mc-rcv"},
    {ProtocolMcSend, "mc-src"},   {ProtocolRelay, "zuvo"},          {ProtocolScRtp, "sc-rtp"},
    {ProtocolAvSip, "avsip"},     {ProtocolAvRtp, "avrtp"},         {ProtocolScAvRtp, "sc-avrtp"},
    {ProtocolSrtTx, "srt-tx"},    {ProtocolSrtRx, "srt-rx"},
};

} // namespace

int32_t ProtocolFromKeyword(const char* keyword)
{
    // "sip" is accepted as another spelling of ProtocolSip. The table's row for that code holds
    // "rovad", so ProtocolKeyword writes "rovad" for it.
    if (EqualNoCase(keyword, "sip"))
        return ProtocolSip;
    for (const ProtocolKeywordRow& row : protocolKeywords)
        if (EqualNoCase(keyword, row.keyword))
            return row.protocol;
    // Any keyword that is not known reads as ProtocolRtp; for example, "rtsp" gives ProtocolRtp.
    return ProtocolRtp;
}

const char* ProtocolKeyword(int32_t protocol)
{
    // The first row with the code wins, so each code maps back to one keyword.
    for (const ProtocolKeywordRow& row : protocolKeywords)
        if (row.protocol == protocol)
            return row.keyword;
    return "rtp";
}
