#include "app/argumentmessage.h"

#include <cstring>
#include <strings.h>

QByteArray BuildArgumentMessage(const QList<QByteArray>& arguments)
{
    QByteArray message;
    message.reserve(kArgumentMessageMaxSize);
    message.append(char(kArgumentMessageMarker));
    message.append(char(arguments.size() & 0xFF));
    int room = kArgumentTextRoom;
    for (const QByteArray& argument : arguments) {
        // An argument holding a NUL would end early on the reading side; it
        // is sent up to that byte, as a C string would be.
        const int nul = argument.indexOf('\0');
        const QByteArray text = nul >= 0 ? argument.left(nul) : argument;
        if (text.size() < room) {
            message.append(text);
            message.append('\0');
            room -= text.size() + 1;
        } else {
            message.append('\0');
            break;
        }
    }
    return message;
}

QByteArray BuildArgumentMessage(int argc, const char* const* argv)
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return BuildArgumentMessage(arguments);
}

int ForgetLinkArguments(int argc, char** argv)
{
    static const char kScheme[] = "zuvo:";
    const size_t schemeLength = sizeof kScheme - 1;
    int forgotten = 0;
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        if (!argument || strncasecmp(argument, kScheme, schemeLength) != 0)
            continue;
        // Its own bytes only, up to its terminator: the arguments lie end to
        // end in the memory that ps reads.
        std::memset(argument + schemeLength, 0, std::strlen(argument + schemeLength));
        ++forgotten;
    }
    return forgotten;
}

bool FirstArgumentOfMessage(const QByteArray& message, QString* argument)
{
    if (message.size() < 2 || message.at(0) != char(kArgumentMessageMarker))
        return false;
    const int count = static_cast<signed char>(message.at(1));
    const int endOfProgram = message.indexOf('\0', 2);
    if (count <= 1 || endOfProgram < 0)
        return false;
    int endOfFirst = message.indexOf('\0', endOfProgram + 1);
    if (endOfFirst < 0)
        endOfFirst = message.size();
    if (argument)
        *argument = QString::fromUtf8(message.constData() + endOfProgram + 1,
                                      endOfFirst - endOfProgram - 1);
    return true;
}
