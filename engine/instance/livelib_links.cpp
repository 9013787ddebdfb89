/*
 * Passes each stream-side link call to the stream client. A null client gives kStreamSetupError on
 * connect, kStreamPollNothing on poll, and no action on stop or destroy.
 */
#include "engine/instance/livelib_links.h"

#include "engine/signalling/streamclient.h"

StreamClient* LinkStreamCreate(EngineSettings* settings) { return StreamClientCreate(settings); }

int32_t LinkStreamConnect(StreamClient* client)
{
    // A client that could not be made cannot connect.
    return client ? StreamClientConnect(client) : kStreamSetupError;
}

void LinkStreamStop(StreamClient* client)
{
    if (client)
        StreamClientStop(client);
}

void LinkStreamDestroy(StreamClient* client)
{
    if (client)
        StreamClientDestroy(client);
}

int32_t LinkStreamPoll(StreamClient* client) { return client ? StreamClientPoll(client) : kStreamPollNothing; }

namespace {

// Gets the client back from the hook context that LinkStreamSenderHooks stores, so the send path
// never handles a StreamClient type.
void SendToStream(void* context, const uint8_t* bytes, int32_t length)
{
    StreamClientSend(static_cast<StreamClient*>(context), bytes, length);
}

} // namespace

void LinkStreamSenderHooks(StreamClient* client, SenderStreamHooks* hooks)
{
    *hooks = SenderStreamHooks();
    // Without a client the hooks stay a default SenderStreamHooks, with neither context nor send
    // set here.
    if (!client)
        return;
    hooks->context = client;
    hooks->send = &SendToStream;
}
