// What each codec of the table means on the wire, one case per codec,
// channel count and rate: the frame sizes of the send path, whether the
// encoder thread runs it, the payload type and clock it is sent with, the
// audio description of the SDP, and the format the receive side takes for
// it. The expected values are the ones the engine has always produced: a
// codec moving to another place in the code must keep every one of them.
#include "engine/base/codectable.h"
#include "engine/base/enginesettings.h"
#include "engine/base/protocolcode.h"
#include "engine/rtp/receiverformat.h"
#include "engine/rtp/rtpheader.h"
#include "engine/rtp/sender.h"
#include "engine/rtp/sendercodecs.h"
#include "engine/signalling/sdpbuilder.h"
#include "engine/signalling/sdpnegotiation.h"

#include "engine/signalling/sdp/sdpfixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One expected or observed behaviour of a codec at one channel count and rate. Observe fills every
// field except sdpPt and sdp, which the first test gets from MediaOf instead. The test compares
// the fields one by one rather than the two structs as a whole.
struct RowCase {
    // The key of the case. Observe copies these back unchanged, and every row of the table begins
    // with them in this order.
    int32_t codec, channels, rate;
    // CodecFrameSize on RTP, over SIP, and on RTP with a 20 ms packet time.
    int32_t frameRtp, frameSip, frame20ms;
    // SenderCodecsOpen on RTP and over SIP: frame size and the rate it runs at.
    int32_t openFrameRtp, openRateRtp, openFrameSip, openRateSip;
    // Whether CodecUsesEncoderThread reports that the codec is encoded on a thread of its own.
    bool encoderThread;
    // SdpPtimeFitsCodec for a 20 ms packet time; in the table only the Opus rows expect true.
    bool ptime20Fits;
    // ChoosePayloadType with no requested type: RTP, SIP, and RTP in compatibility mode.
    int32_t ptRtp;
    // True when the RTP choice runs on the MPEG 90 kHz clock. In the table it holds exactly in the
    // rows whose ptRtp is 14, for example MP2 at 48000 Hz, whose SDP states MPA/90000.
    bool clock90kRtp;
    int32_t ptSip;
    // Both auHeaders and markerEveryPacket of the SIP choice must hold; a choice with only one of
    // them is recorded as false.
    bool auHeadersSip;
    // Payload type chosen on RTP with the compatibility flag set. For L16 it stays 10 or 11 while
    // ptSip is 97, and in the rows whose ptRtp is 14 it becomes 97.
    int32_t ptCompat;
    // The station's own send format as the receive side takes it (raw UDP).
    int32_t ownRate, ownChannels, ownBits;
    // RovadBuildMedia: the payload type it states and its text.
    int32_t sdpPt;
    // Expected media section, with CRLF line ends. It is empty in the rows whose sdpPt is -1,
    // where no payload type is stated.
    const char* sdp;
};

// Builds the SDP media section for one codec through the sdptest::Side fixture and returns it,
// along with the payload type the negotiation sends with. Bitrate and frame size come from the
// caller: the first test passes 96000 and the row's expected SIP frame size, not an observed one.
std::string MediaOf(int32_t codec, int32_t rate, int32_t channels, int32_t bitrate, int32_t frameSize,
                    int32_t* payloadType)
{
    sdptest::Side side(codec, rate, channels, bitrate, frameSize);
    // A fixed AAC configuration text is put in place before Media is called. Every AacEld and
    // AacEldV2 row expects this same text after config=, while the other AAC rows expect different
    // configs. snprintf with "%s" copies it truncated to the buffer and NUL-terminated.
    std::snprintf(side.ascText, sizeof side.ascText, "%s", "F8F0212C00BC00");
    // Media builds the text; the payload type is read only afterwards, from the negotiation state
    // that Side holds.
    const std::string media = side.Media(codec, rate, channels, bitrate);
    *payloadType = side.negotiation.sendPayloadType;
    return media;
}

// Opens the send path's codecs once on the given protocol. It reports the frame size
// SenderCodecsOpen returns and the sample rate the open leaves in the settings, which can differ
// from the one passed in. For example, for L16 mono at 48000 Hz the table expects 512 frames at
// 44100 Hz on RTP, but 512 frames at 48000 Hz over SIP.
void Open(int32_t codec, int32_t channels, int32_t rate, int32_t protocol, int32_t* frame, int32_t* openRate)
{
    // A fresh SenderCodecs for each call, so the RTP and SIP opens in Observe share no codec
    // state.
    SenderCodecs* codecs = SenderCodecsCreate();
    EngineSettings settings;
    // Zero-filled buffer handed to the open through settings.ascText. It lives on this stack
    // frame, and the codecs are destroyed before it goes out of scope.
    char ascText[kAscTextSize] = "";
    settings.codec = codec;
    settings.channels = channels;
    settings.sampleRate = rate;
    settings.protocol = protocol;
    // The first entry of the codec's bitrate list is used, so the list must have at least one
    // entry. An entry of zero or less falls back to 64000, so every open gets a positive bitrate.
    const int32_t firstBitrate = GetBitrateList(codec, channels, rate)[0];
    settings.bitrate = firstBitrate > 0 ? firstBitrate : 64000;
    settings.ascText = ascText;
    *frame = SenderCodecsOpen(codecs, &settings, 0);
    *openRate = settings.sampleRate;
    // Destroyed before returning; the frame size and rate were already copied out through the
    // pointers.
    SenderCodecsDestroy(codecs);
}

