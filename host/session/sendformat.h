// Which format goes out, as the host decides it: the send codec, its
// channels, sample rate and bitrate in the engine's settings record (and, for
// a relay station, in the station copy the engine's apply reads them from
// again). Every part of the host that changes what the sender encodes asks
// TakeSendFormat with the moment it is at; no other host code writes those
// four fields. The engine changes them too, at the apply, the SDP
// negotiation and the sender's opening of its codec: every write, these and
// the engine's, goes through WriteSentFormat (engine/base/sentformat.h),
// which names each writer.
//
// GUI thread. A running engine's sender reads the record, so a caller with an
// engine closes the engine gate (enginegate.h) around the call.
#pragma once
#include "engine/base/enginesettings.h"
#include "engine/phonebook/stationprofile.h"

enum class SendFormatMoment {
    // A fresh host before any station: the defaults.
    Fresh,
    // A station was chosen: its own format. A relay station's format is the
    // relay service's, whatever the station says; it is written into the
    // station copy too, which the engine's apply copies from.
    StationChosen,
    // A call of our own starts between calls: the station's format again,
    // whatever a received call had negotiated.
    OwnCall,
    // The receiver starts over: a station that follows the caller waits for
    // the next caller's format.
    ReceiverReset,
    // The received format changed: a station that follows the caller sends
    // back what arrives (recorded by the receiver in the netInput* fields).
    CallerFormat,
    // A connect with no station (the office codec server): the first codec.
    NoStation,
};

// A plain RTP station set to answer in the caller's format.
bool FollowsCaller(const StationProfile& station);

// Writes the format `moment` asks for; false when the moment changes nothing
// for this station (the record is untouched, no sender needs a rebuild).
// `station` is the host's station copy; it may be null only for Fresh and
// NoStation.
bool TakeSendFormat(SendFormatMoment moment, StationProfile* station, EngineSettings& settings);
