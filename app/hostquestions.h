// The engine host's questions (it has no windows of its own) as message
// boxes, prepared and run as every box of the program. Installed once at
// start, before the host can ask anything.
#pragma once

void InstallHostQuestionBoxes();