// Runs each queried function for one codec, channel count and rate, and collects the results in a
// RowCase of the same shape as the expected table.
RowCase Observe(int32_t codec, int32_t channels, int32_t rate)
{
    // Value-initialised, so sdpPt stays 0 and sdp stays null, since Observe never sets them.
    RowCase c{};
    c.codec = codec;
    c.channels = channels;
    c.rate = rate;
    // The last argument is a packet time in milliseconds, with 0 meaning none requested. Opus low
    // delay at 48000 Hz shows the difference: 480 frames with 0 and 960 with 20.
    c.frameRtp = CodecFrameSize(codec, ProtocolRtp, rate, 0);
    // Over SIP some codecs frame differently: AacLd and AacEld give 512 on RTP but 480 here.
    c.frameSip = CodecFrameSize(codec, ProtocolSip, rate, 0);
    c.frame20ms = CodecFrameSize(codec, ProtocolRtp, rate, 20);
    // RTP and SIP are opened separately, each with its own settings record, so a rate the RTP open
    // changes cannot carry into the SIP open.
    Open(codec, channels, rate, ProtocolRtp, &c.openFrameRtp, &c.openRateRtp);
    Open(codec, channels, rate, ProtocolSip, &c.openFrameSip, &c.openRateSip);
    c.encoderThread = CodecUsesEncoderThread(codec);
    c.ptime20Fits = SdpPtimeFitsCodec(codec, 20);
    // -1 requests no particular payload type; the last argument turns on the compatibility mode,
    // which is used only for ptCompat.
    const PayloadChoice rtp = ChoosePayloadType(codec, channels, ProtocolRtp, -1, false);
    const PayloadChoice sip = ChoosePayloadType(codec, channels, ProtocolSip, -1, false);
    const PayloadChoice compat = ChoosePayloadType(codec, channels, ProtocolRtp, -1, true);
    c.ptRtp = rtp.payloadType;
    // Only the MPEG 90 kHz clock counts; any other clock gives false.
    c.clock90kRtp = rtp.clock == RtpClock::Mpeg90kHz;
    c.ptSip = sip.payloadType;
    c.auHeadersSip = sip.auHeaders && sip.markerEveryPacket;
    c.ptCompat = compat.payloadType;
    // The receive side's view of this station's own send format: raw UDP, with only the send
    // codec, channels, rate and a 64000 bitrate set.
    FormatContext context;
    context.protocol = ProtocolUdp;
    context.sendCodec = codec;
    context.sendChannels = channels;
    context.sendRate = rate;
    context.sendBitrate = 64000;
    ReceiveStreamFormat own;
    // An output DetectFormat may set; it is not compared.
    bool takeType = false;
    const uint8_t payload[4] = {};
    // Payload type 0 and four zero bytes. In the table, G.711 sent at 48000 Hz is expected to come
    // back as 8000 Hz, G.722 as 16000 Hz and DideS as 9600 Hz. The return value is not checked
    // here.
    DetectFormat(&context, 0, payload, sizeof payload, &own, &takeType);
    c.ownRate = own.rate;
    c.ownChannels = own.channels;
    c.ownBits = own.sampleBits;
    return c;
}

