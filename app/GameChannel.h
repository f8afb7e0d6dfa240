// GameChannel lives with the table loader that makes it (resources/), the lower layer; this path reaches it too.
#pragma once

#include "resources/GameChannel.h"
