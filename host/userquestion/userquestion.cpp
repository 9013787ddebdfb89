/*
 * Keeps one process-wide asker in a function-local static; AskUser returns 0 while none is
 * installed.
 */
#include "host/userquestion/userquestion.h"

namespace {

UserAsker& Asker()
{
    static UserAsker asker;
    return asker;
}

} // namespace

void SetUserAsker(UserAsker asker)
{
    Asker() = std::move(asker);
}

int AskUser(const UserQuestion& question)
{
    return Asker() ? Asker()(question) : 0;
}
