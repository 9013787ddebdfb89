// Who may speak inside a call's dialog. Over UDP and TCP anyone who has seen
// the signalling knows a dialog's Call-ID and tags, so a request inside the
// dialog is taken only from the addresses the dialog was made with: the
// peer's own (its Contact, and where its dialog-forming message came from)
// and its first route hop (the provider's proxy when it record-routes).
// Anything else inside the dialog is answered 403 before the SIP stack sees
// it, so it changes nothing: no new offer, no hang-up, no transfer, not even
// the dialog's remote target, which the stack would take from any re-INVITE
// before its answer. Over TLS the port registers nothing: the connection
// already says who it is.
//
// The check sits on the transaction layer's dialog legs, which the user
// agent layer of the stack makes for itself: every leg it makes is given a
// callback of this file that checks the request and hands what passes to
// the stack's own callback unchanged.
//
// Threads: dialogs are registered and forgotten on the thread that steps the
// SIP port; the check runs on the stack's thread. The table is guarded by a
// mutex of its own, held only for the lookup.
#pragma once
#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

// The most addresses one dialog keeps (its peer's targets as they are
// refreshed, the first addresses kept).
constexpr int kSipDialogAddresses = 8;

// Adds addresses the dialog (Call-ID and the peer's tag) takes requests
// from; the first call makes the entry. An answered dialog stays until it is
// forgotten; when the table is full a new entry takes the place of the
// oldest unanswered one, and false says there was none (nothing registered).
bool SipDialogGuardAllow(const std::string& callId, const std::string& peerTag,
                         const std::vector<sockaddr_storage>& addresses, bool answered = false);
// Forgets the dialog.
void SipDialogGuardForget(const std::string& callId, const std::string& peerTag);
// Whether a request of the dialog from source may pass: true for a dialog
// never registered (the stack decides), or a source among its addresses
// (the port does not count).
bool SipDialogGuardAllows(const char* callId, const char* peerTag, const sockaddr* source);
// How many requests the guard has refused since the process started.
int64_t SipDialogGuardRefused();

// The address a SIP host written as a literal address (IPv6 with or without
// brackets) stands for; empty for a name, which is not looked up.
std::vector<sockaddr_storage> SipHostAddresses(const char* host);
