/*
 * Builds and handles H.264 test streams. EncodeWithSession feeds generated pictures through the
 * encoder session functions. CollectSession is the output callback: it splits each output into
 * length-prefixed NAL units stamped with a 90 kHz time. The two share the file-scope sessionOutput
 * and sessionTime, which are set only during an encode. Annex B splitting and joining, per-picture
 * timing of NAL units, file I/O and a child ffmpeg decode complete the set.
 */
#include "h264streams.h"

#include "testpictures.h"
#include "video/encoder/h264session.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace videotest {

namespace {

// Set only while EncodeWithSession runs. Output arriving at any other time is accepted and thrown
// away.
std::vector<TimedNal>* sessionOutput = nullptr;
int64_t sessionTime = 0;

bool NextLengthPrefixed(const uint8_t* data, int length, int* at, const uint8_t** nal, int* nalLength)
{
    if (*at + 4 > length)
        return false;
    const uint32_t n = uint32_t(data[*at]) << 24 | uint32_t(data[*at + 1]) << 16 | uint32_t(data[*at + 2]) << 8 |
                       data[*at + 3];
    // Rejects a length that runs past the data. Parsing stops at the first bad or incomplete
    // prefix.
    if (n > uint32_t(length - *at - 4))
        return false;
    *nal = data + *at + 4;
    *nalLength = int(n);
    *at += 4 + int(n);
    return true;
}

int CollectSession(const uint8_t* data, int length, int64_t pts)
{
    if (!sessionOutput)
        return length;
    int at = 0;
    const uint8_t* nal = nullptr;
    int nalLength = 0;
    // The header call at time 0 carries the first picture's time.
    const int64_t time = pts == 0 ? sessionTime : pts * 9 / 100;
    while (NextLengthPrefixed(data, length, &at, &nal, &nalLength))
        sessionOutput->push_back({std::vector<uint8_t>(nal, nal + nalLength), time});
    return length;
}

// first_mb_in_slice == 0: the first bit after the header byte is 1 (ue(v) 0).
bool StartsPicture(const std::vector<uint8_t>& nal)
{
    const int type = nal.empty() ? 0 : nal[0] & 0x1F;
    // Type 1 is a non-IDR slice and type 5 an IDR slice. A first_mb_in_slice of 0 is coded as a
    // single 1 bit, so the top bit of the second byte is set.
    return (type == 1 || type == 5) && nal.size() > 1 && (nal[1] & 0x80);
}

} // namespace

std::vector<TimedNal> EncodeWithSession(int width, int height, int count, int keyframeMs,
                                        const std::vector<std::pair<std::string, std::string>>& extraOptions,
                                        bool noise)
{
    std::vector<TimedNal> nals;
    // Return codes are ORed together, so any nonzero code marks the whole run as failed.
    int failed = EncoderSetPreset("ultrafast", "zerolatency");
    failed |= EncoderSetOption("sliced-threads", "0");
    failed |= EncoderSetOption("fullrange", "off");
    for (const auto& option : extraOptions)
        failed |= EncoderSetOption(option.first.c_str(), option.second.c_str());
    sessionOutput = &nals;
    // Set before the encoder opens so that the headers it writes get the first picture's time.
    sessionTime = 3600;
    failed |= EncoderOpen(25, width, height, X264_CSP_I420, 0, keyframeMs, 0, -1, CollectSession);
    // A fixed seed makes the noise the same on every run.
    std::mt19937 random(7);
    for (int n = 1; n <= count && !failed; ++n) {
        PlanarPicture picture = MakePicture(width, height, n);
        if (noise) {
            for (uint8_t& y : picture.y)
                y = uint8_t(random());
        }
        std::vector<uint8_t> buffer = PackPicture(picture, X264_CSP_I420, false);
        sessionTime = int64_t(n) * 3600;
        // Microseconds whose 90 kHz value is exactly n * 3600.
        failed |= EncoderEncodeFrame(buffer.data(), int64_t(n) * 40000);
    }
    failed |= EncoderFlush();
    EncoderClose();
    sessionOutput = nullptr;
    // A failed run returns no NAL units at all rather than a partial stream.
    if (failed)
        nals.clear();
    return nals;
}

std::vector<std::vector<uint8_t>> SplitAnnexB(const std::vector<uint8_t>& bytes)
{
    std::vector<std::vector<uint8_t>> nals;
    size_t start = std::string::npos;
    size_t i = 0;
    // Looks for three-byte 0 0 1 start codes. Bytes before the first start code are dropped.
    while (i + 3 <= bytes.size()) {
        if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
            if (start != std::string::npos) {
                size_t end = i;
                // A zero just before a start code is counted as the first byte of a four-byte
                // start code, not as part of the previous unit.
                if (end > start && bytes[end - 1] == 0)
                    --end; // the 4-byte start code's leading zero
                nals.emplace_back(bytes.begin() + ptrdiff_t(start), bytes.begin() + ptrdiff_t(end));
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    // A start code at the very end adds no empty unit.
    if (start != std::string::npos && start < bytes.size())
        nals.emplace_back(bytes.begin() + ptrdiff_t(start), bytes.end());
    return nals;
}

std::vector<TimedNal> TimeUnits(const std::vector<std::vector<uint8_t>>& nals, int64_t step)
{
    std::vector<TimedNal> timed;
    // Times count up from step for the first picture. With step 3600, a stream of SPS, PPS, IDR, P
    // is timed 3600, 3600, 3600, 7200.
    int64_t time = 0;
    // Units ahead of a picture get that picture's time.
    size_t pendingFrom = 0;
    for (const std::vector<uint8_t>& nal : nals) {
        if (StartsPicture(nal)) {
            time += step;
            // Non-slice units queued since the last slice, such as an SPS or PPS, are moved
            // forward to the time of the new picture.
            for (size_t k = pendingFrom; k < timed.size(); ++k)
                timed[k].time = time;
        }
        timed.push_back({nal, time});
        const int type = nal.empty() ? 0 : nal[0] & 0x1F;
        // The pending range starts again only after a slice. Later slices of the same picture that
        // do not start it keep that picture's time.
        if (type == 1 || type == 5)
            pendingFrom = timed.size();
    }
    return timed;
}

std::vector<uint8_t> JoinAnnexB(const std::vector<TimedNal>& nals)
{
    std::vector<uint8_t> bytes;
    for (const TimedNal& nal : nals) {
        // Each unit is written with a four-byte start code.
        bytes.insert(bytes.end(), {0, 0, 0, 1});
        bytes.insert(bytes.end(), nal.bytes.begin(), nal.bytes.end());
    }
    return bytes;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Reports the stream's state after the write, so a failed open or write gives false.
    return bool(out);
}

bool FfmpegDecode(const std::string& h264Path, std::vector<uint8_t>* yuv420p)
{
    const std::string outPath = h264Path + ".yuv";
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child process ffmpeg replaces the program. -y overwrites an output left by an
        // earlier run.
        execlp("ffmpeg", "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-threads", "1", "-f", "h264", "-i",
               h264Path.c_str(), "-f", "rawvideo", "-pix_fmt", "yuv420p", outPath.c_str(), static_cast<char*>(nullptr));
        // _exit rather than exit, so that after a failed exec the child does not run the parent's
        // atexit handlers or flush its copied buffers.
        _exit(127);
    }
    int status = 0;
    // Returns false if fork fails, if waiting fails, or if ffmpeg does not exit normally with
    // status 0.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    return ReadFile(outPath, yuv420p);
}

} // namespace videotest
