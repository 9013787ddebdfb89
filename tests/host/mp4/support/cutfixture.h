// Recordings and side files the reader and cutter tests start from, made in
// a scratch folder: a 10 s, 25 fps recording of libx264 pictures (an IDR
// every second) as the recorder writes it.
#pragma once
#include "boxtree.h"
#include "recording.h"
#include "sidefiles.h"

#include <gtest/gtest.h>

namespace mp4test {

const std::vector<AccessUnit>& TenSecondsOfPictures();

// Writes the recording; gives the writer's records for comparison.
Mp4Movie MakeRecording(const std::string& path, uint64_t max32 = kMp4Max32);

// The samples of the video media data of an MP4 file (by its own tables,
// read with the test's walker): the NAL units in order.
std::vector<std::vector<uint8_t>> VideoSamples(const std::string& path);

} // namespace mp4test
