// Playout of decoded video on a capture card's output: pictures are copied
// as UYVY, centred on black, into a ring of 32 preallocated card frames and
// scheduled ahead of time at their own times; the card's completion
// callback keeps at least four frames buffered, repeating the last picture
// one frame duration later while the decoder delivers none.
//
// One output at a time, for the whole program (the decoder opens it on its
// first stream header, the decoder host closes it).
//
// Threads: DeckLinkOpenOutput and DeckLinkCloseOutput on any one thread at a
// time; DeckLinkPutFrame on the decoder's thread; the completion callback on
// the card's thread. The putting thread owns the write index, the
// completion thread the read index once playback runs (the putting thread
// moves it for the 5th and 6th picture, before playback starts); both are
// atomics, as are the times they share. DeckLinkPutFrame never waits: while
// an open or close holds the output it drops the picture.
#pragma once
#include <QString>

#include <cstdint>
#include <functional>

// Opens the named output for pictures of width x height at frameRate
// frames per second: 0 when it plays, 1 when it did not open (no driver, no
// such device, or the mode is not supported in 8-bit 4:2:2).
int DeckLinkOpenOutput(int width, int height, int frameRate, const QString& deviceName);
// Stops playout and frees everything; safe when nothing is open.
void DeckLinkCloseOutput();
// One picture: NV12 with luma and chroma rows `width` bytes apart, or,
// with chroma null, packed YUYV with rows 2 x width bytes apart. time in
// 100 ns units.
void DeckLinkPutFrame(int width, int height, const uint8_t* luma, int64_t time, const uint8_t* chroma);

// The output's display mode for a picture width and a rate (frames per
// second): 352 or 640 wide 'hp60'; 1280 wide 'hp60' at 30, else 'hp50';
// wider at 30 'Hp60' when supported, else 'Hp30'; otherwise 'Hp50' when
// supported, else 'Hp25'.
uint32_t ChooseDeckLinkOutputMode(int width, int frameRate, const std::function<bool(uint32_t mode)>& supported);

// Ring size, pictures stored before the first is scheduled, and the
// buffered frames the completion callback tops up to.
constexpr int kPlayoutRingFrames = 32;
constexpr int kPlayoutPreroll = 3;
constexpr int kPlayoutMinimumBuffered = 3;
