// The pixel formats the camera path takes from a camera: the capture
// surface converts or repacks each of them for the encoder (Jpeg is taken
// but not encoded). The viewfinder and the video input chooser pick camera
// settings by it.
#pragma once
#include <QVideoFrame>

// Invalid, ARGB32, RGB32, YUV420P, UYVY, YUYV, NV12, NV21 and Jpeg; YUV420P
// is GStreamer's usual planar format and becomes NV12.
bool isAcceptedPixelFormat(QVideoFrame::PixelFormat format);
