// Registers the program's compiled-in resources (images and translations).
// A static library's resources are not registered by themselves: the program
// and the tests call this once before the first window is made.
#pragma once

void InitZuvoResources();
