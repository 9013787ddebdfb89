#include "stations/uploadservices.h"
#include "upload/upload.h"
#include "upload/uploadwindow.h"

namespace {

// The services that open a window in this program, with their window. The
// AFT and DIRA dialogs (uploadaft.h, uploaddira.h) and the story dialog are
// not offered from here: their services open nothing.
const struct {
    const char* service;
    UploadWindow* (*make)(QSettings& settings, QWidget* parent);
} kWindows[] = {
    {"FTP", [](QSettings& settings, QWidget* parent) -> UploadWindow* { return new Upload(settings, parent); }},
};

} // namespace

UploadWindow* MakeUploadWindow(const UploadService& service, QSettings& settings, QWidget* parent)
{
    for (const auto& row : kWindows)
        if (qstrcmp(row.service, service.name) == 0)
            return row.make(settings, parent);
    return nullptr;
}
