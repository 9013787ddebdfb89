#include "engine/base/codectable.h"

#include "engine/base/protocolcode.h"

#include <algorithm>
#include <initializer_list>

namespace {

#define RATES_CD 44100, 48000
#define RATES_HIGH 44100, 48000, 88200, 96000, 176400, 192000

const CodecTableRow codecTable[kCodecCount] = {
    {{1, 2}, {16000, 24000, 32000, 44100, 48000}, "MP2", "MP2"},
    {{}, {RATES_CD}, "AAC-LDOLD", "NI"},
    {{}, {RATES_CD}, "AAC", "NI"},
    {{1, 2}, {RATES_CD}, "AAC-HE", "AAC-HE"},
    {{2}, {RATES_CD}, "AAC-HEv2", "AAC-HEv2"},
    {{}, {RATES_CD}, "HQ SBR", "NI"},
    {{}, {RATES_CD}, "eAPTX", "NI"},
    {{1}, {48000}, "G711-A", "G711-A"},
    {{1}, {48000}, "G711-u", "G711-u"},
    {{1}, {48000}, "G722", "G722"},
    {{1, 2}, {RATES_CD}, "L16", "Linear 16 bit"},
    {{1, 2}, {RATES_HIGH}, "DIDE", "DIDE"},
    {{1, 2}, {RATES_HIGH}, "DIDE-24", "DIDE-24"},
    {{}, {RATES_CD}, "AAC", "NI"},
    {{}, {RATES_CD}, "AAC", "NI"},
    {{}, {RATES_CD}, "AAC", "NI"},
    {{1}, {48000}, "DIDE-s", "DIDE-s"},
    {{}, {48000}, "FLAC", "NI"},
    {{1}, {48000}, "Opus Low delay", "Opus Low delay"},
    {{1}, {48000}, "Opus Voice", "Opus Voice"},
    {{1, 2}, {48000}, "Opus Audio", "Opus Audio"},
    {{1, 2}, {RATES_HIGH}, "L24", "Linear 24 bit"},
    {{1, 2}, {RATES_CD}, "AAC-LC", "AAC-LC"},
    {{1, 2}, {RATES_CD}, "AAC-LD", "AAC-LD"},
    {{1, 2}, {RATES_CD}, "AAC-ELD", "AAC-ELD"},
    {{2}, {RATES_CD}, "AAC-ELDV2", "AAC-ELDV2"},
    {{}, {}, "Follow caller", "Follow caller"},
    {{}, {}, "No encoding", "No encoding"},
};

const ProtocolMenuRow protocolTable[] = {
    {ProtocolRtp, "RTP"},
    {ProtocolScRtp, "SC-RTP"},
    {ProtocolSip, "SIP"},
    {ProtocolAvRtp, "Audio/Video via RTP"},
    {ProtocolScAvRtp, "Audio/Video via SC-RTP"},
    {ProtocolMcReceive, "RTP Multicast receiver"},
    {ProtocolMcSend, "RTP Multicast source"},
    {ProtocolShoutcast, "SHOUTcast"},
    {ProtocolIcecast, "Icecast"},
    {kProtocolMenuEnd, ""},
};

constexpr int kListSlots = 16;

void Fill(int32_t* list, std::initializer_list<int32_t> rates)
{
    int n = 0;
    for (int32_t rate : rates)
        list[n++] = rate;
    list[n] = 0;
}

void FillOne(int32_t* list, int32_t rate)
{
    list[0] = rate;
    list[1] = 0;
}

bool ListHas(const int32_t* list, int32_t value)
{
    for (int i = 0; i < 32 && list[i] != 0; ++i)
        if (list[i] == value)
            return true;
    return false;
}

} // namespace

const CodecTableRow* GetCodecInfo(int32_t codec, int32_t context)
{
    if (context != 0 || codec < 0 || codec >= kCodecCount)
        return nullptr;
    return &codecTable[codec];
}

const ProtocolMenuRow* GetProtocolTable(int32_t /*context*/)
{
    return protocolTable;
}

bool CodecOffersChannels(int32_t codec, int32_t channels)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && ListHas(row->channelCounts, channels);
}

bool CodecOffersRate(int32_t codec, int32_t sampleRate)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && ListHas(row->sampleRates, sampleRate);
}

int32_t* GetBitrateList(int32_t codec, int32_t channels, int32_t sampleRate)
{
    // One buffer per thread: dialogs on the GUI thread and a renderer on
    // another never overwrite each other's list.
    thread_local int32_t list[kListSlots];
    const bool stereo = channels == 2;
    const int64_t rate = sampleRate;
    switch (codec) {
    case CodecMp2:
        if (!stereo) {
            if (sampleRate <= 16000)
                Fill(list, {24000, 32000, 40000, 48000, 56000, 64000});
            else if (sampleRate <= 24000)
                Fill(list, {24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000});
            else if (sampleRate <= 32000)
                Fill(list, {24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000});
            else
                Fill(list, {40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000});
        } else if (sampleRate == 48000) {
            Fill(list, {112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000});
        } else {
            Fill(list, {112000, 128000, 160000, 192000, 224000, 256000});
        }
        break;
    case CodecAacHe:
        Fill(list, {12000, 14000, 16000, 20000, 24000, 32000, 40000, 48000, 56000, 64000});
        break;
    case CodecAacHeV2:
        Fill(list, {18000, 24000, 32000, 40000, 48000, 56000, 64000});
        break;
    case CodecG711A:
    case CodecG711U:
    case CodecG722:
        FillOne(list, 64000);
        break;
    case CodecL16:
        FillOne(list, int32_t(std::clamp<int64_t>(channels * rate * 16, 0, INT32_MAX)));
        break;
    case CodecDide:
        FillOne(list, int32_t(stereo ? rate * 328 / 32 : rate * 168 / 32));
        break;
    case CodecDide24:
        FillOne(list, int32_t(stereo ? rate * 360 / 32 : rate * 184 / 32));
        break;
    case CodecDideS:
        FillOne(list, int32_t(rate * 512 / 480));
        break;
    case CodecOpusLowDelay:
    case CodecOpusVoice:
        Fill(list, {16000, 24000, 32000, 40000, 48000, 56000, 64000});
        break;
    case CodecOpusAudio:
        if (!stereo)
            Fill(list, {16000, 24000, 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000, 160000, 192000});
        else if (sampleRate == 48000)
            Fill(list, {64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000, 320000, 384000});
        else
            Fill(list, {64000, 80000, 96000, 112000, 128000, 160000, 192000, 224000, 256000});
        break;
    case CodecL24:
        FillOne(list, int32_t(std::clamp<int64_t>(channels * rate * 24, 0, INT32_MAX)));
        break;
    case CodecAacLc:
        if (!stereo)
            Fill(list, {56000, 64000, 80000, 96000, 128000, 192000, 256000});
        else
            Fill(list, {96000, 128000, 192000, 256000, 384000});
        break;
    case CodecAacLd:
        if (!stereo)
            Fill(list, {50000, 64000, 80000, 96000, 128000, 192000});
        else
            Fill(list, {76000, 96000, 128000, 192000, 256000, 384000});
        break;
    case CodecAacEld:
        if (!stereo)
            Fill(list, {18000, 24000, 32000, 40000, 48000, 56000, 64000});
        else
            Fill(list, {32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000});
        break;
    case CodecAacEldV2:
        Fill(list, {32000, 40000, 48000, 56000, 64000, 80000, 96000, 128000, 192000});
        break;
    default:
        FillOne(list, -1);
        break;
    }
    return list;
}
