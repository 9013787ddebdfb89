// The keys of the settings group "Geometry": where each window was last,
// under the window's own name, and the editor's splitters. A window writes
// its key when it hides and reads it when it is made (windowplacement.h keeps
// the rectangle on a screen). Listed together so no two windows share a key.
#pragma once

namespace GeometryKey {
constexpr char MainWindow[] = "Geometry/MainWindow";
// The settings dialog, the station list, its phonebook address dialog, the
// audio chooser and the station editor.
constexpr char Options[] = "Geometry/Options";
constexpr char ChooseStation[] = "Geometry/ChooseStation";
constexpr char ChooseUrl[] = "Geometry/ChooseURL";
constexpr char ChooseAudioIo[] = "Geometry/ChooseAudioIO";
constexpr char EditStation[] = "Geometry/EditStation";
// The name entry dialog, the editor and the state of its two splitters.
constexpr char ChooseName[] = "Geometry/ChooseName";
constexpr char Editor[] = "Geometry/Editor";
constexpr char EditorCSplitter[] = "Geometry/CSplitter";
constexpr char EditorAvSplitter[] = "Geometry/AVSplitter";
// The FTP upload and the story upload.
constexpr char FtpUpload[] = "Geometry/FTP";
constexpr char UploadFt[] = "Geometry/UploadFT";
// The video chooser, the camera window and the video playback window.
constexpr char ChooseVideoIo[] = "Geometry/ChooseVideoIO";
constexpr char ShowViewFinder[] = "Geometry/ShowViewFinder";
constexpr char VideoPreview[] = "Geometry/VideoPreview";
} // namespace GeometryKey
