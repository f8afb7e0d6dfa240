// The precompiled header of the test executables that stand on the engine stand-in: the common test headers and
// the engine's most included ones.
#pragma once

#include "tests/TestPch.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
