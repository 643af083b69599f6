#pragma once
// Everything an end-to-end test needs to drive a program as a person would.
#include "rig/Agent.h"
#include "rig/Environment.h"
#include "rig/Error.h"
#include "rig/Image.h"
#include "rig/Process.h"
#include "rig/Wait.h"
#include "rig/Window.h"
