/*
 * Readies outside text for SIP headers and checks URIs: control bytes (below 0x20 and DEL) are
 * rejected or dropped, display names are quoted with escapes, and URIs are parsed by sofia-sip's
 * To-header parser in a memory home of their own.
 */
#include "engine/signalling/sipport.h"

#include <sofia-sip/sip_header.h>
#include <sofia-sip/su_alloc.h>
#include <sofia-sip/url.h>

#include <cstring>

void SipEventClear(SipEvent* event)
{
    std::memset(event, 0, sizeof(*event));
    // Zero is a real value for these two fields, so they get their own markers for none.
    event->status = kSipNoStatus;
    event->expires = -1;
}

static bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

bool SipTextIsClean(const char* text)
{
    if (!text)
        return true;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (IsControl(*p))
            return false;
    return true;
}

bool SipCopyClean(char* out, int size, const char* text)
{
    if (size <= 0)
        return false;
    out[0] = '\0';
    if (!text)
        return true;
    int n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsControl(*p))
            continue;
        // Room for the terminator is kept: with size 4, three kept characters fit, and a fourth
        // empties out instead of cutting it.
        if (n + 1 >= size) {
            out[0] = '\0';
            return false;
        }
        out[n++] = char(*p);
    }
    out[n] = '\0';
    return true;
}

bool SipQuoteDisplayName(char* out, int size, const char* text)
{
    if (size <= 0)
        return false;
    out[0] = '\0';
    if (!text || !text[0])
        return true;
    int n = 0;
    auto put = [&](char c) {
        if (n + 1 >= size)
            return false;
        out[n++] = c;
        return true;
    };
    bool ok = put('"');
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); ok && *p; ++p) {
        if (IsControl(*p))
            continue;
        // A quote or backslash takes two bytes: a"b becomes "a\"b", which needs size 7.
        if (*p == '"' || *p == '\\')
            ok = put('\\');
        ok = ok && put(char(*p));
    }
    ok = ok && put('"');
    if (!ok) {
        out[0] = '\0';
        return false;
    }
    out[n] = '\0';
    return true;
}

bool SipUriIsValid(const char* text)
{
    if (!text || !text[0] || !SipTextIsClean(text))
        return false;
    su_home_t* home = static_cast<su_home_t*>(su_home_new(sizeof(su_home_t)));
    if (!home)
        return false;
    // The text is parsed as a whole To header, so a display name and angle brackets are accepted;
    // another scheme or an empty host fails.
    sip_to_t* to = sip_to_make(home, text);
    const bool valid = to && (to->a_url->url_type == url_sip || to->a_url->url_type == url_sips) &&
                       to->a_url->url_host && to->a_url->url_host[0];
    // The parsed header lives in the home and goes with it.
    su_home_unref(home);
    return valid;
}
