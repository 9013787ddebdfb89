// The Media SDK layer: the dispatcher's session, stream header, surfaces in
// system memory, asynchronous decode and synchronisation. Pictures leave
// packed (the SDK's surfaces are pitch-aligned, the sinks want pitch =
// width). It needs an implementation the dispatcher can load (an Intel GPU
// driver or the SDK's software library); without one MFXInit fails and the
// decoder takes the libavcodec layer.
#include "host/video/decoder/decodelayer.h"

#include "engine/base/trace.h"

#include <mfx/mfxvideo.h>

#include <cstring>

namespace {

// The API version the calls below need; the dispatcher picks any newer one.
constexpr mfxU16 kApiMajor = 1;
constexpr mfxU16 kApiMinor = 0;
// The largest picture the layer allocates surfaces for (8K); the stream
// header comes from the network or a file and must not size memory unchecked.
constexpr int kMaxSide = 8192;
// Surfaces beyond the SDK's suggestion the layer never needs more than.
constexpr int kMaxSurfaces = 64;

class MediaSdkLayer : public H264DecodeLayer {
public:
    explicit MediaSdkLayer(mfxSession session) : session_(session) {}
    ~MediaSdkLayer() override
    {
        if (initialised_)
            MFXVideoDECODE_Close(session_);
        MFXClose(session_);
    }
    Kind Which() const override { return MediaSdk; }

    bool Decode(const uint8_t* annexB, size_t length, int64_t time, Nv12Picture* out) override
    {
        if (length > 0xFFFFFFFFu)
            return false;
        mfxBitstream bits;
        std::memset(&bits, 0, sizeof bits);
        bits.Data = const_cast<mfxU8*>(annexB);
        bits.DataLength = mfxU32(length);
        bits.MaxLength = mfxU32(length);
        bits.TimeStamp = mfxU64(time);
        bits.DataFlag = MFX_BITSTREAM_COMPLETE_FRAME;
        if (!initialised_ && !Initialise(&bits))
            return false; // a unit without a usable header is consumed
        mfxFrameSurface1* work = FreeSurface();
        if (!work)
            return false;
        mfxFrameSurface1* output = nullptr;
        mfxSyncPoint sync = nullptr;
        mfxStatus status = MFXVideoDECODE_DecodeFrameAsync(session_, &bits, work, &output, &sync);
        if (status != MFX_ERR_NONE || !output || !sync)
            return false;
        if (MFXVideoCORE_SyncOperation(session_, sync, 0xFFFFFFFF) != MFX_ERR_NONE)
            return false;
        return Pack(*output, out);
    }

private:
    bool Initialise(mfxBitstream* bits)
    {
        std::memset(&parameters_, 0, sizeof parameters_);
        parameters_.mfx.CodecId = MFX_CODEC_AVC;
        if (MFXVideoDECODE_DecodeHeader(session_, bits, &parameters_) != MFX_ERR_NONE)
            return false;
        parameters_.IOPattern = MFX_IOPATTERN_OUT_SYSTEM_MEMORY;
        mfxFrameAllocRequest request;
        std::memset(&request, 0, sizeof request);
        if (MFXVideoDECODE_QueryIOSurf(session_, &parameters_, &request) < MFX_ERR_NONE)
            return false;
        const int alignedWidth = request.Info.Width;
        const int alignedHeight = request.Info.Height;
        const int count = request.NumFrameSuggested;
        if (alignedWidth <= 0 || alignedHeight <= 0 || alignedWidth > kMaxSide || alignedHeight > kMaxSide ||
            count <= 0 || count > kMaxSurfaces) {
            TraceLog(1, "Media SDK: refused surfaces %dx%d x %d", alignedWidth, alignedHeight, count);
            return false;
        }
        const size_t pictureBytes = size_t(alignedWidth) * size_t(alignedHeight) * 12 / 8;
        pictures_.assign(pictureBytes * size_t(count), 0);
        surfaces_.assign(size_t(count), mfxFrameSurface1());
        for (int i = 0; i < count; ++i) {
            mfxFrameSurface1& surface = surfaces_[size_t(i)];
            std::memset(&surface, 0, sizeof surface);
            surface.Info = parameters_.mfx.FrameInfo;
            mfxU8* luma = pictures_.data() + pictureBytes * size_t(i);
            surface.Data.Y = luma;
            surface.Data.U = luma + size_t(alignedWidth) * size_t(alignedHeight);
            surface.Data.V = surface.Data.U + 1;
            surface.Data.Pitch = mfxU16(alignedWidth);
        }
        if (MFXVideoDECODE_Init(session_, &parameters_) < MFX_ERR_NONE)
            return false;
        initialised_ = true;
        return true;
    }

    mfxFrameSurface1* FreeSurface()
    {
        for (mfxFrameSurface1& surface : surfaces_) {
            if (surface.Data.Locked == 0)
                return &surface;
        }
        return nullptr;
    }

    static bool Pack(const mfxFrameSurface1& surface, Nv12Picture* out)
    {
        const int width = surface.Info.CropW;
        const int height = surface.Info.CropH;
        const int pitch = surface.Data.Pitch;
        if (width <= 0 || height <= 0 || width > pitch || !surface.Data.Y || !surface.Data.UV)
            return false;
        out->width = width;
        out->height = height;
        out->time = int64_t(surface.Data.TimeStamp);
        out->bytes.resize(Nv12Picture::SizeFor(width, height));
        uint8_t* to = out->bytes.data();
        const int chromaRowBytes = (width + 1) / 2 * 2;
        for (int row = 0; row < height; ++row, to += width)
            std::memcpy(to, surface.Data.Y + size_t(row) * size_t(pitch), size_t(width));
        for (int row = 0; row < (height + 1) / 2; ++row, to += chromaRowBytes)
            std::memcpy(to, surface.Data.UV + size_t(row) * size_t(pitch), size_t(chromaRowBytes));
        return true;
    }

    mfxSession session_;
    mfxVideoParam parameters_{};
    std::vector<uint8_t> pictures_;          // every surface's picture in one block
    std::vector<mfxFrameSurface1> surfaces_;
    bool initialised_ = false;
};

} // namespace

std::unique_ptr<H264DecodeLayer> OpenMediaSdkLayer(int* initStatus)
{
    mfxVersion version;
    version.Major = kApiMajor;
    version.Minor = kApiMinor;
    mfxSession session = nullptr;
    const mfxStatus status = MFXInit(MFX_IMPL_AUTO_ANY, &version, &session);
    if (initStatus)
        *initStatus = status;
    if (status != MFX_ERR_NONE) {
        TraceLog(2, "Media SDK: MFXInit answered %d; decoding with libavcodec", int(status));
        return nullptr;
    }
    mfxIMPL implementation = 0;
    MFXQueryIMPL(session, &implementation);
    TraceLog(2, "Media SDK: implementation 0x%x", unsigned(implementation));
    return std::unique_ptr<H264DecodeLayer>(new MediaSdkLayer(session));
}
