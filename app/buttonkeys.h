// The keys of the settings group "Buttons": what the live panel keeps of its
// controls from one run to the next.
#pragma once

namespace ButtonsKey {
// The positions of the microphone and headphone faders, saved as the panel
// goes and set again when it is made.
constexpr char MicLevel[] = "Buttons/MicLevel";
constexpr char HeadphoneLevel[] = "Buttons/HPLevel";
// The microphone pop-up's choice: cue at a fixed level (true) or at the
// headphone level.
constexpr char FixedCue[] = "Buttons/FixedCue";
} // namespace ButtonsKey