// codec, channels, rate; frames RTP, SIP, 20 ms; opened RTP frame and rate,
// SIP frame and rate; encoder thread; 20 ms fits; payload type RTP, 90 kHz,
// SIP, AU headers, compatibility; own format rate, channels, bits; SDP type
// and text (at 96 kbit/s).
const RowCase kExpectedRows[] = {
    {CodecMp2, 1, 48000, 1152, 1152, 1152, 1152, 48000, 1152, 48000, true, false, 14, true, 14, false, 97, 48000, 1, 16, 14,
     "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\na=fmtp:14 layer=2; samplerate=48000; bitrate=96000; mode=single_channel\r\n"},
    {CodecMp2, 1, 44100, 1152, 1152, 1152, 1152, 44100, 1152, 44100, true, false, 14, true, 14, false, 97, 44100, 1, 16, 14,
     "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\na=fmtp:14 layer=2; samplerate=44100; bitrate=96000; mode=single_channel\r\n"},
    {CodecMp2, 2, 48000, 1152, 1152, 1152, 1152, 48000, 1152, 48000, true, false, 14, true, 14, false, 97, 48000, 2, 16, 14,
     "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\na=fmtp:14 layer=2; samplerate=48000; bitrate=96000; mode=stereo\r\n"},
    {CodecMp2, 2, 44100, 1152, 1152, 1152, 1152, 44100, 1152, 44100, true, false, 14, true, 14, false, 97, 44100, 2, 16, 14,
     "m=audio 5004 RTP/AVP 14\r\na=rtpmap:14 MPA/90000\r\na=fmtp:14 layer=2; samplerate=44100; bitrate=96000; mode=stereo\r\n"},
    {CodecAacLdOld, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/1\r\na=fmtp:97 streamtype=5; profile-level-id=24; config=B98900; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacLdOld, 1, 44100, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 44100, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\na=fmtp:97 streamtype=5; profile-level-id=24; config=BA0900; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacOld, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, true, false, 14, true, 14, true, 97, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/1\r\na=fmtp:97 streamtype=5; profile-level-id=41; config=1188; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=1024; bitrate=96000\r\n"},
    {CodecAacOld, 1, 44100, 1024, 1024, 1024, 1024, 48000, 1024, 48000, true, false, 14, true, 14, true, 97, 44100, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\na=fmtp:97 streamtype=5; profile-level-id=41; config=1208; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=1024; bitrate=96000\r\n"},
    {CodecAacHe, 1, 48000, 2048, 2048, 2048, 2048, 48000, 2048, 48000, true, false, 14, true, 14, true, 97, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/1\r\na=fmtp:97 streamtype=5; profile-level-id=44; config=2B098800; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=96000\r\n"},
    {CodecAacHe, 1, 44100, 2048, 2048, 2048, 2048, 44100, 2048, 44100, true, false, 14, true, 14, true, 97, 44100, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\na=fmtp:97 streamtype=5; profile-level-id=44; config=2B8A0800; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=96000\r\n"},
    {CodecAacHe, 2, 48000, 2048, 2048, 2048, 2048, 48000, 2048, 48000, true, false, 14, true, 14, true, 97, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\na=fmtp:97 streamtype=5; profile-level-id=44; config=2B118800; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=96000\r\n"},
    {CodecAacHe, 2, 44100, 2048, 2048, 2048, 2048, 44100, 2048, 44100, true, false, 14, true, 14, true, 97, 44100, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/2\r\na=fmtp:97 streamtype=5; profile-level-id=44; config=2B920800; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=96000\r\n"},
    {CodecAacHeV2, 2, 48000, 2048, 2048, 2048, 2048, 48000, 2048, 48000, true, false, 14, true, 14, true, 97, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\na=fmtp:97 streamtype=5; profile-level-id=44; config=EB098800; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=96000\r\n"},
    {CodecAacHeV2, 2, 44100, 2048, 2048, 2048, 2048, 44100, 2048, 44100, true, false, 14, true, 14, true, 97, 44100, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/2\r\na=fmtp:97 streamtype=5; profile-level-id=44; config=EB8A0800; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=2048; bitrate=96000\r\n"},
    {CodecHqSbr, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, true, 97, 48000, 1, 16, -1,
     ""},
    {CodecHqSbr, 1, 44100, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, true, 97, 44100, 1, 16, -1,
     ""},
    {CodecEaptx, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 48000, 1, 16, -1,
     ""},
    {CodecEaptx, 1, 44100, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 44100, 1, 16, -1,
     ""},
    {CodecG711A, 1, 48000, 960, 960, 960, 960, 48000, 960, 48000, false, false, 8, false, 8, false, 8, 8000, 1, 16, 8,
     "m=audio 5004 RTP/AVP 8\r\na=rtpmap:8 PCMA/8000\r\n"},
    {CodecG711U, 1, 48000, 960, 960, 960, 960, 48000, 960, 48000, false, false, 0, false, 0, false, 0, 8000, 1, 16, 0,
     "m=audio 5004 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n"},
    {CodecG722, 1, 48000, 960, 960, 960, 960, 48000, 960, 48000, true, false, 9, false, 9, false, 9, 16000, 1, 16, 9,
     "m=audio 5004 RTP/AVP 9\r\na=rtpmap:9 G722/8000\r\n"},
    {CodecL16, 1, 48000, 1024, 1024, 1024, 512, 44100, 512, 48000, false, false, 11, false, 97, false, 11, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/1\r\n"},
    {CodecL16, 1, 44100, 1024, 1024, 1024, 512, 44100, 512, 44100, false, false, 11, false, 97, false, 11, 44100, 1, 16, 11,
     "m=audio 5004 RTP/AVP 11\r\na=rtpmap:11 L16/44100/1\r\n"},
    {CodecL16, 2, 48000, 1024, 1024, 1024, 256, 44100, 256, 48000, false, false, 10, false, 97, false, 10, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L16/48000/2\r\n"},
    {CodecL16, 2, 44100, 1024, 1024, 1024, 256, 44100, 256, 44100, false, false, 10, false, 97, false, 10, 44100, 2, 16, 10,
     "m=audio 5004 RTP/AVP 10\r\na=rtpmap:10 L16/44100/2\r\n"},
    {CodecDide, 1, 48000, 512, 512, 512, 512, 48000, 512, 48000, false, false, 22, false, 22, false, 22, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE/48000/1\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide, 1, 44100, 512, 512, 512, 512, 44100, 512, 44100, false, false, 22, false, 22, false, 22, 44100, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE/44100/1\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide, 1, 96000, 512, 512, 512, 512, 96000, 512, 96000, false, false, 22, false, 22, false, 22, 96000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE/96000/1\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide, 2, 48000, 512, 512, 512, 512, 48000, 512, 48000, false, false, 22, false, 22, false, 22, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE/48000/2\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide, 2, 44100, 512, 512, 512, 512, 44100, 512, 44100, false, false, 22, false, 22, false, 22, 44100, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE/44100/2\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide, 2, 96000, 512, 512, 512, 512, 96000, 512, 96000, false, false, 22, false, 22, false, 22, 96000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE/96000/2\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide24, 1, 48000, 512, 512, 512, 512, 48000, 512, 48000, false, false, 22, false, 22, false, 22, 48000, 1, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE24/48000/1\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide24, 1, 44100, 512, 512, 512, 512, 44100, 512, 44100, false, false, 22, false, 22, false, 22, 44100, 1, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE24/44100/1\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide24, 1, 96000, 512, 512, 512, 512, 96000, 512, 96000, false, false, 22, false, 22, false, 22, 96000, 1, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE24/96000/1\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide24, 2, 48000, 512, 512, 512, 512, 48000, 512, 48000, false, false, 22, false, 22, false, 22, 48000, 2, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE24/48000/2\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide24, 2, 44100, 512, 512, 512, 512, 44100, 512, 44100, false, false, 22, false, 22, false, 22, 44100, 2, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE24/44100/2\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecDide24, 2, 96000, 512, 512, 512, 512, 96000, 512, 96000, false, false, 22, false, 22, false, 22, 96000, 2, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 DIDE24/96000/2\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecAac13, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 48000, 1, 16, -1,
     ""},
    {CodecAac13, 1, 44100, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 44100, 1, 16, -1,
     ""},
    {CodecAac14, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 48000, 1, 16, -1,
     ""},
    {CodecAac14, 1, 44100, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 44100, 1, 16, -1,
     ""},
    {CodecAac15, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 48000, 1, 16, -1,
     ""},
    {CodecAac15, 1, 44100, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 44100, 1, 16, -1,
     ""},
    {CodecDideS, 1, 48000, 960, 960, 960, 960, 48000, 960, 48000, false, false, 22, false, 22, false, 22, 9600, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 ULCCS/48000/1\r\na=fmtp:97 bitrate=96000\r\n"},
    {CodecFlac, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, false, false, 14, true, 14, false, 97, 48000, 1, 16, -1,
     ""},
    {CodecOpusLowDelay, 1, 48000, 480, 480, 960, 480, 48000, 480, 48000, true, true, 21, false, 21, false, 21, 48000, 1, 16, 96,
     "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; useinbandfec=0; sprop-stereo=0; maxaveragebitrate=96000\r\na=ptime:10\r\n"},
    {CodecOpusVoice, 1, 48000, 480, 480, 960, 480, 48000, 480, 48000, true, true, 21, false, 21, false, 21, 48000, 1, 16, 96,
     "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; useinbandfec=0; sprop-stereo=0; maxaveragebitrate=96000\r\na=ptime:10\r\n"},
    {CodecOpusAudio, 1, 48000, 960, 960, 960, 960, 48000, 960, 48000, true, true, 21, false, 21, false, 21, 48000, 1, 16, 96,
     "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; useinbandfec=0; stereo=0; sprop-stereo=0; maxaveragebitrate=96000\r\na=ptime:20\r\n"},
    {CodecOpusAudio, 2, 48000, 960, 960, 960, 960, 48000, 960, 48000, true, true, 21, false, 21, false, 21, 48000, 2, 16, 96,
     "m=audio 5004 RTP/AVP 96\r\na=rtpmap:96 OPUS/48000/2\r\na=fmtp:96 cbr=0; useinbandfec=0; stereo=1; sprop-stereo=1; maxaveragebitrate=96000\r\na=ptime:20\r\n"},
    {CodecL24, 1, 48000, 1024, 1024, 1024, 384, 48000, 384, 48000, false, false, 22, false, 97, false, 22, 48000, 1, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/48000/1\r\n"},
    {CodecL24, 1, 44100, 1024, 1024, 1024, 384, 44100, 384, 44100, false, false, 22, false, 97, false, 22, 44100, 1, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/44100/1\r\n"},
    {CodecL24, 1, 96000, 1024, 1024, 1024, 384, 96000, 384, 96000, false, false, 22, false, 97, false, 22, 96000, 1, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/96000/1\r\n"},
    {CodecL24, 2, 48000, 1024, 1024, 1024, 192, 48000, 192, 48000, false, false, 22, false, 97, false, 22, 48000, 2, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/48000/2\r\n"},
    {CodecL24, 2, 44100, 1024, 1024, 1024, 192, 44100, 192, 44100, false, false, 22, false, 97, false, 22, 44100, 2, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/44100/2\r\n"},
    {CodecL24, 2, 96000, 1024, 1024, 1024, 192, 96000, 192, 96000, false, false, 22, false, 97, false, 22, 96000, 2, 24, 97,
     "m=audio 5004 RTP/AVP 97\r\na=rtpmap:97 L24/96000/2\r\n"},
    {CodecAacLc, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, true, false, 14, true, 14, true, 97, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/1\r\na=fmtp:97 streamtype=5; profile-level-id=41; config=1188; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=1024; bitrate=96000\r\n"},
    {CodecAacLc, 1, 44100, 1024, 1024, 1024, 1024, 44100, 1024, 44100, true, false, 14, true, 14, true, 97, 44100, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\na=fmtp:97 streamtype=5; profile-level-id=41; config=1208; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=1024; bitrate=96000\r\n"},
    {CodecAacLc, 2, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, true, false, 14, true, 14, true, 97, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\na=fmtp:97 streamtype=5; profile-level-id=41; config=1190; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=1024; bitrate=96000\r\n"},
    {CodecAacLc, 2, 44100, 1024, 1024, 1024, 1024, 44100, 1024, 44100, true, false, 14, true, 14, true, 97, 44100, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/2\r\na=fmtp:97 streamtype=5; profile-level-id=41; config=1210; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=1024; bitrate=96000\r\n"},
    {CodecAacLd, 1, 48000, 512, 480, 512, 512, 48000, 480, 48000, true, false, 14, true, 14, true, 97, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/1\r\na=fmtp:97 streamtype=5; profile-level-id=24; config=B98D00; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacLd, 1, 44100, 512, 480, 512, 512, 44100, 480, 44100, true, false, 14, true, 14, true, 97, 44100, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\na=fmtp:97 streamtype=5; profile-level-id=24; config=BA0D00; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacLd, 2, 48000, 512, 480, 512, 512, 48000, 480, 48000, true, false, 14, true, 14, true, 97, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\na=fmtp:97 streamtype=5; profile-level-id=25; config=B99500; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacLd, 2, 44100, 512, 480, 512, 512, 44100, 480, 44100, true, false, 14, true, 14, true, 97, 44100, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/2\r\na=fmtp:97 streamtype=5; profile-level-id=25; config=BA1500; mode=AAC-hbr; sizeLength=13; indexLength=3; indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacEld, 1, 48000, 512, 480, 512, 512, 48000, 480, 48000, true, false, 14, true, 14, true, 97, 48000, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/1\r\na=fmtp:97 streamtype=5; profile-level-id=24; config=F8F0212C00BC00;mode=AAC-hbr; sizeLength=13; indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacEld, 1, 44100, 512, 480, 512, 512, 44100, 480, 44100, true, false, 14, true, 14, true, 97, 44100, 1, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/1\r\na=fmtp:97 streamtype=5; profile-level-id=24; config=F8F0212C00BC00;mode=AAC-hbr; sizeLength=13; indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacEld, 2, 48000, 512, 480, 512, 512, 48000, 480, 48000, true, false, 14, true, 14, true, 97, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\na=fmtp:97 streamtype=5; profile-level-id=25; config=F8F0212C00BC00;mode=AAC-hbr; sizeLength=13; indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacEld, 2, 44100, 512, 480, 512, 512, 44100, 480, 44100, true, false, 14, true, 14, true, 97, 44100, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/2\r\na=fmtp:97 streamtype=5; profile-level-id=25; config=F8F0212C00BC00;mode=AAC-hbr; sizeLength=13; indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacEldV2, 2, 48000, 512, 512, 512, 512, 48000, 512, 48000, true, false, 14, true, 14, true, 97, 48000, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/48000/2\r\na=fmtp:97 streamtype=5; profile-level-id=25; config=F8F0212C00BC00;mode=AAC-hbr; sizeLength=13; indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecAacEldV2, 2, 44100, 512, 512, 512, 512, 44100, 512, 44100, true, false, 14, true, 14, true, 97, 44100, 2, 16, 97,
     "m=audio 5004 RTP/AVP 97\r\nb=TIAS:96000\r\na=rtpmap:97 mpeg4-generic/44100/2\r\na=fmtp:97 streamtype=5; profile-level-id=25; config=F8F0212C00BC00;mode=AAC-hbr; sizeLength=13; indexLength=3;indexDeltaLength=3; constantDuration=480; bitrate=96000\r\n"},
    {CodecFollowCaller, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, true, false, 14, true, 14, false, 97, 48000, 1, 16, -1,
     ""},
    {CodecNoEncoding, 1, 48000, 1024, 1024, 1024, 1024, 48000, 1024, 48000, true, false, 14, true, 14, false, 97, 48000, 1, 16, -1,
     ""},
};

} // namespace

// For each row, compares every observed value with the table, then builds the SDP media section
// and compares its payload type and text.
TEST(CodecRows, EveryCaseKeepsItsFramesPayloadTypesAndSdp)
{
    for (const RowCase& want : kExpectedRows) {
        const RowCase got = Observe(want.codec, want.channels, want.rate);
        // Looked up only for the short name in the failure trace. A missing table row ends the
        // whole test, not just this case, because ASSERT returns from the test body.
        const CodecTableRow* row = GetCodecInfo(want.codec, 0);
        ASSERT_NE(row, nullptr);
        // Every failure below is reported with the codec's short name, channel count and rate.
        SCOPED_TRACE(std::string(row->shortName) + " " + std::to_string(want.channels) + " ch " +
                     std::to_string(want.rate) + " Hz");
        // One expectation per field rather than one for the whole struct, so each differing value
        // is reported on its own and the loop goes on to the next row.
        EXPECT_EQ(got.frameRtp, want.frameRtp);
        EXPECT_EQ(got.frameSip, want.frameSip);
        EXPECT_EQ(got.frame20ms, want.frame20ms);
        EXPECT_EQ(got.openFrameRtp, want.openFrameRtp);
        EXPECT_EQ(got.openRateRtp, want.openRateRtp);
        EXPECT_EQ(got.openFrameSip, want.openFrameSip);
        EXPECT_EQ(got.openRateSip, want.openRateSip);
        EXPECT_EQ(got.encoderThread, want.encoderThread);
        EXPECT_EQ(got.ptime20Fits, want.ptime20Fits);
        EXPECT_EQ(got.ptRtp, want.ptRtp);
        EXPECT_EQ(got.clock90kRtp, want.clock90kRtp);
        EXPECT_EQ(got.ptSip, want.ptSip);
        EXPECT_EQ(got.auHeadersSip, want.auHeadersSip);
        EXPECT_EQ(got.ptCompat, want.ptCompat);
        EXPECT_EQ(got.ownRate, want.ownRate);
        EXPECT_EQ(got.ownChannels, want.ownChannels);
        EXPECT_EQ(got.ownBits, want.ownBits);
        int32_t sdpPt = 0;
        // The bitrate of 96000 matches the bitrate=96000 and TIAS:96000 in the expected texts; the
        // frame size is the row's expected SIP frame, not the observed one.
        const std::string media = MediaOf(want.codec, want.rate, want.channels, 96000, want.frameSip, &sdpPt);
        // Rows without an SDP expect -1 here and an empty text next.
        EXPECT_EQ(sdpPt, want.sdpPt);
        EXPECT_EQ(media, want.sdp);
    }
}

// Every codec number from 0 up to kCodecCount - 1 must appear in at least one row; rows with other
// numbers are not checked here.
TEST(CodecRows, EveryCodecOfTheTableHasACase)
{
    for (int32_t codec = 0; codec < kCodecCount; ++codec) {
        bool found = false;
        // found stays true once set, so a codec listed in several rows passes the same as one
        // listed once.
        for (const RowCase& c : kExpectedRows)
            found = found || c.codec == codec;
        EXPECT_TRUE(found) << "codec " << codec;
    }
}

// Each encoding name of an SDP payload: the codec the negotiation maps it to,
// whether it is usable at its clock, and the format the receive side takes
// for a dynamic payload of that name.
struct NameCase {
    // Encoding name as in an rtpmap line; the same name feeds both the negotiation and the SIP
    // receive format.
    const char* name;
    int32_t clock, channels;
    // Texts as in an fmtp line, empty for names that use neither. For mpeg4-generic they are what
    // differs between the AAC cases, for example 1024 for AacLc and 2048 for AacHe.
    const char* constantDuration;
    const char* config;
    // -1 for names the negotiation maps to no codec.
    int32_t negotiatedCodec;
    // Whether SdpPayloadUsable accepts the payload at this clock; G.722 is expected usable at
    // clock 8000 but not at 16000.
    bool usable;
    // Whether DetectFormat finds a format; when false, the receive fields below are not checked.
    bool detected;
    // Can differ from the offer: opus offered with 2 channels is expected as 1 receive channel,
    // and G.722 at clock 8000 as 16000 Hz.
    int32_t receiveCodec, receiveRate, receiveChannels;
};

// For each name, fills a negotiated payload and a SIP receive format with the same values. It then
// checks the negotiation's codec and usability, and what DetectFormat makes of payload type 97
// over SIP.
TEST(CodecRows, EveryEncodingNameMapsToItsCodec)
{
    // clearmode is usable yet maps to no codec and is not detected, while speex is neither usable
    // nor detected; both expect -1.
    const NameCase cases[] = {
        {"PCMA", 8000, 1, "", "", CodecG711A, true, true, CodecG711A, 8000, 1},
        {"PCMU", 8000, 1, "", "", CodecG711U, true, true, CodecG711U, 8000, 1},
        {"G722", 8000, 1, "", "", CodecG722, true, true, CodecG722, 16000, 1},
        {"G722", 16000, 1, "", "", CodecG722, false, true, CodecG722, 16000, 1},
        {"L16", 48000, 2, "", "", CodecL16, true, true, CodecL16, 48000, 2},
        {"L16", 8000, 1, "", "", CodecL16, false, true, CodecL16, 8000, 1},
        {"L24", 96000, 2, "", "", CodecL24, true, true, CodecL24, 96000, 2},
        {"DIDE", 48000, 2, "", "", CodecDide, true, true, CodecDide, 48000, 2},
        {"DIDE24", 44100, 1, "", "", CodecDide24, true, true, CodecDide24, 44100, 1},
        {"ULCCS", 48000, 1, "", "", CodecDideS, true, true, CodecDideS, 9600, 1},
        {"opus", 48000, 2, "", "", CodecOpusAudio, true, true, CodecOpusAudio, 48000, 1},
        {"MPA", 48000, 2, "", "", CodecMp2, true, true, CodecMp2, 48000, 2},
        {"mpeg4-generic", 48000, 2, "1024", "1190", CodecAacLc, true, true, CodecAacLc, 48000, 2},
        {"mpeg4-generic", 48000, 2, "2048", "2B118800", CodecAacHe, true, true, CodecAacHe, 48000, 2},
        {"mpeg4-generic", 48000, 1, "480", "B98C00", CodecAacLd, true, true, CodecAacLd, 48000, 1},
        {"mpeg4-generic", 48000, 1, "480", "F8F0212C00BC00", CodecAacEld, true, true, CodecAacEld, 48000, 1},
        {"clearmode", 8000, 1, "", "", -1, true, false, -1, 0, 0},
        {"speex", 16000, 1, "", "", -1, false, false, -1, 0, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.clock));
        // Zeroed, so the text fields start empty before the copies below.
        NegotiatedPayload payload{};
        // 97 lies in the dynamic range and is the same type DetectFormat is asked about below.
        payload.payloadType = 97;
        payload.clockRate = c.clock;
        payload.channels = c.channels;
        // Each copy is truncated to its field and NUL-terminated.
        std::snprintf(payload.encodingName, sizeof payload.encodingName, "%s", c.name);
        std::snprintf(payload.constantDuration, sizeof payload.constantDuration, "%s", c.constantDuration);
        std::snprintf(payload.config, sizeof payload.config, "%s", c.config);
        // The mpeg4-generic cases differ only in constantDuration and config, and are expected to
        // map to four different AAC codecs.
        EXPECT_EQ(SdpReceiveCodecOf(&payload), c.negotiatedCodec);
        EXPECT_EQ(SdpPayloadUsable(&payload), c.usable);

        SipReceiveFormat sip;
        sip.receiveType = 97;
        std::snprintf(sip.encoding, sizeof sip.encoding, "%s", c.name);
        sip.rate = c.clock;
        sip.channels = c.channels;
        // atoi gives 0 for an empty constantDuration, so names without one get a frame length of
        // 0.
        sip.frameLength = atoi(c.constantDuration);
        std::snprintf(sip.config, sizeof sip.config, "%s", c.config);
        FormatContext context;
        // Over SIP the context points at the receive format filled above, which stays alive until
        // the loop iteration ends.
        context.protocol = ProtocolSip;
        context.sip = &sip;
        ReceiveStreamFormat format;
        bool takeType = false;
        // Eight zero bytes of payload, the same for every name.
        const uint8_t payloadBytes[8] = {};
        const bool detected = DetectFormat(&context, 97, payloadBytes, sizeof payloadBytes, &format, &takeType);
        EXPECT_EQ(detected, c.detected);
        // Codec, rate and channels are compared only when detection succeeded.
        if (detected) {
            EXPECT_EQ(format.codec, c.receiveCodec);
            EXPECT_EQ(format.rate, c.receiveRate);
            EXPECT_EQ(format.channels, c.receiveChannels);
        }
    }
}


// The RFC 3551 static payload types: what the receive side takes a stream of
// that type for, and what the negotiation fills an offered entry with.
struct StaticCase {
    // A static payload type, or, where known is false, one the receive side does not take.
    int32_t payloadType;
    bool known;
    // What DetectFormat is expected to report on RTP, with the bitrate in bits per second: for
    // example, 1410000 for L16 stereo at 44100 Hz and 705000 for mono.
    int32_t codec, channels, rate, bitrate;
    // Expected in the negotiated entry: the encoding name, the clock and the bitrate text, which
    // is empty for L16.
    const char* name;
    // The negotiation's clock, which for G.722 is 8000 while the receive rate is 16000.
    int32_t clock;
    const char* bitrateText;
};

// For each static type, checks the receive format on RTP and what RovadPickPayload writes into an
// offer holding only that type.
TEST(CodecRows, EveryStaticPayloadTypeKeepsItsFormat)
{
    // Types 3 and 18 are unknown: no format is detected, and the negotiation falls back.
    const StaticCase cases[] = {
        {0, true, CodecG711U, 1, 8000, 64000, "PCMU", 8000, "64000"},
        {8, true, CodecG711A, 1, 8000, 64000, "PCMA", 8000, "64000"},
        {9, true, CodecG722, 1, 16000, 64000, "G722", 8000, "64000"},
        {10, true, CodecL16, 2, 44100, 1410000, "L16", 44100, ""},
        {11, true, CodecL16, 1, 44100, 705000, "L16", 44100, ""},
        {3, false, -1, 0, 0, 0, "", 0, ""},
        {18, false, -1, 0, 0, 0, "", 0, ""},
    };
    for (const StaticCase& c : cases) {
        SCOPED_TRACE(c.payloadType);
        // Only the protocol is set, so on RTP the payload type alone selects the format.
        FormatContext context;
        context.protocol = ProtocolRtp;
        ReceiveStreamFormat format;
        bool takeType = false;
        const uint8_t payload[4] = {};
        // ASSERT: a wrong detection result ends the whole test rather than just this case.
        ASSERT_EQ(DetectFormat(&context, c.payloadType, payload, sizeof payload, &format, &takeType), c.known);
        if (c.known) {
            EXPECT_EQ(format.codec, c.codec);
            EXPECT_EQ(format.channels, c.channels);
            EXPECT_EQ(format.rate, c.rate);
            EXPECT_EQ(format.bitrate, c.bitrate);
        }

        SdpNegotiation negotiation;
        // Initialised first; the offer is then one entry followed by the kPayloadEnd marker.
        SdpNegotiationInit(&negotiation);
        negotiation.offeredPayloads[0].payloadType = c.payloadType;
        // kPayloadEnd ends the offered list, so entry 0 is the only candidate.
        negotiation.offeredPayloads[1].payloadType = kPayloadEnd;
        // Expected to return 0 for every case here, whether the type is known or not.
        EXPECT_EQ(RovadPickPayload(&negotiation), 0);
        // A reference into the offer array, so it shows what RovadPickPayload wrote in place.
        const NegotiatedPayload& picked = negotiation.offeredPayloads[0];
        if (c.known) {
            // A known type keeps its number and gets its name, clock, channels and bitrate text
            // filled in.
            EXPECT_EQ(picked.payloadType, c.payloadType);
            EXPECT_STREQ(picked.encodingName, c.name);
            EXPECT_EQ(picked.clockRate, c.clock);
            EXPECT_EQ(picked.channels, c.channels);
            EXPECT_STREQ(picked.bitrate, c.bitrateText);
        } else {
            // Nothing usable: the call falls back to G.722.
            EXPECT_EQ(picked.payloadType, 9);
            EXPECT_STREQ(picked.encodingName, "G722");
        }
    }
}
