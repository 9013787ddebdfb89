// The upload services the program knows, one row each, in the order the
// editor's Publish menu lists them. The main window's Tools entries, the
// editor's upload buttons and Publish menu, and the settings dialog's
// switches loop over this list instead of naming each service.
//
// A row's name is the word the windows' members are named by: the main
// window's Tools entry "action<name>", its slots "Show<name>()" and
// "Open<name>(...)", the live panel's "Show<name>Upload()" and the editor's
// "Open<name>(QString,int)"; the main window wires them from its own table
// of those members, one row per service.
//
// Plain data: no window, no store; the flag is read from the settings'
// values by whoever holds them.
#pragma once
#include "stations/optionvalues.h"

#include <QtGlobal>

#include <iterator>

struct UploadService {
    const char* name;
    // The settings' switch that offers it, and the settings dialog's check box for it.
    bool OptionValues::*on;
    const char* settingsBox;
    // The name the main window's Tools entry and the settings' check box
    // show instead of the form's, or nullptr.
    const char* shownName;
    // The shortcut the main window gives its Tools entry over the form's, or nullptr.
    const char* toolsShortcut;
    // Its Tools entry is shown or hidden anew whenever the settings change;
    // otherwise it keeps what it got when the main window was made.
    bool toolsFollowSettings;
    // The editor's button for it and the text of its action (in the
    // editor's translation context); nullptr when the editor does not offer it.
    const char* editorButton;
    const char* editorText;
    // The editor's button is shown or hidden anew whenever the settings change.
    bool editorFollowsSettings;
};

inline constexpr UploadService kUploadServices[] = {
    {"FTP", &OptionValues::uploadFTP, "FTP", nullptr, "F", true, "UploadFTP", QT_TRANSLATE_NOOP("Edit", "FTP"), true},
    {"AFT", &OptionValues::uploadAFT, "AFT", "DigaMailbox", "D", false, "UploadAFT", QT_TRANSLATE_NOOP("Edit", "AFT"),
     false},
    {"DIRA", &OptionValues::uploadDIRA, "DIRA_on", nullptr, "I", true, "UploadDIRA",
     QT_TRANSLATE_NOOP("Edit", "Scotty"), true},
    {"FT", &OptionValues::uploadFT, "FT", nullptr, nullptr, true, nullptr, nullptr, false},
    {"STORY", &OptionValues::uploadSTORY, "STORY_on", nullptr, nullptr, true, nullptr, nullptr, false},
};
constexpr int kUploadServiceCount = int(std::size(kUploadServices));
