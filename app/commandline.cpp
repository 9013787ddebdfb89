/*
 * Answers, before the toolkit starts, whether this start only asks for help or the version, and
 * whether a display server answers for the platform the toolkit would load. ReadCommandLine scans
 * for the two flags, and HelpText and VersionText give the texts to print. MissingDisplay first
 * settles the platform name, then probes it. For xcb it opens and closes a real X connection, and
 * for a wayland name it connects a Unix socket to the compositor. Any other platform is reported
 * as fine, and an empty result means the window can open.
 */
#include "app/commandline.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef ZUVO_VERSION
#error "ZUVO_VERSION names the program's version"
#endif

namespace {

// Exact comparison only: "--helpme" or "-vv" match neither form.
bool Is(const char* argument, const char* shortForm, const char* longForm)
{
    return std::strcmp(argument, shortForm) == 0 || std::strcmp(argument, longForm) == 0;
}

// The platform the toolkit will load: "-platform name" on the command line
// wins over QT_QPA_PLATFORM (whose first name counts, as the toolkit reads
// it); without either, X11.
std::string PlatformName(int argc, const char* const argv[])
{
    // i + 1 < argc skips a trailing "-platform" that has no value, so that case falls back to the
    // environment.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    const char* environment = std::getenv("QT_QPA_PLATFORM");
    std::string name = environment ? environment : "";
    // Cuts at the first ';' or ':'; "wayland;xcb" gives "wayland", and a value with neither
    // separator is kept whole because find_first_of returns npos.
    name = name.substr(0, name.find_first_of(";:"));
    return name.empty() ? "xcb" : name;
}

std::string DisplayOption(int argc, const char* const argv[])
{
    // "-display" on the command line wins over DISPLAY; with neither, the result is empty, which
    // MissingDisplay reports as no display set.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            return argv[i + 1];
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// Whether the Wayland compositor's socket takes a connection: WAYLAND_DISPLAY
// names it, relative to XDG_RUNTIME_DIR unless it is a path.
bool WaylandAnswers(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A name starting with '/' is used as given; otherwise it is joined to XDG_RUNTIME_DIR, e.g.
    // "/run/user/1000" + "/" + "wayland-0"; with that variable unset the path becomes
    // "/wayland-0".
    const std::string path = !name.empty() && name[0] == '/' ? name : std::string(runtime ? runtime : "") + "/" + name;
    sockaddr_un address{};
    // The path and its terminating NUL must fit in the fixed sun_path array, hence >= rather than
    // >.
    if (path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the probe descriptor out of any child process; it is closed as soon as
    // the connect attempt returns.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Only whether the compositor accepts a connection counts; nothing is sent over it.
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

} // namespace

CommandLineRequest ReadCommandLine(int argc, const char* const argv[])
{
    // All arguments are scanned in order and the first flag found decides, so "-v -h" yields
    // Version, even when a link comes first.
    for (int i = 1; i < argc; ++i) {
        if (Is(argv[i], "-h", "--help"))
            return CommandLineRequest::Help;
        if (Is(argv[i], "-v", "--version"))
            return CommandLineRequest::Version;
    }
    return CommandLineRequest::Run;
}

std::string HelpText(const char* programPath)
{
    const char* slash = programPath ? std::strrchr(programPath, '/') : nullptr;
    // Keeps only the part after the last '/': "/usr/bin/zuvolive" gives "zuvolive"; a null or
    // empty path falls back to the default name.
    const std::string program = slash ? slash + 1 : programPath && *programPath ? programPath : "zuvolive";
    return "Usage: " + program + " [zuvo:LINK]\n"
           "ZUVO LIVE SE sends live programme audio (and camera video) to the studio over IP\n"
           "and plays the studio's return.\n"
           "\n"
           "  zuvo:LINK      add the station of a \"zuvo:\" link and offer to call it; when\n"
           "                 the program already runs, the link goes to it\n"
           "  -h, --help     print this help and end\n"
           "  -v, --version  print the version and end\n"
           "\n"
           "The program shows its window on your desktop (X11, or XWayland under Wayland).\n"
           "Settings: ~/.config/Morvansquellith/ZuvoLive-SE.conf\n"
           "Stations and recordings: ~/.local/share/Morvansquellith/ZuvoLive-SE/\n"
           "The user guide: Help > User guide in the program's menu bar.\n";
}

std::string VersionText()
{
    return "ZUVO LIVE SE " ZUVO_VERSION "\n";
}

std::string MissingDisplay(int argc, const char* const argv[])
{
    const std::string platform = PlatformName(argc, argv);
    if (platform == "xcb") {
        const std::string display = DisplayOption(argc, argv);
        if (display.empty())
            return "ZUVO LIVE SE needs a graphical display to show its window, and none is set (DISPLAY is empty): "
                   "start it from your desktop session.\n";
        // xcb_connect reports failure through an error-state connection rather than null, so the
        // connection is checked with has_error and disconnected in both cases.
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        const bool answers = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (!answers)
            return "ZUVO LIVE SE cannot open the display \"" + display +
                   "\" to show its window: no display server answers there, or it refuses this user.\n";
        return std::string();
    }
    // rfind at position 0 is a prefix test: "wayland-egl" is probed like "wayland".
    if (platform == "wayland" || platform.rfind("wayland-", 0) == 0) {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        // An unset or empty WAYLAND_DISPLAY is probed as "wayland-0".
        if (!WaylandAnswers(name && *name ? name : "wayland-0"))
            return "ZUVO LIVE SE needs a Wayland compositor to show its window, and none answers: start it from your "
                   "desktop session.\n";
    }
    // The other platforms (offscreen, a VNC server of the toolkit's own...)
    // need no display server.
    return std::string();
}
