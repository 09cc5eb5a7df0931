#include "world/ObjectManager.h"
#include "net/NetMgr.h"
#include "platform/win32/Windows.h"
