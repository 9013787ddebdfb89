// A SIP port that records what the user agent asks of it and hands out the
// events a test queues, so the agent's logic runs without a stack.
#pragma once
#include "engine/signalling/sipport.h"

#include <deque>
#include <string>
#include <vector>

namespace siptest {

struct Answer {
    int32_t transaction;
    int32_t status;
    std::string body;
    std::string allow;
};

struct Registration {
    std::string identity;
    std::string registrar;
    std::string allow;
    std::string user;
    int32_t expires;
};

struct Notify {
    int32_t dialog;
    std::string contentType;
    std::string body;
};

struct FakePort {
    SipPort port;
    bool started = false;
    int32_t startCount = 0;
    int32_t stopCount = 0;
    SipStackOptions options;
    std::string userAgent;
    int32_t listenPort = 40000;
    std::string masqueradeAddress;
    int32_t masqueradePort = -1;
    int32_t nextId = 100;
    int32_t waits = 0;                 // waitEvent calls that found nothing
    std::vector<Registration> registrations;
    std::vector<std::pair<int32_t, int32_t>> registerSends; // id, expires
    std::vector<SipInviteRequest> invites;
    std::vector<std::string> inviteBodies;
    std::vector<std::string> inviteTos;
    std::vector<Answer> answers;
    std::vector<std::pair<int32_t, int32_t>> terminations;
    std::vector<std::string> subscribeTos;
    std::vector<int32_t> subscriptionEnds;
    std::vector<std::pair<int32_t, int32_t>> subscribeAnswers;
    std::vector<Notify> notifies;
    std::deque<SipEvent> events;
    bool destroyed = false;

    FakePort();
    // The port handed to the agent; the agent destroys it, which only marks it.
    SipPort* Take() { return &port; }
    void Queue(const SipEvent& e) { events.push_back(e); }
};

// An event of a type with ids all set to id.
SipEvent MakeEvent(int32_t type, int32_t id, int32_t status = kSipNoStatus);
void SetBody(SipEvent* e, const char* body);

} // namespace siptest
