#include "engine/files/face.h"
#include "engine/base/inner.h"
