// The screen ids live with the state record in core/, where every subsystem can name them.
#pragma once
#include "core/screen_ids.h"
