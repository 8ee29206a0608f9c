#pragma once
// Components and scene objects share one header: their templates need each other.
#include "engine/SceneObject.h"
