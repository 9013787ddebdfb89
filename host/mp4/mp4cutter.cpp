// Mp4File: the cutter. A time range of a recorded MP4 (or a raw H.264 file)
// joined with an audio file into a new MP4; without a range, the recording's
// video kept as it lies and a new audio track and movie box written after it.
// The output is written to a temporary file beside it and renamed over the
// output only when complete, so a failed cut never costs an existing file.
#include "host/mp4/mp4file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// The raw video of a range, in the source's folder, for the time of one cut.
constexpr char kRangeFileName[] = "tempfile.h264";
// The range is copied in blocks of this size.
constexpr size_t kCopyBlockBytes = 1000000;

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A source whose suffix is "h264" is raw video.
bool IsRawVideo(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return path.compare(dot + 1, std::string::npos, "h264") == 0;
}

std::string Absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char* here = getcwd(nullptr, 0);
    std::string absolute = here ? std::string(here) + "/" + path : path;
    free(here);
    return absolute;
}

bool CopyBytes(Mp4Stream& from, Mp4Stream& to, uint64_t count)
{
    std::vector<uint8_t> block(std::min<uint64_t>(count, kCopyBlockBytes));
    while (count > 0) {
        size_t want = size_t(std::min<uint64_t>(count, block.size()));
        size_t got = from.Read(block.data(), want);
        if (got == 0 || to.Write(block.data(), got) != got)
            return false;
        count -= got;
    }
    return true;
}

} // namespace

bool Mp4File::CutToFile(const std::string& outputPath, const std::string& sourcePath, const std::string& audioPath)
{
    ResetMovie();
    ok_ = true;
    newChunk_ = true;
    waitingForKeyframe_.store(true, std::memory_order_release);
    prerollSamples_ = 0;

    std::string videoPath = sourcePath;
    std::string rangePath;
    std::vector<uint8_t> sps, pps;
    // Parsing the source resets the object, the range with it.
    const int64_t startMs = cutStartMs_;
    const int64_t endMs = cutEndMs_;
    if (startMs >= 0 || endMs >= 0) {
        bool extracted = ExtractRange(&videoPath, startMs, endMs, &rangePath);
        if (extracted && !rangePath.empty()) {
            sps = Sps();
            pps = Pps();
        }
        ResetMovie();
        if (!extracted) {
            if (!rangePath.empty())
                unlink(rangePath.c_str());
            return false;
        }
    }
    bool done = IsRawVideo(videoPath) ? WriteCompleteFile(outputPath, videoPath, audioPath, sps, pps)
                                      : RemuxInPlace(outputPath, sourcePath, audioPath);
    // Only a range file this cut made is removed; a raw source stays.
    if (!rangePath.empty())
        unlink(rangePath.c_str());
    return done;
}

bool Mp4File::ExtractRange(std::string* sourcePath, int64_t startMs, int64_t endMs, std::string* rawPath)
{
    // Raw video already: the range cannot be applied and the whole file is used.
    if (IsRawVideo(*sourcePath))
        return true;
    if (!Open(*sourcePath) || movie_.videoTrack == 0) {
        ok_ = false;
        return false;
    }
    movie_.currentTrack = movie_.videoTrack;
    if (!output_.OpenRead() || !VideoSamplesBackToBack(true)) {
        output_.Close();
        ok_ = false;
        return false;
    }
    const Mp4Track& video = movie_.tracks[movie_.videoTrack];
    uint32_t first = startMs >= 0 ? SampleAt(uint32_t(std::min<int64_t>(startMs, 0xFFFFFFFF))) : 0;
    // Sample numbers from 1 in "stss"; no table means every sample is a sync sample.
    uint32_t key = first;
    if (!video.syncSamples.empty()) {
        key = 0;
        for (uint32_t sync : video.syncSamples)
            if (sync >= 1 && sync - 1 <= first)
                key = std::max(key, sync - 1);
    }
    // The range starts at the IDR picture at or before its start; the edit
    // list of the new file skips the pictures before the start.
    prerollSamples_ = first - key;
    const uint64_t total = VideoSampleBytes();
    uint64_t from = std::min(OffsetOfSample(key), total);
    uint64_t to = endMs >= 0 ? std::min(VideoOffsetAt(uint32_t(std::min<int64_t>(endMs, 0xFFFFFFFF))), total) : total;
    if (to <= from)
        prerollSamples_ = 0;

    Mp4Stream raw;
    raw.SetPath(FolderOf(*sourcePath) + "/" + kRangeFileName);
    // Never written through whatever lies there: a file or a link of that
    // name is removed, and the new file is created exclusively.
    unlink(raw.Path().c_str());
    if (!raw.CreateExclusive()) {
        output_.Close();
        ok_ = false;
        return false;
    }
    *rawPath = raw.Path();
    bool copied = output_.Seek(movie_.mediaData[0].position + int64_t(from)) &&
                  (to <= from || CopyBytes(output_, raw, to - from));
    output_.Close();
    if (!raw.Close() || !copied) {
        ok_ = false;
        return false;
    }
    *sourcePath = Absolute(raw.Path());
    return true;
}

