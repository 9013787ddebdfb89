// The stream client: the engine's encoded audio as a source stream to an
// Icecast server (protocol 0, HTTP) or a SHOUTcast server (protocol 2, ICY).
// MPEG audio goes through libshout ("audio/mpeg"); AAC through a small source
// connection of its own that announces "audio/aacp" (Debian's libshout has no
// AAC format). Everything is sent raw, frame by frame, as encoded.
//
// Threads: create, connect, stop, poll and destroy run on the GUI thread;
// send runs on the thread that encodes (the encoder thread). A mutex keeps a
// send and a stop from meeting on the connection; a send never waits for it
// (it drops the frame while a connect or stop holds it). The owner joins the
// encoder thread before it destroys the client.
#pragma once
#include "engine/base/connectresult.h"
#include "engine/base/enginesettings.h"
#include "engine/base/linkpoll.h"

#include <cstdint>

struct StreamClient;

constexpr int32_t kStreamConnectPolls = 40;
constexpr int32_t kStreamPollIntervalMs = 50;
constexpr int32_t kStreamDefaultPort = 8000;
constexpr int32_t kStreamTextSize = 256;
constexpr int32_t kStreamQueueSeconds = 10;   // at most this much audio waits for the server
// A server lets a mount go a moment after its source closed and refuses a
// new source on it until then, as it refuses a wrong password. A refused
// log-on within this long after the client's own stream closed is taken for
// the first.
constexpr int32_t kStreamMountReleaseMs = 5000;

enum StreamClientState : int32_t {
    StreamIdle = 0,      // created, stopped, or a connect failed
    StreamLive = 1,      // connected: frames are sent
    StreamDied = 2,      // the server dropped the stream; stop (or connect again)
};

// Copies codec, bitrate, protocol and the server, user, password, mount,
// description and stream title texts (a null text stays null, one of 256
// characters or more becomes empty). Null settings or no memory: null.
StreamClient* StreamClientCreate(const EngineSettings* settings);

// Connects on the caller's thread: at most kStreamConnectPolls polls
// kStreamPollIntervalMs apart (about 2 s). Returns a kStream* code of
// connectresult.h. Within kStreamMountReleaseMs of the client's own stream
// closing (a stop, or a connect while live), a refused log-on is tried again
// for as long again, while the server lets go of the mount.
int32_t StreamClientConnect(StreamClient* client);

// Sends one encoded frame while connected; otherwise nothing. A send error
// marks the client died (traced, reported once by StreamClientPoll); a frame
// that would make more than kStreamQueueSeconds of audio wait is dropped.
void StreamClientSend(StreamClient* client, const uint8_t* bytes, int32_t length);

// Closes the connection; the client can connect again.
void StreamClientStop(StreamClient* client);
void StreamClientDestroy(StreamClient* client);

// GUI thread, from the engine's poll: kStreamPollDied once after the server
// dropped the stream, else kStreamPollNothing. The stream gets its title
// here, at the first poll after its first frame (a server takes a title only
// from a source whose stream has begun), tried again at the next polls while
// the server refuses it.
int32_t StreamClientPoll(StreamClient* client);
StreamClientState StreamClientGetState(const StreamClient* client);
// Frames dropped because the queue was full, since the last connect.
int64_t StreamClientDroppedFrames(const StreamClient* client);

// The server text as host and port: "[v6]:port", "[v6]", "host:port" (the
// last colon), "host"; the port 8000 where none is given. False when the
// host does not fit hostSize or the port is not 1..65535.
bool StreamClientParseServer(const char* text, char* host, int32_t hostSize, int32_t* port);

// The content type a codec is announced as: "audio/aacp" for the ADTS AAC
// codecs (2, 3, 4, 22), else "audio/mpeg".
const char* StreamClientContentType(int32_t codec);
