// The audio systems a user chooses between, each named here once by the
// token the audio chooser lists and stores ("Audio/Interface") and hands the
// host (NewAudioIO): toolkit audio, the Wasapi client in its two modes, and
// an ASIO driver, which any other token names. The chooser offers and keeps
// the tokens; the host takes the system a token names, with the same test.
// Every test on a token is case-sensitive; the Wasapi token and its mode are
// found anywhere in it.
//
// Threads: none of its own; plain values and pure functions.
#pragma once
#include <QLatin1String>
#include <QString>

#include <cstdint>

// The system that runs the audio devices (none: they do not run).
enum AudioSystem : int32_t { AudioSystemNone, AudioSystemToolkit, AudioSystemWasapi, AudioSystemAsio };

// Toolkit audio as the chooser offers it. "Off" (and no token at all) means
// no ASIO driver, which is toolkit audio too.
constexpr char kToolkitAudioSystem[] = "Standard Windows";
constexpr char kAudioOff[] = "Off";
// A token holding it names the Wasapi client; the chooser offers its two
// modes, and the exclusive one holds kWasapiExclusiveMark.
constexpr char kWasapiSystem[] = "Wasapi";
constexpr char kWasapiSharedSystem[] = "Wasapi Shared Mode";
constexpr char kWasapiExclusiveSystem[] = "Wasapi Exclusive Mode";
constexpr char kWasapiExclusiveMark[] = "Exclusive";

// The system a token names: toolkit audio, the Wasapi client or an ASIO
// driver (never AudioSystemNone).
inline AudioSystem AudioSystemOfToken(const QString& token)
{
    if (token.isEmpty() || token == QLatin1String(kAudioOff) || token == QLatin1String(kToolkitAudioSystem))
        return AudioSystemToolkit;
    if (token.contains(QLatin1String(kWasapiSystem)))
        return AudioSystemWasapi;
    return AudioSystemAsio;
}

// A Wasapi token for the exclusive mode.
inline bool WasapiExclusive(const QString& token)
{
    return token.contains(QLatin1String(kWasapiExclusiveMark));
}
