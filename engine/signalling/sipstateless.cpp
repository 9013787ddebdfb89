#include "engine/signalling/sipstateless.h"

#include "engine/base/trace.h"

#include <sofia-sip/nta.h>
#include <sofia-sip/nta_stateless.h>
#include <sofia-sip/sip_header.h>
#include <sofia-sip/sip_status.h>
#include <sofia-sip/su_tagarg.h>
#include <sofia-sip/tport.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <vector>

const char kSipAllowedMethods[] = "INVITE, ACK, BYE, OPTIONS, CANCEL, INFO, UPDATE, REFER, NOTIFY, MESSAGE, SUBSCRIBE";

namespace {

std::atomic<int64_t> answered{0};

// The transaction layer's interface to its transports (one, the same for
// every stack of the process), and the copy handed to the transports in
// its place; both live as long as the process (an abandoned stack may
// still use them).
std::mutex classMutex;
const tport_stack_class_t* originalClass = nullptr;
tport_stack_class_t* wrappedClass = nullptr;

void SayAnswered()
{
    // Said at the first and at every tenfold count after it.
    const int64_t count = ++answered;
    int64_t mark = 1;
    while (mark * 10 <= count)
        mark *= 10;
    if (count == mark)
        TraceLog(1, "SIP requests the port does not serve answered without state (%lld so far)",
                 static_cast<long long>(count));
}

void ReceiveChecked(tp_stack_t* stack, tport_t* tp, msg_t* msg, tp_magic_t* magic, su_time_t received);

// The interface to hand the transports: the wrapped copy for the
// transaction layer's own, anything else as it is.
const tport_stack_class_t* Wrap(const tport_stack_class_t* tpac)
{
    std::lock_guard<std::mutex> lock(classMutex);
    if (!originalClass) {
        originalClass = tpac;
        wrappedClass = new tport_stack_class_t(*tpac);
        wrappedClass->tpac_recv = ReceiveChecked;
    }
    return tpac == originalClass ? wrappedClass : tpac;
}

void ReceiveChecked(tp_stack_t* stack, tport_t* tp, msg_t* msg, tp_magic_t* magic, su_time_t received)
{
    const tport_stack_class_t* original = nullptr;
    {
        std::lock_guard<std::mutex> lock(classMutex);
        original = originalClass;
    }
    nta_agent_t* agent = reinterpret_cast<nta_agent_t*>(stack);
    const sip_t* sip = msg ? sip_object(msg) : nullptr;
    const int status = sip && !msg_has_error(msg) ? SipStatelessStatus(sip, agent) : 0;
    if (status > 0) {
        SayAnswered();
        const char* phrase = sip_status_phrase(status);
        nta_msg_treply(agent, msg, status, phrase ? phrase : "", TAG_IF(status == 405, SIPTAG_ALLOW_STR(kSipAllowedMethods)),
                       TAG_END());
        return;
    }
    if (original && original->tpac_recv)
        original->tpac_recv(stack, tp, msg, magic, received);
}

using TportCreate = tport_t* (*)(tp_stack_t*, tport_stack_class_t const*, su_root_t*, tag_type_t, tag_value_t, ...);

} // namespace

int SipStatelessStatus(const sip_t* sip, const nta_agent_t* agent)
{
    if (!sip || !sip->sip_request)
        return 0;
    switch (sip->sip_request->rq_method) {
    case sip_method_register:
    case sip_method_publish:
        return 405;
    case sip_method_notify:
        // A NOTIFY of an own subscription comes in the subscription's
        // dialog, which the stack knows by its Call-ID.
        if (!agent || !sip->sip_call_id || !sip->sip_call_id->i_id)
            return 0;
        return nta_leg_by_call_id(const_cast<nta_agent_t*>(agent), sip->sip_call_id->i_id) ? 0 : 481;
    default:
        return 0;
    }
}

// The stack's maker of its transports, taken over here: the transaction
// layer's interface is handed on wrapped.
extern "C" tport_t* tport_tcreate(tp_stack_t* stack, tport_stack_class_t const* tpac, su_root_t* root, tag_type_t tag,
                                  tag_value_t value, ...)
{
    static const TportCreate next = reinterpret_cast<TportCreate>(dlsym(RTLD_NEXT, "tport_tcreate"));
    if (!next)
        return nullptr;
    ta_list ta;
    ta_start(ta, tag, value);
    const tport_stack_class_t* handed = tpac && tpac->tpac_recv ? Wrap(tpac) : tpac;
    tport_t* made = next(stack, handed, root, ta_tags(ta));
    ta_end(ta);
    return made;
}
