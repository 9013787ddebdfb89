// The audio systems a user chooses between and the tokens that name them.
// The chooser lists each system's choices (AudioSystemModule::Choices),
// keeps the chosen token and hands it the host (NewAudioIO); the host runs
// the module of the system the token names. Each system has tokens of its
// own, and a token no system claims names none:
//   toolkit audio:  kToolkitAudioSystem, kAudioOff and no token at all;
//   Wasapi client:  any token holding kWasapiSystem (its two modes are the
//                   chooser's; the exclusive one holds kWasapiExclusiveMark);
//   an ASIO driver: kAsioTokenPrefix followed by the driver's name.
// Every test on a token is case-sensitive.
//
// Stored settings ("Audio/Interface") name an ASIO driver by its bare name,
// as they always have: StoredAudioToken reads such a text and
// StoredAudioText writes a token back in that form.
//
// Threads: none of its own; plain values and pure functions.
#pragma once
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <cstdint>

// The system that runs the audio devices (none: they do not run, or a token
// names no system).
enum AudioSystem : int32_t { AudioSystemNone, AudioSystemToolkit, AudioSystemWasapi, AudioSystemAsio };
constexpr int32_t kAudioSystemCount = AudioSystemAsio + 1;

// Toolkit audio as the chooser offers it. "Off" (and no token at all) means
// no system was chosen, which is toolkit audio too.
constexpr char kToolkitAudioSystem[] = "Standard Windows";
constexpr char kAudioOff[] = "Off";
// A token holding it names the Wasapi client; the chooser offers its two
// modes, and the exclusive one holds kWasapiExclusiveMark.
constexpr char kWasapiSystem[] = "Wasapi";
constexpr char kWasapiSharedSystem[] = "Wasapi Shared Mode";
constexpr char kWasapiExclusiveSystem[] = "Wasapi Exclusive Mode";
constexpr char kWasapiExclusiveMark[] = "Exclusive";
// An ASIO driver's token: this, then the driver's name.
constexpr char kAsioTokenPrefix[] = "ASIO:";

inline bool IsToolkitToken(const QString& token)
{
    return token.isEmpty() || token == QLatin1String(kAudioOff) || token == QLatin1String(kToolkitAudioSystem);
}
inline bool IsWasapiToken(const QString& token)
{
    return token.contains(QLatin1String(kWasapiSystem));
}
inline bool IsAsioToken(const QString& token)
{
    return token.startsWith(QLatin1String(kAsioTokenPrefix));
}

// The token of the ASIO driver `driver`, and the driver a token names.
inline QString AsioToken(const QString& driver)
{
    return QLatin1String(kAsioTokenPrefix) + driver;
}
inline QString AsioDriverOfToken(const QString& token)
{
    return IsAsioToken(token) ? token.mid(int(sizeof kAsioTokenPrefix) - 1) : QString();
}

// Each system's test of its tokens; no two claim one token.
struct AudioSystemTokens {
    AudioSystem system;
    bool (*names)(const QString& token);
};
constexpr AudioSystemTokens kAudioSystemTokens[] = {
    {AudioSystemToolkit, IsToolkitToken},
    {AudioSystemWasapi, IsWasapiToken},
    {AudioSystemAsio, IsAsioToken},
};

// The system a token names; AudioSystemNone for a token no system claims.
inline AudioSystem AudioSystemOfToken(const QString& token)
{
    for (const AudioSystemTokens& tokens : kAudioSystemTokens)
        if (tokens.names(token))
            return tokens.system;
    return AudioSystemNone;
}

// A Wasapi token for the exclusive mode.
inline bool WasapiExclusive(const QString& token)
{
    return token.contains(QLatin1String(kWasapiExclusiveMark));
}

// The token a stored text names: the text itself where a system other than
// ASIO claims it, else the ASIO driver of that name (stored settings and
// the tools' command lines name a driver by its bare name).
inline QString StoredAudioToken(const QString& stored)
{
    const AudioSystem system = AudioSystemOfToken(stored);
    return system != AudioSystemNone && system != AudioSystemAsio ? stored : AsioToken(stored);
}
// The text a token is stored as (StoredAudioToken reads it back).
inline QString StoredAudioText(const QString& token)
{
    return IsAsioToken(token) ? AsioDriverOfToken(token) : token;
}
