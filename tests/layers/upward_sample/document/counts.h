#pragma once
// A pure layer reaching up into the bars: the checker must refuse it.
#include "ui/status_bar.h"
