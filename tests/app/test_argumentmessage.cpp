// ArgumentMessage: how a second start's command line is packed, how the
// running instance reads argument 1 back, and the link leaving the command
// line once it is packed.
#include "app/argumentmessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray Args(std::initializer_list<const char*> texts, QList<QByteArray>* out = nullptr)
{
    QList<QByteArray> list;
    for (const char* t : texts)
        list << QByteArray(t);
    if (out)
        *out = list;
    return BuildArgumentMessage(list);
}

} // namespace

TEST(ArgumentMessage, Layouts)
{
    const QByteArray program = "/opt/zuvo/zuvolive";
    struct Case {
        const char* what;
        QList<QByteArray> arguments;
        QByteArray expected;
    } cases[] = {
        {"no arguments: marker, count 1, the program path", {program}, QByteArray("\0\x01", 2) + program + '\0'},
        {"a link", {program, "zuvo:host"}, QByteArray("\0\x02", 2) + program + '\0' + "zuvo:host" + '\0'},
        {"count 0 gives the header alone", {}, QByteArray("\0\0", 2)},
        {"an empty argument is one terminator", {program, ""}, QByteArray("\0\x02", 2) + program + '\0' + '\0'},
        {"UTF-8 stays as it is", {program, "zuvo:h?Name=K\xc3\xb6ln"},
         QByteArray("\0\x02", 2) + program + '\0' + "zuvo:h?Name=K\xc3\xb6ln" + '\0'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildArgumentMessage(c.arguments), c.expected) << c.what;
}

TEST(ArgumentMessage, RoomOf2048Bytes)
{
    // Two arguments that fill the room exactly (terminators included) both fit.
    const QByteArray a(1000, 'a'), b(1046, 'b');
    QByteArray exact = BuildArgumentMessage({a, b});
    EXPECT_EQ(exact.size(), 2 + 2048);
    EXPECT_EQ(exact.right(1047), b + '\0');

    // The next argument is sent as one 0x00 and ends the message.
    QByteArray more = BuildArgumentMessage({a, b, "c", "d"});
    EXPECT_EQ(more.size(), 2 + 2048 + 1);
    EXPECT_EQ(more.at(1), char(4));
    EXPECT_EQ(more.back(), '\0');

    // An argument whose length equals the room left does not fit.
    const QByteArray tooLong(2048, 'x');
    QByteArray cut = BuildArgumentMessage({"p", tooLong, "after"});
    EXPECT_EQ(cut, QByteArray("\0\x03p\0\0", 5));

    // The longest possible message.
    QByteArray longest = BuildArgumentMessage({QByteArray(2047, 'z'), "next"});
    EXPECT_EQ(longest.size(), kArgumentMessageMaxSize);
}

TEST(ArgumentMessage, CountIsTheLowEightBits)
{
    QList<QByteArray> many;
    for (int i = 0; i < 300; ++i)
        many << "x";
    EXPECT_EQ(quint8(BuildArgumentMessage(many).at(1)), 44);
}

TEST(ArgumentMessage, ReadingArgumentOne)
{
    const QByteArray link = Args({"/p", "zuvo:host?Name=A", "ignored"});
    struct Case {
        const char* what;
        QByteArray message;
        bool found;
        QString argument;
    } cases[] = {
        {"a link", link, true, QStringLiteral("zuvo:host?Name=A")},
        {"program only", Args({"/p"}), false, {}},
        {"empty message", QByteArray(), false, {}},
        {"one byte", QByteArray(1, '\0'), false, {}},
        {"not an argument message", QByteArray("\x01\x02/p\0zuvo:x\0", 12), false, {}},
        {"count 0x80 reads negative", QByteArray("\0\x80/p\0zuvo:x\0", 12), false, {}},
        {"count 0xFF reads negative", QByteArray("\0\xff/p\0zuvo:x\0", 12), false, {}},
        {"argument 0 without terminator", QByteArray("\0\x02/program", 10), false, {}},
        {"argument 1 without terminator ends at the message's end", QByteArray("\0\x02/p\0zuvo:y", 11), true,
         QStringLiteral("zuvo:y")},
        {"UTF-8 argument", Args({"/p", "zuvo:h?Name=K\xc3\xb6ln"}), true, QStringLiteral("zuvo:h?Name=K\u00f6ln")},
        {"cut argument reads empty", BuildArgumentMessage({"/p", QByteArray(3000, 'x')}), true, QString()},
    };
    for (const Case& c : cases) {
        QString argument = QStringLiteral("unchanged");
        EXPECT_EQ(FirstArgumentOfMessage(c.message, &argument), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(argument, c.argument) << c.what;
        }
    }
}

TEST(ArgumentMessage, LinksLeaveTheCommandLineOnceTaken)
{
    // The arguments end to end, as the system lays them out where ps reads
    // them; a link keeps its scheme, the rest of it becomes NULs, and its
    // neighbours stay as they were.
    const QList<QByteArray> arguments = {"/p", "zuvo:studio:5004?Name=A&Password=secret", "-style",
                                         "ZUVO:x?Password=other", "zuvo"};
    QByteArray area;
    QByteArray expected;
    for (const QByteArray& argument : arguments) {
        area += argument + '\0';
        const bool link = argument.toLower().startsWith("zuvo:");
        expected += (link ? argument.left(5) + QByteArray(argument.size() - 5, '\0') : argument) + '\0';
    }
    std::vector<char*> argv;
    for (int offset = 0; offset < area.size(); offset += int(qstrlen(area.constData() + offset)) + 1)
        argv.push_back(area.data() + offset);
    const int argc = int(argv.size());
    ASSERT_EQ(argc, arguments.size());
    const QByteArray message = BuildArgumentMessage(argc, argv.data());

    EXPECT_EQ(ForgetLinkArguments(argc, argv.data()), 2);
    EXPECT_EQ(area, expected);
    EXPECT_FALSE(area.contains("secret"));
    EXPECT_FALSE(area.contains("other"));
    // The message built before keeps the whole link for the hand-over.
    QString first;
    ASSERT_TRUE(FirstArgumentOfMessage(message, &first));
    EXPECT_EQ(first, QStringLiteral("zuvo:studio:5004?Name=A&Password=secret"));
}
