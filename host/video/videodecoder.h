// The decoder of video playback: decodes H.264 to the output named by
// outputDevice (the video output driver and the output joined by "@"), and
// hands pictures to a preview sink. With port -1 it opens no socket and no
// receive thread.
//
// Until the video subsystem brings hardware decoding it decodes nothing; it
// keeps its settings so the host and the windows can hold one already.
#pragma once
#include <QString>

#include <atomic>

class DecoderPreviewIF;

class VideoDecoder {
public:
    VideoDecoder(int port, const QString& outputDevice);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // what 0: the decode delay in ms (the effective value is written back);
    // what 1: a stored value. Others are ignored.
    void Control(int what, int* value);
    // The picture sink; null = none.
    void SetPreview(DecoderPreviewIF* sink);

    int Port() const { return port_; }
    QString OutputDevice() const { return outputDevice_; }
    int DelayMs() const { return delayMs_.load(); }
    int StoredValue() const { return stored_.load(); }
    DecoderPreviewIF* Preview() const { return preview_.load(); }

private:
    int port_;
    QString outputDevice_;
    std::atomic<int> delayMs_{0};
    std::atomic<int> stored_{0};
    std::atomic<DecoderPreviewIF*> preview_{nullptr};
};
