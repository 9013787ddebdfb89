// The upload services the program knows, one object each, in the order the
// editor's Publish menu lists them. An upload service is everything the
// windows need to offer it: its name, its switch and fields in the settings
// dialog, its Tools entry, the editor's button for it, the settings' answer
// for its account, and (made by upload/uploadwindow.h) its upload window.
// No window carries a method for one service: the main window's Tools
// entries, the live panel's and the editor's upload requests, the editor's
// buttons and Publish menu and the settings dialog's switches all walk this
// list, and a request names its service by `name`.
//
// How to add a service:
//  1. Its switch: a bool in OptionValues (stations/optionvalues.h) and the
//     row of its key in stations/optionkeys.cpp (with the key's name in
//     stations/optionkeynames.h).
//  2. Its settings: a check box and its fields on the upload page of
//     stations/options.ui; the row names them (below), and the dialog shows
//     and hides the fields with the box.
//  3. Its Tools entry: an action "action<name>" in the Tools menu of
//     app/mainwindow.ui (the form keeps the menu's order and texts); its
//     underlined letter must be its own in every translation.
//     Where the editor offers it: a button in editor/edit.ui, named in the row.
//  4. Its row in kUploadServices (stations/uploadservices.cpp), and the
//     count below.
//  5. Where it opens a window: the window, an UploadWindow in upload/, and its
//     maker's row in upload/uploadwindows.cpp. Without one the service is
//     offered but opens nothing.
// Nothing else names the service; the tests that walk the list
// (MainWindowTest.EveryListedUploadService..., OptionsDialog.EachUploadSwitch...)
// take the new row with them.
//
// Plain data, constant for the program's life: no window, no store; the
// switch is read from the settings' values by whoever holds them.
#pragma once
#include "stations/optionvalues.h"

#include <QString>

class Options;

struct UploadService {
    // The word the windows name it by: the Tools entry is "action<name>",
    // and requests to open it carry this name.
    const char* name;
    // The settings' switch that offers it, and the settings dialog's check box for it.
    bool OptionValues::*on;
    const char* settingsBox;
    // The settings dialog's fields (object names, separated by spaces) shown
    // while its box is checked, each with its "<name>_label" where one exists;
    // settingsGroup (or nullptr): a group whose every widget but the box
    // follows it. hiddenWhenOff: fields its box hides when unchecked but
    // never shows.
    const char* settingsFields;
    const char* settingsGroup;
    const char* hiddenWhenOff;
    // The fields follow the stored switch as soon as the dialog is made;
    // otherwise from the box's first change.
    bool fieldsFollowAtStart;
    // The settings dialog's answer to its window's account question.
    void (Options::*credentials)(QString* user, QString* password);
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

constexpr int kUploadServiceCount = 5;
extern const UploadService kUploadServices[kUploadServiceCount];

// The listed service of that name, or nullptr.
const UploadService* FindUploadService(const QString& name);
