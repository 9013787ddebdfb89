// The settings group "Video": the camera the viewfinder makes and the video
// chooser stores, named once. Read and written through the settings store.
#pragma once
#include <QVariant>

namespace videosettings {

// "System" or "Blackmagic" (default "System").
constexpr char kDriverKey[] = "Video/InputDriver";
// The camera's description, or the card input's display name (default empty).
constexpr char kDeviceKey[] = "Video/InputDevice";
// QSize (default invalid).
constexpr char kResolutionKey[] = "Video/InputResolution";
// Frames per 1000 s, 0 for any rate (default 0).
constexpr char kFrameRateKey[] = "Video/InputFramerate";

// The driver values as stored and compared.
constexpr char kSystemDriver[] = "System";
constexpr char kCardDriver[] = "Blackmagic";

// A key's value, or fallback without a settings store.
QVariant Value(const char* key, const QVariant& fallback);
// Writes a key when there is a settings store.
void SetValue(const char* key, const QVariant& value);

} // namespace videosettings
