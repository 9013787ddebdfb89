// The audio systems a user chooses between, each named here once by the
// token the audio chooser lists and stores ("Audio/Interface") and hands the
// host (NewAudioIO): toolkit audio, the Wasapi client in its two modes, and
// an ASIO driver, which any other token names. The chooser offers the
// choices of kAudioSystemChoices and keeps their tokens; the host runs the
// module of the system a token names (host/audioside/), by the same test.
// Every test on a token is case-sensitive; the Wasapi token and its mode are
// found anywhere in it.
//
// Threads: none of its own; plain values and pure functions.
#pragma once
#include <QLatin1String>
#include <QString>
#include <QtGlobal>

#include <cstdint>

// The system that runs the audio devices (none: they do not run).
enum AudioSystem : int32_t { AudioSystemNone, AudioSystemToolkit, AudioSystemWasapi, AudioSystemAsio };
constexpr int32_t kAudioSystemCount = AudioSystemAsio + 1;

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

// The systems the chooser offers ahead of the drivers, in its order: the
// token it keeps and hands the host, and the text it shows (translated in
// the chooser's context).
struct AudioSystemChoice {
    const char* token;
    const char* text;
    // Its input and output run at one rate, which the server's mix sets:
    // devices whose first rates differ cannot be chosen together.
    bool oneRate = false;
};
constexpr AudioSystemChoice kAudioSystemChoices[] = {
    {kToolkitAudioSystem, QT_TRANSLATE_NOOP("chooseaudioio", "Standard Windows")},
    {kWasapiSharedSystem, QT_TRANSLATE_NOOP("chooseaudioio", "Wasapi Shared Mode"), true},
    {kWasapiExclusiveSystem, QT_TRANSLATE_NOOP("chooseaudioio", "Wasapi Exclusive Mode")},
};

// The choice whose token is `token`, or null (a driver).
inline const AudioSystemChoice* AudioSystemChoiceOf(const QString& token)
{
    for (const AudioSystemChoice& choice : kAudioSystemChoices)
        if (token == QLatin1String(choice.token))
            return &choice;
    return nullptr;
}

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
