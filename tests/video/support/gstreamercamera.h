// A camera the toolkit loads for real, without a video device: GStreamer
// elements registered inside the test process and named to the toolkit's
// camera through its environment. The camera source (a wrapper camera
// source that names a "primary" and a "secondary" camera) makes the
// toolkit list cameras; its video source, a live test picture source,
// offers what the station tests need, like a V4L2 camera:
//   YUY2 640 x 480 at 30, 1280 x 720 at 30 and at 15, 1920 x 1080 at 30
// and, like some cameras, cannot deliver the 15 fps it offers (it refuses
// those caps when the stream starts: GStreamer's "Internal data stream
// error." while the camera runs).
//
// Call UseGStreamerTestCamera before the process's first camera: the
// toolkit reads the environment and lists its cameras once.
#pragma once

namespace videotest {

// Registers the elements and sets QT_GSTREAMER_CAMERABIN_SRC and
// QT_GSTREAMER_CAMERABIN_VIDEOSRC to them. False when GStreamer's camera
// elements are missing.
bool UseGStreamerTestCamera();

} // namespace videotest
