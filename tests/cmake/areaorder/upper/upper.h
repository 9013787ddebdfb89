#pragma once
#include "lower/lower.h"
#include "upper/upperrecord.h"
