#include "window/face.h"
#include "engine/files/face.h"
