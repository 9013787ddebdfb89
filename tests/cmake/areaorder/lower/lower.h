#pragma once
#include "lower/lowerrecord.h"
#include "ui_lowerform.h"
#include "mfx/mfxvideo.h"
#include "beside.h"
#include <vector>
