/*
 * Turns the netbench driver's command line into a DriverArgs. ParseDriverArgs runs getopt_long and
 * passes each option to TakeOption, which checks and stores options that stand alone straight into
 * the config and parks the texts of those whose check depends on other options in PendingArgs.
 * FinishArgs runs once every option is read: it reads the WAV or tone input first, because the
 * input-rate check, the default channel count and the length depend on it, then settles channels
 * and rate against the codec and resolves the destination. Every refusal is a message naming the
 * option, its value and the reason, placed in *error. DriverUsage builds the help text from the
 * same protocol list and codec table the parsers accept.
 */
#include "netbench/driverargs.h"

#include "engine/base/codectable.h"
#include "engine/base/protocolcode.h"
#include "engine/phonebook/stationprofile.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <netdb.h>
#include <strings.h>
#include <unistd.h>

namespace netbench {

namespace {

// The link kinds whose packets the engine hands to the driver's socket: RTP
// and its variants, and raw UDP. SIP and the stream servers need signalling
// the driver does not do.
constexpr int32_t kDriverProtocols[] = {ProtocolRtp,   ProtocolUdp,   ProtocolMcReceive, ProtocolMcSend,
                                        ProtocolRelay, ProtocolScRtp, ProtocolAvRtp,     ProtocolScAvRtp};

// Bounds shared by the WAV check and --input-rate, and by --seconds and --jitter; the refusal
// texts and the help repeat these numbers as written text, so changing one here means changing
// those texts too.
constexpr int32_t kMinDeviceRate = 8000;
constexpr int32_t kMaxDeviceRate = 192000;
constexpr double kMaxSeconds = 86400;
constexpr int32_t kMaxJitterMs = 10000;

// A codec counts as encodable when the table has a row for it and that row lists at least one
// channel count; only such codecs are accepted by --codec and listed in the help.
bool CodecHasEncoder(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    return row && row->channelCounts[0] != 0;
}

// A whole decimal number within [low, high].
bool ReadInt(const char* text, long low, long high, long* value)
{
    // errno is cleared first because strtol sets it only on overflow; the whole text must be
    // consumed, so "12x" and "" are refused, while a leading sign or spaces pass through strtol.
    errno = 0;
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != 0 || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Works like ReadInt for a real number, but refuses infinities and NaN, which strtod accepts from
// texts such as "inf"; the range is left to the caller.
bool ReadNumber(const char* text, double* value)
{
    errno = 0;
    char* end = nullptr;
    const double v = strtod(text, &end);
    if (errno != 0 || end == text || *end != 0 || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// "--option value: reason".
std::string Refusal(const char* option, const char* value, const std::string& reason)
{
    return std::string(option) + " " + value + ": " + reason;
}

// Accepts a kind's number or its keyword in any case, but only for the kinds in kDriverProtocols:
// a number in 0..255 naming any other kind is refused. The text is parsed again for each listed
// kind and the first match wins.
bool ReadProtocol(const char* text, int32_t* protocol)
{
    long number = 0;
    for (int32_t p : kDriverProtocols) {
        if ((ReadInt(text, 0, 255, &number) && number == p) || strcasecmp(text, ProtocolKeyword(p)) == 0) {
            *protocol = p;
            return true;
        }
    }
    return false;
}

// A number is tried first, then the short names of encodable codecs, compared without case; a
// number naming a codec without an encoder falls through to the name search and is refused unless
// some short name equals that text.
bool ReadCodec(const char* text, int32_t* codec)
{
    long number = 0;
    if (ReadInt(text, 0, kCodecCount - 1, &number) && CodecHasEncoder(int32_t(number))) {
        *codec = int32_t(number);
        return true;
    }
    for (int32_t c = 0; c < kCodecCount; ++c) {
        if (CodecHasEncoder(c) && strcasecmp(text, GetCodecInfo(c, 0)->shortName) == 0) {
            *codec = c;
            return true;
        }
    }
    return false;
}

// host:port of a loopback address (the driver's socket is bound to
// 127.0.0.1, so nothing else can be reached from it).
bool ReadDestination(const char* text, DriverConfig* config, std::string* error)
{
    const std::string value = text;
    // The last colon splits host from port; a text without a colon, or with nothing before it such
    // as ":5004", is refused.
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        *error = Refusal("--to", text, "needs host:port");
        return false;
    }
    const std::string host = value.substr(0, colon);
    long port = 0;
    if (!ReadInt(value.c_str() + colon + 1, 1, 65535, &port)) {
        *error = Refusal("--to", text, "the port must be a number from 1 to 65535");
        return false;
    }
    // Only IPv4 is asked for, so a name that resolves to IPv6 alone fails here with getaddrinfo's
    // own reason in the message.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int failure = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (failure != 0 || !found) {
        *error = Refusal("--to", text, host + " does not resolve to an IPv4 address (" + gai_strerror(failure) + ")");
        return false;
    }
    // The address is copied out before freeaddrinfo releases the list it lives in; only the first
    // result is used.
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    char numeric[INET_ADDRSTRLEN] = {};
    // The numeric form is what gets stored, so a name such as "localhost" is kept as its dotted
    // address.
    inet_ntop(AF_INET, &address, numeric, sizeof numeric);
    if ((ntohl(address.s_addr) >> 24) != 127) {
        *error = Refusal("--to", text,
                         host + " is not a loopback address; the driver sends from 127.0.0.1 only");
        return false;
    }
    config->destinationHost = numeric;
    config->destinationPort = uint16_t(port);
    return true;
}

// tone:HZ sets only the frequency, and 0 is allowed; the check against half the device rate waits
// for FinishArgs, because --input-rate may come later on the line.
bool ReadInput(const char* text, DriverArgs* args, std::string* error)
{
    if (strncmp(text, "tone:", 5) == 0) {
        double hz = 0;
        if (!ReadNumber(text + 5, &hz) || hz < 0) {
            *error = Refusal("--in", text, "the tone needs a frequency in Hz, 0 or more");
            return false;
        }
        args->config.toneHz = hz;
        return true;
    }
    // Checked before ReadWav so that a missing or unreadable file is refused with the system's
    // reason instead of the general WAV message.
    if (access(text, R_OK) != 0) {
        *error = Refusal("--in", text, strerror(errno));
        return false;
    }
    WavAudio& file = args->file;
    if (!ReadWav(text, &file)) {
        *error = Refusal("--in", text, "not a PCM WAV file of 16, 24 or 32 bits");
        return false;
    }
    // At least one sample per channel means the file is never empty, which FitToSeconds and the
    // length computation in FinishArgs rely on.
    if (file.channels < 1 || file.channels > 2 || file.rate < kMinDeviceRate || file.rate > kMaxDeviceRate ||
        file.samples.size() < size_t(file.channels)) {
        *error = Refusal("--in", text,
                         "the file has " + std::to_string(file.channels) + " channels at " +
                             std::to_string(file.rate) + " Hz and " + std::to_string(file.samples.size()) +
                             " samples; the driver takes 1 or 2 channels at 8000 to 192000 Hz");
        return false;
    }
    return true;
}

// "1 channel", "1 or 2 channels": what a codec carries.
std::string CarriedChannels(int32_t codec)
{
    const CodecTableRow* row = GetCodecInfo(codec, 0);
    std::string text;
    int i = 0;
    // Joins the row's channel counts up to the zero that ends them: {1, 2} gives "1 or 2
    // channels", {1} gives "1 channel", {2} gives "2 channels".
    for (; row->channelCounts[i] != 0; ++i)
        text += (i ? " or " : "") + std::to_string(row->channelCounts[i]);
    return text + (i == 1 && row->channelCounts[0] == 1 ? " channel" : " channels");
}

// The channel count for the network when none was given: the input's when
// the codec carries it, else two, else what the codec carries.
int32_t DefaultChannels(int32_t codec, int32_t inputChannels)
{
    // Example: a mono file with a codec carrying 1 or 2 keeps 1; the same file with a codec
    // carrying only 2 gets 2; a stereo file with a codec carrying only 1 falls to the row's first
    // count, 1.
    if (inputChannels > 0 && CodecOffersChannels(codec, inputChannels))
        return inputChannels;
    if (CodecOffersChannels(codec, 2))
        return 2;
    return GetCodecInfo(codec, 0)->channelCounts[0];
}

// 48000 when the codec offers it, otherwise the first rate listed in its table row.
int32_t DefaultRate(int32_t codec)
{
    if (CodecOffersRate(codec, 48000))
        return 48000;
    return GetCodecInfo(codec, 0)->sampleRates[0];
}

// A WAV input repeated or cut to `seconds`.
void FitToSeconds(WavAudio* file, double seconds)
{
    // Counted in interleaved samples, frames times channels: 1.5 s of a 44100 Hz stereo file gives
    // llround(66150) × 2 = 132300 samples.
    const size_t wanted = size_t(std::llround(seconds * file->rate)) * size_t(file->channels);
    std::vector<int32_t> once = file->samples;
    file->samples.resize(wanted);
    // A longer target repeats the original from its start: with 88200 original samples, sample
    // 88200 copies sample 0. A shorter target is simply cut by the resize. The original is never
    // empty here, because ReadInput demanded at least one frame.
    for (size_t i = once.size(); i < wanted; ++i)
        file->samples[i] = once[i % once.size()];
}

} // namespace

namespace {

// What the options name that is checked only once all of them are read.
struct PendingArgs {
    // Texts are kept raw so their checks see the codec and the input whatever the order on the
    // line: --channels 1 given before --codec is judged against the codec named later.
    const char* channelsText = nullptr;
    const char* rateText = nullptr;
    const char* inputRateText = nullptr;
    const char* destination = nullptr;
    const char* input = nullptr;
    // 0 means --seconds was not given; TakeOption refuses 0 as a value, so the two cannot be
    // confused.
    double seconds = 0;
};

// Takes one option as getopt_long gave it (its code and value); false with
// the refusal in *error.
bool TakeOption(int c, const char* value, char** argv, DriverArgs* args, PendingArgs* pending, std::string* error)
{
    // Options that stand alone are checked and stored at once; those needing other options only
    // have their text parked in pending.
    DriverConfig& config = args->config;
    long number = 0;
    switch (c) {
    case 'p':
        if (!ReadProtocol(value, &config.protocol)) {
            *error = Refusal("--protocol", value, "not a link kind the driver sends (see --help)");
            return false;
        }
        break;
    case 'c':
        if (!ReadCodec(value, &config.codec)) {
            *error = Refusal("--codec", value, "not a codec with an encoder (see --help)");
            return false;
        }
        break;
    case 'n': pending->channelsText = value; break;
    case 'r': pending->rateText = value; break;
    case 'b':
        if (!ReadInt(value, 1, 100000000, &number)) {
            *error = Refusal("--bitrate", value, "the bitrate must be 1 to 100000000 bit/s");
            return false;
        }
        config.bitrate = int32_t(number);
        break;
    case 't': pending->destination = value; break;
    case 'l':
        if (!ReadInt(value, 0, 65535, &number)) {
            *error = Refusal("--listen", value, "the port must be a number from 0 (any) to 65535");
            return false;
        }
        config.listenPort = uint16_t(number);
        break;
    case 'i': pending->input = value; break;
    case 'o':
        // --out only needs a non-empty name here; whether the file can be written is not checked
        // in this parser.
        if (!*value) {
            *error = "--out needs a file name";
            return false;
        }
        args->out = value;
        break;
    case 's':
        if (!ReadNumber(value, &pending->seconds) || pending->seconds <= 0 || pending->seconds > kMaxSeconds) {
            *error = Refusal("--seconds", value, "the length must be above 0 and at most 86400 seconds");
            return false;
        }
        break;
    case 'f': config.realTime = false; break;
    case 'R': pending->inputRateText = value; break;
    case 'F':
        if (!ReadInt(value, 0, 255, &number)) {
            *error = Refusal("--frames", value, "frames per packet must be 0 to 255");
            return false;
        }
        config.frames = uint8_t(number);
        break;
    case 'C':
        if (!ReadInt(value, 0, 3, &number)) {
            *error = Refusal("--comp", value, "the compatibility mode must be 0 to 3");
            return false;
        }
        config.compMode = uint8_t(number);
        break;
    case 'j':
        if (!ReadInt(value, 0, kMaxJitterMs, &number)) {
            *error = Refusal("--jitter", value, "the receive buffer must be 0 to 10000 ms");
            return false;
        }
        config.jitterMs = int32_t(number);
        break;
    case 'u': config.user = value; break;
    case 'w': config.password = value; break;
    case 'S': config.server = value; break;
    case 'd': config.displayName = value; break;
    // Clearing transmit lets FinishArgs accept a run without --to, and silences the tone when no
    // --in is given.
    case 'x': config.transmit = false; break;
    // Returns at once; ParseDriverArgs then stops reading, so options after --help are never
    // checked.
    case 'h': args->help = true; return true;
    // getopt_long returns ':' for a missing value because the option string starts with ':';
    // argv[optind - 1] is the last word it consumed.
    case ':':
        *error = std::string(argv[optind - 1]) + " needs a value (see --help)";
        return false;
    // Any other code, including '?' for an unknown option, is refused naming the last word
    // getopt_long consumed.
    default:
        *error = std::string("unknown option ") + argv[optind - 1] + " (see --help)";
        return false;
    }
    return true;
}

// The checks and defaults that need every option: the input file and its
// rate, the channels and rate the codec offers, the destination, the length.
bool FinishArgs(DriverArgs* args, const PendingArgs& pending, std::string* error)
{
    // The input is read before anything else: the input-rate check, the default channel count and
    // the length all depend on whether a file was given.
    DriverConfig& config = args->config;
    long number = 0;
    if (pending.input && !ReadInput(pending.input, args, error))
        return false;
    // A file is recognised by its samples, so a tone input leaves fromFile false.
    const bool fromFile = !args->file.samples.empty();
    if (pending.inputRateText) {
        if (!ReadInt(pending.inputRateText, kMinDeviceRate, kMaxDeviceRate, &number)) {
            *error = Refusal("--input-rate", pending.inputRateText, "the device rate must be 8000 to 192000 Hz");
            return false;
        }
        // A file brings its own rate, so --input-rate may only restate it: --input-rate 44100 with
        // a 48000 Hz file is refused.
        if (fromFile && number != args->file.rate) {
            *error = Refusal("--input-rate", pending.inputRateText,
                             std::string("the file ") + pending.input + " is at " + std::to_string(args->file.rate) +
                                 " Hz");
            return false;
        }
        config.inputRate = int32_t(number);
    }
    const char* codecName = GetCodecInfo(config.codec, 0)->shortName;
    // An explicit count must be 1 or 2 and carried by the codec; without one DefaultChannels
    // chooses, using the file's channels when there is a file.
    if (pending.channelsText) {
        if (!ReadInt(pending.channelsText, 1, 2, &number)) {
            *error = Refusal("--channels", pending.channelsText, "the channel count must be 1 or 2");
            return false;
        }
        if (!CodecOffersChannels(config.codec, int32_t(number))) {
            *error = Refusal("--channels", pending.channelsText,
                             std::string(codecName) + " carries " + CarriedChannels(config.codec));
            return false;
        }
        config.channels = int32_t(number);
    } else {
        config.channels = DefaultChannels(config.codec, fromFile ? args->file.channels : 0);
    }
    if (pending.rateText) {
        // The rate must be one the codec's row offers; the 1..1000000 bound only keeps the number
        // within int32_t before that lookup.
        if (!ReadInt(pending.rateText, 1, 1000000, &number) || !CodecOffersRate(config.codec, int32_t(number))) {
            *error =
                Refusal("--rate", pending.rateText, std::string(codecName) + " does not offer that sample rate");
            return false;
        }
        config.sampleRate = int32_t(number);
    } else {
        config.sampleRate = DefaultRate(config.codec);
    }
    // A sender needs a destination; a receive-only run may still give --to, and it is then
    // resolved like any other.
    if (config.transmit && !pending.destination) {
        *error = "a sender needs --to host:port (or --receive-only to send nothing)";
        return false;
    }
    if (pending.destination && !ReadDestination(pending.destination, &config, error))
        return false;

    // For a file, its rate and channels replace the config's input values, and the length is
    // recomputed from the samples after fitting: 96000 stereo samples at 48000 Hz are 48000
    // frames, 1 s.
    if (fromFile) {
        config.inputRate = args->file.rate;
        config.inputChannels = args->file.channels;
        if (pending.seconds > 0)
            FitToSeconds(&args->file, pending.seconds);
        config.input = &args->file.samples;
        config.seconds = double(args->file.samples.size() / size_t(args->file.channels)) / args->file.rate;
    } else {
        // A tone must lie below half the device rate: at an input rate of 8000 Hz, 3999 Hz passes
        // and 4000 Hz is refused.
        if (config.toneHz >= config.inputRate / 2.0) {
            *error = Refusal("--in", pending.input ? pending.input : "tone:1000",
                             "the tone must be below half the device rate of " + std::to_string(config.inputRate) +
                                 " Hz");
            return false;
        }
        // Without a file, the length keeps the config's own value unless --seconds was given.
        if (pending.seconds > 0)
            config.seconds = pending.seconds;
        // A receiver hears only what arrives unless an input is asked for:
        // its own input would play through the local monitor.
        if (!config.transmit && !pending.input)
            config.toneLevel = 0;
    }
    return true;
}

} // namespace

// Each long option maps to the one-letter code TakeOption switches on; -h is the only short
// option.
bool ParseDriverArgs(int argc, char** argv, DriverArgs* args, std::string* error)
{
    static const option options[] = {
        {"protocol", required_argument, nullptr, 'p'}, {"codec", required_argument, nullptr, 'c'},
        {"channels", required_argument, nullptr, 'n'}, {"rate", required_argument, nullptr, 'r'},
        {"bitrate", required_argument, nullptr, 'b'},  {"to", required_argument, nullptr, 't'},
        {"listen", required_argument, nullptr, 'l'},   {"in", required_argument, nullptr, 'i'},
        {"out", required_argument, nullptr, 'o'},      {"seconds", required_argument, nullptr, 's'},
        {"fast", no_argument, nullptr, 'f'},           {"input-rate", required_argument, nullptr, 'R'},
        {"frames", required_argument, nullptr, 'F'},   {"comp", required_argument, nullptr, 'C'},
        {"jitter", required_argument, nullptr, 'j'},   {"user", required_argument, nullptr, 'u'},
        {"password", required_argument, nullptr, 'w'}, {"server", required_argument, nullptr, 'S'},
        {"display", required_argument, nullptr, 'd'},  {"receive-only", no_argument, nullptr, 'x'},
        {"help", no_argument, nullptr, 'h'},           {nullptr, 0, nullptr, 0}};
    // The default tone is set before parsing so that --in tone:HZ can override it.
    args->config.toneHz = 997;
    PendingArgs pending;
    // opterr = 0 keeps getopt from printing messages of its own, and resetting optind to 1 lets
    // the parser run again on a new argv in the same process.
    opterr = 0;
    optind = 1;
    int c;
    while ((c = getopt_long(argc, argv, ":h", options, nullptr)) != -1) {
        if (!TakeOption(c, optarg, argv, args, &pending, error))
            return false;
        if (args->help)
            return true;
    }
    // Words left over once the options are done are refused, naming the first of them.
    if (optind < argc) {
        *error = std::string("unexpected argument ") + argv[optind] + " (see --help)";
        return false;
    }
    // Cross-option checks run only after every option has been parsed, so a bad option later on
    // the line is reported before any pending check can fail.
    return FinishArgs(args, pending, error);
}

// The protocol and codec lists are built from kDriverProtocols and CodecHasEncoder, the same
// sources ReadProtocol and ReadCodec use; the defaults quoted in the text are written here and not
// read from the config.
std::string DriverUsage(const char* program)
{
    std::string text;
    text += std::string("usage: ") + program + " --to host:port [options]\n";
    text += std::string("       ") + program + " --receive-only [--listen port] [options]\n";
    text += "Runs one engine headless over UDP on loopback: sends the input as the engine\n"
            "would, plays what arrives into a WAV file, and prints the engine's counters.\n\n";
    text += "  --protocol P     link kind, number or name (default 32 rtp):\n";
    for (int32_t p : kDriverProtocols)
        text += "                     " + std::to_string(p) + " " + ProtocolKeyword(p) + "\n";
    text += "  --codec C        codec, number or name (default 10 L16):\n";
    for (int32_t c = 0; c < kCodecCount; ++c) {
        if (!CodecHasEncoder(c))
            continue;
        text += "                     " + std::to_string(c) + " " + GetCodecInfo(c, 0)->shortName + " (" +
                CarriedChannels(c) + ")\n";
    }
    text += "  --channels N     1 or 2, as the codec carries them (default: the input's, else 2)\n"
            "  --rate HZ        network sample rate, one the codec offers (default 48000)\n"
            "  --bitrate B      bit/s of the coded formats (default 64000)\n"
            "  --to HOST:PORT   where the packets go: a loopback address or a name for one\n"
            "  --listen PORT    local port for what arrives (default 0: any free port)\n"
            "  --in SOURCE      tone:HZ, or a PCM WAV file of 1 or 2 channels (default tone:997;\n"
            "                   a receive-only run has no input unless one is given)\n"
            "  --out FILE       writes what was played to a 24-bit WAV file\n"
            "  --seconds S      how long to send (default 2; a WAV file plays once, or is\n"
            "                   repeated or cut to S)\n"
            "  --fast           no real-time pacing\n"
            "  --input-rate HZ  device rate of the tone, 8000 to 192000 (default 48000; a WAV\n"
            "                   file brings its own)\n"
            "  --frames N       codec frames per packet, 0 to 255\n"
            "  --comp M         compatibility blocks of other makers' codecs, 0 to 3\n"
            "  --jitter MS      receive buffer, 0 to 10000 ms (default 100)\n"
            "  --user U  --password P  --server S  --display TEXT\n"
            "                   account fields of the relay and RTP links\n"
            "  --receive-only   sends nothing\n"
            "  --help           this text\n\n"
            "Exit status: 0 done; 1 the link could not be set up or the output not written;\n"
            "2 an argument the driver cannot use.\n";
    return text;
}

} // namespace netbench
