/*
 * Holds the table of upload services, one row for each counted service, and a lookup by name.
 * FindUploadService walks the rows in table order and returns the first whose name matches
 * exactly.
 */
#include "stations/uploadservices.h"

#include "stations/options.h"

#include <QtGlobal>

// The rows, in the editor's Publish order. Field names are the settings
// form's (stations/options.ui), buttons the editor's form's (editor/edit.ui).
constexpr UploadService kUploadServices[kUploadServiceCount] = {
    {"FTP", &OptionValues::uploadFTP, "FTP", "", "FTP_exportgroup", "", false, &Options::GetFTPUploadCredentials,
     nullptr, "F", true, "UploadFTP", QT_TRANSLATE_NOOP("Edit", "FTP"), true},
    {"AFT", &OptionValues::uploadAFT, "AFT", "uploadURL uploadUser uploadPassword reporter organisation", nullptr, "",
     false, &Options::GetUploadCredentials, "DigaMailbox", "D", false, "UploadAFT", QT_TRANSLATE_NOOP("Edit", "AFT"),
     false},
    {"DIRA", &OptionValues::uploadDIRA, "DIRA_on", "DIRA_URL DIRA_user DIRA_password DIRA_author DIRA_id", nullptr,
     "", true, &Options::GetDIRAUploadCredentials, nullptr, "I", true, "UploadDIRA",
     QT_TRANSLATE_NOOP("Edit", "Scotty"), true},
    {"FT", &OptionValues::uploadFT, "FT", "FTgivenname FTsurname FTtelphone", nullptr, "", false, nullptr, nullptr,
     nullptr, true, nullptr, nullptr, false},
    {"STORY", &OptionValues::uploadSTORY, "STORY_on",
     "STORY_Cloud_on STORY_Cloud_dest StoryDir STORY_author STORY_organisation", nullptr,
     "STORY_FTP_on STORY_FTP_dest", false, nullptr, nullptr, nullptr, true, nullptr, nullptr, false},
};
// With fewer initializers than kUploadServiceCount, the trailing rows would be zero-filled and the
// last name null, so this check stops the build.
static_assert(kUploadServices[kUploadServiceCount - 1].name != nullptr, "a row for every counted service");

const UploadService* FindUploadService(const QString& name)
{
    // The match is case-sensitive: "FTP" finds the first row, while "ftp" finds none.
    for (const UploadService& service : kUploadServices)
        if (name == QLatin1String(service.name))
            return &service;
    // An unknown name, the empty text included, gives null, which callers must check before use.
    return nullptr;
}
