/*
 * Runs the ffmpeg program on a raw picture written into a fresh temporary folder and reads its
 * output back. The result counts only when ffmpeg started, finished and wrote exactly
 * expectedBytes. The three files and the folder are removed whatever the outcome.
 */
#include "swscalereference.h"

#include "support/childprocess.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace videotest {

bool SwscaleConvert(const std::vector<uint8_t>& in, const std::string& fromFormat, const std::string& toFormat,
                    int width, int height, size_t expectedBytes, std::vector<uint8_t>* out)
{
    // mkdtemp replaces the XXXXXX in place and creates the folder; on failure nothing is written
    // and out is left untouched.
    char folder[] = "/tmp/zuvo-swscale-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    const std::string base(folder);
    const std::string input = base + "/in.raw", output = base + "/out.raw", log = base + "/ffmpeg.log";
    {
        std::ofstream file(input, std::ios::binary);
        file.write(reinterpret_cast<const char*>(in.data()), std::streamsize(in.size()));
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    testsupport::ChildProcess ffmpeg;
    // Both Start and Finish must succeed before the output file is read.
    bool ok = ffmpeg.Start({"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-f", "rawvideo", "-pix_fmt",
                            fromFormat, "-s", size, "-i", input, "-f", "rawvideo", "-pix_fmt", toFormat, output},
                           log) &&
              ffmpeg.Finish(60);
    if (ok) {
        std::ifstream file(output, std::ios::binary);
        out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A length check catches a truncated output or one in another layout.
        ok = out->size() == expectedBytes;
    }
    // Cleanup runs on failure too, so no test leaves files behind.
    std::remove(input.c_str());
    std::remove(output.c_str());
    std::remove(log.c_str());
    rmdir(folder);
    return ok;
}

} // namespace videotest
