#include "upper/upper.h"
#include "side/side.h"