bool Mp4File::OpenOutputBeside(const std::string& outputPath)
{
    std::string pattern = outputPath + ".partXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    close(fd);
    outputTarget_ = outputPath;
    output_.SetPath(name.data());
    if (!output_.OpenReadWrite()) {
        unlink(name.data());
        return false;
    }
    return true;
}

bool Mp4File::CommitOutput(bool keep)
{
    bool stored = output_.Close();
    const std::string written = output_.Path();
    if (keep && stored && rename(written.c_str(), outputTarget_.c_str()) == 0) {
        output_.SetPath(outputTarget_);
        return true;
    }
    unlink(written.c_str());
    return false;
}

bool Mp4File::WriteCompleteFile(const std::string& outputPath, const std::string& rawPath,
                                const std::string& audioPath, const std::vector<uint8_t>& sps,
                                const std::vector<uint8_t>& pps)
{
    // Pictures before the first IDR are dropped, so every sync sample of the
    // new file is an IDR picture.
    waitingForKeyframe_.store(true, std::memory_order_release);
    videoSource_.SetPath(rawPath);
    audioSource_.SetPath(audioPath);
    if (!OpenOutputBeside(outputPath)) {
        ok_ = false;
        return false;
    }
    PrepareTracks();
    if (movie_.videoTrack != 0) {
        movie_.currentTrack = movie_.videoTrack;
        if (!sps.empty())
            AddSps(sps.data(), uint32_t(sps.size()));
        if (!pps.empty())
            AddPps(pps.data(), uint32_t(pps.size()));
    }
    WriteBox(kMp4CompleteFile);
    if (output_.Failed())
        ok_ = false;
    videoSource_.Close();
    audioSource_.Close();
    return CommitOutput(ok_) && ok_;
}

bool Mp4File::RemuxInPlace(const std::string& outputPath, const std::string& sourcePath, const std::string& audioPath)
{
    ResetMovie();
    ok_ = true;
    newChunk_ = true;
    if (!Open(sourcePath) || movie_.videoTrack == 0) {
        ok_ = false;
        return false;
    }
    // The new audio and movie box go right after the video media data, so
    // the video must lie there alone and the old movie box after it.
    movie_.currentTrack = movie_.videoTrack;
    Mp4Stream source;
    source.SetPath(sourcePath);
    if (!output_.OpenRead() || !VideoSamplesBackToBack(true) || !source.OpenRead()) {
        output_.Close();
        ok_ = false;
        return false;
    }
    output_.Close();
    const uint64_t videoEnd = uint64_t(movie_.mediaData[0].position + movie_.mediaData[0].size);
    if (!OpenOutputBeside(outputPath)) {
        ok_ = false;
        return false;
    }
    // The source up to the end of its video media data; nothing of the old
    // file after it reaches the output.
    if (!CopyBytes(source, output_, videoEnd)) {
        CommitOutput(false);
        ok_ = false;
        return false;
    }
    source.Close();
    audioSource_.SetPath(audioPath);
    // The parsed video track keeps its durations in the source's movie units.
    const uint32_t movieTimescale = movie_.timescale;
    PrepareTracks();
    movie_.timescale = movieTimescale;
    output_.Seek(int64_t(videoEnd));
    WriteBox(FourCc("mdat"), FourCc("soun"));
    WriteBox(FourCc("moov"));
    if (output_.Failed())
        ok_ = false;
    audioSource_.Close();
    return CommitOutput(ok_) && ok_;
}
